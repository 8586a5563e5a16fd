/// \file
/// KQ_TURL: the location of a local file or directory, as a file URL.
#pragma once

#include <kqtypes/KQ_TString.h>
#include <kqtypes/kqtypes_export.h>

#include <string>

/// A file URL ("file:///path"). The empty URL locates nothing. ToString percent-encodes every
/// byte but letters, digits, "-._~" and "/", so names with spaces, '%', '#' or '?' survive the
/// round trip through the text form. A path holding U+0000 (or "%00" in the text form) names
/// nothing: it gives the empty URL. Like every value type of the library, a URL may be read by
/// several threads at once.
class KQTYPES_API KQ_TURL {
 public:
  /// The empty URL.
  KQ_TURL() = default;
  /// From a URL's text form. Text that is not a file URL gives the empty URL.
  explicit KQ_TURL(const KQ_TString& text);

  /// The URL of a local path (UTF-8); a relative path is taken against the working directory.
  /// The empty path, and a relative one when the working directory cannot be read, give the
  /// empty URL.
  static KQ_TURL LocalToURL(const KQ_TString& path);

  /// The text form, "file://" and the percent-encoded path; empty for the empty URL.
  KQ_TString ToString() const;
  /// A new URL for `relative` beneath this location, which is taken as a directory whether or
  /// not its path ends in a separator. An absolute path replaces this one; the empty URL stays
  /// empty.
  KQ_TURL Resolve(const KQ_TString& relative) const;

  /// True for the empty URL.
  bool IsEmpty() const noexcept { return mPath.empty(); }
  /// The absolute local path, UTF-8; empty for the empty URL.
  const std::string& LocalPath() const noexcept { return mPath; }

 private:
  std::string mPath;
};
