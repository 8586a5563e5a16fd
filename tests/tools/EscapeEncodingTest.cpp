// End-to-end tests of escape's encodings and minimal diffs: files read in the encoding named by
// --from-encoding, the guess at the encoding of a file that is not UTF-8, ASCII files left as
// they are, and new escapes in the case of the file's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unicode/ucnv.h>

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

class EscapeEncodingTest : public tooltest::ToolFixture {
 protected:
  // Writes `content` to a file of the scratch directory; returns its path.
  std::string File(const std::string& content, const std::string& name = "f.properties") {
    std::string path = mDir / name;
    WriteFile(path, content);
    return path;
  }
};

// `text` converted from the encoding `from` to the encoding `to` by ICU itself; empty when ICU
// finds a byte it cannot convert.
std::string ConvertByIcu(const std::string& text, const char* from, const char* to) {
  UErrorCode status = U_ZERO_ERROR;
  std::string out(text.size() * 4 + 16, '\0');
  const int32_t length = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()),
                                      text.data(), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return "";
  out.resize(static_cast<size_t>(length));
  return out;
}

TEST_F(EscapeEncodingTest, FilesInOtherEncodingsRoundTrip) {
  struct Case {
    const char* encoding;
    std::string bytes;
    std::string escaped;
  };
  const Case cases[] = {
      {"ISO-8859-1", "a = caf\xE9 \xE0 la cr\xE8me\n# \xA9 \xFF\n",
       "a = caf\\u00e9 \\u00e0 la cr\\u00e8me\n# \\u00a9 \\u00ff\n"},
      {"latin1", "a = caf\xE9\n", "a = caf\\u00e9\n"},  // an alias ICU knows
      // The quotes, the euro sign and the ellipsis of Windows-1252 in 0x80 to 0x9F.
      {"windows-1252", "q = \x93quoted\x94 \x80 5\x85\r\n",
       "q = \\u201cquoted\\u201d \\u20ac 5\\u2026\r\n"},
      {"windows-1252", "q = caf\xE9 \x91x\x92\n", "q = caf\\u00e9 \\u2018x\\u2019\n"},
      {"Shift_JIS", "a = \x82\xA0\x93\xFA\x96\x7B\nb = \xB1\n",
       "a = \\u3042\\u65e5\\u672c\nb = \\uff71\n"},
      {"UTF-16LE", std::string("k\0 \0=\0 \0\xE9\0\n\0", 12), "k = \\u00e9\n"},
      {"UTF-8", "a = \xF0\x9F\x98\x80\n", "a = \\ud83d\\ude00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    const std::string file = File(c.bytes);
    Result r = Loc({"escape", "--from-encoding", c.encoding, file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.escaped);
    // The same as escape of the file in UTF-8, as ICU converts it.
    const std::string utf8 = ConvertByIcu(c.bytes, c.encoding, "UTF-8");
    ASSERT_FALSE(utf8.empty());
    Result fromUtf8 = Loc({"escape", File(utf8, "utf8.properties")});
    EXPECT_EQ(fromUtf8.out, r.out);
    // And back: unescape gives the UTF-8, which ICU turns into the bytes of the file.
    const std::string escaped = File(r.out, "escaped.properties");
    Result back = Loc({"unescape", escaped});
    EXPECT_EQ(back.out, utf8);
    EXPECT_EQ(ConvertByIcu(back.out, "UTF-8", c.encoding), c.bytes);
    // In place, the file becomes its escaped form.
    Result inPlace = Loc({"escape", "--in-place", "--from-encoding", c.encoding, file});
    EXPECT_EQ(inPlace.status, 0) << inPlace.err;
    EXPECT_EQ(ReadFile(file), c.escaped);
  }
}

TEST_F(EscapeEncodingTest, BytesTheEncodingDoesNotMapAreNamed) {
  struct Case {
    const char* encoding;
    std::string bytes;
    std::string error;  // after "loc: FILE:"
  };
  const Case cases[] = {
      {"Shift_JIS", "a = 1\nb = x\x81\x20y\n", "2:6: invalid Shift_JIS (byte 0x81)"},
      // The column counts bytes: the two of the character before it too.
      {"Shift_JIS", "c = \x82\xA0\xFF\n", "1:7: invalid Shift_JIS (byte 0xff)"},
      {"US-ASCII", "a = 1\r\nb = \xE9\n", "2:5: invalid US-ASCII (byte 0xe9)"},
      {"UTF-8", "a = \xC3\xA9\xC3", "1:7: invalid UTF-8 (byte 0xc3)"},  // truncated at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const std::string file = File(c.bytes);
    const std::string output = mDir / "out.properties";
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{}, {"--in-place"}, {"-o", output}}) {
      std::vector<std::string> args = {"escape", "--from-encoding", c.encoding, file};
      args.insert(args.end(), mode.begin(), mode.end());
      Result r = Loc(args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "loc: " + file + ":" + c.error + "\n");
      EXPECT_EQ(ReadFile(file), c.bytes);
      EXPECT_FALSE(fs::exists(output));
    }
  }
}

