// Pseudo texts, in-process: the accented and the bidi form of texts of every kind, exactly, the
// expansion, and the message syntax kept, checked with ICU's own MessagePattern.
#include <gtest/gtest.h>
#include <kqtypes/KQ_TFile.h>
#include <unicode/messagepattern.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

#include "PropertiesParser.h"
#include "TextMap.h"
#include "ToolSupport.h"
#include "Units.h"
#include "text/PseudoText.h"

namespace {

using tooltest::Syntax;

using loc_tool::PseudoLocale;
using loc_tool::PseudoText;
using loctest::FromUnits;
using loctest::Units;

// The text that the properties form `escaped` (ASCII with \uXXXX and \\ escapes, as loc pseudo
// writes it) stands for, read by the library's parser.
std::u16string Decoded(const std::string& escaped) {
  KQ_TMemoryStream stream("k=" + escaped + "\n");
  localization::detail::TextMap map;
  localization::detail::ParseProperties(stream, map);
  KQ_TString text;
  EXPECT_TRUE(map.Find(KQ_TString("k"), text)) << escaped;
  return Units(text);
}

std::u16string Pseudo(const std::u16string& text, PseudoLocale locale, int32_t expand = 40) {
  return Units(PseudoText(FromUnits(text), locale, expand));
}

// U+200F RIGHT-TO-LEFT MARK, U+202E RIGHT-TO-LEFT OVERRIDE, U+202C POP DIRECTIONAL FORMATTING.
const std::string kOpen = "\\u200f\\u202e";
const std::string kClose = "\\u202c\\u200f";

TEST(PseudoTextTest, AccentedAndBidiTexts) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string accented;  // en_XA, default expansion, in the properties form
    std::string bidi;      // ar_XB, in the properties form
  };
  const Case cases[] = {
      {"plain", u"Hello", "[\\u0124\\u00e9\\u013c\\u013c\\u00f6 o]", kOpen + "Hello" + kClose},
      {"arg", u"Hi {0}!", "[\\u0124\\u00ee {0}! o]",
       kOpen + "Hi " + kClose + "{0}" + kOpen + "!" + kClose},
      {"quoted", u"l''app {0}", "[\\u013c''\\u00e5\\u00fe\\u00fe {0} on]",
       kOpen + "l''app " + kClose + "{0}"},
      {"brace", u"'{'x'}' {0}", "['{'\\u1e8b'}' {0} o]", kOpen + "'{'x'}' " + kClose + "{0}"},
      {"plural", u"{0,plural,one{# file} other{# files}}",
       "[{0,plural,one{# \\u0192\\u00ee\\u013c\\u00e9} other{# "
       "\\u0192\\u00ee\\u013c\\u00e9\\u0161}} one ]",
       "{0,plural,one{#" + kOpen + " file" + kClose + "} other{#" + kOpen + " files" + kClose +
           "}}"},
      {"select", u"{0,select,a{A b} other{O}}", "[{0,select,a{\\u00c5 \\u0180} other{\\u00d6}} o]",
       "{0,select,a{" + kOpen + "A b" + kClose + "} other{" + kOpen + "O" + kClose + "}}"},
      {"number", u"{0,number,#,##0.00} kB", "[{0,number,#,##0.00} \\u0137\\u0181 o]",
       "{0,number,#,##0.00}" + kOpen + " kB" + kClose},
      {"choice", u"{0,choice,0#no|1#one}",
       "[{0,choice,0#\\u00f1\\u00f6|1#\\u00f6\\u00f1\\u00e9} o]",
       "{0,choice,0#" + kOpen + "no" + kClose + "|1#" + kOpen + "one" + kClose + "}"},
      // Explicit values keep their number once, in plural and selectordinal, with an offset too.
      {"=0 and =1", u"{0,plural,=0{none} =1{one} other{#}}",
       "[{0,plural,=0{\\u00f1\\u00f6\\u00f1\\u00e9} =1{\\u00f6\\u00f1\\u00e9} other{#}} on]",
       "{0,plural,=0{" + kOpen + "none" + kClose + "} =1{" + kOpen + "one" + kClose +
           "} other{#}}"},
      {"=2.5", u"{0,plural,=2.5{half} other{#}}",
       "[{0,plural,=2.5{\\u0125\\u00e5\\u013c\\u0192} other{#}} o]",
       "{0,plural,=2.5{" + kOpen + "half" + kClose + "} other{#}}"},
      {"selectordinal", u"{0,selectordinal,=1{first} one{#st} other{#th}}",
       "[{0,selectordinal,=1{\\u0192\\u00ee\\u0155\\u0161\\u0163} one{#\\u0161\\u0163} "
       "other{#\\u0163\\u0125}} one]",
       "{0,selectordinal,=1{" + kOpen + "first" + kClose + "} one{#" + kOpen + "st" + kClose +
           "} other{#" + kOpen + "th" + kClose + "}}"},
      {"offset", u"{0,plural,offset:1 =0{x} =1{y} other{#}}",
       "[{0,plural,offset:1 =0{\\u1e8b} =1{\\u00fd} other{#}} ]",
       "{0,plural,offset:1 =0{" + kOpen + "x" + kClose + "} =1{" + kOpen + "y" + kClose +
           "} other{#}}"},
      // Not a pattern: changed as plain text.
      {"invalid", u"{0 broken", "[{0 \\u0180\\u0155\\u00f6\\u0137\\u00e9\\u00f1 one]",
       kOpen + "{0 broken" + kClose},
      {"empty", u"", "[]", ""},
      {"blank", u" lead  ", "[ \\u013c\\u00e9\\u00e5\\u00f0   on]", kOpen + " lead  " + kClose},
      {"ctrl", u"a\tb\\", "[\\u00e5\\u0009\\u0180\\\\ o]", kOpen + "a\\u0009b\\\\" + kClose},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string accented = Pseudo(c.text, PseudoLocale::kAccented);
    const std::u16string bidi = Pseudo(c.text, PseudoLocale::kBidi);
    EXPECT_EQ(accented, Decoded(c.accented));
    EXPECT_EQ(bidi, Decoded(c.bidi));
    // Within the brackets, and in the bidi form, ICU finds the parts of the base text.
    EXPECT_EQ(Syntax(accented.substr(1, accented.size() - 2)), Syntax(c.text));
    EXPECT_EQ(Syntax(bidi), Syntax(c.text));
  }
}

