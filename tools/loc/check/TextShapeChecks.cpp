// The checks of a text's characters and markup.
#include "check/TextShapeChecks.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "text/Encodings.h"

namespace loc_tool {

namespace {

// The HTML elements that texts hold, as markup tags are told from words in angle brackets.
const std::set<std::string>& HtmlElements() {
  // Names are held in lower case, because ReadTags lowers a tag's name before it looks it up here.
  // The set is built on the first call and shared by later ones.
  static const std::set<std::string> sNames = {
      "a",    "abbr",   "b",      "big",  "blockquote", "body",  "br",    "center", "cite", "code",
      "dd",   "del",    "div",    "dl",   "dt",         "em",    "font",  "h1",     "h2",   "h3",
      "h4",   "h5",     "h6",     "head", "hr",         "html",  "i",     "img",    "ins",  "kbd",
      "li",   "mark",   "nobr",   "ol",   "p",          "pre",   "q",     "s",      "samp", "small",
      "span", "strike", "strong", "sub",  "sup",        "table", "tbody", "td",     "th",   "thead",
      "tr",   "tt",     "u",      "ul",   "var"};
  return sNames;
}

// "<a> </a> <b> </b>": tags as the messages name them, in the order given.
std::string TagList(const std::vector<std::string>& tags) {
  std::string list;
  for (const std::string& tag : tags) list += (list.empty() ? "<" : " <") + tag + ">";
  return list;
}

}  // namespace

// For a fullwidth brace the result is the index of the brace, for a digit the index of the digit
// and not of the '{' before it: an ASCII '{' at 4 with a fullwidth digit after it gives 5.
int32_t FullwidthAt(const icu::UnicodeString& text) {
  for (int32_t i = 0; i < text.length(); ++i) {
    const UChar c = text.charAt(i);
    if (c == 0xFF5B || c == 0xFF5D) return i;
    if (c == u'{' && i + 1 < text.length() && IsFullwidthDigit(text.charAt(i + 1))) return i + 1;
  }
  return -1;
}

// Tries each '<' as the start of a tag and appends to findings.tags in text order, so "<b>x</b>"
// gives "b" and "/b". The search goes on one unit after the '<', not after the tag's end.
// brokenTag has to come in negative, since only the first broken tag is stored.
void ReadTags(const icu::UnicodeString& text, TextFindings& findings) {
  for (int32_t i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i + 1)) {
    int32_t j = i + 1;
    const bool closing = j < text.length() && text.charAt(j) == u'/';
    if (closing) ++j;
    const int32_t nameStart = j;
    // A digit counts only after a letter, so "h1" is a name and "<3" is not. A name longer than 16
    // units stops at the limit with a letter or digit next, which the test after the loop rejects.
    while (j < text.length() && j - nameStart < 16 &&
           ((text.charAt(j) >= u'a' && text.charAt(j) <= u'z') ||
            (text.charAt(j) >= u'A' && text.charAt(j) <= u'Z') ||
            (j > nameStart && text.charAt(j) >= u'0' && text.charAt(j) <= u'9'))) {
      ++j;
    }
    if (j == nameStart) continue;  // "a < b": no tag
    // A name that runs to the end of the text passes this test: "<b" as the last characters is
    // reported below as a tag without its '>'.
    if (j < text.length() && !(text.charAt(j) == u'>' || text.charAt(j) == u' ' ||
                               text.charAt(j) == u'/' || text.charAt(j) == u'\t')) {
      continue;
    }
    std::string name;
    for (int32_t k = nameStart; k < j; ++k) {
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(text.charAt(k))));
    }
    // Choice: HTML's elements alone are markup; <port> or <simpleType> in a text names a
    // thing, as usage lines and schema messages write them.
    if (HtmlElements().count(name) == 0) continue;
    // The attributes up to '>', with their quotes: a '>' inside quotes is text.
    UChar quote = 0;
    int32_t end = j;
    // A '<' outside quotes ends the scan as well: in "<b <i>" the first tag is broken, and the
    // outer loop still reads "<i>" as a tag of its own.
    for (; end < text.length(); ++end) {
      const UChar c = text.charAt(end);
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (c == u'>' || c == u'<') {
        break;
      }
    }
    if (end >= text.length() || text.charAt(end) != u'>' || quote != 0) {
      if (findings.brokenTag < 0) findings.brokenTag = i;
      continue;
    }
    // "<br/>" is stored as "br/" and "<br>" as "br", so CompareTags takes the two spellings for
    // different tags.
    const bool selfClosing = end > j && text.charAt(end - 1) == u'/';
    findings.tags.push_back((closing ? "/" : "") + name + (selfClosing ? "/" : ""));
  }
}

