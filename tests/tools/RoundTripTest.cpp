// End-to-end tests of loc escape and loc unescape: each command run on files, errors that name
// the file and the place, and files that are replaced whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolSupport.h"

namespace {

namespace fs = std::filesystem;
using tooltest::ReadFile;
using tooltest::Result;
using tooltest::WriteFile;

class RoundTripTest : public tooltest::ToolFixture {};

// The conversions themselves are tested in-process (PropertiesEscapesTest); here each command
// runs on a file: it succeeds, silently, and writes the result on the standard output.
TEST_F(RoundTripTest, EachCommandWritesTheConvertedFile) {
  struct Case {
    const char* command;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"escape", "# \xC3\xA9\nk = caf\xC3\xA9 \xF0\x9F\x98\x80\r\n",
       "# \\u00e9\nk = caf\\u00e9 \\ud83d\\ude00\r\n"},
      {"unescape", "# \\u00e9\nk = caf\\u00e9 \\ud83d\\ude00 \\u0000\r\n",
       "# \xC3\xA9\nk = caf\xC3\xA9 \xF0\x9F\x98\x80 \\u0000\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Result r = Loc({c.command, mDir.Write("input.properties", c.in)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(RoundTripTest, BadInputIsNamedAndLeavesTheFileAlone) {
  struct Case {
    const char* command;
    std::string content;
    std::string error;  // after "loc: FILE:"
  };
  // Every error and its place are tested in-process; here one of each kind, through the files,
  // with what escape adds to an invalid UTF-8 message: the encoding the file seems to be in.
  const std::string k1252 =
      "; the file looks like windows-1252 text: read it with --from-encoding windows-1252";
  const std::string kOther = "; for a file in another encoding, name it with --from-encoding";
  const Case cases[] = {
      {"escape", "a = 1\nb = x\xFFy\n", "2:6: invalid UTF-8 (byte 0xff)" + k1252},
      {"escape", "a=1\r\n\r\n\xC3\xA9\xC3\xA9=\xFE",
       "3:6: invalid UTF-8 (byte 0xfe)" + kOther},  // bytes
      {"unescape", "a\rb = \xE6\x97\n", "2:5: invalid UTF-8 (byte 0xe6)"},
      {"escape", "a = 1\n  cl\xC3\xA9 = key\n",
       "2:3: key \"cl\xC3\xA9\" holds a character outside ASCII, and keys take no escapes"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const std::string file = mDir / "bad.properties";
    WriteFile(file, c.content);
    fs::permissions(file, fs::perms(0640));
    for (const char* mode : {"", "--in-place"}) {
      SCOPED_TRACE(mode);
      std::vector<std::string> args = {c.command, file};
      if (*mode != '\0') args.push_back(mode);
      Result r = Loc(args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "loc: " + file + ":" + c.error + "\n");
      EXPECT_EQ(ReadFile(file), c.content);
      EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    }
    Result toOutput = Loc({c.command, file, "-o", mDir / "out.properties"});
    EXPECT_EQ(toOutput.status, 1);
    EXPECT_FALSE(fs::exists(mDir / "out.properties"));
  }
}

TEST_F(RoundTripTest, InPlaceReplacesEachFileWholeAndKeepsItsPermissions) {
  const std::string good = mDir / "good.properties";
  const std::string bad = mDir / "bad.properties";
  const std::string same = mDir / "same.properties";
  const std::string target = mDir / "target.properties";
  const std::string link = mDir / "link.properties";
  WriteFile(good, "k = \xC3\xA9\n");
  WriteFile(bad, "k = \xFF\n");
  WriteFile(same, "k = ascii\n");
  WriteFile(target, "k = \xC3\xB1\n");
  fs::create_symlink("target.properties", link);
  fs::permissions(good, fs::perms(0604));
  fs::permissions(target, fs::perms(0600));
  struct stat before;
  ASSERT_EQ(stat(same.c_str(), &before), 0);

  Result r = Loc({"escape", "--in-place", good, bad, same, link});
  EXPECT_EQ(r.status, 1);  // one file failed; the others were done all the same
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "loc: " + bad +
                       ":1:5: invalid UTF-8 (byte 0xff); the file looks like windows-1252 text: "
                       "read it with --from-encoding windows-1252\n");
  EXPECT_EQ(ReadFile(good), "k = \\u00e9\n");
  EXPECT_EQ(fs::status(good).permissions(), fs::perms(0604));
  EXPECT_EQ(ReadFile(bad), "k = \xFF\n");
  EXPECT_EQ(ReadFile(same), "k = ascii\n");
  struct stat after;
  ASSERT_EQ(stat(same.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // nothing to change: not rewritten
  EXPECT_TRUE(fs::is_symlink(link));       // the link stays, its target is replaced
  EXPECT_EQ(ReadFile(target), "k = \\u00f1\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600));
  // Nothing is left beside the files.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(mDir.Path())) ++entries;
  EXPECT_EQ(entries, 7);  // the five files, and the captured output and error streams

  Result back = Loc({"unescape", "--in-place", good});
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(ReadFile(good), "k = \xC3\xA9\n");
  EXPECT_EQ(fs::status(good).permissions(), fs::perms(0604));
}

TEST_F(RoundTripTest, OutputFileAndStandardOutput) {
  const std::string a = mDir / "a.properties";
  const std::string b = mDir / "b.properties";
  const std::string out = mDir / "out.properties";
  WriteFile(a, "a = \xC3\xA9\n");
  WriteFile(b, "b = \xC3\xB1\n");
  Result toFile = Loc({"escape", a, "-o", out});
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(ReadFile(out), "a = \\u00e9\n");
  EXPECT_EQ(ReadFile(a), "a = \xC3\xA9\n");
  Result both = Loc({"escape", a, b});  // the standard output, one file after the other
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.out, "a = \\u00e9\nb = \\u00f1\n");
  Result missing = Loc({"unescape", mDir / "missing.properties", a});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "a = \xC3\xA9\n");
  EXPECT_EQ(missing.err.rfind("loc: cannot open " + mDir / "missing.properties", 0), 0u)
      << missing.err;
}

}  // namespace
