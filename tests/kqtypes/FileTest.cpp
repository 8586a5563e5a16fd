// KQ_TURL, KQ_TFileInfo and KQ_TFile: locations, the text form and reading a file.
#include <gtest/gtest.h>
#include <kqtypes/kqtypes.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "TempDir.h"

namespace {

class FileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    return mTemp.Write(name, content);
  }
  loctest::TempDir mTemp;
  const std::string mDir = mTemp.Path();
};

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
    EXPECT_EQ(file.LocalPath(), mDir + "/a.properties");
    EXPECT_FALSE(KQ_TFileInfo::Exists(url.Resolve("b.properties")));
  }
  mkdir((mDir + "/dat").c_str(), 0755);
  mkdir((mDir + "/dat/locale").c_str(), 0755);
  Write("dat/locale/x.properties", "");
  KQ_TURL locale = KQ_TURL::LocalToURL(KQ_TString(mDir.c_str())).Resolve("dat/locale/");
  EXPECT_TRUE(KQ_TFileInfo::Exists(locale));
  EXPECT_TRUE(KQ_TFileInfo::Exists(locale.Resolve("x.properties")));
}

TEST_F(FileTest, SpecialCharactersSurviveTheTextForm) {
  const std::string name = "a#b c%?\xC3\xA9.properties";
  Write(name, "x");
  KQ_TURL url = KQ_TURL::LocalToURL(KQ_TString(mDir.c_str())).Resolve(KQ_TString(name.c_str()));
  KQ_TString text = url.ToString();
  EXPECT_EQ(std::string(text.CharData()).rfind("file:///", 0), 0u) << text.CharData();
  EXPECT_EQ(std::string(text.CharData()).find_first_of(" #?"), std::string::npos);
  KQ_TURL back(text);
  EXPECT_EQ(back.LocalPath(), url.LocalPath());
  EXPECT_TRUE(KQ_TFileInfo::Exists(back));
  EXPECT_EQ(back.ToString(), text);
}

TEST_F(FileTest, EmptyAndRelativePaths) {
  KQ_TURL empty = KQ_TURL::LocalToURL(KQ_TString());
  EXPECT_FALSE(KQ_TFileInfo::Exists(empty));
  EXPECT_FALSE(KQ_TFileInfo::Exists(empty.Resolve("dat/locale/")));
  EXPECT_FALSE(KQ_TFileInfo::Exists(KQ_TURL(KQ_TString("http://example.com/x"))));
  EXPECT_THROW(KQ_TFile(empty, KQ_TFile::ReadOnly), KQ_EException);

  Write("rel.properties", "r");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(mDir.c_str()), 0);
  KQ_TURL relative = KQ_TURL::LocalToURL("rel.properties");
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(relative.LocalPath(), mDir + "/rel.properties");
  EXPECT_TRUE(KQ_TFileInfo::Exists(relative));
}

TEST_F(FileTest, StreamReadsEveryByteThenRaisesAtEveryLaterRead) {
  std::string content;
  for (int i = 0; i < 600000; ++i) content.push_back(static_cast<char>(i * 7));  // several blocks
  Write("big", content);
  KQ_TFile file(KQ_TURL::LocalToURL(KQ_TString((mDir + "/big").c_str())), KQ_TFile::ReadOnly);
  KQ_TCharStream& stream = file.Stream();
  EXPECT_TRUE(stream.IsGood());
  EXPECT_EQ(ReadAll(stream), content);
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

}  // namespace
