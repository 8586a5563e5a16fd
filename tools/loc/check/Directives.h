// The "loc-check: VERB" comments, in properties files after '#' or '!' and in C++ sources after
// "//": one reader for every verb, and the comment lines that stand above an entry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/CheckTable.h"

namespace loc_tool {

enum class DirectiveVerb {
  kNone,           // no loc-check comment
  kIgnore,         // "ignore NAME[,NAME...]": leaves out the findings of those checks
  kUsedAtRuntime,  // "used-at-runtime", then free text: a key built at run time
  kSameAsBase,     // "same-as-base": a translation that is rightly its base text
  kReviewed,       // "reviewed": a translation that still fits its changed base text
  kOther,          // "loc-check:" with another verb, which names no check to ignore
};

// What a comment says.
struct Directive {
  DirectiveVerb verb = DirectiveVerb::kNone;
  // The comment starts with "loc-check:" after blanks. False for kNone, and for a same-as-base
  // that other white space (a form feed) stands before.
  bool marked = false;
  std::vector<CheckId> checks;       // kIgnore: the checks named, in order
  std::vector<std::string> unknown;  // kIgnore: the names that no check has, in order
};

// Reads the text of a comment (after its '#', '!' or "//"). The mark "loc-check:" may stand after
// blanks (SPACE, TAB), and blanks may follow it. "ignore" takes a list of names after a blank,
// separated by commas, blanks dropped; "used-at-runtime" ends at a blank or the end, free text
// after it; "reviewed" takes nothing but blanks (and a CR) after it; "same-as-base" stands as the
// second of two words of the comment, white space around them.
Directive ReadDirective(std::string_view comment);

// What is wrong with `directive`, a loc-check comment read as one that leaves findings out (of
// any verb but reviewed), for the bad-suppression finding: empty when it names checks that the
// table has. `marker` starts a comment where the finding stands ("#" or "//").
std::string SuppressionProblem(const Directive& directive, const std::string& marker);

// A comment line: the place of its '#' or '!' (after blanks) and of its line end.
struct CommentLine {
  size_t lineBegin;
  size_t mark;
  size_t end;
};

// The comment lines that stand right above the line starting at `lineStart` in `bytes`, nearest
// first: the block of comments that belongs to the entry on that line.
std::vector<CommentLine> CommentsAbove(std::string_view bytes, size_t lineStart);

// The text of `line` of `bytes` after its '#' or '!', without the line end.
std::string_view CommentText(std::string_view bytes, const CommentLine& line);

}  // namespace loc_tool