TEST(PseudoTextTest, TheSyntaxOfEveryPatternStays) {
  const std::u16string patterns[] = {
      u"{0,plural,=0{none} =1{one} =2{two} other{# many}}",
      u"{0,plural,offset:1 =1{just {1}} one{{1} and # other} other{{1} and # others}}",
      u"{0,plural,offset:2.5 =2.5{a} other{b}}",
      u"{0,selectordinal,=1{first} =2{second} one{#st} two{#nd} few{#rd} other{#th}}",
      u"{0,plural,=-1{minus} =+2{plus} other{#}}",
      u"{1,select,f{{0,plural,=1{her file} other{her # files}}} other{#}}",
      u"{0,choice,-1#minus|0#none|1<some}",
      u"It''s {0,number,integer} o''clock '{'not'}' {1,date,short}",
  };
  for (const std::u16string& pattern : patterns) {
    SCOPED_TRACE(&pattern - patterns);
    ASSERT_NE(Syntax(pattern), std::vector<std::string>{"invalid"});
    for (const PseudoLocale locale : {PseudoLocale::kAccented, PseudoLocale::kBidi}) {
      std::u16string pseudo = Pseudo(pattern, locale, 0);
      if (locale == PseudoLocale::kAccented) pseudo = pseudo.substr(1, pseudo.size() - 2);
      EXPECT_EQ(Syntax(pseudo), Syntax(pattern));
      EXPECT_NE(pseudo, pattern);
    }
  }
}

TEST(PseudoTextTest, ExpansionGrowsTheLiteralText) {
  struct Case {
    int32_t expand;
    std::string plain;  // "Hello": five characters of literal text
    std::string arg;    // "Hi {0}!": four
  };
  const std::string hello = "\\u0124\\u00e9\\u013c\\u013c\\u00f6";
  const Case cases[] = {
      {0, "[" + hello + "]", "[\\u0124\\u00ee {0}!]"},
      {1, "[" + hello + " ]", "[\\u0124\\u00ee {0}! ]"},  // rounded up
      {100, "[" + hello + " one ]", "[\\u0124\\u00ee {0}! one]"},
      {300, "[" + hello + " one two three ]", "[\\u0124\\u00ee {0}! one two thr]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expand);
    EXPECT_EQ(Pseudo(u"Hello", PseudoLocale::kAccented, c.expand), Decoded(c.plain));
    EXPECT_EQ(Pseudo(u"Hi {0}!", PseudoLocale::kAccented, c.expand), Decoded(c.arg));
  }
  // The bidi form does not grow.
  EXPECT_EQ(Pseudo(u"Hello", PseudoLocale::kBidi, 300), Decoded(kOpen + "Hello" + kClose));
}

}  // namespace
