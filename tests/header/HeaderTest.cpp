// The accessors that localization_add_texts_header generated from data/hosts.properties, called
// as a host calls them: every kind of argument, skipped numbers, mangled keys; and the argument
// helper of localization/Arguments.h that they build on.
#include <gtest/gtest.h>
#include <loc_texts/hosts.h>
#include <localization/Arguments.h>
#include <unicode/locid.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "../localization/TestSupport.h"

namespace {

namespace texts = loc_texts::hosts;

// The database loaded once for en_US, with times read in GMT, for the whole program.
class HeaderTest : public testing::Test {
 protected:
  // Runs once, before the first test of the suite, so all the tests share one loaded database. The
  // property naming the data directory is set before AddDatabase, which has to find "hosts" there.
  static void SetUpTestSuite() {
    loctest::LocaleScope::Set("en_US");
    KQ_TTime::SetTimeZone(1);
    KQ_TDict properties;
    properties["dev.dat.locale"].SetObject(KQ_TString(LOC_HEADER_DATA));
    Loc::Instance().SetContextProperties(properties);
    Loc::Instance().AddDatabase("hosts");
  }
  // The time zone is set through a static call and would still hold for suites that run later in
  // the same process, so it is put back to 0 here.
  static void TearDownTestSuite() { KQ_TTime::SetTimeZone(0); }
};

// One row of the table: the call is kept as a function and made only in the loop, so that a
// failure inside an accessor is reported under the row's SCOPED_TRACE and not while the table is
// being built.
struct Case {
  const char* name;
  std::function<KQ_TString()> call;
  const char* expected;
};

TEST_F(HeaderTest, AccessorsFormatEveryKindOfArgument) {
  // Read in GMT, this one value fills both the date and the time of the text: 2024-03-05 and
  // 14:07. It stands outside the table, like `text`, because the lambdas capture both by reference
  // and run later.
  const KQ_TTime time(2024, 3, 5, 14, 7, 0);
  const std::string text = "std::string";
  // The integer limits show that no digit is lost on the way to the formatter. The largest
  // uint64_t ends in 615; passed through a double it would round to 2^64 and end in 616.
  const Case cases[] = {
      {"no arguments", [] { return texts::plain(); }, "Plain text"},
      // Without arguments the text is untouched, as Loc::Translate(key) gives it.
      {"no arguments, no quoting", [] { return texts::quoted(); },
       "It''s untouched without arguments"},
      {"const char*", [] { return texts::greeting("world"); }, "Hello, world"},
      {"std::string", [&text] { return texts::greeting(text); }, "Hello, std::string"},
      {"std::string_view", [] { return texts::greeting(std::string_view("view")); }, "Hello, view"},
      {"KQ_TString", [] { return texts::greeting(KQ_TString("kq")); }, "Hello, kq"},
      {"plain argument, a number", [] { return texts::greeting(42); }, "Hello, 42"},
      {"plural, int", [] { return texts::count(1); }, "1 file"},
      {"plural, unsigned", [] { return texts::count(3u); }, "3 files"},
      {"plural, short", [] { return texts::count(static_cast<short>(2)); }, "2 files"},
      {"number, int64_t", [] { return texts::size(std::numeric_limits<int64_t>::min()); },
       "-9,223,372,036,854,775,808 bytes"},
      {"number, uint64_t", [] { return texts::size(std::numeric_limits<uint64_t>::max()); },
       "18,446,744,073,709,551,615 bytes"},
      {"number, uint32_t", [] { return texts::size(std::numeric_limits<uint32_t>::max()); },
       "4,294,967,295 bytes"},
      {"number, double", [] { return texts::ratio(2.5); }, "2.50"},
      {"number, float", [] { return texts::ratio(0.25f); }, "0.25"},
      {"date and time of one KQ_TTime", [&time] { return texts::when(time); },
       "On 2024-03-05 at 14:07"},
      {"select", [] { return texts::choose("cat"); }, "Cat"},
      {"select, other", [] { return texts::choose(std::string("dog")); }, "Other"},
      // {1} is skipped: the accessor takes {0} and {2}.
      {"skipped number", [] { return texts::skipped("zero", "two"); }, "zero and two"},
      {"numbers out of order", [] { return texts::mixed(3, "The list", 7.5); },
       "The list has 3 items, 7.5"},
      {"mangled key", [] { return texts::menu_open_file(); }, "Open"},
      {"keyword", [] { return texts::class_(); }, "Keyword"},
      {"leading digit", [] { return texts::_2fa(); }, "Two-factor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call returns a temporary whose bytes CharData() points to, so they are copied into a
    // std::string within the same expression. The copy also makes this a comparison of text and
    // not of two pointers.
    EXPECT_EQ(std::string(c.call().CharData()), c.expected);
  }
}

// A key that is no C++ identifier gets a changed name: '.' and '-' become '_', a leading digit
// gets '_' before it and a keyword gets '_' after it. The constant's value must stay the unchanged
// key, since lookups in the database go by it.
TEST_F(HeaderTest, KeyConstantsHoldTheKeysAsWritten) {
  EXPECT_EQ(texts::keys::menu_open_file, "menu.open-file");
  EXPECT_EQ(texts::keys::_2fa, "2fa");
  EXPECT_EQ(texts::keys::class_, "class");
  // The key constant and the accessor name one text.
  EXPECT_EQ(Loc::Instance().Translate(KQ_TString(texts::keys::menu_open_file)),
            texts::menu_open_file());
}

// The skipped number's place holds the empty text: a translation that uses it shows nothing.
TEST_F(HeaderTest, SkippedNumberIsTheEmptyText) {
  // The scope object lives to the end of the test, because the accessor called without a Texts
  // follows the current locale. The other tests of the suite expect en_US.
  loctest::LocaleScope french("fr");
  Loc::Instance().AddDatabase("hosts");
  // Nothing stands between the two slashes, which is the place of {1}. "two" still lands in {2},
  // so skipping a number does not shift the arguments after it.
  EXPECT_EQ(texts::skipped("zero", "two"), "zero//two");
}

// The accessors that take a Texts give what the service gives in that locale, argument for
// argument, and read the locale of the Texts, not ICU's default.
TEST_F(HeaderTest, AccessorsOfATextsAgreeWithTheService) {
  const localization::Texts english = Loc::Instance().TextsFor("en_US");
  // Each row makes one call in two ways, without and with a Texts as first argument. The member
  // named texts does not get in the way of texts:: in the lambdas, since a name before :: is
  // looked up only among namespaces and types.
  const struct {
    const char* name;
    std::function<KQ_TString()> service;
    std::function<KQ_TString(const localization::Texts&)> texts;
  } cases[] = {
      {"no arguments", [] { return texts::plain(); },
       [](const localization::Texts& t) { return texts::plain(t); }},
      {"no arguments, no quoting", [] { return texts::quoted(); },
       [](const localization::Texts& t) { return texts::quoted(t); }},
      {"const char*", [] { return texts::greeting("world"); },
       [](const localization::Texts& t) { return texts::greeting(t, "world"); }},
      {"std::string", [] { return texts::greeting(std::string("s")); },
       [](const localization::Texts& t) { return texts::greeting(t, std::string("s")); }},
      {"KQ_TString", [] { return texts::greeting(KQ_TString("kq")); },
       [](const localization::Texts& t) { return texts::greeting(t, KQ_TString("kq")); }},
      {"plural", [] { return texts::count(3u); },
       [](const localization::Texts& t) { return texts::count(t, 3u); }},
      {"number, int64_t", [] { return texts::size(std::numeric_limits<int64_t>::min()); },
       [](const localization::Texts& t) {
         return texts::size(t, std::numeric_limits<int64_t>::min());
       }},
      {"number, double", [] { return texts::ratio(2.5); },
       [](const localization::Texts& t) { return texts::ratio(t, 2.5); }},
      {"select", [] { return texts::choose("cat"); },
       [](const localization::Texts& t) { return texts::choose(t, "cat"); }},
      {"skipped number", [] { return texts::skipped("zero", "two"); },
       [](const localization::Texts& t) { return texts::skipped(t, "zero", "two"); }},
      {"numbers out of order", [] { return texts::mixed(3, "The list", 7.5); },
       [](const localization::Texts& t) { return texts::mixed(t, 3, "The list", 7.5); }},
      {"mangled key", [] { return texts::menu_open_file(); },
       [](const localization::Texts& t) { return texts::menu_open_file(t); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only agreement is checked here, so a mistake common to both ways would pass. The literal
    // results are checked in AccessorsFormatEveryKindOfArgument.
    EXPECT_EQ(c.texts(english), c.service());
  }
  // French from its Texts while ICU's default stays en_US: the translation of the skipped text,
  // which shows the empty text where {1} stands.
  const localization::Texts french = Loc::Instance().TextsFor("fr");
  EXPECT_EQ(texts::skipped(french, "zero", "two"), "zero//two");
  // The same call without a Texts still gives the English text, so using the French one has not
  // changed the current locale.
  EXPECT_EQ(texts::skipped("zero", "two"), "zero and two");
}

TEST_F(HeaderTest, ArgumentsGiveEachValueItsClass) {
  // The C++ type of each argument picks the class of its element, signedness and width included:
  // 2u becomes a KQ_TUInt32 and uint64_t{4} a KQ_TUInt64. A literal and a std::string both become
  // a KQ_TString.
  const KQ_TArray array = localization::Arguments(1, 2u, int64_t{3}, uint64_t{4}, 5.0, "six",
                                                  std::string("seven"), KQ_TTime());
  const char* classes[] = {"KQ_TInt32",  "KQ_TUInt32", "KQ_TInt64",  "KQ_TUInt64",
                           "KQ_TDouble", "KQ_TString", "KQ_TString", "KQ_TTime"};
  // Fatal on purpose: the loop runs to array.Count() and indexes classes[], which has eight
  // entries, so a larger count would read past its end.
  ASSERT_EQ(array.Count(), 8);
  for (int32_t i = 0; i < array.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(array.At(i).ClassObject().Name(), classes[i]);
  }
  EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TUInt64, array.At(3)).Value(), 4u);
  EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TString, array.At(6)), "seven");
}

TEST_F(HeaderTest, TranslateFormatsThroughTheInstance) {
  EXPECT_EQ(localization::Translate("greeting", "helper"), "Hello, helper");
  EXPECT_EQ(localization::Translate("count", 2), "2 files");
  // With a key alone the text is not run through the formatter, so the doubled apostrophe stays
  // doubled.
  EXPECT_EQ(localization::Translate("quoted"), "It''s untouched without arguments");
  // An unknown key comes back as the text itself, and the argument given with it is dropped.
  EXPECT_EQ(localization::Translate("no.such.key", 1), "no.such.key");
}

}  // namespace
