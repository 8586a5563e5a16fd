// The keys that C++ sources use, as loc check --sources reads them: a table of fragments and the
// uses each gives with their places; the identifiers of keys; the glob and --keep rules.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/Directives.h"
#include "check/SourceCheck.h"
#include "check/SourceKeys.h"
#include "common/TableOutput.h"
#include "text/Identifiers.h"

namespace {

using loc_tool::FindKeyUses;
using loc_tool::KeyUse;
using loc_tool::KeyUseKind;
using loc_tool::MakeIdentifier;

// A use as the table writes it: "L:line:column:key" for a literal (the key as DisplayText shows
// it), "A:line:column:NAME::ident" for an accessor, "C:line:column:NAME::ident" for a constant.
std::string Describe(const KeyUse& use) {
  // A kind that is neither a literal nor an accessor is written as 'C', so a new KeyUseKind would
  // pass for a constant here until it gets its own letter.
  const char kind = use.kind == KeyUseKind::kLiteral    ? 'L'
                    : use.kind == KeyUseKind::kAccessor ? 'A'
                                                        : 'C';
  const std::string what = use.kind == KeyUseKind::kLiteral ? loc_tool::DisplayText(use.key)
                                                            : use.scope + "::" + use.name;
  // The letter is made a string first: adding a char to a literal would move a pointer instead of
  // joining text.
  return std::string(1, kind) + ":" + std::to_string(use.line) + ":" + std::to_string(use.column) +
         ":" + what;
}

// Keeps the order in which FindKeyUses gives the uses, so a comparison with a vector checks that
// order too. The default namespace is the one that the table's accessors are written in.
std::vector<std::string> UsesOf(const std::string& source, const std::string& ns = "loc_texts") {
  std::vector<std::string> uses;
  for (const KeyUse& use : FindKeyUses(source, ns)) uses.push_back(Describe(use));
  return uses;
}

// Each row is a fragment of C++ and all the uses it must give; an empty list says that the
// fragment looks like a use but is none. A literal is placed at its opening quote or prefix: in
// Translate("a.b") ten bytes come before it, hence 1:11. An accessor or constant is placed at its
// last name: in "auto t = loc_texts::app::menu_file(n);" that name starts at column 26.
TEST(SourceKeysTest, UsesOfFragments) {
  struct Case {
    const char* what;
    std::string source;
    std::vector<std::string> uses;
  };
  // A call counts unless the source shows it to be another's: a plain Translate, an undeclared
  // object and an auto variable count, but this->Translate and an object declared as
  // MockTranslator do not. Places are those of the file as written, even where a backslash joins
  // lines: "Trans\" followed by "late(" puts the literal at 2:6. Only a constant condition hides a
  // branch: 0 or false skips its group, and a taken 1 skips the branches after it, while every
  // branch of any other condition is read.
  const Case cases[] = {
      // Calls of Translate.
      {"a call", "Translate(\"a.b\");", {"L:1:11:a.b"}},
      {"with arguments, a member call",
       "  loc.Translate(\"k\", args);\n  p->Translate(\"m\");",
       {"L:1:17:k", "L:2:16:m"}},
      {"through the service and KQ_TString",
       "Loc::Instance().Translate(KQ_TString(\"k\"));",
       {"L:1:38:k"}},
      {"KQ_TString with braces, and globally qualified",
       "Translate(KQ_TString{\"x\"}, a); Translate(::KQ_TString(\"y\"));",
       {"L:1:22:x", "L:1:55:y"}},
      {"a blank before the parenthesis", "Translate (\n  \"k\" )", {"L:2:3:k"}},
      {"the column counts bytes", "/* \xC3\xA9 */ Translate(\"k\");", {"L:1:20:k"}},
      {"CR LF and lone CR end lines", "x;\r\ny;\rTranslate(\"k\");", {"L:3:11:k"}},
      {"a non-literal first argument is ignored",
       "Translate(key); Translate(prefix + \"x\"); Translate(\"a\" + b); Translate(f(\"c\"));",
       {}},
      {"KQ_TString of a non-literal is ignored", "Translate(KQ_TString(name));", {}},
      {"KQ_TString with more arguments is ignored", "Translate(KQ_TString(\"ab\", 1));", {}},
      {"only Translate", "Translates(\"a\"); translate(\"b\"); MyTranslate(\"c\");", {}},
      {"nested calls", "Translate(Translate(\"in\"));", {"L:1:21:in"}},
      // Calls that the source shows to be another's: a class or namespace of its own, this
      // object, an object declared with another type.
      {"another class's or namespace's Translate",
       "Mine::Translate(\"a\"); host::i18n::Translate(\"b\"); Loc::Translate(\"c\");",
       {"L:1:66:c"}},
      {"this object's Translate", "this->Translate(\"a\");", {}},
      {"an object of another type, and the service's",
       "MockTranslator tr;\ntr.Translate(\"a\");\nconst Loc& loc = Loc::Instance();\n"
       "loc.Translate(\"b\");\nvoid f(Loc* p) { p->Translate(\"c\"); }\n"
       "auto& s = Get(); s.Translate(\"d\");",
       {"L:4:15:b", "L:5:31:c", "L:6:30:d"}},

      // Adjacent literals, escapes and prefixes.
      {"adjacent literals are one key, placed at the first",
       "Translate(\"menu.\"\n          \"file\");",
       {"L:1:11:menu.file"}},
      {"escapes",
       R"(Translate("a\tb\\c\"d\x41\101\u00e9\U0001F600\?\'");)",
       {"L:1:11:a\\tb\\c\"dAA\xC3\xA9\xF0\x9F\x98\x80?'"}},
      {"an escape ends at its literal", R"(Translate("\x4" "1");)", {"L:1:11:\\u00041"}},
      {"a narrow key ends at its first zero, as KQ_TString(const char*) reads it",
       R"(Translate("ab\0cd");)",
       {"L:1:11:ab"}},
      {"an unknown escape stands for its character", R"(Translate("a\qb");)", {"L:1:11:aqb"}},
      {"UTF-8 of the source", "Translate(\"caf\xC3\xA9\");", {"L:1:11:caf\xC3\xA9"}},
      {"prefixes",
       "Translate(u8\"a\"); Translate(u\"b\\u00e9\"); Translate(U\"c\"); Translate(L\"d\");",
       {"L:1:11:a", "L:1:29:b\xC3\xA9", "L:1:52:c", "L:1:69:d"}},
      {"a prefixed literal gives its encoding to the unprefixed ones",
       R"(Translate("a" u"\xe9" "b");)",
       {"L:1:11:a\xC3\xA9"
        "b"}},
      {"different prefixes are refused", R"(Translate(u"a" U"b");)", {}},
      {"a \\x too large for its unit is refused",
       R"(Translate("\x100"); Translate(u"\x100"); Translate("\777");)",
       {"L:1:31:\xC4\x80"}},
      {"a surrogate by \\u is refused", R"(Translate(u"\ud800");)", {}},
      {"a byte that is no UTF-8 is refused in a u literal",
       "Translate(u\"a\xFF\"); Translate(U\"\xC3\");",
       {}},
      {"the s and sv suffixes keep the key, others not",
       R"(Translate("a"s); Translate("b"sv); Translate("c"_k);)",
       {"L:1:11:a", "L:1:28:b"}},
      {"raw strings",
       "Translate(R\"(a\\n\"b)\"); Translate(u8R\"x(c)\")d)x\");",
       {"L:1:11:a\\n\"b", "L:1:34:c)\")d"}},
      {"a raw string's lines, spliced lines undone in it",
       "Translate(R\"(a\nb\\\nc)\");",
       {"L:1:11:a\\nb\\\\nc"}},
      {"a raw string and an ordinary one", "Translate(R\"(a)\" \"b\");", {"L:1:11:ab"}},
      {"a raw delimiter that is too long: no raw string",
       "Translate(R\"12345678901234567(a)12345678901234567\");\nTranslate(\"k\");",
       {"L:2:11:k"}},

