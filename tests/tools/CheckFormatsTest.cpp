// Tests of loc check's other reports and options: the GitHub workflow commands and their
// escaping, the HTML page's escaping, the baseline (written, applied, robust to edits above a
// finding, shrinking as findings are fixed), and --jobs giving the bytes of one job. The SARIF
// log and the HTML page in a browser are tested by sarif_validate.py and html_report_browser.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ToolSupport.h"
#include "check/CheckBaseline.h"
#include "check/CheckFormats.h"

namespace {

using loc_tool::GithubData;
using loc_tool::GithubProperty;
using loc_tool::StableMessage;
using namespace tooltest;  // NOLINT(google-build-using-namespace): the tool tests' helpers

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Copies the planted-mistakes example into `dir`/name and returns its path.
std::string CopyMistakes(const ScratchDir& dir, const std::string& name) {
  const fs::path to = dir.Path() / name;
  fs::copy(LOC_MISTAKES, to, fs::copy_options::recursive);
  return to.string();
}

void Replace(const std::string& path, const std::string& from, const std::string& to) {
  std::string content = ReadFile(path);
  const size_t at = content.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << path;
  content.replace(at, from.size(), to);
  WriteFile(path, content);
}

TEST(CheckFormatsTest, GithubEscaping) {
  struct Case {
    std::string text;
    std::string data;
    std::string property;
  };
  const Case cases[] = {
      {"plain text", "plain text", "plain text"},
      {"100%", "100%25", "100%25"},
      {"%25 is no escape", "%2525 is no escape", "%2525 is no escape"},
      {"two\nlines", "two%0Alines", "two%0Alines"},
      {"cr\r\nlf", "cr%0D%0Alf", "cr%0D%0Alf"},
      {"a::b", "a::b", "a%3A%3Ab"},
      {"file,name:1", "file,name:1", "file%2Cname%3A1"},
      {"%\n::,\r", "%25%0A::,%0D", "%25%0A%3A%3A%2C%0D"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GithubData(c.text), c.data);
    EXPECT_EQ(GithubProperty(c.text), c.property);
  }
}

TEST(CheckFormatsTest, StableMessages) {
  struct Case {
    std::string message;
    std::string stable;
  };
  const Case cases[] = {
      {"\"farewell\" is given a text again (before at line 12): keep one",
       "\"farewell\" is given a text again (before at line #): keep one"},
      {"lines 3 and column 40", "lines # and column #"},
      {"line 7, line 8", "line #, line #"},
      // Numbers that say what the mistake is stay.
      {"the translation drops {1}", "the translation drops {1}"},
      {"byte 0xC3 cuts 3 entries", "byte 0xC3 cuts 3 entries"},
      {"a pipeline 4 of them", "a pipeline 4 of them"},  // "line" inside a word
      {"the line ends", "the line ends"},
      {"line 12", "line #"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(StableMessage(c.message), c.stable);
  }
}

// The kind of a finding, on the messages as a baseline holds them (canonical JSON strings): the
// same for messages that quote, count, list or name a commit otherwise, apart where the mistake
// differs.
TEST(CheckFormatsTest, FindingKinds) {
  struct Case {
    std::string message;
    std::string kind;
  };
  const Case cases[] = {
      {R"("\"a\" is used by no source scanned (3 files): remove it")",
       R"(\"\" is used by no source scanned (): remove it)"},
      {R"("the base text of \"k\" changed: it was \"Old (1)\" then, and since 1a2b3c4 )"
       R"((2024-03-05, \"Edit (x\")) it is \"New\"")",
       R"(the base text of \"\" changed: it was \"\" then, and since # () it is \"\")"},
      {R"("since deadbee and cafe")", "since # and cafe"},  // an id of hex letters alone
      {R"("byte 0xC3 cuts 3 entries, U+00C9")", "byte 0xC3 cuts # entries, U+00C9"},
      {R"("the translation drops {1}, line #")", "the translation drops {1}, line #"},
      {R"("a \\ backslash \u00e9 (nested (parentheses) here) after")",
       R"(a \\ backslash \u# () after)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(loc_tool::FindingKind(c.message), c.kind);
  }
}

class CheckFormatsToolTest : public ToolFixture {};

// A baseline keeps matching findings that did not change when the sources grow by a file, the
// directory by a database, the sources are named another way, and a text is edited elsewhere.
TEST_F(CheckFormatsToolTest, BaselineMatchesFindingsThatDidNotChange) {
  mDir.Write("db/app.properties", "used = Used\nunused = Unused {0} here\n");
  mDir.Write("db/app_fr.properties", "unused =\n");
  mDir.Write("src/main.cpp", "Translate(\"used\"); Translate(\"missing\");\n");
  const std::string baseline = mDir / "baseline.json";
  const std::string db = mDir / "db";
  Result r = Loc({"check", "--dir", db, "--sources", mDir / "src", "--write-baseline", baseline});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string written = ReadFile(baseline);
  EXPECT_NE(written.find("\"file\": \"../src/main.cpp\", \"check\": \"undefined-key\""),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("\"check\": \"unused-key\""), std::string::npos) << written;
  EXPECT_NE(written.find("\"check\": \"empty-translation\""), std::string::npos) << written;

  mDir.Write("src/other.cpp", "int x;\n");
  mDir.Write("db/more.properties", "more = More\n");
  mDir.Write("src/more.cpp", "Translate(\"more\");\n");
  mDir.Write("db/app.properties", "used = Used\nunused = Not used {0} at all\n");
  r = Loc({"check", "--dir", db, "--sources", db + "/../src", "--baseline", baseline});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> out = Lines(r.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "0 errors, 0 warnings (3 more in the baseline, 0 of its findings fixed)")
      << r.out;

  // Applied to another directory, whose files it does not name, it says so.
  mDir.Write("elsewhere/x.properties", "x = X\n");
  r = Loc({"check", "--dir", mDir / "elsewhere", "--baseline", baseline});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "loc: warning: --baseline " + baseline +
                       ": none of its findings names a file of " + (mDir / "elsewhere") + "/" +
                       ", so it leaves nothing out: was it written for another directory?\n");
}

TEST_F(CheckFormatsToolTest, GithubCommandsEscapeFileNamesAndMessages) {
  // A database whose name holds ',' and ':', and a base text with '%' and "::" that a message
  // quotes.
  mDir.Write("db/we,ird:name.properties", "t = 50%:: off\n");
  mDir.Write("db/we,ird:name_fr.properties", "t = 50%:: de remise \n");
  const Result r = Loc({"check", "--dir", mDir / "db", "--format", "github"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "::warning file=we%2Cird%3Aname_fr.properties,line=1,col=20,title=trailing-blank::the "
            "translation ends in a blank where the base text \"50%25:: off\" does not: the user "
            "sees it; remove it\n"
            "0 errors, 1 warning\n");
}

TEST_F(CheckFormatsToolTest, GithubCommandsNameFilesFromTheRepositoryRoot) {
  mDir.Write("repo/.git/HEAD", "ref: refs/heads/main\n");
  mDir.Write("repo/texts/locale/app.properties", "a = {0\n");
  const Result r = Loc({"check", "--dir", mDir / "repo/texts/locale", "--format", "github"});
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(Lines(r.out).size(), 2U) << r.out;
  EXPECT_EQ(Lines(r.out)[0].rfind(
                "::error file=texts/locale/app.properties,line=1,col=5,title=pattern-syntax::", 0),
            0U)
      << r.out;
  EXPECT_EQ(Lines(r.out)[1], "1 error, 0 warnings");
}

TEST_F(CheckFormatsToolTest, HtmlShowsWhatFilesHoldAsText) {
  mDir.Write("db/shop.properties", "greet = <img src=x onerror=alert(1)>\nt = <u>x</u>\n");
  mDir.Write("db/shop_fr.properties",
             "greet = <script>alert(2)</script> \nt = \"&amp;\" '<u>' \\u0001 \n");
  mDir.Write("db/a<u>b_fr.properties", "k = v\n");  // an orphan whose name is markup
  const std::string page = mDir / "page.html";
  const Result r = Loc({"check", "--dir", mDir / "db", "--format", "html", "-o", page});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string html = ReadFile(page);
  for (const char* raw : {"<img", "<u>", "<script>alert", "onerror=alert(1)>"}) {
    EXPECT_EQ(html.find(raw), std::string::npos) << raw;
  }
  for (const char* shown :
       {"&lt;img src=x onerror=alert(1)&gt;",
        "&lt;script&gt;alert(2)&lt;/script&gt;<span class=\"blank\"> </span></td>",
        "&quot;&amp;amp;&quot; &#39;&lt;u&gt;&#39; <span class=\"esc\">\\u0001</span><span "
        "class=\"blank\"> </span></td>",
        "a&lt;u&gt;b_fr.properties"}) {
    EXPECT_NE(html.find(shown), std::string::npos) << shown;
  }
  // The page needs nothing from elsewhere: no source, link or import of any kind.
  for (const char* external : {"src=\"", "href=\"", "@import", "url("}) {
    EXPECT_EQ(html.find(external), std::string::npos) << external;
  }
  EXPECT_NE(html.find("<script nonce="), std::string::npos);
}

TEST_F(CheckFormatsToolTest, BaselineLeavesOutWhatItListsAndOnlyThat) {
  const std::string db = CopyMistakes(mDir, "db");
  const std::string baseline = mDir / "baseline.json";
  const Result all = Loc({"check", "--dir", db});
  ASSERT_EQ(all.status, 1);
  const size_t findings = Lines(all.out).size() - 7;  // a blank line, 5 of coverage, the summary

  // Written: exit 0, the findings accepted; one finding a line, sorted.
  Result r = Loc({"check", "--dir", db, "--write-baseline", baseline});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, all.out);
  const std::vector<std::string> lines = Lines(ReadFile(baseline));
  ASSERT_EQ(lines.size(), findings + 5) << ReadFile(baseline);
  EXPECT_EQ(lines[0], "{");
  EXPECT_EQ(lines[1], "  \"loc_check_baseline\": 1,");
  EXPECT_EQ(lines[2], "  \"findings\": [");
  EXPECT_EQ(lines.back(), "}");
  std::vector<std::string> body(lines.begin() + 3, lines.end() - 2);
  for (std::string& line : body) {
    if (line.back() == ',') line.pop_back();
    EXPECT_EQ(line.rfind("    {\"file\": ", 0), 0U) << line;
  }
  EXPECT_TRUE(std::is_sorted(body.begin(), body.end()));
  EXPECT_NE(ReadFile(baseline).find("before at line #"), std::string::npos);

  // Every finding left out: exit 0.
  r = Loc({"check", "--dir", db, "--baseline", baseline});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Lines(r.out).back(), "0 errors, 0 warnings (" + std::to_string(findings) +
                                     " more in the baseline, 0 of its findings fixed)");
  EXPECT_EQ(Lines(r.out).front(),
            "database  locale  keys  translated  unchanged  missing  stale  "
            "coverage");

