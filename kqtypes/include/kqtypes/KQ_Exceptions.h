/// \file
/// The exceptions of the type library. Every failure it reports is a KQ_EException; catch them by
/// const reference.
#pragma once

#include <kqtypes/kqtypes_export.h>

#include <exception>
#include <string>

/// Root of the library's exceptions; what() gives a message for people.
class KQTYPES_API KQ_EException : public std::exception {
 public:
  /// An exception whose what() is `message`.
  explicit KQ_EException(std::string message);
  ~KQ_EException() override;
  /// The message given at construction; valid while the exception lives.
  const char* what() const noexcept override;

 private:
  std::string mMessage;
};

/// Raised by KQ_TCharStream::ReadChar when no character is left, again at every later call.
class KQTYPES_API KQ_EStreamEndReached : public KQ_EException {
 public:
  KQ_EStreamEndReached();
  ~KQ_EStreamEndReached() override;
};

/// Raised by a checked cast (KQ_TAny::DynamicCast) for a value of another class.
class KQTYPES_API KQ_EBadCast : public KQ_EException {
 public:
  /// An exception whose what() is the message given.
  using KQ_EException::KQ_EException;
  ~KQ_EBadCast() override;
};

/// Raised when a file cannot be opened or read; the message names the path and the reason.
class KQTYPES_API KQ_EIOError : public KQ_EException {
 public:
  /// An exception whose what() is the message given.
  using KQ_EException::KQ_EException;
  ~KQ_EIOError() override;
};