      // Comments and literals that hold no uses.
      {"comments", "// Translate(\"a\")\n/* Translate(\"b\")\n */ Translate(\"c\");", {"L:3:15:c"}},
      {"a line comment continued by a backslash",
       "// note \\\nTranslate(\"a\");\nTranslate(\"b\");",
       {"L:3:11:b"}},
      {"a call inside a literal is none",
       "f(\"Translate(\\\"a\\\")\"); g(R\"(Translate(\"b\"))\");",
       {}},
      {"apostrophes of a character literal and a digit separator",
       "c = '\"'; n = 1'000'000; Translate(\"k\"); d = u8'\\'';",
       {"L:1:35:k"}},
      {"an unterminated literal ends at its line", "s = \"open\nTranslate(\"k\");", {"L:2:11:k"}},
      {"a literal cut by the end of the text", "Translate(\"k", {}},
      {"a comment cut by the end of the text", "/* Translate(\"k\");", {}},

      // Lines spliced by a backslash.
      {"a spliced call", "Trans\\\nlate(\"a\\\nb\");", {"L:2:6:ab"}},
      {"a splice with blanks after the backslash, as gcc reads it",
       "Translate(\\  \n\"k\");",
       {"L:2:1:k"}},

      // Preprocessor.
      {"#if 0 up to #endif", "#if 0\nTranslate(\"a\");\n#endif\nTranslate(\"b\");", {"L:4:11:b"}},
      {"#if 0 up to #else",
       "#if 0\nTranslate(\"a\");\n#else\nTranslate(\"b\");\n#endif",
       {"L:4:11:b"}},
      {"the #else of #if 1",
       "#if 1\nTranslate(\"a\");\n#else\nTranslate(\"b\");\n#endif",
       {"L:2:11:a"}},
      {"#if false and #elif",
       "#if false\nTranslate(\"a\");\n#elif 1\nTranslate(\"b\");\n#elif "
       "1\nTranslate(\"c\");\n#endif",
       {"L:4:11:b"}},
      {"nested groups in #if 0",
       "#if 0\n#if 1\nTranslate(\"a\");\n#else\nTranslate(\"b\");\n#endif\nTranslate(\"c\");\n"
       "#else\nTranslate(\"d\");\n#endif",
       {"L:9:11:d"}},
      {"#if 0 inside a group that is read",
       "#ifdef X\n#if 0\nTranslate(\"a\");\n#endif\nTranslate(\"b\");\n#endif",
       {"L:5:11:b"}},
      {"any other condition: every branch is read",
       "#ifdef X\nTranslate(\"a\");\n#elif "
       "defined(Y)\nTranslate(\"b\");\n#else\nTranslate(\"c\");\n"
       "#endif",
       {"L:2:11:a", "L:4:11:b", "L:6:11:c"}},
      {"an unknown branch, then a taken one",
       "#if X\nTranslate(\"a\");\n#elif 1\nTranslate(\"b\");\n#else\nTranslate(\"c\");\n#endif",
       {"L:2:11:a", "L:4:11:b"}},
      {"a condition with a comment, blanks, a suffix",
       "  #  if 0L /* never */\nTranslate(\"a\");\n#endif\n#if 0 // off\nTranslate(\"b\");\n#endif",
       {}},
      {"a comment in #if 0 hides an #endif",
       "#if 0\n/*\n#endif\n*/\nTranslate(\"a\");\n#endif\nTranslate(\"b\");",
       {"L:7:11:b"}},
      {"an apostrophe in #if 0 starts a literal that ends at its line, as gcc reads it",
       "#if 0\nit's /* \n#endif */\nTranslate(\"a\");\n#endif\nTranslate(\"b\");",
       {"L:4:11:a", "L:6:11:b"}},
      {"an #endif without #if is dropped", "#endif\nTranslate(\"a\");", {"L:2:11:a"}},
      {"the digraph %: starts a directive", "%:if 0\nTranslate(\"a\");\n%:endif", {}},
      {"a # that does not start its line is no directive",
       "x # if 0\nTranslate(\"a\");",
       {"L:2:11:a"}},
      {"a macro's body is code",
       "#define HELLO Loc::Instance().Translate(\"hello\")\n#define TR(k) Translate(k)\n"
       "TR(\"not.seen\");",
       {"L:1:41:hello"}},
      {"a macro spliced over lines",
       "#define HELLO \\\n  Translate(\"hello\")\nTranslate(\"b\");",
       {"L:2:13:hello", "L:3:11:b"}},
      {"a macro's body ends at its line", "#define T Translate\n(\"a\");", {}},
      {"other directives hold no use",
       "#include <it's.h>\n#error don't Translate(\"a\")\n#pragma Translate(\"b\")\n"
       "Translate(\"c\");",
       {"L:4:11:c"}},
      {"a comment that opens on a directive's line runs on, the directive with it",
       "#include <a.h> /* Translate(\"a\")\n  Translate(\"x\") R\"x(\n*/ Translate(\"c\");\n"
       "#pragma once /*\n  e.g. Translate(\"y\")\n*/\n#endif /* R\"z(\n*/\nTranslate(\"b\");",
       {"L:9:11:b"}},
      {"a condition whose comment runs onto later lines",
       "#if 0 /* off,\n  Translate(\"x\") */\nTranslate(\"a\");\n#endif\n#if 1 /*\n*/\n"
       "Translate(\"b\");\n#endif",
       {"L:7:11:b"}},
      {"comment marks in a header name or a string of a directive start nothing",
       "#include \"a/*b.h\"\n#include <c/*d>\n#pragma message(\"/*\")\nTranslate(\"a\");",
       {"L:4:11:a"}},

