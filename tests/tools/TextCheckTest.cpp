// The checks of texts in loc check, run in-process, beyond each check's findings (FindingsTest's
// table): the messages that name what the user sees, and the database of mistakes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CheckSupport.h"
#include "check/Checks.h"

namespace {

using loc_tool::CheckFiles;
using loc_tool::CheckId;
using loc_tool::CheckOptions;
using loc_tool::CheckReport;

const std::string kBase = "x.properties";

using checktest::Describe;

// The messages that name what the user sees and what to write are the contract of these checks.
TEST(TextCheckTest, MessagesNameWhatTheUserSees) {
  const CheckReport report = CheckFiles(
      {{kBase, "a={0,plural,one{# note} other{# notes}}\nb={0,date,medum}\nc={0,numbr}\n"},
       {"x_pl.properties", "a={0,plural,one{# notatka} other{# notatek}}\n"}},
      CheckOptions());
  ASSERT_EQ(report.diagnostics.size(), 3u) << Describe(report);
  EXPECT_EQ(report.diagnostics[0].message,
            "\"medum\" is no date style of ICU: ICU reads it as a date pattern of letters, not as "
            "a style, and shows the date in pieces (or not at all); did you mean medium?");
  EXPECT_NE(report.diagnostics[1].message.find("did you mean number?"), std::string::npos)
      << report.diagnostics[1].message;
  EXPECT_EQ(report.diagnostics[2].message,
            "this plural has no branch for categories that the rules of pl choose: many (e.g. 0, "
            "which shows \"0 notatek\"); few (e.g. 2, which shows \"2 notatek\"); ICU shows the "
            "other branch for them; add many{...} few{...}");
}

// A message shows the text it quotes on one line: no raw control character.
TEST(TextCheckTest, MessagesHoldNoControlCharacter) {
  const CheckReport report =
      CheckFiles({{kBase, "a={0} '{0}\\tand\\nmore\nb={0,date,sh\\tort}\n"}}, CheckOptions());
  ASSERT_FALSE(report.diagnostics.empty());
  for (const loc_tool::Diagnostic& d : report.diagnostics) {
    SCOPED_TRACE(d.message);
    for (char c : d.message) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
  }
}

// The database of mistakes holds a finding of each check of texts, so that the tour of loc check
// in docs/check.md shows them.
TEST(TextCheckTest, TheDatabaseOfMistakesShowsEachTextCheck) {
  const CheckReport report = CheckFiles(loc_tool::ReadDatabaseFiles(LOC_MISTAKES), CheckOptions());
  std::set<CheckId> found;
  for (const loc_tool::Diagnostic& d : report.diagnostics) found.insert(d.check.Id());
  for (const CheckId check :
       {CheckId::kQuotedPlaceholder, CheckId::kPatternSyntax, CheckId::kNamedArgument,
        CheckId::kTooDeep, CheckId::kUnknownType, CheckId::kUnknownStyle, CheckId::kPluralKeyword,
        CheckId::kPluralMissingCategory, CheckId::kSelectKeyword, CheckId::kDoubledApostrophe,
        CheckId::kFullwidthSyntax, CheckId::kPlaceholderMismatch}) {
    EXPECT_EQ(found.count(check), 1u) << loc_tool::InfoOf(check).name;
  }
}

}  // namespace
