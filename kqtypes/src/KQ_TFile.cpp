// Files: existence checks and the block-buffered character stream of a file.
#include <fcntl.h>
#include <kqtypes/KQ_TFile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Why a file of this kind is not read; null for a regular file.
const char* RefusalReason(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
  if (S_ISCHR(mode)) return "a character device, not a regular file";
  if (S_ISBLK(mode)) return "a block device, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  return "not a regular file";
}

}  // namespace

// A KQ_TURL never holds a NUL (a path with one gives the empty URL), so its path reaches the
// system whole.
bool KQ_TFileInfo::Exists(const KQ_TURL& url) {
  if (url.IsEmpty()) return false;
  struct stat info {};
  return ::stat(url.LocalPath().c_str(), &info) == 0;
}

KQ_TCharStream::~KQ_TCharStream() = default;

char KQ_TCharStream::ReadSlow() {
  while (Refill()) {
    if (mNext != mEnd) return *mNext++;
  }
  mNext = mEnd = nullptr;
  throw KQ_EStreamEndReached();
}

KQ_TMemoryStream::KQ_TMemoryStream(std::string bytes) : mBytes(std::move(bytes)) {
  SetBuffer(mBytes.data(), mBytes.data() + mBytes.size());
}
KQ_TMemoryStream::~KQ_TMemoryStream() = default;

// Reads the file in blocks of 256 KiB, so that ReadChar stays a pointer increment.
class KQ_TFile::FileStream final : public KQ_TCharStream {
 public:
  FileStream(int fd, std::string path)
      : mFd(fd), mPath(std::move(path)), mBlock(size_t{256} * 1024) {}
  ~FileStream() override { ::close(mFd); }

 protected:
  bool Refill() override {
    if (mAtEnd) return false;
    for (;;) {
      ssize_t n = ::read(mFd, mBlock.data(), mBlock.size());
      if (n > 0) {
        SetBuffer(mBlock.data(), mBlock.data() + n);
        return true;
      }
      if (n == 0) {
        mAtEnd = true;
        return false;
      }
      if (errno != EINTR) {
        throw KQ_EIOError("cannot read " + mPath + ": " + std::strerror(errno));
      }
    }
  }

 private:
  int mFd;
  std::string mPath;
  std::vector<char> mBlock;
  bool mAtEnd = false;
};

KQ_TFile::KQ_TFile(const KQ_TURL& url, Mode /*mode*/) {
  const std::string& path = url.LocalPath();
  if (path.empty()) throw KQ_EIOError("cannot open a file at the empty URL");
  // Without waiting: a FIFO would block the open until a writer comes. What was opened is
  // checked before anything is read from it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    int error = errno;
    struct stat info {};
    // A socket cannot be opened at all; say what it is rather than "No such device".
    if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
      throw KQ_EIOError("cannot open " + path + ": " + RefusalReason(info.st_mode));
    }
    throw KQ_EIOError("cannot open " + path + ": " + std::strerror(error));
  }
  struct stat info {};
  const char* refusal =
      ::fstat(fd, &info) != 0 ? std::strerror(errno) : RefusalReason(info.st_mode);
  if (refusal == nullptr) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
      refusal = std::strerror(errno);
  }
  if (refusal != nullptr) {
    ::close(fd);
    throw KQ_EIOError("cannot open " + path + ": " + refusal);
  }
  try {
    mStream = std::make_unique<FileStream>(fd, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
}

KQ_TFile::~KQ_TFile() = default;

KQ_TCharStream& KQ_TFile::Stream() noexcept { return *mStream; }