      // The generated header's names.
      {"an accessor", "auto t = loc_texts::app::menu_file(n);", {"A:1:26:app::menu_file"}},
      {"an accessor, qualified from the global namespace, in a call",
       "f(::loc_texts::app::hello());",
       {"A:1:21:app::hello"}},
      {"an accessor needs its namespace and a call",
       "app::hello(); loc_texts::app::hello; other::app::hello();",
       {}},
      {"a key constant", "Translate(loc_texts::app::keys::menu_file);", {"C:1:33:app::menu_file"}},
      {"a key constant without the namespace", "auto k = app::keys::x;", {"C:1:21:app::x"}},
      {"names in comments, literals and #if 0 are none",
       "// loc_texts::app::a()\n\"app::keys::b\";\n#if 0\nloc_texts::app::c();\n#endif",
       {}},
      {"blanks and lines between the parts",
       "loc_texts ::\n  app :: hello (); app::keys\n::x",
       {"A:2:10:app::hello", "C:3:3:app::x"}},
  };
  // Whole lists are compared, so a use too many fails a row as much as one missing. The trace
  // names the row, and the source is printed with a failure because many rows differ only in a
  // quote or a backslash.
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(UsesOf(row.source), row.uses) << row.source;
  }
}

// The namespace may be nested and may start with "::", which changes nothing. It replaces the
// default, so loc_texts::app::hello() gives no use in the first call, and it must be there in
// full: texts:: alone does not stand for my::texts::. The column is 17 because "my::texts::app::"
// takes sixteen bytes.
TEST(SourceKeysTest, AccessorsOfAnotherNamespace) {
  EXPECT_EQ(UsesOf("my::texts::app::hello(); loc_texts::app::hello();", "my::texts"),
            std::vector<std::string>{"A:1:17:app::hello"});
  EXPECT_EQ(UsesOf("my::texts::app::hello();", "::my::texts"),
            std::vector<std::string>{"A:1:17:app::hello"});
  EXPECT_EQ(UsesOf("texts::app::hello();", "my::texts"), std::vector<std::string>{});
}

