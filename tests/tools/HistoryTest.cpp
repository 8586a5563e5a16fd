// Tests of loc check --history: small histories built with git in a temporary repository, each
// with the translations it leaves outdated; the tool's report of them; the repositories it
// cannot read.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ToolSupport.h"
#include "check/Checks.h"

namespace {

using loc_tool::CheckFiles;
using loc_tool::CheckOptions;
using loc_tool::CheckReport;
using loc_tool::Diagnostic;
using loc_tool::HistoryRequest;
using loc_tool::ReadDatabaseFiles;

// Commands of a history: `put FILE TEXT` writes TEXT (with printf's escapes: \n, \\) to FILE,
// `commit MESSAGE` commits everything (also nothing); git runs with a fixed identity and dates
// and without the user's configuration.
constexpr char kPrelude[] = R"sh(set -e
put() { mkdir -p "$(dirname "$1")"; printf '%b' "$2" > "$1"; }
commit() { git add -A && git commit -q --allow-empty -m "$1"; }
)sh";

// The author and committer dates are fixed, so all commits of a script carry the same second:
// commit times can't tell which of two commits came first, and the order has to come from the
// parent links. The day also shows up in the message that FindingsAndCoverageSayWhatChanged
// expects, so a change here has to be made there too.
const std::vector<std::string> kGitEnvironment = {"GIT_AUTHOR_NAME=Translator",
                                                  "GIT_AUTHOR_EMAIL=translator@example.com",
                                                  "GIT_COMMITTER_NAME=Translator",
                                                  "GIT_COMMITTER_EMAIL=translator@example.com",
                                                  "GIT_AUTHOR_DATE=2026-03-04T05:06:07+01:00",
                                                  "GIT_COMMITTER_DATE=2026-03-04T05:06:07+01:00",
                                                  "GIT_CONFIG_GLOBAL=/dev/null",
                                                  "GIT_CONFIG_NOSYSTEM=1"};

// Runs `script` in bash in `directory`; fails the test when it fails.
void RunScript(const tooltest::ScratchDir& scratch, const std::string& directory,
               const std::string& script) {
  // The prelude comes first, so `set -e` already holds for the `cd` and for the script: bash stops
  // at the first failing command and returns its status. A failed test to the left of `&&`, as in
  // the loop of forty versions, doesn't count as such a failure. The directory stands in single
  // quotes, so blanks in the path do no harm, but the path must not hold a single quote itself.
  const tooltest::Result result = tooltest::RunProgram(
      "/bin/bash", {"-c", std::string(kPrelude) + "cd '" + directory + "'\n" + script},
      scratch.Path(), kGitEnvironment);
  // ASSERT_EQ needs a function that returns void, and it leaves just this one: after a failure the
  // calling test goes on, with the repository as far as the script got.
  ASSERT_EQ(result.status, 0) << script << "\n" << result.out << result.err;
}

// The start of most histories: a base file and its German translation, committed together.
constexpr char kStart[] = R"(git init -q .
put db/app.properties 'greeting=Hello\nfarewell=Goodbye\n'
put db/app_de.properties 'greeting=Hallo\nfarewell=Auf Wiedersehen\n'
commit 'Add the texts'
)";

// The keys of these tests are ASCII.
std::string Ascii(const KQ_TString& text) {
  std::string ascii;
  // One unit becomes one char, which is right for units below 128. A unit such as 0xF6 would
  // become a single byte and not the UTF-8 form of its letter, so a test with other keys needs a
  // real conversion.
  for (int32_t i = 0; i < text.Length(); ++i) ascii += static_cast<char>(text.UnitAt(i));
  return ascii;
}

// Every finding of a check, as "FILE:LINE:CHECK:KEY".
std::set<std::string> Findings(const CheckReport& report) {
  // A set makes the comparison independent of the order of the diagnostics, but it also merges
  // equal ones. Tests that care about the number look at `diagnostics.size()` instead.
  std::set<std::string> found;
  for (const Diagnostic& d : report.diagnostics) {
    // Findings of any check get in, not just outdated translations, so a history that expects an
    // empty set must give no other finding either. A diagnostic without a key ends with a colon
    // and nothing after it.
    found.insert(d.file + ":" + std::to_string(d.line) + ":" + d.check.Name() + ":" +
                 (d.key ? Ascii(*d.key) : std::string()));
  }
  return found;
}

