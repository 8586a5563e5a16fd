// The reader of the "loc-check: VERB" comments: every verb's accepted forms, and what a comment
// that leaves findings out tells of itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/Directives.h"

namespace {

using loc_tool::CheckId;
using loc_tool::DirectiveVerb;

// Feeds comment texts, cut off from their comment marker, through ReadDirective and compares what
// comes back with tables. The first test compares the four parts of a Directive for well-formed,
// near-miss and unrelated texts. The second passes the result on to SuppressionProblem, with the
// marker of the language, and compares the sentence it builds. The cases share no state, so rows
// can be added in whatever order reads best.
TEST(DirectivesTest, EveryVerbsForms) {
  struct Row {
    const char* comment;
    DirectiveVerb verb;
    // True wherever "loc-check:" opens the text, after blanks or TABs too, even when no known verb
    // follows. It is judged apart from the verb: the row that starts with a form feed has the verb
    // kSameAsBase and yet is not marked.
    bool marked;
    std::vector<CheckId> checks;
    // Names that match no check, with blanks taken out, so "high byte" without a comma comes back
    // as the one name "highbyte".
    std::vector<std::string> unknown;
  };
  const Row rows[] = {
      {" a comment", DirectiveVerb::kNone, false, {}, {}},
      {" loc-check", DirectiveVerb::kNone, false, {}, {}},
      {" ignore high-byte", DirectiveVerb::kNone, false, {}, {}},
      {" loc-check: ignore high-byte", DirectiveVerb::kIgnore, true, {CheckId::kHighByte}, {}},
      {"\tloc-check:ignore bom, mojibake ,,",
       DirectiveVerb::kIgnore,
       true,
       {CheckId::kBom, CheckId::kMojibake},
       {}},
      {" loc-check: ignore bom,no-such",
       DirectiveVerb::kIgnore,
       true,
       {CheckId::kBom},
       {"no-such"}},
      {" loc-check: ignore high byte", DirectiveVerb::kIgnore, true, {}, {"highbyte"}},
      {" loc-check: ignore", DirectiveVerb::kIgnore, true, {}, {}},
      {" loc-check: ignored bom", DirectiveVerb::kOther, true, {}, {}},
      {" loc-check: ignore,bom", DirectiveVerb::kOther, true, {}, {}},
      {" loc-check:", DirectiveVerb::kOther, true, {}, {}},
      {" loc-check: silence bom", DirectiveVerb::kOther, true, {}, {}},
      {" loc-check: used-at-runtime", DirectiveVerb::kUsedAtRuntime, true, {}, {}},
      {"loc-check:used-at-runtime  built from a code", DirectiveVerb::kUsedAtRuntime, true, {}, {}},
      {" loc-check: used-at-runtimes", DirectiveVerb::kOther, true, {}, {}},
      {" loc-check: reviewed", DirectiveVerb::kReviewed, true, {}, {}},
      {"loc-check:reviewed \t", DirectiveVerb::kReviewed, true, {}, {}},
      {" loc-check: reviewed by Ann", DirectiveVerb::kOther, true, {}, {}},
      {" loc-check: same-as-base ", DirectiveVerb::kSameAsBase, true, {}, {}},
      // Same-as-base is read as two words, any white space around them.
      {"\f loc-check: same-as-base", DirectiveVerb::kSameAsBase, false, {}, {}},
      {" loc-check:same-as-base", DirectiveVerb::kOther, true, {}, {}},
      {" loc-check: same-as-base, mostly", DirectiveVerb::kOther, true, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.comment);
    const loc_tool::Directive directive = loc_tool::ReadDirective(row.comment);
    EXPECT_EQ(directive.verb, row.verb);
    EXPECT_EQ(directive.marked, row.marked);
    EXPECT_EQ(directive.checks, row.checks);
    EXPECT_EQ(directive.unknown, row.unknown);
  }
}

TEST(DirectivesTest, WhatASuppressionTellsOfItself) {
  const std::string write =
      ": write \"# loc-check: ignore CHECK[,CHECK...]\" with the names that loc check "
      "--list-checks gives";
  struct Row {
    const char* comment;
    std::string problem;
  };
  // An unknown verb and an empty list end in the same sentence. For "bom,x,y" the known name is
  // left out and the two others are quoted in the order written.
  const Row rows[] = {
      {" loc-check: ignore bom", ""},
      {" loc-check: ignore bom, mojibake", ""},
      {" loc-check: ignore", "this loc-check comment names no check to ignore" + write},
      {" loc-check: silence bom", "this loc-check comment names no check to ignore" + write},
      {" loc-check: ignore bom,x,y", "no check is named \"x\", \"y\"" + write},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.comment);
    EXPECT_EQ(loc_tool::SuppressionProblem(loc_tool::ReadDirective(row.comment), "#"), row.problem);
  }
  // The whole sentence is spelled out here, with "//" in the advice, to show that the marker comes
  // from the second argument.
  EXPECT_EQ(loc_tool::SuppressionProblem(loc_tool::ReadDirective(" loc-check: ignore"), "//"),
            "this loc-check comment names no check to ignore: write \"// loc-check: ignore "
            "CHECK[,CHECK...]\" with the names that loc check --list-checks gives");
}

}  // namespace
