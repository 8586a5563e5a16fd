// KQ_TURL, KQ_TFileInfo and KQ_TFile: locations, the text form and reading a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <kqtypes/kqtypes.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "TempDir.h"

namespace {

// Each test gets its own fixture object, and with it its own TempDir, so files written by one test
// are not seen by another.
class FileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    return mTemp.Write(name, content);
  }
  loctest::TempDir mTemp;
  // Must stay declared after mTemp: members are initialized in the order of their declaration, and
  // this one reads mTemp.
  const std::string mDir = mTemp.Path();
};

// Restores the working directory of the process at the end of a test, even one that removed it.
class WorkingDirectoryScope {
 public:
  // A descriptor is held instead of a path, because fchdir needs no lookup by name and works from
  // a working directory that has been removed. If the open fails, mFd is negative and IsGood()
  // reports it.
  WorkingDirectoryScope() : mFd(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  // A scope local to a test body ends before the fixture's members are destroyed, so the process
  // has left the temporary directory by the time mTemp goes. The check is an EXPECT because
  // gtest's fatal assertions cannot be used in a destructor.
  ~WorkingDirectoryScope() {
    if (mFd >= 0) {
      EXPECT_EQ(::fchdir(mFd), 0);
      ::close(mFd);
    }
  }
  // A copy would close the same descriptor a second time.
  WorkingDirectoryScope(const WorkingDirectoryScope&) = delete;
  WorkingDirectoryScope& operator=(const WorkingDirectoryScope&) = delete;
  bool IsGood() const { return mFd >= 0; }

 private:
  int mFd;
};

// What opening `url` gives: "opened", or the message of the error raised. An open still waiting
// after two seconds fails the test and is released by opening the FIFO at `fifo` for writing,
// so that a blocking open cannot hang the suite.
std::string OpenOutcome(const KQ_TURL& url, const std::string& fifo) {
  // launch::async forces a thread of its own; a deferred task would not start until get(), and
  // wait_for would never report a timeout. The URL is captured by value, so the thread works on
  // its own copy.
  auto outcome = std::async(std::launch::async, [url] {
    try {
      KQ_TFile file(url, KQ_TFile::ReadOnly);
      return std::string("opened");
    } catch (const KQ_EIOError& e) {
      // Only KQ_EIOError becomes a message. An exception of another type is stored in the future
      // and thrown again by get() in the test's thread.
      return std::string(e.what());
    }
  });
  if (outcome.wait_for(std::chrono::seconds(2)) == std::future_status::timeout) {
    ADD_FAILURE() << "opening " << url.LocalPath() << " waits for a writer";
    while (outcome.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout) {
      // O_NONBLOCK keeps this open from waiting in its turn: it fails at once while the FIFO has
      // no reader, and the loop tries again. Once it succeeds, the reader's open is released.
      int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
    }
  }
  return outcome.get();
}

// The stream signals its end by an exception and not by a special character, so zero bytes and
// 0xFF are collected like all others. Other exceptions pass through to the caller.
std::string ReadAll(KQ_TCharStream& stream) {
  std::string text;
  try {
    for (;;) text.push_back(stream.ReadChar());
  } catch (const KQ_EStreamEndReached&) {
  }
  return text;
}

TEST_F(FileTest, DirectoryUrlsResolveNamesInsideWithOrWithoutSeparator) {
  Write("a.properties", "x");
  for (const std::string& dir : {mDir, mDir + "/"}) {
    KQ_TURL url = KQ_TURL::LocalToURL(KQ_TString(dir.c_str()));
    EXPECT_TRUE(KQ_TFileInfo::Exists(url)) << dir;
    KQ_TURL file = url.Resolve("a.properties");
    EXPECT_TRUE(KQ_TFileInfo::Exists(file)) << dir;
    // Exactly one separator joins the two parts, also when the directory was given with a trailing
    // '/'.
    EXPECT_EQ(file.LocalPath(), mDir + "/a.properties");
    EXPECT_FALSE(KQ_TFileInfo::Exists(url.Resolve("b.properties")));
  }
  mkdir((mDir + "/dat").c_str(), 0755);
  mkdir((mDir + "/dat/locale").c_str(), 0755);
  Write("dat/locale/x.properties", "");
  // The directory is given without a separator and the relative part ends in one; the result must
  // itself serve as a base for the next Resolve.
  KQ_TURL locale = KQ_TURL::LocalToURL(KQ_TString(mDir.c_str())).Resolve("dat/locale/");
  EXPECT_TRUE(KQ_TFileInfo::Exists(locale));
  EXPECT_TRUE(KQ_TFileInfo::Exists(locale.Resolve("x.properties")));
}

TEST_F(FileTest, SpecialCharactersSurviveTheTextForm) {
  // Holds the characters that mean something in a URL ('#', '%', '?'), a space, and a character of
  // two bytes in UTF-8.
  const std::string name = "a#b c%?\xC3\xA9.properties";
  Write(name, "x");
  KQ_TURL url = KQ_TURL::LocalToURL(KQ_TString(mDir.c_str())).Resolve(KQ_TString(name.c_str()));
  KQ_TString text = url.ToString();
  EXPECT_EQ(std::string(text.CharData()).rfind("file:///", 0), 0u) << text.CharData();
  // Left as they are, '#' would start a fragment and '?' a query, and the path read back would end
  // there.
  EXPECT_EQ(std::string(text.CharData()).find_first_of(" #?"), std::string::npos);
  KQ_TURL back(text);
  EXPECT_EQ(back.LocalPath(), url.LocalPath());
  EXPECT_TRUE(KQ_TFileInfo::Exists(back));
  EXPECT_EQ(back.ToString(), text);
}

TEST_F(FileTest, EmptyAndRelativePaths) {
  // An empty path stays empty through Resolve. It must not turn into the working directory or the
  // root, or "dat/locale/" could be found there by chance.
  KQ_TURL empty = KQ_TURL::LocalToURL(KQ_TString());
  EXPECT_FALSE(KQ_TFileInfo::Exists(empty));
  EXPECT_FALSE(KQ_TFileInfo::Exists(empty.Resolve("dat/locale/")));
  EXPECT_FALSE(KQ_TFileInfo::Exists(KQ_TURL(KQ_TString("http://example.com/x"))));
  EXPECT_THROW(KQ_TFile(empty, KQ_TFile::ReadOnly), KQ_EException);

  Write("rel.properties", "r");
  // Made before the first chdir, since it remembers the directory that is current when it is
  // constructed.
  WorkingDirectoryScope restore;
  ASSERT_TRUE(restore.IsGood());
  ASSERT_EQ(chdir(mDir.c_str()), 0);
  KQ_TURL relative = KQ_TURL::LocalToURL("rel.properties");
  // The relative path was made absolute when the URL was built, so a later change of directory
  // does not alter what the URL names.
  EXPECT_EQ(relative.LocalPath(), mDir + "/rel.properties");
  EXPECT_TRUE(KQ_TFileInfo::Exists(relative));

  // Without a working directory a relative path has nothing to be taken against; an absolute
  // one still has its URL.
  const std::string gone = mDir + "/gone";
  ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  // "etc/passwd" would show a missing working directory being treated as an empty prefix: joined
  // with '/', it would become /etc/passwd, a file that exists.
  for (const char* path : {"etc/passwd", "rel.properties", "./x", "../rel.properties"}) {
    EXPECT_TRUE(KQ_TURL::LocalToURL(path).IsEmpty()) << path;
  }
  EXPECT_EQ(KQ_TURL::LocalToURL(KQ_TString((mDir + "/rel.properties").c_str())).LocalPath(),
            mDir + "/rel.properties");
}

TEST_F(FileTest, PathsHoldingUPlus0000NameNothing) {
  // A path holding U+0000 would reach the system cut short at it, naming this file.
  Write("a", "secret");
  const std::string dirUrl = KQ_TURL::LocalToURL(KQ_TString(mDir.c_str())).ToString().CharData();
  const KQ_TURL dir = KQ_TURL::LocalToURL(KQ_TString(mDir.c_str()));
  // The length of 14 is given because the constructor would otherwise stop at the zero: "/a" is 2,
  // the zero 1 and ".properties" 11.
  const std::string withNul = mDir + std::string("/a\0.properties", 14);
  // The zero arrives by each route: percent-encoded, raw in a URL, in a local path, and through
  // Resolve with a relative and an absolute name.
  const KQ_TURL cases[] = {
      KQ_TURL(KQ_TString((dirUrl + "/a%00.properties").c_str())),
      KQ_TURL(KQ_TString((dirUrl + "/a%00").c_str())),
      KQ_TURL(KQ_TString((dirUrl + "/%00/a").c_str())),
      KQ_TURL(KQ_TString(("file://" + withNul).c_str(), static_cast<int32_t>(7 + withNul.size()))),
      KQ_TURL::LocalToURL(KQ_TString(withNul.c_str(), static_cast<int32_t>(withNul.size()))),
      KQ_TURL::LocalToURL(KQ_TString(u"a\0\u00e9", 3)),  // relative and stored wide
      dir.Resolve(KQ_TString("a\0.properties", 13)),
      dir.Resolve(KQ_TString(withNul.c_str(), static_cast<int32_t>(withNul.size()))),
  };
  for (const KQ_TURL& url : cases) {
    SCOPED_TRACE(url.LocalPath());
    EXPECT_TRUE(url.IsEmpty());
    EXPECT_FALSE(KQ_TFileInfo::Exists(url));
    EXPECT_THROW(KQ_TFile(url, KQ_TFile::ReadOnly), KQ_EIOError);
  }
  // An encoded '%' before "00" is a name like any other.
  Write("a%00", "x");
  // "%25" decodes to '%', which leaves "a%00" as plain text. Decoding a second time would turn
  // that into a zero and make the URL empty.
  KQ_TURL percent(KQ_TString((dirUrl + "/a%2500").c_str()));
  EXPECT_EQ(percent.LocalPath(), mDir + "/a%00");
  EXPECT_TRUE(KQ_TFileInfo::Exists(percent));
}

TEST_F(FileTest, StreamReadsEveryByteThenRaisesAtEveryLaterRead) {
  std::string content;
  // As 7 is odd, the products run through all 256 byte values. i = 73 gives 511, the byte 0xFF,
  // which a reader mixing up bytes and end of file would take for the end.
  for (int i = 0; i < 600000; ++i) content.push_back(static_cast<char>(i * 7));  // several blocks
  Write("big", content);
  KQ_TFile file(KQ_TURL::LocalToURL(KQ_TString((mDir + "/big").c_str())), KQ_TFile::ReadOnly);
  KQ_TCharStream& stream = file.Stream();
  EXPECT_TRUE(stream.IsGood());
  EXPECT_EQ(ReadAll(stream), content);
  // ReadAll has already met the end once; the two further reads check that the stream goes on
  // raising and does not start over.
  EXPECT_THROW(stream.ReadChar(), KQ_EStreamEndReached);
  EXPECT_THROW(stream.ReadChar(), KQ_EStreamEndReached);

  KQ_TMemoryStream memory(std::string("ab\0c", 4));
  EXPECT_EQ(ReadAll(memory), std::string("ab\0c", 4));
  EXPECT_THROW(memory.ReadChar(), KQ_EStreamEndReached);
}

TEST_F(FileTest, OpeningFailuresNameThePathAndReason) {
  KQ_TURL dir = KQ_TURL::LocalToURL(KQ_TString(mDir.c_str()));
  try {
    KQ_TFile file(dir, KQ_TFile::ReadOnly);
    FAIL() << "a directory opened as a file";
  } catch (const KQ_EException& e) {
    // The constructor raises the error, so its message is all a caller has to tell which path
    // failed and why.
    EXPECT_NE(std::string(e.what()).find(mDir), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("directory"), std::string::npos) << e.what();
  }
  try {
    KQ_TFile file(dir.Resolve("missing"), KQ_TFile::ReadOnly);
    FAIL() << "a missing file opened";
  } catch (const KQ_EException& e) {
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
  }
}

TEST_F(FileTest, OnlyRegularFilesOpenAndNothingElseWaits) {
  const std::string fifo = mDir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The links check that the kind is judged by the target and not by the link, for refused files
  // and, with file-link, for one that opens.
  ASSERT_EQ(symlink(fifo.c_str(), (mDir + "/fifo-link").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", (mDir + "/zero-link").c_str()), 0);
  Write("file", "text");
  ASSERT_EQ(symlink((mDir + "/file").c_str(), (mDir + "/file-link").c_str()), 0);
  const std::string socketPath = mDir + "/socket";
  int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is an array of fixed size, and strcpy also writes the terminating zero; strictly less
  // leaves room for it.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding is what creates the socket's entry in the file system, so no listen() is needed.
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  struct Case {
    std::string path;
    const char* reason;  // in the message, after the path; null: the file opens
  } cases[] = {
      {fifo, "FIFO"},
      {mDir + "/fifo-link", "FIFO"},
      {"/dev/null", "character device"},
      {mDir + "/zero-link", "character device"},  // would be read until memory runs out
      {socketPath, "socket"},
      {mDir + "/file", nullptr},
      {mDir + "/file-link", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const KQ_TURL url = KQ_TURL::LocalToURL(KQ_TString(c.path.c_str()));
    const std::string outcome = OpenOutcome(url, fifo);
    if (c.reason == nullptr) {
      EXPECT_EQ(outcome, "opened");
      continue;
    }
    EXPECT_TRUE(KQ_TFileInfo::Exists(url));  // present, though not a file to read
    const size_t at = outcome.find(c.path + ": ");
    EXPECT_NE(at, std::string::npos) << outcome;
    // Without this check, npos plus the path's size would wrap around to a small offset and the
    // search would start inside the path.
    if (at != std::string::npos) {
      // The search starts after the path because the path can hold the reason's word itself: the
      // socket's path ends in "/socket".
      EXPECT_NE(outcome.find(c.reason, at + c.path.size()), std::string::npos) << outcome;
    }
  }
  ::close(listener);

  // What a regular file opened this way gives is read in full, as a blocking read would.
  KQ_TFile file(KQ_TURL::LocalToURL(KQ_TString((mDir + "/file-link").c_str())), KQ_TFile::ReadOnly);
  EXPECT_EQ(ReadAll(file.Stream()), "text");
}

}  // namespace