  // Lines added above findings (the duplicate's message names the line of the first text) move
  // them, and they stay left out; a new finding is reported alone, and fails the check.
  Replace(db + "/shop_fr.properties", "shop.title", "# one more comment\n\nshop.title");
  Replace(db + "/shop.properties", "cart.saved",
          "# a comment\nnew.text = Press {0 now\ncart.saved");
  r = Loc({"check", "--dir", db, "--baseline", baseline});
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> out = Lines(r.out);
  ASSERT_GE(out.size(), 2U);
  EXPECT_EQ(out[0].rfind("shop.properties:10:19: error: ICU cannot parse this text", 0), 0U)
      << r.out;
  EXPECT_EQ(out[1], "");  // then the coverage: no other finding
  EXPECT_EQ(out.back(), "1 error, 0 warnings (" + std::to_string(findings) +
                            " more in the baseline, 0 of its findings fixed)");

  // A finding fixed (and the new one removed): its entry is listed, the rest stay left out.
  Replace(db + "/shop.properties", "C:\\orders", "C:\\\\orders");
  Replace(db + "/shop.properties", "new.text = Press {0 now\n", "");
  r = Loc({"check", "--dir", db, "--baseline", baseline});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\nbaseline finding fixed: {\"file\": \"shop.properties\", \"check\": "
                       "\"unknown-escape\", \"key\": \"save.path\", \"message\": \"\\\"\\\\o\\\": "
                       "the library drops the backslash"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Lines(r.out).back(), "0 errors, 0 warnings (" + std::to_string(findings - 1) +
                                     " more in the baseline, 1 of its findings fixed)");
  r = Loc({"check", "--dir", db, "--baseline", baseline, "--format", "json"});
  EXPECT_NE(r.out.find("\"baselined\": " + std::to_string(findings - 1) +
                       ",\n  \"fixed\": [\n"
                       "    {\"file\": \"shop.properties\", \"check\": \"unknown-escape\""),
            std::string::npos)
      << r.out;