// Every text, however broken, is read to its end without a fault, and every use it gives stands
// at a place of the text: every text of three pieces that open and close things, or cut them.
TEST(SourceKeysTest, BrokenTextGivesPlacesWithinIt) {
  // The 29 pieces make 29 * 29 * 29 = 24389 texts. Most pieces open something that another closes,
  // or stop in the middle of an escape, a UTF-8 sequence or a splice, so the reader meets the end
  // of the text in nearly every state it can be in.
  const std::string pieces[] = {"R\"",
                                "R\"(",
                                "\"",
                                "'",
                                "\\",
                                "/*",
                                "#if",
                                "#else",
                                "#endif",
                                "\n",
                                "u8",
                                "Translate(",
                                "::",
                                "(",
                                "\"\\x",
                                "\"\\u12",
                                "%:",
                                "keys",
                                "\xFF",
                                "\xC3",
                                "0'",
                                "\"k\")",
                                "*/",
                                "\\\n",
                                "R\"x(",
                                ")x\"",
                                "a::keys::b",
                                "\nTranslate(\"k\");",
                                "\nloc_texts::a::b();"};
  // Counts the uses over all texts. Without it the test would pass even if FindKeyUses found
  // nothing at all, since the checks of places would never run.
  size_t uses = 0;
  for (const std::string& a : pieces) {
    for (const std::string& b : pieces) {
      for (const std::string& c : pieces) {
        const std::string text = a + b + c;
        // The offset at which each line starts, counted from 0. For "a\nb" it becomes {0, 2, 4}:
        // two lines, and an end mark added after the loop.
        std::vector<size_t> lineStarts = {0};
        for (size_t i = 0; i < text.size(); ++i) {
          // The CR of a CR LF starts no line of its own; the LF after it does. A lone CR ends a
          // line, by the same rule as the table of fragments.
          const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
          if ((text[i] == '\n' || text[i] == '\r') && !crlf) lineStarts.push_back(i + 1);
        }
        // The end mark lets the last line be checked like the others. It is one past the size, so
        // a place just behind the last byte is still accepted, and anything further is not.
        lineStarts.push_back(text.size() + 1);
        for (const KeyUse& use : FindKeyUses(text)) {
          ++uses;
          ASSERT_GE(use.line, 1) << text;
          // There is one entry more than there are lines, so "less than the size" means "at most
          // the last line". This has to be asserted before the line is used as an index below.
          ASSERT_LT(static_cast<size_t>(use.line), lineStarts.size()) << text;
          ASSERT_GE(use.column, 1) << text;
          ASSERT_LT(lineStarts[use.line - 1] + use.column - 1, lineStarts[use.line]) << text;
        }
      }
    }
  }
  EXPECT_GT(uses, 0u);  // the pieces do make uses
}

