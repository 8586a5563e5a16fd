// Files: existence checks and the block-buffered character stream of a file.
#include <fcntl.h>
#include <kqtypes/KQ_TFile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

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
  FileStream(int fd, std::string path) : mFd(fd), mPath(std::move(path)), mBlock(256 * 1024) {}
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
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw KQ_EIOError("cannot open " + path + ": " + std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    throw KQ_EIOError("cannot open " + path + ": " + std::strerror(error));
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