// `directory` is the database's directory, here the repository's db/ and not its root. It serves
// twice: the current files are read from it, and the history is asked for it. The files come from
// the work tree at the time of the call, so edits that a script left uncommitted take part.
CheckReport CheckHistory(const std::string& directory, const std::string& since = "") {
  CheckOptions options;
  // Setting `history` is what turns the check on; default CheckOptions leave it out, as the plain
  // report further down shows. An empty `since` sets no lower limit.
  options.history = HistoryRequest{directory, since};
  return CheckFiles(ReadDatabaseFiles(directory), options);
}

// The last change of a translation fixes which base text it was made for; it is outdated when the
// base text of today differs from that one. So a base text changed and then changed back gives no
// finding. In the first merge, "Hallo Welt" was written on a branch where the base still said
// "Hello", and the merged base says "Hello world": outdated, though the translation was changed
// too.
TEST(HistoryTest, OutdatedTranslationsOfSmallHistories) {
  struct Case {
    const char* what;
    std::string script;  // run in a new directory; the database is its db/
    std::set<std::string> expected;
    // The last two cases share one script and differ in this field alone. From HEAD on, the base
    // already says "Hello there", so no change is seen; HEAD~1 still has "Hello", and the change
    // after it is found.
    std::string since = "";  // --since
  };
  const std::string kGreeting = "app_de.properties:1:outdated-translation:greeting";
  const Case cases[] = {
      {"base changed after the translation",
       std::string(kStart) + R"(put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting')",
       {kGreeting}},
      {"translation changed after the base",
       std::string(kStart) + R"(put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting'
put db/app_de.properties 'greeting=Hallo zusammen\nfarewell=Auf Wiedersehen\n'
commit 'Translate the greeting')",
       {}},
      {"base reformatted: blanks around the separator, a continuation, CR LF",
       std::string(kStart) +
           R"(put db/app.properties 'greeting = Hello\r\nfarewell :\\\r\n    Good\\\r\n    bye\r\n'
commit 'Reformat')",
       {}},
      {"base entries reordered, moved to other lines among comments",
       std::string(kStart) +
           R"(put db/app.properties '# Texts\n\nfarewell=Goodbye\n\n# The first\ngreeting=Hello\n'
commit 'Reorder')",
       {}},
      {"base escapes re-cased",
       R"(git init -q .
put db/app.properties 'greeting=H\\u00E9llo\nfarewell=Goodbye\n'
put db/app_de.properties 'greeting=Hall\\u00F6\nfarewell=Auf Wiedersehen\n'
commit 'Add the texts'
put db/app.properties 'greeting=H\\u00e9llo\nfarewell=Good\\u0062ye\n'
commit 'Escapes in lower case')",
       {}},
      {"database renamed and moved",
       R"(git init -q .
put old/texts.properties 'greeting=Hello\nfarewell=Goodbye\n'
put old/texts_de.properties 'greeting=Hallo\nfarewell=Auf Wiedersehen\n'
commit 'Add the texts'
git mv old db
git mv db/texts.properties db/app.properties
git mv db/texts_de.properties db/app_de.properties
commit 'Move the database')",
       {}},
      {"base changed before the move, the translation older",
       R"(git init -q .
put old/app.properties 'greeting=Hello\nfarewell=Goodbye\n'
put old/app_de.properties 'greeting=Hallo\nfarewell=Auf Wiedersehen\n'
commit 'Add the texts'
put old/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting'
git mv old db
commit 'Move the database')",
       {kGreeting}},
      {"translation renamed to another locale's name after the base changed",
       std::string(kStart) + R"(put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting'
git mv db/app_de.properties db/app_de_CH.properties
commit 'The German texts are Swiss')",
       {"app_de_CH.properties:1:outdated-translation:greeting"}},
      {"base renamed and edited in one commit, the renamed text unchanged",
       R"(git init -q .
put old/app.properties 'greeting=Hello\nfarewell=Goodbye\nthanks=Thank you\nwelcome=Welcome\nhelp=Help\n'
put old/app_de.properties 'greeting=Hallo\nfarewell=Auf Wiedersehen\n'
commit 'Add the texts'
git mv old db
put db/app.properties 'greeting=Hello\nfarewell=Goodbye!\nthanks=Thank you\nwelcome=Welcome\nhelp=Help\n'
commit 'Move the database, reword the farewell')",
       {"app_de.properties:2:outdated-translation:farewell"}},
      {"database moved and every line of its base file rewritten in one commit",
       R"(git init -q .
put old/app.properties 'greeting=Hello\nfarewell=Goodbye\n'
put old/app_de.properties 'greeting=Hallo\nfarewell=Auf Wiedersehen\n'
commit 'Add the texts'
git mv old db
put db/app.properties '# The texts\r\nfarewell : Goodbye\r\ngreeting : Hello\r\n'
commit 'Move the database, reformat its base file')",
       {}},
      {"the same, with a base text changed",
       R"(git init -q .
put old/app.properties 'greeting=Hello\nfarewell=Goodbye\n'
put old/app_de.properties 'greeting=Hallo\nfarewell=Auf Wiedersehen\n'
commit 'Add the texts'
git mv old db
put db/app.properties '# The texts\r\nfarewell : Goodbye\r\ngreeting : Hello there\r\n'
commit 'Move the database, reformat its base file')",
       {kGreeting}},
      {"base changed, then changed back",
       std::string(kStart) + R"(put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting'
put db/app.properties 'greeting=Hello\nfarewell=Goodbye\n'
commit 'Revert the greeting')",
       {}},
      {"merge: the base changed on one branch, the translation on the other",
       std::string(kStart) + R"(git checkout -q -b side
put db/app_de.properties 'greeting=Hallo Welt\nfarewell=Auf Wiedersehen\n'
commit 'Translate anew'
git checkout -q -
put db/app.properties 'greeting=Hello world\nfarewell=Goodbye\n'
commit 'Reword the greeting'
git merge -q --no-edit side)",
       {kGreeting}},
      {"merge, then the translation changed after it",
       std::string(kStart) + R"(git checkout -q -b side
put db/app_de.properties 'greeting=Hallo Welt\nfarewell=Auf Wiedersehen\n'
commit 'Translate anew'
git checkout -q -
put db/app.properties 'greeting=Hello world\nfarewell=Goodbye\n'
commit 'Reword the greeting'
git merge -q --no-edit side
put db/app_de.properties 'greeting=Hallo, Welt\nfarewell=Auf Wiedersehen\n'
commit 'Translate the greeting')",
       {}},
      {"merge of a branch that changed the translation after the base",
       std::string(kStart) + R"(put db/app.properties 'greeting=Hello world\nfarewell=Goodbye\n'
commit 'Reword the greeting'
git checkout -q -b side
put db/app_de.properties 'greeting=Hallo Welt\nfarewell=Auf Wiedersehen\n'
commit 'Translate the greeting'
git checkout -q -
put db/app.properties 'greeting=Hello world\nfarewell=Goodbye!\n'
commit 'Reword the farewell'
git merge -q --no-edit side)",
       {"app_de.properties:2:outdated-translation:farewell"}},
      {"the reviewed comment after the base changed",
       std::string(kStart) + R"(put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting'
put db/app_de.properties '# loc-check: reviewed\ngreeting=Hallo\nfarewell=Auf Wiedersehen\n'
commit 'Hallo still fits')",
       {}},
      {"the reviewed comment before the base changed",
       std::string(kStart) +
           R"(put db/app_de.properties '# loc-check: reviewed\ngreeting=Hallo\nfarewell=Auf Wiedersehen\n'
commit 'Reviewed'
put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting')",
       {"app_de.properties:2:outdated-translation:greeting"}},
      {"a Loc-Reviewed trailer naming two keys",
       std::string(kStart) + R"(put db/app.properties 'greeting=Hello there\nfarewell=Good bye\n'
commit 'Reword'
commit 'Check the German texts

Loc-Reviewed: de greeting farewell')",
       {}},
      {"a Loc-Reviewed trailer of another locale",
       std::string(kStart) + R"(put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting'
commit 'Check the French texts

Loc-Reviewed: fr greeting')",
       {kGreeting}},
      {"uncommitted base edit",
       std::string(kStart) + R"(put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n')",
       {kGreeting}},
      {"uncommitted translation edit after the base changed",
       std::string(kStart) + R"(put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting'
put db/app_de.properties 'greeting=Hallo zusammen\nfarewell=Auf Wiedersehen\n')",
       {}},
      {"a translation not yet committed",
       std::string(kStart) + R"(put db/app_fr.properties 'greeting=Bonjour\n')",
       {}},
      {"forty versions, read on several threads: the base changed in the middle",
       std::string(kStart) + R"(for i in $(seq 1 40); do
  put db/app_de.properties "greeting=Hallo $i\\nfarewell=Auf Wiedersehen $((i / 30))\\n"
  [ "$i" = 35 ] && put db/app.properties 'greeting=Hello there\nfarewell=Goodbye!\n'
  commit "Version $i"
done)",
       {"app_de.properties:2:outdated-translation:farewell"}},
      {"a base file stored as a link, in a clean tree: read through the link",
       R"(git init -q .
put texts/app.properties 'greeting=Hello\nfarewell=Goodbye\n'
mkdir -p db && ln -s ../texts/app.properties db/app.properties
put db/app_de.properties 'greeting=Hallo\nfarewell=Auf Wiedersehen\n'
commit 'Add the texts')",
       {}},
      {"a translation stored as a link to a link, its base changed after it",
       R"(git init -q .
put db/app.properties 'greeting=Hello\nfarewell=Goodbye\n'
put de/real.properties 'greeting=Hallo\nfarewell=Auf Wiedersehen\n'
ln -s real.properties de/link.properties
ln -s ../de/link.properties db/app_de.properties
commit 'Add the texts'
put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting')",
       {kGreeting}},
      {"a directory on the way stored as a link",
       R"(git init -q .
put db/app.properties 'greeting=Hello\nfarewell=Goodbye\n'
put real/app_de.properties 'greeting=Hallo\nfarewell=Auf Wiedersehen\n'
ln -s real linked
ln -s ../linked/app_de.properties db/app_de.properties
commit 'Add the texts'
put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting')",
       {kGreeting}},
      {"a changed base text that std::hash takes for the old one is a change all the same",
       R"(git init -q .
put db/app.properties 'greeting=Delete the file? You can undo it later.\n'
put db/app_de.properties 'greeting=Die Datei l\\u00f6schen?\n'
commit 'Add the texts'
put db/app.properties 'greeting=Keep1RHJYSaMc8Di You can undo it later.\n'
commit 'Reword the greeting')",
       {kGreeting}},
      {"two databases with one key each, the same one: each read in its own database",
       R"(git init -q .
put db/app.properties 'greeting=Hello\n'
put db/app_de.properties 'greeting=Hallo\n'
put db/web.properties 'greeting=Hello\n'
put db/web_de.properties 'greeting=Hallo\n'
commit 'Add the texts'
put db/web.properties 'greeting=Hello there\n'
put db/app_de.properties 'greeting=Hallo du\n'
commit 'Reword the greeting of web, translate app again')",
       {"web_de.properties:1:outdated-translation:greeting"}},
      {"a repository without commits",
       R"(git init -q .
put db/app.properties 'greeting=Hello\n'
put db/app_de.properties 'greeting=Hallo\n')",
       {}},
      {"--since the change of the base: history before it is not read",
       std::string(kStart) + R"(put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting')",
       {},
       "HEAD"},
      {"--since the commit before the change of the base",
       std::string(kStart) + R"(put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting')",
       {kGreeting},
       "HEAD~1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so `git init` starts without the commits of the case before. It is
    // declared ahead of everything that uses its path and so lives until the check is done.
    const tooltest::ScratchDir scratch;
    const std::string repository = scratch / "repository";
    // The script's first step is a `cd` into this directory, so it must exist by then.
    std::filesystem::create_directories(repository);
    RunScript(scratch, repository, c.script);
    const std::string db = repository + "/db";
    // EXPECT and not ASSERT: a failed case leaves the ones after it to run, and the trace names
    // it.
    EXPECT_EQ(Findings(CheckHistory(db, c.since)), c.expected);
  }
}