// A character that cannot stand in an identifier becomes one underscore, counted by character and
// not by byte: the emoji and "!" together give "__". A leading digit gets an underscore in front,
// a reserved name gets one behind, and an empty key becomes "_". Different keys can therefore meet
// in one identifier, as "a.b" and "a-b" do in "a_b".
TEST(SourceKeysTest, IdentifiersOfKeys) {
  // The reserved names are compared with regard to case, as C++ does: "class" and "linux" change,
  // "Class" and "Linux" do not. Only a whole name counts, so "classes" stays as it is.
  const struct {
    KQ_TString key;
    const char* identifier;
  } cases[] = {
      {"menu.file", "menu_file"},
      {"a-b c", "a_b_c"},
      {"_x9", "_x9"},
      {"9lives", "_9lives"},
      {"class", "class_"},
      {"and", "and_"},
      {"Class", "Class"},
      {"classes", "classes"},
      {"caf\xC3\xA9", "caf_"},
      {"\xF0\x9F\x98\x80!", "__"},
      {"", "_"},
      {"1.x", "_1_x"},
      {"keys", "keys_"},  // the generated namespace holds "keys" and "detail" beside accessors
      {"detail", "detail_"},
      {"A", "A_"},          // the accessors' template parameter
      {"linux", "linux_"},  // macros beside the generated header, in GNU modes or standard
      {"errno", "errno_"},
      {"EOF", "EOF_"},
      {"SIZE_MAX", "SIZE_MAX_"},
      {"offsetof", "offsetof_"},
      {"Linux", "Linux"},
      {"__cplusplus", "__cplusplus"},  // the implementation's form: loc header refuses it
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.identifier);
    EXPECT_EQ(MakeIdentifier(row.key), row.identifier);
  }
}