  // Written again, the baseline shrinks by the fixed finding.
  r = Loc({"check", "--dir", db, "--write-baseline", baseline});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Lines(ReadFile(baseline)).size(), findings + 4);
}

TEST_F(CheckFormatsToolTest, AFindingMadeTwiceNeedsTwoEntries) {
  mDir.Write("db/a.properties", "k = \\q and \\q\n");
  const std::string baseline = mDir / "baseline.json";
  Result r = Loc({"check", "--dir", mDir / "db", "--write-baseline", baseline});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(Lines(ReadFile(baseline)).size(), 7U);
  // One of the two entries removed: one finding comes back.
  std::vector<std::string> lines = Lines(ReadFile(baseline));
  lines.erase(lines.begin() + 4);
  lines[3].pop_back();  // its ','
  std::string shorter;
  for (const std::string& line : lines) shorter += line + "\n";
  WriteFile(baseline, shorter);
  r = Loc({"check", "--dir", mDir / "db", "--baseline", baseline, "--werror"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Lines(r.out).back(),
            "0 errors, 1 warning (1 more in the baseline, 0 of its findings "
            "fixed)");
}

TEST_F(CheckFormatsToolTest, ABaselineThatIsNoneIsAUsageError) {
  mDir.Write("db/a.properties", "k = v\n");
  struct Case {
    std::string content;
    std::string error;
  };
  const Case cases[] = {
      {"", "loc: BASELINE:1: not a loc check baseline: the file ends where a value is expected\n"},
      {"[]\n", "loc: BASELINE:1: not a loc check baseline: no JSON object\n"},
      {"{\"findings\": []}\n",
       "loc: BASELINE:1: not a loc check baseline: no \"loc_check_baseline\": 1 member\n"},
      {"{\"loc_check_baseline\": 1,\n \"findings\": [\n {\"file\": \"a\", \"check\": 3, "
       "\"key\": null, \"message\": \"m\"}]}\n",
       "loc: BASELINE:3: not a loc check baseline: \"check\" is no string\n"},
      {"{\"loc_check_baseline\": 1, \"findings\": [\n\n{\"file\": \"a\\x\"}]}",
       "loc: BASELINE:3: not a loc check baseline: unknown escape \\x\n"},
      {std::string(100, '['), "loc: BASELINE:1: not a loc check baseline: nested too deep\n"},
  };
  const std::string baseline = mDir / "baseline.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    WriteFile(baseline, c.content);
    std::string want = c.error;
    want.replace(want.find("BASELINE"), 8, baseline);
    Refused({"check", "--dir", mDir / "db", "--baseline", baseline},
            want.substr(0, want.size() - 1));
  }
  const Result r = Loc({"check", "--dir", mDir / "db", "--baseline", mDir / "none.json"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--baseline " + mDir / "none.json"), std::string::npos) << r.err;
}

TEST_F(CheckFormatsToolTest, EveryNumberOfJobsGivesTheBytesOfOne) {
  // Besides the examples, a directory of many databases and locales, each with mistakes, so that
  // units of every kind run at once.
  const std::vector<std::string> locales = {"de", "fr", "fr_CA", "ja", "pl", "pt_BR", "ru"};
  for (int i = 0; i < 12; ++i) {
    const std::string name = "db/app" + std::to_string(i);
    mDir.Write(name + ".properties",
               "a = {0} files\nb = Hello \\o\nc = {0,plural,one{# x} other{# xs}}\nd = 'x'\n");
    for (size_t l = 0; l < locales.size(); ++l) {
      if ((i + static_cast<int>(l)) % 3 == 0) continue;
      mDir.Write(name + "_" + locales[l] + ".properties",
                 "a = {1} Dateien \nc = {0,plural,one{# x} other{# xs}}\nstale = s\nb = " +
                     std::to_string(l) + "\n");
    }
  }
  const std::vector<std::string> dirs = {LOC_MISTAKES, LOC_EXAMPLES, mDir / "db"};
  for (const std::string& dir : dirs) {
    for (const char* format : {"text", "json", "sarif", "github", "html"}) {
      SCOPED_TRACE(dir + " " + format);
      const Result one = Loc({"check", "--dir", dir, "--format", format, "--jobs", "1"});
      EXPECT_TRUE(one.err.empty()) << one.err;
      for (const char* jobs : {"8", "3"}) {
        const Result many = Loc({"check", "--dir", dir, "--format", format, "--jobs", jobs});
        EXPECT_EQ(many.status, one.status);
        EXPECT_EQ(many.out, one.out) << jobs << " jobs";
      }
      const Result cores = Loc({"check", "--dir", dir, "--format", format, "--list-missing"});
      const Result oneListing =
          Loc({"check", "--dir", dir, "--format", format, "--list-missing", "--jobs", "1"});
      EXPECT_EQ(cores.out, oneListing.out);
    }
  }
}

TEST_F(CheckFormatsToolTest, OutputGoesToTheFileOfO) {
  mDir.Write("db/a.properties", "k = {0\n");
  const Result stdoutRun = Loc({"check", "--dir", mDir / "db", "--format", "json"});
  const Result fileRun =
      Loc({"check", "--dir", mDir / "db", "--format", "json", "-o", mDir / "report.json"});
  EXPECT_EQ(fileRun.status, stdoutRun.status);
  EXPECT_EQ(stdoutRun.status, 1);
  EXPECT_EQ(fileRun.out, "");
  EXPECT_EQ(ReadFile(mDir / "report.json"), stdoutRun.out);
  const Result unwritable =
      Loc({"check", "--dir", mDir / "db", "-o", mDir / "no/such/dir/report.txt"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("loc: "), std::string::npos);
}

}  // namespace