TEST(HistoryTest, FindingsAndCoverageSayWhatChanged) {
  const tooltest::ScratchDir scratch;
  const std::string repository = scratch / "repository";
  std::filesystem::create_directories(repository);
  // The commit message has a subject and a body, and the expected finding quotes the subject
  // alone. The short hash is written beside the repository, not into it, so the work tree stays as
  // committed.
  RunScript(scratch, repository, std::string(kStart) + R"(
put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting

A longer explanation.'
git rev-parse --short HEAD > ../head)");
  // The hash is asked of git because git chooses how many digits a short one has.
  std::string head = tooltest::ReadFile(scratch / "head");
  // Cuts the line end that git prints after the hash: for "1a2b3c4\n" the last other character is
  // at 6, so everything from 7 on goes. An empty file stays empty, as npos + 1 is 0.
  head.erase(head.find_last_not_of('\n') + 1);
  const CheckReport report = CheckHistory(repository + "/db");
  // Must hold before element 0 is read. Unlike Findings(), the vector would also show the same
  // finding reported twice.
  ASSERT_EQ(report.diagnostics.size(), 1u);
  const Diagnostic& d = report.diagnostics[0];
  EXPECT_EQ(d.check, loc_tool::CheckId::kOutdatedTranslation);
  // A warning leaves the tool's exit status at 0 unless --werror is given; TextAndJsonReports
  // relies on this.
  EXPECT_EQ(d.severity, loc_tool::Severity::kWarning);
  EXPECT_EQ(d.message,
            "the base text of \"greeting\" changed after this translation took its text: it was "
            "\"Hello\" then, and since " +
                head +
                " (2026-03-04, \"Reword the greeting\") it is \"Hello there\"; update the "
                "translation, or mark it reviewed if it still fits");
  // One entry for app in de; the base file gets none of its own.
  ASSERT_EQ(report.coverage.size(), 1u);
  EXPECT_TRUE(report.history);
  EXPECT_EQ(report.coverage[0].translated, 2);  // an outdated key still counts as translated
  EXPECT_EQ(report.coverage[0].outdated, 1);
  // farewell is absent, as its base text never changed.
  EXPECT_EQ(report.coverage[0].outdatedKeys, std::vector<KQ_TString>{KQ_TString("greeting")});

  // Uncommitted, the change is the work tree's.
  RunScript(scratch, repository, "put db/app.properties 'greeting=Hi\\nfarewell=Goodbye\\n'");
  // HEAD says "Hello there" and the work tree "Hi", while the translation still dates from
  // "Hello". It remains one finding for greeting, which now names the work tree instead of a
  // commit.
  const CheckReport uncommitted = CheckHistory(repository + "/db");
  ASSERT_EQ(uncommitted.diagnostics.size(), 1u);
  EXPECT_NE(uncommitted.diagnostics[0].message.find(
                "since the uncommitted changes of the work tree it is \"Hi\""),
            std::string::npos)
      << uncommitted.diagnostics[0].message;

  // Without --history, neither the finding nor the count.
  const CheckReport plain = CheckFiles(ReadDatabaseFiles(repository + "/db"), CheckOptions());
  // The base still says "Hi" here, so the translation is as outdated as before; the current files
  // alone don't tell.
  EXPECT_TRUE(plain.diagnostics.empty());
  EXPECT_FALSE(plain.history);
}