void TextShapeChecker::CheckMojibake(const icu::UnicodeString& text) {
  for (int32_t i = 0; i + 1 < text.length(); ++i) {
    const UChar lead = text.charAt(i);
    // The lead's value tells how many continuation bytes follow. It can be compared directly,
    // because Latin-1 and Windows-1252 agree with Unicode from 0xA0 to 0xFF. They differ from 0x80
    // to 0x9F, where continuation bytes can fall, so those go through Windows1252Byte.
    const int32_t more = lead >= 0xC2 && lead <= 0xDF   ? 1
                         : lead >= 0xE0 && lead <= 0xEF ? 2
                         : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                        : 0;
    if (more == 0 || i + more >= text.length()) continue;
    uint8_t bytes[4] = {static_cast<uint8_t>(lead), 0, 0, 0};
    bool continued = true;
    for (int32_t k = 1; k <= more && continued; ++k) {
      const int32_t byte = Windows1252Byte(text.charAt(i + k));
      continued = byte >= 0x80 && byte <= 0xBF;
      if (continued) bytes[k] = static_cast<uint8_t>(byte);
    }
    if (!continued) continue;
    int32_t index = 0;
    UChar32 meant = 0;
    // U8_NEXT gives a negative value for ill-formed input, such as an overlong form or a
    // surrogate, and the test below 0x80 drops that too.
    U8_NEXT(bytes, index, more + 1, meant);
    if (meant < 0x80 || index != more + 1) continue;
    icu::UnicodeString shownMeant(meant);
    char escapes[16];
    std::string escape;
    UChar units[2];
    int32_t count = 0;
    U16_APPEND_UNSAFE(units, count, meant);
    for (int32_t u = 0; u < count; ++u) {
      std::snprintf(escapes, sizeof escapes, "\\u%04x", static_cast<unsigned>(units[u]));
      escape += escapes;
    }
    mCheck.Report(
        i, CheckId::kMojibake,
        "\"" + Shown(text.tempSubString(i, more + 1)) + "\" is the UTF-8 form of \"" +
            Shown(shownMeant) +
            "\" read as Latin-1 or Windows-1252 on its way into the file, and the user sees "
            "it so; write " +
            escape);
    return;  // one per text: the rest is of the same conversion
  }
}

// Needs both findings filled by ReadTags. A broken tag is reported alone: it was never added to
// the tags, so the count would name it a second time as lacking.
void TextShapeChecker::CompareTags(const TextFindings& findings, const TextFindings& base,
                                   const std::string& baseName) {
  if (base.tags.empty() || base.brokenTag >= 0) return;
  if (findings.brokenTag >= 0) {
    mCheck.Report(
        findings.brokenTag, CheckId::kMarkup,
        "this tag has an attribute quote that is not closed, or no '>', where the base text in " +
            baseName +
            " has well-formed tags: the user sees the markup as text, or loses "
            "what follows; close the tag as the base text does");
    return;
  }
  std::map<std::string, int32_t> counts;
  for (const std::string& tag : base.tags) ++counts[tag];
  // What is left is base count minus translation count. With <b> </b> in the base and <b> <b> in
  // the translation, b ends at -1 and /b at 1: it lacks </b> and adds <b>.
  for (const std::string& tag : findings.tags) --counts[tag];
  std::string lacks;
  std::string extra;
  for (const auto& [tag, count] : counts) {
    const std::string written = "<" + tag + ">";
    if (count > 0) lacks += (lacks.empty() ? "" : ", ") + written;
    if (count < 0) extra += (extra.empty() ? "" : ", ") + written;
  }
  if (lacks.empty() && extra.empty()) return;
  // The difference belongs to the text as a whole, so -1 is passed where the broken tag gives an
  // index.
  mCheck.Report(-1, CheckId::kMarkup,
                "the tags of the translation are not those of the base text in " + baseName + " (" +
                    TagList(base.tags) + "): " + (lacks.empty() ? "" : "it lacks " + lacks) +
                    (!lacks.empty() && !extra.empty() ? ", and " : "") +
                    (extra.empty() ? "" : "it adds " + extra) +
                    "; a tag left open formats the rest of the page; use the base text's tags");
}

}  // namespace loc_tool