TEST(SourceKeysTest, Globs) {
  const struct {
    const char* glob;
    const char* path;
    bool matches;
  } cases[] = {
      {"build", "build/a.cpp", true},
      {"build", "src/build/a.cpp", true},
      {"build", "builder/a.cpp", false},
      {"*_test.cpp", "x/y_test.cpp", true},
      {"*_test.cpp", "x/y_test.cc", false},
      {"src/*.cpp", "src/a.cpp", true},
      {"src/*.cpp", "src/x/a.cpp", false},
      {"src/**.cpp", "src/x/a.cpp", true},
      {"**/gen/*", "a/b/gen/c.h", true},
      {"a?c.h", "abc.h", true},
      {"a?c.h", "a/c.h", false},
      {"[ab]*.h", "b1.h", true},
      {"[!ab]*.h", "b1.h", false},
      {"[a-c].h", "c.h", true},
      {"[a-c].h", "d.h", false},
      {"[x.h", "[x.h", true},
      {"third_party/*", "third_party/z/q.h", false},
      {"third_party/**", "third_party/z/q.h", true},
      // Many stars against a long name that they do not match: an answer, not a search.
      {"*a*a*a*a*a*a*a*a*a*a*a*a*b",
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"**a**a**a**a**a**a**a**a**a**a**b/x", "a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/x",
       false},
  };
  for (const auto& row : cases) {
    // The glob alone would not tell the rows apart, since many globs stand in the table twice,
    // once matching and once not.
    SCOPED_TRACE(std::string(row.glob) + " " + row.path);
    EXPECT_EQ(loc_tool::GlobMatches(row.glob, row.path), row.matches);
  }
}