TEST_F(EscapeEncodingTest, InvalidUtf8NamesTheEncodingItLooksLike) {
  const std::string windows =
      "; the file looks like windows-1252 text: read it with --from-encoding windows-1252";
  const std::string other = "; for a file in another encoding, name it with --from-encoding";
  struct Case {
    std::string bytes;
    std::string error;  // after "loc: FILE:"
  };
  const Case cases[] = {
      {"a = caf\xE9\n", "1:8: invalid UTF-8 (byte 0xe9)" + windows},
      {"q = \x93x\x94\t\x85\r\n", "1:5: invalid UTF-8 (byte 0x93)" + windows},
      // 0x81 is no character of Windows-1252.
      {"a = \x81\n", "1:5: invalid UTF-8 (byte 0x81)" + other},
      // A control character is no text.
      {"a = \xE9\x01\n", "1:5: invalid UTF-8 (byte 0xe9)" + other},
      // UTF-8 with a mistake: valid sequences beside the invalid byte.
      {"a = \xC3\xA9 \xE9\n", "1:8: invalid UTF-8 (byte 0xe9)" + other},
      // Shift_JIS is not told apart from Windows-1252 by its bytes alone; this one is not clear.
      {"a = \x82\xA0\x81\x40\n", "1:5: invalid UTF-8 (byte 0x82)" + other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Result r = Loc({"escape", File(c.bytes)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "loc: " + (mDir / "f.properties") + ":" + c.error + "\n");
    // A file said to look like Windows-1252 is read by ICU's converter without a fault, and
    // the tool reads it with the option named.
    if (c.error.find(windows) != std::string::npos) {
      EXPECT_FALSE(ConvertByIcu(c.bytes, "windows-1252", "UTF-8").empty());
      EXPECT_EQ(Loc({"escape", "--from-encoding", "windows-1252", mDir / "f.properties"}).status,
                0);
    }
  }
}

TEST_F(EscapeEncodingTest, AsciiFilesAreLeftByteForByte) {
  const std::string cases[] = {
      "a = plain\n",
      "a = caf\\u00e9\nb = \\u00C9\n# \\uD83D\\uDE00\r\n",
      "a = x\\\n    continued\r\nb = \\\\u00e9 \\t\\n \\u0000\n\n! end",
      "",
  };
  for (const std::string& content : cases) {
    SCOPED_TRACE(content);
    for (const std::vector<std::string>& options : {std::vector<std::string>{},
                                                    {"--hex-case", "upper"},
                                                    {"--hex-case", "lower"},
                                                    {"--from-encoding", "windows-1252"}}) {
      const std::string file = File(content);
      // An mtime in the past, which a rewrite would change.
      const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), past, 0), 0);
      struct stat before;
      ASSERT_EQ(stat(file.c_str(), &before), 0);
      std::vector<std::string> args = {"escape", file};
      args.insert(args.end(), options.begin(), options.end());
      Result r = Loc(args);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, content);
      args.push_back("--in-place");
      r = Loc(args);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(ReadFile(file), content);
      struct stat after;
      ASSERT_EQ(stat(file.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    }
  }
}

