/// \file
/// Files: their existence, and reading one as a stream of 8-bit characters.
#pragma once

#include <kqtypes/KQ_Exceptions.h>
#include <kqtypes/KQ_TURL.h>
#include <kqtypes/kqtypes_export.h>

#include <cstddef>
#include <memory>
#include <string>

/// Questions about the file system; safe to ask from any thread.
class KQTYPES_API KQ_TFileInfo {
 public:
  /// True when a file or a directory is present at `url`; false for a path holding a NUL.
  static bool Exists(const KQ_TURL& url);
};

/// A stream of 8-bit characters read one at a time. ReadChar is inline and cheap: the stream
/// hands out a buffer that a subclass refills. A stream is read by one thread at a time.
class KQTYPES_API KQ_TCharStream {
 public:
  virtual ~KQ_TCharStream();
  KQ_TCharStream(const KQ_TCharStream&) = delete;
  KQ_TCharStream& operator=(const KQ_TCharStream&) = delete;

  /// False when the stream could not be set up; nothing can be read then.
  bool IsGood() const noexcept { return mGood; }
  /// The next character; raises KQ_EStreamEndReached when none is left, and again at every
  /// later call; a failure to read raises KQ_EIOError.
  char ReadChar() {
    if (mNext != mEnd) return *mNext++;
    return ReadSlow();
  }

 protected:
  /// A good stream with nothing to read until SetBuffer or Refill gives characters.
  KQ_TCharStream() = default;
  /// Records whether the stream could be set up, as IsGood() tells.
  void SetGood(bool good) noexcept { mGood = good; }
  /// Gives the characters [begin, end) to read next.
  void SetBuffer(const char* begin, const char* end) noexcept {
    mNext = begin;
    mEnd = end;
  }
  /// Called when the buffer is used up: sets a new one and returns true, or returns false at
  /// the end of the text. Called again after it returned false.
  virtual bool Refill() = 0;

 private:
  char ReadSlow();

  const char* mNext = nullptr;
  const char* mEnd = nullptr;
  bool mGood = true;
};

/// A stream over bytes in memory; it keeps its own copy of them.
class KQTYPES_API KQ_TMemoryStream final : public KQ_TCharStream {
 public:
  /// A stream that reads `bytes`, then ends.
  explicit KQ_TMemoryStream(std::string bytes);
  ~KQ_TMemoryStream() override;

 protected:
  bool Refill() override { return false; }

 private:
  std::string mBytes;
};

/// A file open for reading while the object lives, closed by its destruction.
class KQTYPES_API KQ_TFile {
 public:
  /// How a file is opened: ReadOnly, for reading, is the one mode there is.
  enum Mode { ReadOnly };

  /// Opens the regular file at `url` (or the one a link there leads to); raises KQ_EIOError
  /// naming the path and the reason when it cannot be opened or is not a regular file (a
  /// directory, FIFO, device or socket), without waiting for a FIFO's writer.
  KQ_TFile(const KQ_TURL& url, Mode mode);
  ~KQ_TFile();
  KQ_TFile(const KQ_TFile&) = delete;
  KQ_TFile& operator=(const KQ_TFile&) = delete;

  /// The file's characters, read in large blocks.
  KQ_TCharStream& Stream() noexcept;

 private:
  class FileStream;
  std::unique_ptr<FileStream> mStream;
};
