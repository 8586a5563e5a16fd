// What every command of the loc tool shares.
#include "common/CommandSupport.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>

namespace loc_tool {

namespace {

void WriteLine(const std::string& start, const std::string& message) {
  std::string line = message;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::cerr << start << line << std::endl;
}

// "cannot VERB PATH: REASON" for the errno of the call that failed.
std::string Failure(const std::string& verb, const std::string& path, int number) {
  return "cannot " + verb + " " + path + ": " + std::strerror(number);
}

// Writes all of `content` to `fd`; false with errno set when a write fails.
bool WriteAll(int fd, const std::string& content) {
  size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

// The temporary file of a rewrite in progress, removed by the handler of the signals that end
// the process. The handler can reach nothing but static storage, so the one pending path lives
// here; the tool rewrites one file at a time on one thread.
char sPendingPath[PATH_MAX];
volatile sig_atomic_t sHasPending = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

extern "C" void RemovePendingAndRaise(int signal) {
  if (sHasPending) unlink(sPendingPath);  // async-signal-safe, as is raise
  raise(signal);                          // SA_RESETHAND gave the signal back its default action
}

// While it lives, a signal of kEndingSignals removes the registered temporary file before the
// process ends as the signal would end it. A signal that the process ignores (nohup) stays
// ignored.
class PendingTemporary {
 public:
  PendingTemporary() {
    sigemptyset(&mSignals);
    for (int signal : kEndingSignals) sigaddset(&mSignals, signal);
    struct sigaction action {};
    action.sa_handler = RemovePendingAndRaise;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      mInstalled[i] = sigaction(kEndingSignals[i], nullptr, &mPrevious[i]) == 0 &&
                      mPrevious[i].sa_handler == SIG_DFL &&
                      sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
  }
  ~PendingTemporary() {
    Forget();
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      if (mInstalled[i]) sigaction(kEndingSignals[i], &mPrevious[i], nullptr);
    }
  }
  PendingTemporary(const PendingTemporary&) = delete;
  PendingTemporary& operator=(const PendingTemporary&) = delete;

  // Creates the temporary file from `pattern` (mkstemp's XXXXXX at its end) and registers it,
  // with the signals blocked so that none falls between the two. Returns its descriptor, or -1
  // with errno set.
  int Create(std::string& pattern) {
    if (pattern.size() >= sizeof sPendingPath) {
      errno = ENAMETOOLONG;
      return -1;
    }
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &mSignals, &previous);
    const int fd = mkstemp(pattern.data());
    const int saved = errno;
    if (fd >= 0) {
      std::memcpy(sPendingPath, pattern.c_str(), pattern.size() + 1);
      sHasPending = 1;
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = saved;
    return fd;
  }

  // The file was renamed or removed: nothing is left to remove.
  void Forget() { sHasPending = 0; }

 private:
  sigset_t mSignals;
  struct sigaction mPrevious[std::size(kEndingSignals)];
  bool mInstalled[std::size(kEndingSignals)] = {};
};

// The pattern of the temporary file beside `target` in `directory`: ".NAME.loc-XXXXXX", the name
// cut short (at a character boundary) when the whole would be longer than a name may be there.
std::string TemporaryPattern(const std::filesystem::path& directory,
                             const std::filesystem::path& target) {
  const char kSuffix[] = ".loc-XXXXXX";
  long nameMax = pathconf(directory.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  std::string name = target.filename().string();
  const size_t room = static_cast<size_t>(nameMax) - 1 - (sizeof kSuffix - 1);
  if (name.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return (directory / ("." + name + kSuffix)).string();
}

// Syncs the directory `directory`, so that a name just renamed into it survives a crash.
bool SyncDirectory(const std::filesystem::path& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // A file system that cannot sync a directory (EINVAL) keeps its names by its own means.
  const bool good = fsync(fd) == 0 || errno == EINVAL;
  const int saved = errno;
  close(fd);
  errno = saved;
  return good;
}

}  // namespace

void WriteError(const std::string& message) { WriteLine("loc: ", message); }

void WriteWarning(const std::string& message) { WriteLine("loc: warning: ", message); }

KQ_TString FromUtf8(const std::string& text) {
  return KQ_TString(text.data(), static_cast<int32_t>(text.size()));
}

std::string ToUtf8(const KQ_TString& text) { return text.ToUtf8(); }

std::string KindOfFile(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
      return "a regular file";
    case S_IFDIR:
      return "a directory";
    case S_IFIFO:
      return "a FIFO";
    case S_IFCHR:
      return "a character device";
    case S_IFBLK:
      return "a block device";
    case S_IFSOCK:
      return "a socket";
    default:
      return "not a regular file";
  }
}

bool ReplaceFile(const std::string& path, const std::string& content, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  if (fs::is_symlink(fs::symlink_status(target, ec))) target = fs::canonical(target, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    error = "cannot resolve " + path + ": " + ec.message();
    return false;
  }
  struct stat info;
  const bool exists = stat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) {
    error = Failure("write", path, errno);
    return false;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    error =
        "cannot replace " + path + ": it is " + KindOfFile(info.st_mode) + ", not a regular file";
    return false;
  }
  mode_t mode = 0;
  if (exists) {
    mode = info.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fs::path directory = target.parent_path();
  if (directory.empty()) directory = ".";
  std::string temporary = TemporaryPattern(directory, target);
  PendingTemporary pending;
  const int fd = pending.Create(temporary);
  if (fd < 0) {
    error = "cannot write beside " + path + ": " + std::strerror(errno);
    return false;
  }
  bool good = WriteAll(fd, content);
  if (good && exists) {
    // The owner and group stay where the process may set them (root may; others may keep
    // the group when they belong to it), as sed -i does. A set-user-ID or set-group-ID bit is
    // not handed on to an owner or group the file did not have.
    if (fchown(fd, info.st_uid, info.st_gid) != 0) {
      mode &= ~static_cast<mode_t>(S_ISUID);
      if (fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
        mode &= ~static_cast<mode_t>(S_ISGID);
      }
    }
  }
  good = good && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  int number = errno;
  if (close(fd) != 0 && good) {
    good = false;
    number = errno;
  }
  if (good && rename(temporary.c_str(), target.c_str()) == 0) {
    pending.Forget();
    if (SyncDirectory(directory)) return true;
    error = Failure("sync the directory of", path, errno);
    return false;
  }
  if (good) number = errno;  // the rename failed
  error = Failure("write", path, number);
  unlink(temporary.c_str());
  pending.Forget();
  return false;
}

bool WriteOutputFile(const std::string& path, const std::string& content, std::string& error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
    return ReplaceFile(path, content, error);
  }
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    error = Failure("write", path, errno);
    return false;
  }
  bool good = WriteAll(fd, content);
  int number = errno;
  if (close(fd) != 0 && good) {
    good = false;
    number = errno;
  }
  if (!good) error = Failure("write", path, number);
  return good;
}

bool ReadWholeFile(const std::string& path, std::string& content, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Failure("open", path, errno);
    return false;
  }
  struct stat info;
  bool good = fstat(fd, &info) == 0;
  int number = errno;
  if (good && S_ISDIR(info.st_mode)) {
    good = false;
    number = EISDIR;
  }
  content.clear();
  char buffer[65536];
  while (good) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      good = false;
      number = errno;
    } else if (n == 0) {
      break;
    } else {
      content.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);  // read only: nothing is lost when closing fails
  if (!good) error = Failure("read", path, number);
  return good;
}
}  // namespace loc_tool
