// End-to-end tests of loc escape and loc unescape: what each does to a file, the two round-trip
// guarantees, errors that name the place, and files that are replaced whole or not at all.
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
using tooltest::RunLoc;
using tooltest::ScratchDir;
using tooltest::WriteFile;

// A file that a command turns into another, named for the trace.
struct Conversion {
  const char* name;
  std::string in;
  std::string out;
};

class RoundTripTest : public ::testing::Test {
 protected:
  Result Loc(const std::vector<std::string>& args) { return RunLoc(args, mDir.Path()); }

  // Runs `command` on a file holding `content` and gives what it wrote on the standard output.
  Result Convert(const std::string& command, const std::string& content) {
    const std::string file = mDir / "input.properties";
    WriteFile(file, content);
    return Loc({command, file});
  }

  // Runs `command` on the `in` of each conversion: it succeeds, silently, and writes `out`.
  template <size_t N>
  void ExpectConversions(const std::string& command, const Conversion (&cases)[N]) {
    for (const Conversion& c : cases) {
      SCOPED_TRACE(c.name);
      Result r = Convert(command, c.in);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, "");
    }
  }

  // The entries of `content` as the library's parser reads them, as JSON (exact, ASCII).
  std::string Entries(const std::string& content) {
    const std::string file = mDir / "entries.properties";
    WriteFile(file, content);
    Result r = Loc({"parse", file, "--format", "json"});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

  ScratchDir mDir;
};

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST_F(RoundTripTest, EscapeTurnsCharactersOfTextsAndCommentsIntoEscapes) {
  const Conversion cases[] = {
      {"text", "k = caf\xC3\xA9\n", "k = caf\\u00e9\n"},
      {"above U+FFFF", "k = \xF0\x9F\x98\x80!\n", "k = \\ud83d\\ude00!\n"},
      {"three-byte", "k=\xE6\x97\xA5\xE6\x9C\xAC", "k=\\u65e5\\u672c"},
      {"byte-order mark dropped", "\xEF\xBB\xBFk = \xC3\xA9\n", "k = \\u00e9\n"},
      {"U+FEFF elsewhere", "k = a\xEF\xBB\xBF\n", "k = a\\ufeff\n"},
      {"CR LF kept", "a = \xC3\xA9\r\nb = 2\r\n", "a = \\u00e9\r\nb = 2\r\n"},
      {"CR kept", "a = \xC3\xA9\rb = 2\r", "a = \\u00e9\rb = 2\r"},
      {"comments", "# \xC3\xA9t\xC3\xA9\n! \xC3\xA9\nk=v\n", "# \\u00e9t\\u00e9\n! \\u00e9\nk=v\n"},
      {"an escape already there", "k = \\u00e9 \xC3\xA9 \\n\\t\\\\\n",
       "k = \\u00e9 \\u00e9 \\n\\t\\\\\n"},
      {"a needless backslash", "k = \\\xC3\xA9 \\\\\xC3\xA9\n", "k = \\u00e9 \\\\\\u00e9\n"},
      {"a continuation line", "k = a\\\n  \xC3\xA9\nl = \xC3\xA9\n",
       "k = a\\\n  \\u00e9\nl = \\u00e9\n"},
      {"a CR LF continuation", "k = a\\\r\n\xC3\xA9\r\n", "k = a\\\r\n\\u00e9\r\n"},
      {"blanks and separators", "  k\t:\t\xC3\xA0 \n", "  k\t:\t\\u00e0 \n"},
      {"no-break space first", "k =\xC2\xA0x\n", "k =\\u00a0x\n"},
      {"ASCII untouched", "a\\u0041=1\n\\#a=\\u0000\n\f=x", "a\\u0041=1\n\\#a=\\u0000\n\f=x"},
      {"empty", "", ""},
  };
  ExpectConversions("escape", cases);
}

