// The arguments of a base text, read with ICU's MessagePattern, which MessageFormat itself parses
// with, so that what the accessor takes is what formatting will need.
#include "text/MessageArguments.h"

#include <unicode/messagepattern.h>
#include <unicode/parseerr.h>
#include <unicode/utypes.h>

#include <cctype>

#include "MessageFormatting.h"

namespace loc_tool {

namespace {

// Works out which kind of value each numbered argument of a message text needs.
// ReadMessageArguments checks the nesting depth, has ICU parse the text and walks the resulting
// parts once. It maps each argument to a kind, looking up simple types in a table, and merges that
// kind with earlier uses of the same number through Combine. The result is a vector indexed by
// argument number; the first problem ends the walk with an error text and false.
struct SimpleType {
  const char* name;
  ArgumentKind kind;
};

// The types of a simple argument that ICU's MessageFormat knows.
constexpr SimpleType kSimpleTypes[] = {
    {"number", ArgumentKind::kNumber},  {"spellout", ArgumentKind::kNumber},
    {"ordinal", ArgumentKind::kNumber}, {"duration", ArgumentKind::kNumber},
    {"date", ArgumentKind::kTime},      {"time", ArgumentKind::kTime},
};

// MessageFormat compares type names without regard to case, so "NUMBER" is a number too.
bool EqualsIgnoringCase(const std::string& text, const char* name) {
  size_t i = 0;
  for (; i < text.size() && name[i] != '\0'; ++i) {
    // Only the text is lowered, so the names in kSimpleTypes must be in lower case.
    if (std::tolower(static_cast<unsigned char>(text[i])) != name[i]) return false;
  }
  // Both must end together: "num" and "numbers" do not match "number".
  return i == text.size() && name[i] == '\0';
}

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

// The kind that one number takes when it is used as `a` and as `b`, or kSkipped when no value is
// both. A plain {N} takes what the other use needs.
ArgumentKind Combine(ArgumentKind a, ArgumentKind b) {
  // As an input kSkipped means that the number has not been used yet; as the result for two used
  // kinds it means a conflict.
  if (a == ArgumentKind::kSkipped || a == ArgumentKind::kAny) return b;
  if (b == ArgumentKind::kSkipped || b == ArgumentKind::kAny) return a;
  return a == b ? a : ArgumentKind::kSkipped;
}

}  // namespace

const char* DescribeArgumentKind(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::kSkipped:
      return "nothing";
    case ArgumentKind::kAny:
      return "a text or a number";
    case ArgumentKind::kText:
      return "a text";
    case ArgumentKind::kNumber:
      return "a number";
    case ArgumentKind::kTime:
      return "a KQ_TTime";
  }
  return "nothing";
}

bool ReadMessageArguments(const KQ_TString& text, std::vector<ArgumentKind>& kinds,
                          std::string& error) {
  // On failure the vector may hold the arguments read so far, so it is meaningful only when true
  // is returned.
  kinds.clear();
  const icu::UnicodeString source = localization::detail::ToUnicodeString(text);
  if (localization::detail::NestsDeeperThan(source, localization::detail::kMaxBraceDepth)) {
    error = "its braces nest deeper than " + std::to_string(localization::detail::kMaxBraceDepth) +
            " levels";
    return false;
  }
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  const icu::MessagePattern pattern(source, &where, status);
  if (U_FAILURE(status)) {
    error = std::string("not a message pattern (") + u_errorName(status) + " at character " +
            std::to_string(where.offset + 1) + ")";
    return false;
  }
  const int32_t count = pattern.countParts();
  // The parts form one flat list, so arguments nested in plural or select branches are visited
  // too: {0,plural,other{{1}}} yields both 0 and 1. The bound keeps the name part at i + 1 in
  // range.
  for (int32_t i = 0; i + 1 < count; ++i) {
    const icu::MessagePattern::Part& start = pattern.getPart(i);
    if (start.getType() != UMSGPAT_PART_TYPE_ARG_START) continue;
    const icu::MessagePattern::Part& name = pattern.getPart(i + 1);
    if (name.getType() != UMSGPAT_PART_TYPE_ARG_NUMBER) {
      error = "the argument {" + ToUtf8(pattern.getSubstring(name)) +
              "} is named; an accessor takes numbered arguments only";
      return false;
    }
    const int32_t number = name.getValue();
    // Checked before the resize below, so that a number in the text cannot make the vector larger
    // than the limit allows.
    if (number > kMaxArgumentNumber) {
      error = "the argument {" + std::to_string(number) + "} is above {" +
              std::to_string(kMaxArgumentNumber) + "}";
      return false;
    }
    ArgumentKind kind = ArgumentKind::kAny;
    switch (start.getArgType()) {
      case UMSGPAT_ARG_TYPE_NONE:
        break;
      case UMSGPAT_ARG_TYPE_SIMPLE: {
        // In a simple argument the type follows the start and the number, hence i + 2.
        const std::string type = ToUtf8(pattern.getSubstring(pattern.getPart(i + 2)));
        kind = ArgumentKind::kSkipped;
        for (const SimpleType& known : kSimpleTypes) {
          if (EqualsIgnoringCase(type, known.name)) kind = known.kind;
        }
        if (kind == ArgumentKind::kSkipped) {
          error =
              "the argument {" + std::to_string(number) + "} has the unknown type \"" + type + "\"";
          return false;
        }
        break;
      }
      case UMSGPAT_ARG_TYPE_CHOICE:
      case UMSGPAT_ARG_TYPE_PLURAL:
      case UMSGPAT_ARG_TYPE_SELECTORDINAL:
        kind = ArgumentKind::kNumber;
        break;
      case UMSGPAT_ARG_TYPE_SELECT:
        kind = ArgumentKind::kText;
        break;
    }
    // Numbers that are passed over stay kSkipped: a text with only {2} gives three entries, the
    // first two kSkipped.
    if (kinds.size() <= static_cast<size_t>(number)) {
      kinds.resize(static_cast<size_t>(number) + 1, ArgumentKind::kSkipped);
    }
    ArgumentKind& known = kinds[static_cast<size_t>(number)];
    const ArgumentKind combined = Combine(known, kind);
    // "{0} {0,number}" merges kAny with kNumber into kNumber; "{0,date} {0,number}" ends here. The
    // entry is overwritten only after this test, so the message can still name the earlier kind.
    if (combined == ArgumentKind::kSkipped) {
      error = "the argument {" + std::to_string(number) + "} is used as " +
              DescribeArgumentKind(known) + " and as " + DescribeArgumentKind(kind);
      return false;
    }
    known = combined;
  }
  return true;
}

}  // namespace loc_tool
