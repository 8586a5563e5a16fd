// End-to-end tests of loc header's output: where it may write, what stays untouched, and what a
// database name of any bytes leaves in the header's first comment.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "ToolSupport.h"

namespace {

using tooltest::ReadFile;
using tooltest::Result;

class HeaderCommandTest : public tooltest::ToolFixture {
 protected:
  void SetUp() override { mDir.Write("base/app.properties", "# Texts\ngreeting = Hello, {0}\n"); }
  Result Header(const std::string& output, const std::string& database = "app") const {
    return Loc({"--dir", mDir / "base", "--db", database, "header", "-o", output});
  }
};

// Devices are written into as check -o writes into them, never refused nor replaced.
TEST_F(HeaderCommandTest, WritesIntoDevicesAsCheckDoes) {
  for (const char* device : {"/dev/null", "/dev/stdout"}) {
    SCOPED_TRACE(device);
    const Result header = Header(device);
    EXPECT_EQ(header.status, 0) << header.err;
    EXPECT_EQ(header.err, "");
    const Result check = Loc({"--dir", mDir / "base", "--db", "app", "check", "-o", device});
    EXPECT_EQ(check.status, header.status) << check.err;
    struct stat info;
    ASSERT_EQ(stat(device, &info), 0);
    EXPECT_FALSE(S_ISREG(info.st_mode));
  }
  EXPECT_NE(Header("/dev/stdout").out.find("inline const ::localization::PreparedKey& greeting()"),
            std::string::npos);
}

// An identical header is left as it is, its inode and time too; a change of the texts' rules
// rewrites it.
TEST_F(HeaderCommandTest, LeavesAnIdenticalHeaderUntouched) {
  const std::string output = mDir / "app.h";
  ASSERT_EQ(Header(output).status, 0);
  const std::string first = ReadFile(output);
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, output.c_str(), old, 0), 0);
  struct stat before;
  ASSERT_EQ(stat(output.c_str(), &before), 0);

  // A comment changed, a line added, the English text edited: the header is the same.
  mDir.Write("base/app.properties", "# Other texts\n\n# More\ngreeting = Hi, {0}!\n");
  const Result again = Header(output);
  ASSERT_EQ(again.status, 0) << again.err;
  struct stat after;
  ASSERT_EQ(stat(output.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(ReadFile(output), first);

  // The text takes another argument: the header changes and is written.
  mDir.Write("base/app.properties", "greeting = Hello, {0} and {1}\n");
  ASSERT_EQ(Header(output).status, 0);
  ASSERT_EQ(stat(output.c_str(), &after), 0);
  EXPECT_NE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_NE(ReadFile(output), first);
}

// A database name with line ends stays inside the header's first comment: every line before
// "#pragma once" is a comment line.
TEST_F(HeaderCommandTest, DatabaseNameWithLineEndsStaysInTheComment) {
  const std::string name = "a\nb\rint x;\n";
  mDir.Write("base/" + name + ".properties", "greeting = Hello\n");
  const Result result = Loc({"--dir", mDir / "base", "--db", name, "header"});
  ASSERT_EQ(result.status, 0) << result.err;
  const size_t pragma = result.out.find("#pragma once\n");
  ASSERT_NE(pragma, std::string::npos);
  const std::string comment = result.out.substr(0, pragma);
  EXPECT_EQ(comment.find('\r'), std::string::npos);
  for (size_t start = 0; start < comment.size(); start = comment.find('\n', start) + 1) {
    EXPECT_EQ(comment.compare(start, 3, "// "), 0) << comment;
  }
  EXPECT_NE(comment.find("a\\012b\\015int x;\\012.properties"), std::string::npos) << comment;
  EXPECT_NE(result.out.find("namespace loc_texts::a_b_int_x__ {"), std::string::npos);
}

}  // namespace