TEST_F(RoundTripTest, UnescapeBringsBackWhatEscapeCanTurnBackExactly) {
  const Conversion cases[] = {
      {"text", "k = caf\\u00e9\n", "k = caf\xC3\xA9\n"},
      {"upper-case digits and extra u", "k = \\u00E9\\uuu00e9\n", "k = \xC3\xA9\xC3\xA9\n"},
      {"a surrogate pair", "k = \\ud83d\\ude00\n", "k = \xF0\x9F\x98\x80\n"},
      {"no-break space", "k = \\u00a0\n", "k = \xC2\xA0\n"},
      {"comments", "# caf\\u00e9\n! \\u00e9\n", "# caf\xC3\xA9\n! \xC3\xA9\n"},
      {"a comment reads no escapes", "# \\\\u00e9\n", "# \\\xC3\xA9\n"},
      {"an escaped backslash", "k = \\\\u00e9\n", "k = \\\\u00e9\n"},
      {"controls stay", "k = \\u0000\\u0009\\u000a\\u001f\\u007f\\u0085\\u009f\n",
       "k = \\u0000\\u0009\\u000a\\u001f\\u007f\\u0085\\u009f\n"},
      {"ASCII stays", "k = \\u0041\\u0020\n", "k = \\u0041\\u0020\n"},
      {"lone surrogates stay", "k = \\ud800x\\udc00\\ud83d\n", "k = \\ud800x\\udc00\\ud83d\n"},
      {"the byte-order mark stays", "k = \\ufeff\n", "k = \\ufeff\n"},
      {"keys stay", "k\\u00e9 = \\u00e9\n", "k\\u00e9 = \xC3\xA9\n"},
      {"short or not hex", "k = \\u00e\\u00g9\\u\n", "k = \\u00e\\u00g9\\u\n"},
      {"CR LF kept", "a = \\u00e9\r\nb = 2\r\n", "a = \xC3\xA9\r\nb = 2\r\n"},
      {"UTF-8 already there", "k = \xC3\xA9\n", "k = \xC3\xA9\n"},
  };
  ExpectConversions("unescape", cases);
}

TEST_F(RoundTripTest, UnescapeOfEscapeGivesTheUtf8FileBack) {
  // Valid UTF-8 without \u escapes of its own; the byte-order mark is dropped on the way.
  const std::string files[] = {
      "# Fran\xC3\xA7"
      "ais\napp.title = D\xC3\xA9monstration\nfile = \xC2\xAB\xC2\xA0{0}\xC2\xA0\xC2\xBB\n",
      "\xEF\xBB\xBFk = \xF0\x9F\x98\x80\xF0\x90\x8D\x88\r\nl:\xE6\x97\xA5\xE6\x9C\xAC\r\n",
      "k = a\\\n   \xC3\xA9\\\r\n\xC3\xB1\nempty=\n\n\n  ! "
      "\xC3\xA9\\\nx\\ty=\\n\xC3\xBF\xEF\xBF\xBD",
      "k=\xE2\x80\x8F\xE2\x80\xAE\xEF\xB7\x90\xF4\x8F\xBF\xBF\n",  // marks, non-characters
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Result escaped = Convert("escape", file);
    ASSERT_EQ(escaped.status, 0) << escaped.err;
    EXPECT_TRUE(IsAscii(escaped.out));
    Result back = Convert("unescape", escaped.out);
    ASSERT_EQ(back.status, 0) << back.err;
    const std::string withoutMark = file.rfind("\xEF\xBB\xBF", 0) == 0 ? file.substr(3) : file;
    EXPECT_EQ(back.out, withoutMark);
  }
}