TEST_F(EscapeEncodingTest, NewEscapesTakeTheCaseOfTheFilesEscapes) {
  struct Case {
    std::string content;
    std::string hexCase;  // the option's value; empty for none
    std::string escaped;
  };
  const Case cases[] = {
      {"a = \\u00C9 \xC3\xA8\n", "", "a = \\u00C9 \\u00E8\n"},
      {"a = \\u00c9 \xC3\xA8\n", "", "a = \\u00c9 \\u00e8\n"},
      {"a = \xC3\xA8\n", "", "a = \\u00e8\n"},  // no escapes: lower case
      // As many of each: lower case.
      {"a = \\u00C9\\u00c9 \xC3\xA8\n", "", "a = \\u00C9\\u00c9 \\u00e8\n"},
      {"a = \\u00C9\\u00C9\nb = \\u00c9 \xC3\xA8\n", "",
       "a = \\u00C9\\u00C9\nb = \\u00c9 \\u00E8\n"},
      // Escapes without a letter or with both cases count for neither.
      {"a = \\u0020\\u0030\\u00aB\\u00C9 \xC3\xA8\n", "",
       "a = \\u0020\\u0030\\u00aB\\u00C9 \\u00E8\n"},
      // "\\u00C9" in a text is a backslash and "u00C9", no escape; a comment has escapes.
      {"a = \\\\u00C9 \xC3\xA8\n", "", "a = \\\\u00C9 \\u00e8\n"},
      {"# \\u00C9\na = \xC3\xA8\n", "", "# \\u00C9\na = \\u00E8\n"},
      {"a = \xF0\x9F\x98\x80 \\uD83D\\uDE00\n", "", "a = \\uD83D\\uDE00 \\uD83D\\uDE00\n"},
      // The option decides, whatever the file holds; escapes already there stay as they are.
      {"a = \\u00C9 \xC3\xA8\n", "lower", "a = \\u00C9 \\u00e8\n"},
      {"a = \xC3\xA8 \xF0\x9F\x98\x80\n", "upper", "a = \\u00E8 \\uD83D\\uDE00\n"},
      {"a = \xC3\xA8\n", "lower", "a = \\u00e8\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content + " " + c.hexCase);
    std::vector<std::string> args = {"escape", File(c.content)};
    if (!c.hexCase.empty()) args.insert(args.end(), {"--hex-case", c.hexCase});
    Result r = Loc(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.escaped);
  }
}

// The lines of `text`, each with its line end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

TEST_F(EscapeEncodingTest, ATranslatorsEditChangesOnlyTheEditedLine) {
  // A file written with upper-case escapes is unescaped, one line is edited in UTF-8, and it is
  // escaped again with --hex-case upper: every other line comes back byte for byte.
  struct Case {
    std::string file;
    size_t editedLine;
    std::string newLine;  // in UTF-8
    std::string escapedLine;
  };
  const Case cases[] = {
      {"# D\\u00C9MO \\u00A9\n"
       "app.title = D\\u00E9monstration \\u00AB{0}\\u00BB\n"
       "emoji = \\uD83D\\uDE00 \\u00A0x\n"
       "kept = a\\u0000b\\u0085 \\uFEFF\\uDC00\n"
       "ascii = plain \\\\u00E9\r\n"
       "jp = \\u65E5\\u672C\\u8A9E\n",
       1, "app.title = Démo «{0}»\n", "app.title = D\\u00E9mo \\u00AB{0}\\u00BB\n"},
      {"a = \\u00C9t\\u00E9\nb = \\u00C0 bient\\u00F4t\n", 0, "a = Hiver\n", "a = Hiver\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = File(c.file);
    ASSERT_EQ(Loc({"unescape", "--in-place", file}).status, 0);
    std::vector<std::string> lines = Lines(ReadFile(file));
    ASSERT_LT(c.editedLine, lines.size());
    lines[c.editedLine] = c.newLine;
    std::string edited;
    for (const std::string& line : lines) edited += line;
    WriteFile(file, edited);
    Result r = Loc({"escape", "--in-place", "--hex-case", "upper", file});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> expected = Lines(c.file);
    expected[c.editedLine] = c.escapedLine;
    EXPECT_EQ(Lines(ReadFile(file)), expected);
  }
}

// A UTF-16 byte-order mark names the encoding without --from-encoding, and is no character of
// the first key; with --from-encoding UTF-16 it is read the same.
TEST_F(EscapeEncodingTest, TheUtf16ByteOrderMarkNamesItsEncoding) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"little-endian", std::string("\xFF\xFEk\0=\0\xE9\0\n\0", 10)},
      {"big-endian", std::string("\xFE\xFF\0k\0=\0\xE9\0\n", 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = File(c.bytes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"escape", file},
          std::vector<std::string>{"escape", "--from-encoding", "UTF-16", file}}) {
      Result r = Loc(args);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, "k=\\u00e9\n");
    }
  }
}

}  // namespace