// Against the C library's fnmatch with FNM_PATHNAME, which reads '*', '?' and sets alike: every
// glob of up to four pieces with a '/' (matched against the whole path), against every path of
// up to five characters.
TEST(SourceKeysTest, GlobsAgreeWithFnmatch) {
  // Both kinds of wildcard, a set and a negated set stand beside plain letters and the slash, so
  // each of them also comes to stand next to a slash, where the rule that wildcards do not cross
  // it matters.
  const std::vector<std::string> pieces = {"a", "b", "/", "*", "?", "[ab]", "[!a]"};
  const std::vector<std::string> letters = {"a", "b", "/"};
  // Starts from the empty path, which is tested too. With lengths 0 to 5 over three letters this
  // makes 1 + 3 + 9 + 27 + 81 + 243 = 364 paths.
  std::vector<std::string> paths = {""};
  // Each round extends only the paths made by the round before, from `from` up to `to`, so no path
  // is made twice. The last path is always one of the longest, and its size tells when length 5 is
  // reached.
  for (size_t from = 0; paths.back().size() < 5;) {
    // Taken before the inner loop, because the vector grows while it is read; a bound that moved
    // with it would never be reached. Indexes are used for the same reason, as growing can
    // invalidate iterators.
    const size_t to = paths.size();
    for (size_t i = from; i < to; ++i) {
      for (const std::string& letter : letters) paths.push_back(paths[i] + letter);
    }
    from = to;
  }
  std::vector<std::string> globs = {""};
  // Rounds are counted here, because the length of a glob does not tell how many pieces it has:
  // "[ab]" is one piece of four characters. Four rounds give 1 + 7 + 49 + 343 + 2401 = 2801 globs.
  for (size_t from = 0, round = 0; round < 4; ++round) {
    const size_t to = globs.size();
    for (size_t i = from; i < to; ++i) {
      for (const std::string& piece : pieces) globs.push_back(globs[i] + piece);
    }
    from = to;
  }
  // Globs without a slash are left out because the two functions differ there by design:
  // GlobMatches tries them on each component, so "a" matches b/a, while fnmatch holds them against
  // the whole path and says no.
  for (const std::string& glob : globs) {
    // "**" is ours alone: fnmatch reads it as two stars.
    if (glob.find('/') == std::string::npos || glob.find("**") != std::string::npos) continue;
    for (const std::string& path : paths) {
      const bool expected = fnmatch(glob.c_str(), path.c_str(), FNM_PATHNAME) == 0;
      // Stops at the first difference, since one wrong rule would otherwise fail for thousands of
      // pairs.
      ASSERT_EQ(loc_tool::GlobMatches(glob, path), expected) << glob << " " << path;
    }
  }
}

// The comment and the empty line give no rule, which leaves four from six lines. A '*' at the end
// of a line makes the rule a prefix and is itself taken off; the order of the file is kept.
TEST(SourceKeysTest, KeepLists) {
  const std::vector<loc_tool::KeepRule> rules =
      loc_tool::ParseKeepList("# keys built at run time\n  error.*  \r\n\nplain\na*b\n*\n");
  // An assertion that stops the test, since the rules are indexed below.
  ASSERT_EQ(rules.size(), 4u);
  // The blanks on both sides and the CR of a CR LF are cut before the last character is looked at;
  // otherwise the '*' would not be at the end and the rule would stand for a key named "error.*".
  EXPECT_EQ(rules[0].text, KQ_TString("error."));
  EXPECT_TRUE(rules[0].prefix);
  EXPECT_EQ(rules[1].text, KQ_TString("plain"));
  EXPECT_FALSE(rules[1].prefix);
  EXPECT_EQ(rules[2].text, KQ_TString("a*b"));  // a '*' inside is part of the key
  EXPECT_FALSE(rules[2].prefix);
  EXPECT_EQ(rules[3].text, KQ_TString(""));  // every key
  EXPECT_TRUE(rules[3].prefix);
}

// ReadDirective gets the text after the comment mark, so none of these strings starts with '#'.
// Blanks around the directive are optional, and words after it are a free note.
TEST(SourceKeysTest, UsedAtRuntimeComments) {
  auto usedAtRuntime = [](const char* comment) {
    return loc_tool::ReadDirective(comment).verb == loc_tool::DirectiveVerb::kUsedAtRuntime;
  };
  EXPECT_TRUE(usedAtRuntime(" loc-check: used-at-runtime"));
  EXPECT_TRUE(usedAtRuntime("loc-check:used-at-runtime  built from a code"));
  // The verb must end where the word ends: one letter more makes another word, not a directive
  // followed by a note.
  EXPECT_FALSE(usedAtRuntime(" loc-check: used-at-runtimes"));
  // A valid directive with another verb must not spare a key from unused-key by this way.
  EXPECT_FALSE(usedAtRuntime(" loc-check: ignore unused-key"));
  // Without "loc-check:" in front, the words are ordinary prose in a comment and declare nothing.
  EXPECT_FALSE(usedAtRuntime(" used-at-runtime"));
}

}  // namespace