TEST_F(RoundTripTest, EscapeOfUnescapeKeepsTheEntriesOfAnAsciiFile) {
  const std::string files[] = {
      "a = caf\\u00e9 \\ud83d\\ude00 \\ud800 \\udc00x \\u0000 \\u0085 \\ufeff\n",
      "# \\u00e9 \\\\u00e9\nk\\u00e9 = \\\\u00e9 \\\\\\u00e9 \\uuuu00e9\n",
      "a = x\\\n  \\u00e9\\\r\n\\u00a0\nb:\\u00a0\\u0020\\u00a0\r\n",
      "a=\\u00e9\\u0",  // an unfinished escape at the end
      "=\\u00e9\n:\\u00e9\n\\u00e9\n",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Result unescaped = Convert("unescape", file);
    ASSERT_EQ(unescaped.status, 0) << unescaped.err;
    Result again = Convert("escape", unescaped.out);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(IsAscii(again.out));
    EXPECT_EQ(Entries(again.out), Entries(file));
  }
}

TEST_F(RoundTripTest, EscapedFilesReadAsTheEditorShowedThem) {
  // What the parser reads from the escaped file is the UTF-16 of what the UTF-8 file shows.
  Result r =
      Convert("escape", "a = caf\xC3\xA9\nb = \xF0\x9F\x98\x80\nc = \\\xC3\xA9\n# \xC3\xA9\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(Entries(r.out),
            "{\n  \"a\": \"caf\\u00e9\",\n  \"b\": \"\\ud83d\\ude00\",\n  \"c\": \"\\u00e9\"\n}\n");
}

TEST_F(RoundTripTest, BadInputIsNamedAndLeavesTheFileAlone) {
  struct Case {
    const char* command;
    std::string content;
    std::string error;  // after "loc: FILE:"
  };
  // What escape adds to an invalid UTF-8 message: the encoding the file seems to be in.
  const std::string k1252 =
      "; the file looks like windows-1252 text: read it with --from-encoding windows-1252";
  const std::string kOther = "; for a file in another encoding, name it with --from-encoding";
  const Case cases[] = {
      {"escape", "a = 1\nb = x\xFFy\n", "2:6: invalid UTF-8 (byte 0xff)" + k1252},
      {"escape", "a = \xC3\xA9\xC3\n", "1:6: invalid UTF-8 (byte 0xc3)" + kOther},  // truncated
      {"escape", "# \x80\n", "1:3: invalid UTF-8 (byte 0x80)" + k1252},             // stray
      {"escape", "a = \xC0\x80\n", "1:5: invalid UTF-8 (byte 0xc0)" + k1252},       // overlong
      {"escape", "a = \xED\xA0\x80\n", "1:5: invalid UTF-8 (byte 0xed)" + k1252},   // surrogate
      {"escape", "a = \xF4\x90\x80\x80\n",
       "1:5: invalid UTF-8 (byte 0xf4)" + kOther},  // > U+10FFFF
      {"escape", "a=1\r\n\r\n\xC3\xA9\xC3\xA9=\xFE",
       "3:4: invalid UTF-8 (byte 0xfe)" + kOther},  // CR LF
      {"unescape", "a\rb = \xE6\x97\n", "2:5: invalid UTF-8 (byte 0xe6)"},
      {"escape", "a = 1\n  cl\xC3\xA9 = key\n",
       "2:3: key \"cl\xC3\xA9\" holds a character outside ASCII, and keys take no escapes"},
      {"escape", "\xC2\xA0 = x\n",
       "1:1: key \"\xC2\xA0\" holds a character outside ASCII, and keys take no escapes"},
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

TEST_F(RoundTripTest, UsageErrors) {
  const std::string a = mDir / "a.properties";
  WriteFile(a, "a = 1\n");
  const std::vector<std::string> cases[] = {
      {"escape"},
      {"unescape"},
      {"escape", a, a, "-o", mDir / "out.properties"},
      {"escape", a, "-o", mDir / "out.properties", "--in-place"},
      {"unescape", a, "--bogus"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.size());
    Result r = Loc(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("loc: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_FALSE(fs::exists(mDir / "out.properties"));
}

}  // namespace
