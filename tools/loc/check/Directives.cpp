// The reader of the "loc-check: VERB" comments.
#include "check/Directives.h"

#include <sstream>

namespace loc_tool {

namespace {

constexpr std::string_view kMark = "loc-check:";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t SkipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// `at` may equal the size of `text`, which leaves an empty rest that matches no word; beyond the
// size, substr throws.
bool StartsWith(std::string_view text, size_t at, std::string_view word) {
  return text.substr(at, word.size()) == word;
}

// True when the comment is the two words "loc-check:" and "same-as-base", white space around.
bool IsSameAsBase(std::string_view comment) {
  std::istringstream words{std::string(comment)};
  std::string mark;
  std::string verb;
  std::string rest;
  // Extraction splits at white space and a third word must fail to be read, so "loc-check:
  // same-as-base now" does not count, nor does "loc-check:same-as-base", which is one word.
  return static_cast<bool>(words >> mark >> verb) && !(words >> rest) && mark == kMark &&
         verb == "same-as-base";
}

// The names of an ignore list from `at` on: split at commas, blanks dropped, empty names left out.
void ReadNames(std::string_view comment, size_t at, Directive& directive) {
  std::string name;
  // Runs one step past the end, where a made-up comma closes the last name as a real one would:
  // "bom, markup" gives both checks.
  for (size_t i = at; i <= comment.size(); ++i) {
    const char c = i < comment.size() ? comment[i] : ',';
    if (c == ',') {
      if (!name.empty()) {
        if (const std::optional<CheckId> check = CheckNamed(name)) {
          directive.checks.push_back(*check);
        } else {
          directive.unknown.push_back(name);
        }
      }
      name.clear();
    } else if (!IsBlank(c)) {
      // Blanks inside a name vanish too, so "bom markup" without a comma is read as "bommarkup"
      // and lands among the unknown names.
      name += c;
    }
  }
}

}  // namespace

Directive ReadDirective(std::string_view comment) {
  Directive directive;
  const size_t mark = SkipBlanks(comment, 0);
  directive.marked = StartsWith(comment, mark, kMark);
  // Comes before the other verbs, none of which match same-as-base: further down it would end as
  // kOther.
  if (IsSameAsBase(comment)) {
    directive.verb = DirectiveVerb::kSameAsBase;
    return directive;
  }
  if (!directive.marked) return directive;
  const size_t verb = SkipBlanks(comment, mark + kMark.size());
  // Keeps a longer word from passing for a verb: "ignored bom" is kOther, not an ignore list.
  auto endsWord = [&comment](size_t at) { return at >= comment.size() || IsBlank(comment[at]); };
  constexpr std::string_view kUsedAtRuntime = "used-at-runtime";
  constexpr std::string_view kReviewed = "reviewed";
  constexpr std::string_view kIgnore = "ignore";
  if (StartsWith(comment, verb, kUsedAtRuntime) && endsWord(verb + kUsedAtRuntime.size())) {
    directive.verb = DirectiveVerb::kUsedAtRuntime;
  } else if (StartsWith(comment, verb, kReviewed) &&
             comment.find_first_not_of(" \t\r", verb + kReviewed.size()) ==
                 std::string_view::npos) {
    directive.verb = DirectiveVerb::kReviewed;
  } else if (StartsWith(comment, verb, kIgnore) && endsWord(verb + kIgnore.size())) {
    directive.verb = DirectiveVerb::kIgnore;
    ReadNames(comment, verb + kIgnore.size(), directive);
  } else {
    directive.verb = DirectiveVerb::kOther;
  }
  return directive;
}

std::string SuppressionProblem(const Directive& directive, const std::string& marker) {
  std::string unknown;
  for (const std::string& name : directive.unknown) {
    unknown += (unknown.empty() ? "\"" : ", \"") + name + "\"";
  }
  // An ignore list is accepted only if it names at least one check and no unknown one: "ignore
  // bom, foo" still gets a message, about "foo".
  const bool named = directive.verb == DirectiveVerb::kIgnore && !directive.checks.empty();
  if (named && unknown.empty()) return "";
  const std::string what = unknown.empty() ? "this loc-check comment names no check to ignore"
                                           : "no check is named " + unknown;
  return what + ": write \"" + marker +
         " loc-check: ignore CHECK[,CHECK...]\" with the names that loc check --list-checks gives";
}

// Walks upwards from `lineStart`, the first byte of a line, so the comment nearest to that line
// comes first in the result.
std::vector<CommentLine> CommentsAbove(std::string_view bytes, size_t lineStart) {
  std::vector<CommentLine> lines;
  size_t start = lineStart;
  while (start > 0) {
    size_t end = start - 1;  // the line end before `start`: LF, CR or CR LF
    // Steps over both bytes of a CR LF; taken as two line ends, they would show an empty line
    // between them and end the walk.
    if (bytes[end] == '\n' && end > 0 && bytes[end - 1] == '\r') --end;
    size_t begin = end;
    while (begin > 0 && bytes[begin - 1] != '\n' && bytes[begin - 1] != '\r') --begin;
    size_t mark = begin;
    while (mark < end && (bytes[mark] == ' ' || bytes[mark] == '\t')) ++mark;
    // A blank line or one that is no comment ends the block, so comments above it are not
    // collected.
    if (mark == end || (bytes[mark] != '#' && bytes[mark] != '!')) break;
    lines.push_back(CommentLine{begin, mark, end});
    start = begin;
  }
  return lines;
}

std::string_view CommentText(std::string_view bytes, const CommentLine& line) {
  // The result is a view into `bytes` and must not outlive them. For "  # x" the mark is 2 and the
  // end 5, which gives " x".
  return bytes.substr(line.mark + 1, line.end - line.mark - 1);
}

}  // namespace loc_tool
