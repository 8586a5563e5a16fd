// What every command of the loc tool shares.
#include "CommandSupport.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace loc_tool {

namespace {

// Turns each CR and LF into a space, so a message that spans lines still prints as one line behind
// its prefix.
void WriteLine(const std::string& start, const std::string& message) {
  std::string line = message;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::cerr << start << line << std::endl;
}

}  // namespace

void WriteError(const std::string& message) { WriteLine("loc: ", message); }

void WriteWarning(const std::string& message) { WriteLine("loc: warning: ", message); }

KQ_TString FromUtf8(const std::string& text) {
  return KQ_TString(text.data(), static_cast<int32_t>(text.size()));
}

std::string ToUtf8(const KQ_TString& text) {
  std::ostringstream utf8;
  text.Print(utf8);  // the whole text, a U+0000 inside included
  return utf8.str();
}

// Writes a temporary file and renames it over the target, so a reader opening the path finds the
// old content or the new, not a half-written mix.
bool ReplaceFile(const std::string& path, const std::string& content, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  // A rename onto a symlink would replace the link itself, so the file it leads to becomes the
  // target.
  if (fs::is_symlink(fs::symlink_status(target, ec))) target = fs::canonical(target, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    error = "cannot resolve " + path + ": " + ec.message();
    return false;
  }
  mode_t mode = 0;
  struct stat info;
  if (stat(target.c_str(), &info) == 0) {
    mode = info.st_mode & 07777;
  } else {
    // umask can only be read by setting it, hence the immediate restore; a mask of 022 gives a new
    // file 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fs::path directory = target.parent_path();
  if (directory.empty()) directory = ".";
  // The same directory keeps both names on one filesystem, which rename requires.
  std::string temporary = (directory / ("." + target.filename().string() + ".loc-XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot write beside " + path + ": " + std::strerror(errno);
    return false;
  }
  size_t written = 0;
  bool good = true;
  while (good && written < content.size()) {
    // write may take fewer bytes than asked, so each pass resumes at `written`.
    const ssize_t n = write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      good = false;
    else
      written += static_cast<size_t>(n);
  }
  const int saved = errno;
  // mkstemp creates the file as 0600, so the mode is set here; fsync puts the data on disk before
  // the rename exposes it.
  good = good && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  const int saved2 = errno;
  if (close(fd) != 0) good = false;
  if (good && rename(temporary.c_str(), target.c_str()) == 0) return true;
  error = "cannot write " + path + ": " + std::strerror(written < content.size() ? saved : saved2);
  unlink(temporary.c_str());
  return false;
}

}  // namespace loc_tool
