// The comparison of a translation's arguments with its base text's.
#include "check/ArgumentComparison.h"

#include <algorithm>
#include <set>
#include <utility>

namespace loc_tool {

namespace {

// The value class of an argument type, for comparing a translation with its base: a number
// shown as a number, a plural or a choice is the same value, a date another.
enum class ValueClass { kAny, kNumber, kDate, kString };

// Everything not named here counts as a number, so a new type that carries another kind of value
// needs a line of its own. "none" gets no class to compare, since a bare {0} shows whatever the
// host passes.
ValueClass ClassOf(const std::string& type) {
  if (type == "date" || type == "time") return ValueClass::kDate;
  if (type == "select") return ValueClass::kString;
  if (type == "none") return ValueClass::kAny;
  return ValueClass::kNumber;  // number, plural, choice, selectordinal, spellout, ordinal, duration
}

// An argument used only as {0} gives an empty set, which conflicts with nothing in the tests of
// Compare. One used as both a number and a date gives both classes.
std::set<ValueClass> ClassesOf(const ArgumentUse& use) {
  std::set<ValueClass> classes;
  for (const std::string& type : use.types) {
    if (ClassOf(type) != ValueClass::kAny) classes.insert(ClassOf(type));
  }
  return classes;
}

}  // namespace

// Works in two passes: first each argument of the translation against the base, then each base
// argument that the translation lacks. In the first pass the checks go from hard conflicts to
// weaker ones, and a hard conflict ends the work on that argument.
void ArgumentComparer::Compare(const Arguments& here, const Arguments& base,
                               const std::string& baseName) {
  for (const auto& [number, use] : here) {
    auto it = base.find(number);
    if (it == base.end()) {
      mCheck.Report(use.at, CheckId::kPlaceholderMismatch,
                    "{" + std::to_string(number) + "} is not an argument of the base text in " +
                        baseName + " (" + Describe(base) +
                        "): the host passes no value for it, and the user sees "
                        "the placeholder; use the base text's arguments");
      // With no use in the base there is nothing to compare types, keywords or styles with.
      continue;
    }
    const std::set<ValueClass> ours = ClassesOf(use);
    const std::set<ValueClass> theirs = ClassesOf(it->second);
    const auto passes = [&theirs](ValueClass c) { return theirs.count(c) > 0; };
    // Here {0,date} and in the base {0,number}: ours holds only kDate, theirs only kNumber, so
    // this is true. If the base used {0} as a date as well, the host's value would have to suit
    // both, and nothing is reported.
    const bool dateForNumber = ours.count(ValueClass::kDate) > 0 && passes(ValueClass::kNumber) &&
                               !passes(ValueClass::kDate);
    const bool numberForDate = ours.count(ValueClass::kNumber) > 0 && passes(ValueClass::kDate) &&
                               !passes(ValueClass::kNumber);
    if (dateForNumber || numberForDate) {
      mCheck.Report(use.at, CheckId::kPlaceholderMismatch,
                    "here " + Describe(number, use) + ", in " + baseName + " " +
                        Describe(number, it->second) + ": the host passes " +
                        (dateForNumber ? "a number, which cannot show as a date"
                                       : "a date, which cannot show as a number") +
                        "; give the argument the base text's type");
      // The type is wrong altogether, so the finer checks below would only repeat the same mistake
      // in other words.
      continue;
    }
    // A select takes a string, the other types a number or a date: a select put in for
    // another type, or the reverse, only works where the host passes what both take.
    const bool oursString = ours.count(ValueClass::kString) > 0;
    const bool oursValue = ours.count(ValueClass::kNumber) + ours.count(ValueClass::kDate) > 0;
    const bool theirsValue = passes(ValueClass::kNumber) || passes(ValueClass::kDate);
    // Needs a known class on both sides: a select here against a plural in the base is reported, a
    // select against a bare {0} is not. It is graded kOther, and the remaining checks still run.
    const bool selectChanged = (oursString && !passes(ValueClass::kString) && theirsValue) ||
                               (passes(ValueClass::kString) && !oursString && oursValue);
    if (selectChanged) {
      mCheck.Report(
          use.at, CheckId::kPlaceholderMismatch, FindingGrade::kOther,
          "here " + Describe(number, use) + ", in " + baseName + " " +
              Describe(number, it->second) +
              ": a select chooses by a string, the other types take a number or a date, so "
              "one of the two texts cannot show the value the host passes; check the type");
    }
    // A time where the base shows a date, or the reverse: the value shows, but not the part
    // of it that the base text shows.
    const bool timeForDate = use.types.count("time") > 0 && use.types.count("date") == 0 &&
                             it->second.types.count("date") > 0 &&
                             it->second.types.count("time") == 0;
    // Date and time share the class kDate, so the class tests above cannot tell them apart and the
    // type names are compared. A text that uses both types is left alone.
    const bool dateForTime = use.types.count("date") > 0 && use.types.count("time") == 0 &&
                             it->second.types.count("time") > 0 &&
                             it->second.types.count("date") == 0;
    if (timeForDate || dateForTime) {
      mCheck.Report(use.at, CheckId::kPlaceholderMismatch, FindingGrade::kOther,
                    "here " + Describe(number, use) + ", in " + baseName + " " +
                        Describe(number, it->second) + ": the user sees the " +
                        (timeForDate ? "time of day where the base text shows the date"
                                     : "date where the base text shows the time of day") +
                        "; use the base text's type unless the language says it so");
    }
    CompareSelect(number, use, it->second, baseName);
    CompareNumberStyles(number, use, it->second, baseName);
  }
  // The reports of this pass give -1 as position, because a dropped argument has no place in the
  // translation to point at.
  for (const auto& [number, use] : base) {
    if (here.count(number) > 0) continue;
    // A base of {0,plural,one{# file} other{# files}} shows its number through '#', so dropping
    // {0} loses information. With {0,plural,one{the file} other{the files}} only the choice of
    // form is lost, hence the milder grade.
    if (use.shown) {
      mCheck.Report(-1, CheckId::kPlaceholderMismatch,
                    "the translation drops " + Describe(number, use) + ", which the base text in " +
                        baseName + " shows: the user does not see its value; put {" +
                        std::to_string(number) + "} in the translation");
    } else {
      mCheck.Report(
          -1, CheckId::kPlaceholderMismatch, FindingGrade::kOther,
          "the translation drops " + Describe(number, use) + ", which the base text in " +
              baseName +
              " uses only to choose a form: right where the language needs no such choice, "
              "a lost form otherwise");
    }
  }
}

// Compares only whether each side uses percent and currency at all; other differences between
// number patterns are left to the translator.
void ArgumentComparer::CompareNumberStyles(int32_t number, const ArgumentUse& here,
                                           const ArgumentUse& base, const std::string& baseName) {
  // One side never uses the argument as a number, for instance only in a plural, so there is no
  // style to set against the other.
  if (here.numberStyles.empty() || base.numberStyles.empty()) return;
  // Percent comes first because the return below allows one finding per argument, and a value off
  // by a factor of 100 matters more than a missing currency sign.
  for (const char* style : {"percent", "currency"}) {
    const bool ours = here.numberStyles.count(style) > 0;
    const bool theirs = base.numberStyles.count(style) > 0;
    if (ours == theirs) continue;
    const bool percent = std::string(style) == "percent";
    auto describe = [](const ArgumentUse& use) { return Join(use.numberStyles, "/"); };
    // Base {0,number,percent}, here {0,number}: ours is false and theirs true, so the message says
    // that 0.45 shows as 0.45. The other way round, 45 shows as 4,500 %.
    mCheck.Report(
        here.at, CheckId::kNumberStyle, percent ? FindingGrade::kUsual : FindingGrade::kOther,
        "here {" + std::to_string(number) + "} shows as a " + describe(here) + " number, in " +
            baseName + " as a " + describe(base) + " one: " +
            (percent ? std::string(theirs ? "the host passes 0.45 for 45 %, which shows as 0.45"
                                          : "the host passes 45, which shows as 4,500 %")
                     : std::string(theirs ? "the amount shows without its currency"
                                          : "the number shows with a currency sign ¤")) +
            "; give the argument the base text's style");
    return;
  }
}

// Looks for translated keywords. The sign is a pair of differences: a keyword the base does not
// have, and a base keyword that is gone.
void ArgumentComparer::CompareSelect(int32_t number, const ArgumentUse& here,
                                     const ArgumentUse& base, const std::string& baseName) {
  // Read leaves "other" out, so a select with no further branch has an empty map, as has an
  // argument that is no select.
  if (here.selectKeywords.empty() || base.selectKeywords.empty()) return;
  std::set<std::string> baseWords;
  for (const auto& [word, at] : base.selectKeywords) baseWords.insert(word);
  const std::pair<const std::string, int32_t>* extra = nullptr;
  for (const auto& keyword : here.selectKeywords) {
    // The map is ordered by keyword, not by place, so the positions are compared to report the
    // extra keyword that stands first in the text.
    if (baseWords.count(keyword.first) == 0 &&
        (extra == nullptr || keyword.second < extra->second)) {
      extra = &keyword;
    }
  }
  const bool missing = std::any_of(baseWords.begin(), baseWords.end(), [&](const std::string& w) {
    return here.selectKeywords.count(w) == 0;
  });
  // With base keywords male and female, a translation with mann and female has one extra and one
  // missing and is reported. One that only adds a branch, or only leaves one to "other", is not.
  if (extra == nullptr || !missing) return;
  mCheck.Report(
      extra->second, CheckId::kSelectKeyword,
      "\"" + extra->first + "\" is no keyword of the select of {" + std::to_string(number) +
          "} in " + baseName + ", whose keywords are " + Join(baseWords) +
          ": the host passes one of those, so this branch never shows and they fall to "
          "other; keep the keywords as the base text writes them (they are not translated)");
}

}  // namespace loc_tool