// A long base text changed in its middle: the message shows the change, not two equal tails.
TEST(HistoryTest, ALongBaseTextChangedInItsMiddleShowsTheChange) {
  const tooltest::ScratchDir scratch;
  const std::string repository = scratch / "repository";
  std::filesystem::create_directories(repository);
  RunScript(scratch, repository, R"(git init -q .
put db/app.properties 'note=Your order is packed today and leaves our store tomorrow morning by the first van\n'
put db/app_de.properties 'note=Ihre Bestellung wird heute gepackt\n'
commit 'Add the texts'
put db/app.properties 'note=Your order is packed tonight and leaves our store tomorrow morning by the first van\n'
commit 'Pack at night')");
  const CheckReport report = CheckHistory(repository + "/db");
  ASSERT_EQ(report.diagnostics.size(), 1u);
  const std::string& message = report.diagnostics[0].message;
  EXPECT_NE(message.find("it was \"...is packed today and leaves\\u0020...\" then"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("it is \"...is packed tonight and leaves\\u0020...\"; update"),
            std::string::npos)
      << message;
}

TEST(HistoryTest, TheReviewedCommentSilencesNothingAndIsNoBadSuppression) {
  // The files are given in memory and no history is asked for, so nothing can be outdated and the
  // marker has nothing to do. It must then pass without a finding of its own.
  const CheckReport report = CheckFiles(
      {{"x.properties", "a=Hello\n"}, {"x_de.properties", "# loc-check: reviewed\na=Hallo\n"}},
      CheckOptions());
  EXPECT_EQ(Findings(report), std::set<std::string>());
}

// Runs the loc program and looks at its exit status and output, where HistoryTest calls CheckFiles
// directly. It needs a suite name of its own, as GoogleTest doesn't allow TEST and TEST_F in one
// suite.
class HistoryToolTest : public tooltest::ToolFixture {};

TEST_F(HistoryToolTest, TextAndJsonReports) {
  const std::string repository = mDir / "repository";
  std::filesystem::create_directories(repository);
  RunScript(mDir, repository, std::string(kStart) + R"(
put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting')");
  const std::string db = repository + "/db";
  // One outdated key in an otherwise complete translation, so the numbers below can be told apart:
  // 2 keys, 2 translated, 1 outdated.
  const tooltest::Result text = Loc({"--dir", db, "check", "--history", "--list-missing"});
  EXPECT_EQ(text.status, 0) << text.err;
  // Matched as one piece, so the order is tested too: the finding, the hint on marking a
  // translation reviewed, the table, then the list of keys. Coverage is 2 of 2, 100.0%, because an
  // outdated translation doesn't lower it.
  EXPECT_NE(text.out.find("[outdated-translation]\n\nTo mark a translation that still fits as "
                          "reviewed, put the line \"# loc-check: reviewed\" directly before its "
                          "entry and commit it, or commit with the trailer \"Loc-Reviewed: LOCALE "
                          "KEY...\" in the message.\n\n"
                          "database  locale  keys  translated  outdated  unchanged  missing  stale"
                          "  coverage\n"
                          "app       de         2           2         1          0        0      0"
                          "    100.0%\n\noutdated in app for de:\n  greeting\n"),
            std::string::npos)
      << text.out;
  const tooltest::Result json =
      Loc({"--dir", db, "check", "--history", "--format", "json", "--list-missing"});
  EXPECT_NE(json.out.find("\"stale\": 0, \"outdated\": 1, \"missing_keys\": [], "
                          "\"unchanged_keys\": [], \"outdated_keys\": [\"greeting\"]}"),
            std::string::npos)
      << json.out;
  // The same finding that gave status 0 above gives 1 with --werror. With the check disabled the
  // status is 0 again, which shows that no other warning was behind it.
  EXPECT_EQ(Loc({"--dir", db, "check", "--history", "--werror"}).status, 1);
  EXPECT_EQ(
      Loc({"--dir", db, "check", "--history", "--disable", "outdated-translation", "--werror"})
          .status,
      0);
  // Without --history: no column, no finding (--since without --history is UsageTest's).
  const tooltest::Result plain = Loc({"--dir", db, "check"});
  // The word must be missing from the whole output, which covers the finding, the column and the
  // list at once.
  EXPECT_EQ(plain.out.find("outdated"), std::string::npos) << plain.out;
  const tooltest::Result unknown = Loc({"--dir", db, "check", "--history", "--since", "nowhere"});
  // Status 2 means that the check could not be made, as against 1 for a check whose findings count
  // as errors.
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("--since nowhere: no such revision"), std::string::npos)
      << unknown.err;
}

TEST_F(HistoryToolTest, RepositoriesThatCannotBeRead) {
  const std::string repository = mDir / "repository";
  std::filesystem::create_directories(repository);
  // The clone goes through a file URL because git ignores --depth when it clones from a plain
  // local path. It gets the rewording commit alone; the one that added the German texts stays
  // behind.
  RunScript(mDir, repository, std::string(kStart) + R"(
put db/app.properties 'greeting=Hello there\nfarewell=Goodbye\n'
commit 'Reword the greeting'
git clone -q --depth 1 "file://$PWD" ../shallow)");

  // A shallow clone lacks the commit of the translation: it says so, and how to fetch it.
  const tooltest::Result shallow = Loc({"--dir", mDir / "shallow/db", "check", "--history"});
  EXPECT_EQ(shallow.status, 2);
  // The message has to name the cause and two remedies, one for a clone at hand and one for the
  // settings of an automated checkout.
  for (const char* part : {"shallow clone", "git fetch --unshallow", "fetch-depth: 0"}) {
    EXPECT_NE(shallow.err.find(part), std::string::npos) << shallow.err;
  }
  // No partial report: a reader of the output can't take an unfinished check for one without
  // findings.
  EXPECT_EQ(shallow.out, "");
  // --since within what it has reads it.
  EXPECT_EQ(Loc({"--dir", mDir / "shallow/db", "check", "--history", "--since", "HEAD"}).status, 0);

  // A directory outside any repository.
  const std::string outside = mDir / "outside";
  // A readable database, so that the missing repository is the one reason left for the refusal
  // below.
  mDir.Write("outside/app.properties", "greeting=Hello\n");
  // git looks for a repository in the parent directories too, so a temporary directory inside one
  // would make the refusal impossible. GTEST_SKIP leaves the test at once, which is why this part
  // comes last: checks placed after it would be skipped along with it.
  if (Run("/usr/bin/git", {"-C", outside, "rev-parse", "--git-dir"}).status == 0) {
    GTEST_SKIP() << "the temporary directory lies in a git repository";
  }
  Refused({"--dir", outside, "check", "--history"},
          "loc: " + outside +
              ": not in a git repository; --history reads the history of the database's files "
              "from the repository that holds them");
}

}  // namespace
