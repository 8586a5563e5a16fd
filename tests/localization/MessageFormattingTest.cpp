// Translate with arguments: the conversion of each argument class, times in both time-zone modes,
// ICU's message syntax for the default locale, the failure rules and the brace-nesting guard.
#include <gtest/gtest.h>
#include <localization/Loc.h>
#include <unicode/datefmt.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/messagepattern.h>
#include <unicode/msgfmt.h>
#include <unicode/numfmt.h>
#include <unicode/plurrule.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uclean.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "MessageFormatting.h"
#include "TestSupport.h"

namespace {

using namespace std::string_literals;
using localization::detail::BraceNestingDepth;
using localization::detail::ConvertArgument;
using localization::detail::FormatMessage;
using localization::detail::FromUnicodeString;
using localization::detail::kMaxBraceDepth;
using localization::detail::ToUnicodeString;

// The fixture's default zone: five and a half hours east of GMT, without daylight saving time.
constexpr int32_t kZoneOffsetMs = (5 * 60 + 30) * 60 * 1000;

std::string Utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string Utf8(const KQ_TString& text) { return text.CharData(); }

// The ICU value of one argument as Translate converts it, or nothing for a class without
// conversion.
std::optional<icu::Formattable> ToFormattable(const KQ_TAny& value) {
  std::optional<icu::Formattable> result(std::in_place);
  if (!ConvertArgument(value, *result)) result.reset();
  return result;
}

using loctest::FromUnits;
using loctest::Units;

KQ_TAny Packed(const KQ_IPackable& value) {
  KQ_TAny any;
  any.SetObject(value);
  return any;
}

KQ_TAny Text(const char* utf8) { return Packed(KQ_TString(utf8)); }

KQ_TAny Int32(int32_t value) {
  KQ_TAny any;
  any.SetInt32(value);
  return any;
}

KQ_TAny Double(double value) {
  KQ_TAny any;
  any.SetDouble(value);
  return any;
}

KQ_TArray Args(std::initializer_list<KQ_TAny> values) {
  KQ_TArray array;
  for (const KQ_TAny& value : values) array.Append(value);
  return array;
}

KQ_TString Format(const KQ_TString& pattern, const KQ_TArray& args) {
  return Loc::Instance().Translate(pattern, args);
}

std::string Format(const char* pattern, const KQ_TArray& args) {
  return Utf8(Format(KQ_TString(pattern), args));
}

// What ICU itself makes of a pattern and ready-made arguments, for the default locale.
std::string IcuFormat(const char* pattern, const std::vector<icu::Formattable>& args,
                      UErrorCode* statusOut = nullptr) {
  icu::UnicodeString result;
  UErrorCode status = U_ZERO_ERROR;
  icu::MessageFormat::format(icu::UnicodeString::fromUTF8(pattern), args.data(),
                             static_cast<int32_t>(args.size()), result, status);
  if (statusOut != nullptr) *statusOut = status;
  return Utf8(result);
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Milliseconds since the epoch of a date and clock time read in GMT.
double GmtMillis(int year, int month, int day, int hour, int minute, int second) {
  const int64_t seconds = DaysFromCivil(year, month, day) * 86400 + int64_t{hour} * 3600 +
                          int64_t{minute} * 60 + second;
  return static_cast<double>(seconds) * 1000.0;
}

// A host class that calls itself "KQ_TInt16" without being a kind of KQ_TInt32, so the checked
// cast refuses it: the way an element's conversion raises a KQ_EException.
class MisnamedInteger final : public KQ_IPackable {
 public:
  static const KQ_TClass sClass;
  const KQ_TClass& ClassObject() const override { return sClass; }
  std::unique_ptr<KQ_IPackable> Clone() const override {
    return std::make_unique<MisnamedInteger>(*this);
  }
};
const KQ_TClass MisnamedInteger::sClass("KQ_TInt16");

// A host class that the conversion table does not name.
class HostWidget final : public KQ_IPackable {
 public:
  static const KQ_TClass sClass;
  const KQ_TClass& ClassObject() const override { return sClass; }
  std::unique_ptr<KQ_IPackable> Clone() const override {
    return std::make_unique<HostWidget>(*this);
  }
};
const KQ_TClass HostWidget::sClass("HostWidget");

// Pins ICU's default locale (en_US) and zone (kZoneOffsetMs east of GMT) and the type library's
// time-zone mode (0) for each test, and restores all three afterwards.
class MessageFormattingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mSavedLocale = icu::Locale::getDefault();
    mSavedZone.reset(icu::TimeZone::createDefault());
    mSavedMode = KQ_TTime::TimeZone();
    SetLocale("en_US");
    icu::TimeZone::adoptDefault(
        std::make_unique<icu::SimpleTimeZone>(kZoneOffsetMs, icu::UnicodeString(u"Test/East0530"))
            .release());
    KQ_TTime::SetTimeZone(0);
  }

  void TearDown() override {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(mSavedLocale, status);
    EXPECT_TRUE(U_SUCCESS(status));
    icu::TimeZone::adoptDefault(mSavedZone.release());
    KQ_TTime::SetTimeZone(mSavedMode);
  }

  static void SetLocale(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
    ASSERT_TRUE(U_SUCCESS(status)) << name;
  }

 private:
  icu::Locale mSavedLocale;
  std::unique_ptr<icu::TimeZone> mSavedZone;
  int32_t mSavedMode = 0;
};

// ---- The conversion table ----

TEST_F(MessageFormattingTest, ConvertsEveryClassOfTheTable) {
  KQ_TAny int8, int16, plainInt, uint8, uint16, uint32Max, uint32Half, plainUInt, int64Min,
      uint64Signed, uint64Half, uint64Max, empty;
  int8.SetInt8(-128);
  int16.SetInt16(-32768);
  plainInt.SetInt(std::numeric_limits<int>::max());
  uint8.SetUInt8(255);
  uint16.SetUInt16(65535);
  uint32Max.SetUInt32(4294967295u);
  uint32Half.SetUInt32(2147483648u);
  plainUInt.SetUInt(3000000000u);
  int64Min.SetInt64(std::numeric_limits<int64_t>::min());
  uint64Signed.SetUInt64(9223372036854775807ull);
  uint64Half.SetUInt64(9223372036854775808ull);
  uint64Max.SetUInt64(18446744073709551615ull);
  struct Case {
    const char* label;
    KQ_TAny value;
    bool converts;
    icu::Formattable::Type type;
    const char* text;  // "{0}" for en_US
  };
  const Case cases[] = {
      {"Latin-1 string", Text("caf\xC3\xA9"), true, icu::Formattable::kString, "caf\xC3\xA9"},
      {"wide string", Text("\xC5\xBC\xE2\x82\xAC"), true, icu::Formattable::kString,
       "\xC5\xBC\xE2\x82\xAC"},
      {"empty string", Text(""), true, icu::Formattable::kString, ""},
      {"time at the epoch", Packed(KQ_TTime(1970, 1, 1, 5, 30, 0)), true, icu::Formattable::kDouble,
       "0"},
      {"time a day later", Packed(KQ_TTime(1970, 1, 2, 5, 30, 1)), true, icu::Formattable::kDouble,
       "86,401,000"},
      {"KQ_TInt32", Int32(-7), true, icu::Formattable::kLong, "-7"},
      {"KQ_TInt16", int16, true, icu::Formattable::kLong, "-32,768"},
      {"KQ_TInt8", int8, true, icu::Formattable::kLong, "-128"},
      {"KQ_TInt", plainInt, true, icu::Formattable::kLong, "2,147,483,647"},
      {"KQ_TUInt32 maximum", uint32Max, true, icu::Formattable::kInt64, "4,294,967,295"},
      {"KQ_TUInt32 2^31", uint32Half, true, icu::Formattable::kInt64, "2,147,483,648"},
      {"KQ_TUInt16", uint16, true, icu::Formattable::kInt64, "65,535"},
      {"KQ_TUInt8", uint8, true, icu::Formattable::kInt64, "255"},
      {"KQ_TUInt", plainUInt, true, icu::Formattable::kInt64, "3,000,000,000"},
      {"KQ_TInt64 minimum", int64Min, true, icu::Formattable::kInt64, "-9,223,372,036,854,775,808"},
      {"KQ_TUInt64 2^63-1", uint64Signed, true, icu::Formattable::kInt64,
       "9,223,372,036,854,775,807"},
      // Above the signed range ICU keeps the exact decimal; its binary value is a double.
      {"KQ_TUInt64 2^63", uint64Half, true, icu::Formattable::kDouble, "9,223,372,036,854,775,808"},
      {"KQ_TUInt64 maximum", uint64Max, true, icu::Formattable::kDouble,
       "18,446,744,073,709,551,615"},
      {"KQ_TDouble", Double(2.5), true, icu::Formattable::kDouble, "2.5"},
      {"dictionary", Packed(KQ_TDict()), false, icu::Formattable::kLong, "0"},
      {"array", Packed(KQ_TArray()), false, icu::Formattable::kLong, "0"},
      {"host class", Packed(HostWidget()), false, icu::Formattable::kLong, "0"},
      {"empty value", empty, false, icu::Formattable::kLong, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::optional<icu::Formattable> converted = ToFormattable(c.value);
    ASSERT_EQ(converted.has_value(), c.converts);
    if (converted) {
      EXPECT_EQ(converted->getType(), c.type);
    }
    EXPECT_EQ(Format("{0}", Args({c.value})), c.text);
  }
}

TEST_F(MessageFormattingTest, UnsignedValuesKeepTheirTrueValue) {
  KQ_TAny uint32Max, uint64Max, uint64AboveHalf;
  uint32Max.SetUInt32(4294967295u);
  uint64Max.SetUInt64(18446744073709551615ull);
  uint64AboveHalf.SetUInt64(9223372036854775809ull);
  EXPECT_EQ(ToFormattable(uint32Max)->getInt64(), 4294967295);
  // Exact digits, where a double would end in ...616 and ...808.
  EXPECT_EQ(Format("{0,number,#}", Args({uint64Max})), "18446744073709551615");
  EXPECT_EQ(Format("{0,number,#}", Args({uint64AboveHalf})), "9223372036854775809");
  EXPECT_EQ(Format("{0,number,#}", Args({uint32Max})), "4294967295");
  // The true value also picks the plural category.
  EXPECT_EQ(Format("{0,plural,=4294967295{max}other{#}}", Args({uint32Max})), "max");
}

// ---- Times ----

TEST_F(MessageFormattingTest, ConvertsTimesInBothZoneModes) {
  struct Case {
    const char* label;
    int32_t mode;
    KQ_TTime time;
    KQ_TTime normalized;  // the fields after lenient carrying, in the zone of the mode
    const char* shown;    // "yyyy-MM-dd HH:mm:ss.SSS" in the fixture's default zone
  };
  const Case cases[] = {
      {"local fields", 0, KQ_TTime(2026, 12, 31, 12, 0, 0), KQ_TTime(2026, 12, 31, 12, 0, 0),
       "2026-12-31 12:00:00.000"},
      {"GMT fields", 1, KQ_TTime(2026, 12, 31, 12, 0, 0), KQ_TTime(2026, 12, 31, 12, 0, 0),
       "2026-12-31 17:30:00.000"},
      {"GMT fields into the next year", 1, KQ_TTime(2026, 12, 31, 20, 0, 0),
       KQ_TTime(2026, 12, 31, 20, 0, 0), "2027-01-01 01:30:00.000"},
      {"another mode reads local fields", 2, KQ_TTime(2026, 6, 15, 8, 45, 30),
       KQ_TTime(2026, 6, 15, 8, 45, 30), "2026-06-15 08:45:30.000"},
      {"day 32 carries over", 0, KQ_TTime(2026, 1, 32, 0, 0, 0), KQ_TTime(2026, 2, 1, 0, 0, 0),
       "2026-02-01 00:00:00.000"},
      {"month 13 carries over", 0, KQ_TTime(2026, 13, 1, 0, 0, 0), KQ_TTime(2027, 1, 1, 0, 0, 0),
       "2027-01-01 00:00:00.000"},
      {"hour 24 carries over", 1, KQ_TTime(2024, 2, 28, 24, 0, 0), KQ_TTime(2024, 2, 29, 0, 0, 0),
       "2024-02-29 05:30:00.000"},
      {"before the epoch", 1, KQ_TTime(1969, 12, 31, 23, 59, 59),
       KQ_TTime(1969, 12, 31, 23, 59, 59), "1970-01-01 05:29:59.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KQ_TTime::SetTimeZone(c.mode);
    const KQ_TTime& n = c.normalized;
    const double expected =
        GmtMillis(n.Year(), n.Month(), n.Day(), n.Hour(), n.Minute(), n.Second()) -
        (c.mode == 1 ? 0 : kZoneOffsetMs);
    std::optional<icu::Formattable> converted = ToFormattable(Packed(c.time));
    ASSERT_TRUE(converted.has_value());
    ASSERT_EQ(converted->getType(), icu::Formattable::kDouble);  // a number, not a date
    EXPECT_EQ(converted->getDouble(), expected);
    EXPECT_EQ(Format("{0,number,#}|{0,date,yyyy-MM-dd HH:mm:ss.SSS}", Args({Packed(c.time)})),
              std::to_string(static_cast<int64_t>(expected)) + "|" + c.shown);
  }
}

TEST_F(MessageFormattingTest, SameTimeGivesSameTextAtEveryCall) {
  // Converted times have milliseconds 0, whatever the clock's milliseconds at the conversion.
  const KQ_TAny time = Packed(KQ_TTime(2026, 3, 4, 5, 6, 7));
  const std::string first = Format("{0,number,#}/{0,time,HH:mm:ss.SSS}", Args({time}));
  EXPECT_EQ(first,
            std::to_string(static_cast<int64_t>(GmtMillis(2026, 3, 4, 5, 6, 7) - kZoneOffsetMs)) +
                "/05:06:07.000");
  for (int call = 0; call < 50; ++call) {
    EXPECT_EQ(Format("{0,number,#}/{0,time,HH:mm:ss.SSS}", Args({time})), first);
  }
}

TEST_F(MessageFormattingTest, MonthsCountFromOne) {
  // December 31, 2026 in the default zone, as ICU's own date formats show it.
  const UDate lastDay = GmtMillis(2026, 12, 31, 12, 0, 0) - kZoneOffsetMs;
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat dayMonthYear(icu::UnicodeString(u"d MMMM yyyy"), status);
  ASSERT_TRUE(U_SUCCESS(status));
  icu::UnicodeString expectedDay;
  dayMonthYear.format(lastDay, expectedDay);
  EXPECT_EQ(Utf8(expectedDay), "31 December 2026");
  std::unique_ptr<icu::DateFormat> longDate(
      icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icu::Locale::getDefault()));
  ASSERT_NE(longDate, nullptr);
  icu::UnicodeString expectedLong;
  longDate->format(lastDay, expectedLong);

  const KQ_TArray args = Args({Packed(KQ_TTime(2026, 12, 31, 12, 0, 0))});
  EXPECT_EQ(Format("{0,date,d MMMM yyyy}", args), Utf8(expectedDay));
  EXPECT_EQ(Format("{0,date,long}", args), Utf8(expectedLong));
  for (uint8_t month = 1; month <= 12; ++month) {
    SCOPED_TRACE(month);
    EXPECT_EQ(Format("{0,date,M}", Args({Packed(KQ_TTime(2026, month, 1, 0, 0, 0))})),
              std::to_string(month));
  }
}

// ---- ICU's message syntax for the default locale ----

// The text that a plural pattern of `messages` (category -> message with '#') gives for n in
// `locale`, from the locale's own plural rules and number format.
std::string ExpectedPlural(const char* locale, double n, UPluralType type,
                           const std::map<std::string, std::string>& messages) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(
      icu::PluralRules::forLocale(icu::Locale(locale), type, status));
  std::unique_ptr<icu::NumberFormat> numbers(
      icu::NumberFormat::createInstance(icu::Locale(locale), status));
  if (U_FAILURE(status)) return "<no plural data for " + std::string(locale) + ">";
  const std::string category = Utf8(rules->select(n));
  auto message = messages.find(category);
  std::string text = message != messages.end() ? message->second : messages.at("other");
  icu::UnicodeString number;
  numbers->format(n, number);
  for (size_t hash = text.find('#'); hash != std::string::npos; hash = text.find('#')) {
    text.replace(hash, 1, Utf8(number));
  }
  return text;
}

TEST_F(MessageFormattingTest, PluralsFollowTheDefaultLocale) {
  const std::map<std::string, std::string> english = {{"one", "# file"}, {"other", "# files"}};
  const std::map<std::string, std::string> polish = {
      {"one", "# plik"}, {"few", "# pliki"}, {"many", "# plik\xC3\xB3w"}, {"other", "# pliku"}};
  const std::map<std::string, std::string> russian = {
      {"one", "# \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB"},
      {"few", "# \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD0\xB0"},
      {"many", "# \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD0\xBE\xD0\xB2"},
      {"other", "# \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD0\xB0"}};
  auto pattern = [](const std::map<std::string, std::string>& messages) {
    std::string text = "{0,plural,";
    for (const auto& [category, message] : messages) text += category + "{" + message + "}";
    return text + "}";
  };
  struct Case {
    const char* locale;
    const std::map<std::string, std::string>* messages;
    double n;
  };
  const Case cases[] = {
      {"en_US", &english, 0},   {"en_US", &english, 1},  {"en_US", &english, 2},
      {"en_US", &english, 21},  {"pl_PL", &polish, 1},   {"pl_PL", &polish, 2},
      {"pl_PL", &polish, 5},    {"pl_PL", &polish, 12},  {"pl_PL", &polish, 22},
      {"pl_PL", &polish, 25},   {"pl_PL", &polish, 1.5}, {"ru_RU", &russian, 1},
      {"ru_RU", &russian, 3},   {"ru_RU", &russian, 11}, {"ru_RU", &russian, 21},
      {"ru_RU", &russian, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.n));
    SetLocale(c.locale);
    const KQ_TAny n =
        c.n == static_cast<int32_t>(c.n) ? Int32(static_cast<int32_t>(c.n)) : Double(c.n);
    EXPECT_EQ(Format(pattern(*c.messages).c_str(), Args({n})),
              ExpectedPlural(c.locale, c.n, UPLURAL_TYPE_CARDINAL, *c.messages));
  }
  // The same number falls into different categories: 2 is "few" in Polish, "other" in English.
  SetLocale("pl_PL");
  EXPECT_EQ(Format("{0,plural,one{one}few{few}other{other}}", Args({Int32(2)})), "few");
  SetLocale("en_US");
  EXPECT_EQ(Format("{0,plural,one{one}few{few}other{other}}", Args({Int32(2)})), "other");
}

TEST_F(MessageFormattingTest, NumberDateSelectAndOrdinalStylesFollowTheDefaultLocale) {
  const std::map<std::string, std::string> ordinals = {
      {"one", "#st"}, {"two", "#nd"}, {"few", "#rd"}, {"other", "#th"}};
  for (int n : {1, 2, 3, 4, 11, 22, 103}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Format("{0,selectordinal,one{#st}two{#nd}few{#rd}other{#th}}", Args({Int32(n)})),
              ExpectedPlural("en_US", n, UPLURAL_TYPE_ORDINAL, ordinals));
  }
  EXPECT_EQ(Format("{0,select,female{She}male{He}other{They}} left", Args({Text("female")})),
            "She left");
  EXPECT_EQ(Format("{0,select,female{She}male{He}other{They}} left", Args({Text("robot")})),
            "They left");

  const UDate day = GmtMillis(2026, 12, 31, 12, 0, 0) - kZoneOffsetMs;
  for (const char* locale : {"en_US", "de_DE", "fr_FR", "pl_PL"}) {
    SCOPED_TRACE(locale);
    SetLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> numbers(
        icu::NumberFormat::createInstance(icu::Locale(locale), status));
    ASSERT_TRUE(U_SUCCESS(status));
    icu::UnicodeString number;
    numbers->format(1234567.5, number);
    std::unique_ptr<icu::DateFormat> dates(
        icu::DateFormat::createDateInstance(icu::DateFormat::kFull, icu::Locale(locale)));
    ASSERT_NE(dates, nullptr);
    icu::UnicodeString date;
    dates->format(day, date);
    EXPECT_EQ(Format("{0,number} / {1,date,full}",
                     Args({Double(1234567.5), Packed(KQ_TTime(2026, 12, 31, 12, 0, 0))})),
              Utf8(number) + " / " + Utf8(date));
  }
}

// ---- Patterns, keys and the failure rules ----

TEST_F(MessageFormattingTest, PatternsAndKeys) {
  struct Case {
    const char* label;
    const char* pattern;
    KQ_TArray args;
    const char* expected;
  };
  const Case cases[] = {
      {"a key without translation is its own pattern", "{0} has {1} files",
       Args({Text("Ann"), Int32(3)}), "Ann has 3 files"},
      {"no arguments: untouched", "It''s {0} of {1}", Args({}), "It''s {0} of {1}"},
      {"no arguments: an unparseable pattern stays too", "{0", Args({}), "{0"},
      {"with arguments, quoting applies", "It''s '{0}' {0}", Args({Text("x")}), "It's {0} x"},
      {"more placeholders than arguments", "{0} {1} {2}", Args({Text("x")}), "x {1} {2}"},
      {"arguments without placeholders", "plain", Args({Int32(1), Int32(2)}), "plain"},
      {"placeholders in any order", "{1}{0}{1}", Args({Text("a"), Text("b")}), "bab"},
      {"one placeholder, an empty string", "{0}", Args({Text("")}), ""},
      {"unknown classes show zero in place", "{0}|{1}|{2}",
       Args({Packed(KQ_TDict()), Text("b"), Packed(HostWidget())}), "0|b|0"},
      {"an unclosed brace comes back unformatted", "{0} and {1", Args({Text("x"), Text("y")}),
       "{0} and {1"},
      {"an unknown argument type comes back unformatted", "{0,colour}", Args({Text("x")}),
       "{0,colour}"},
      {"a date placeholder given a string comes back unformatted", "on {0,date}",
       Args({Text("Monday")}), "on {0,date}"},
      {"a number placeholder given a string comes back unformatted", "{0,number,integer}",
       Args({Text("7")}), "{0,number,integer}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Format(c.pattern, c.args), c.expected);
  }
}

TEST_F(MessageFormattingTest, AThrowingElementShowsZeroBetweenGoodOnes) {
  const KQ_TAny misnamed = Packed(MisnamedInteger());
  EXPECT_THROW(ToFormattable(misnamed), KQ_EException);
  // Converted in place, an element that throws or has no conversion leaves the entry alone.
  icu::Formattable entry(int32_t{42});
  EXPECT_THROW(ConvertArgument(misnamed, entry), KQ_EException);
  EXPECT_EQ(entry.getLong(), 42);
  EXPECT_FALSE(ConvertArgument(Packed(KQ_TDict()), entry));
  EXPECT_EQ(entry.getLong(), 42);
  EXPECT_EQ(Format("{0} {1} {2}", Args({Text("a"), misnamed, Int32(7)})), "a 0 7");
  EXPECT_EQ(Format("{0} {1} {2}", Args({misnamed, misnamed, Double(0.5)})), "0 0 0.5");
}

TEST_F(MessageFormattingTest, AWarningFromIcuIsSuccess) {
  // A locale without data of its own: ICU formats with the root data and says so by a warning.
  SetLocale("zz");
  UErrorCode status = U_ZERO_ERROR;
  const std::string direct = IcuFormat("{0} files", {icu::Formattable(int32_t{3})}, &status);
  if (status != U_USING_DEFAULT_WARNING && status != U_USING_FALLBACK_WARNING) {
    GTEST_SKIP() << "this ICU data gives no warning for locale zz (status " << status << ")";
  }
  EXPECT_EQ(direct, "3 files");
  EXPECT_EQ(Format("{0} files", Args({Int32(3)})), "3 files");
}

TEST_F(MessageFormattingTest, TextsReachIcuCutAtTheirFirstNul) {
  const KQ_TString nulInPattern = FromUnits(u"{0} a\0b {1}"s);
  EXPECT_EQ(Units(Format(nulInPattern, Args({Text("x"), Text("y")}))), u"x a");
  // Without arguments the pattern is not formatted, so nothing is cut.
  EXPECT_EQ(Units(Format(nulInPattern, Args({}))), u"{0} a\0b {1}"s);
  const KQ_TString leadingNul = FromUnits(u"\0{0}"s);
  EXPECT_EQ(Format(leadingNul, Args({Text("x")})).Length(), 0);
  KQ_TAny nulInArgument = Packed(FromUnits(u"ab\0cd"s));
  EXPECT_EQ(Format("[{0}]", Args({nulInArgument})), "[ab]");
}

TEST_F(MessageFormattingTest, ConvertsTextsUnitForUnit) {
  struct Case {
    const char* label;
    std::u16string units;
    std::u16string toIcu;  // what ToUnicodeString gives
  };
  const Case cases[] = {
      {"empty", u"", u""},
      {"Latin-1", u"caf\u00E9", u"caf\u00E9"},
      {"wide", u"\u017C\u20AC\U0001F600", u"\u017C\u20AC\U0001F600"},
      {"lone surrogate", u"a\xD800z", u"a\xD800z"},
      {"NUL inside", u"ab\0cd"s, u"ab"},
      {"NUL first", u"\0ab"s, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const icu::UnicodeString icu = ToUnicodeString(FromUnits(c.units));
    EXPECT_EQ(std::u16string(icu.getBuffer(), static_cast<size_t>(icu.length())), c.toIcu);
    // Back from ICU every unit is kept, a NUL inside included.
    const icu::UnicodeString full(c.units.data(), static_cast<int32_t>(c.units.size()));
    EXPECT_EQ(Units(FromUnicodeString(full)), c.units);
    EXPECT_TRUE(FromUnicodeString(full) == FromUnits(c.units));
  }
  icu::UnicodeString bogus;
  bogus.setToBogus();
  EXPECT_EQ(FromUnicodeString(bogus).Length(), 0);
}

TEST_F(MessageFormattingTest, FormatsALoadedTranslation) {
  loctest::TempDir directory(
      {{"msgfmt_test.properties", "msgfmt.files={0} has {1} files\nmsgfmt.quoted=It''s {0}\n"}});
  // A copy of the service, so that the process-wide instance keeps its state for other tests.
  Loc loc(Loc::Instance());
  KQ_TDict properties;
  properties["dev.dat.locale"].SetObject(KQ_TString(directory.Path().c_str()));
  loc.SetContextProperties(properties);
  loc.AddDatabase(KQ_TString("msgfmt_test"));
  // A database that does not load is a fault of the loader, not a reason to skip.
  ASSERT_EQ(Utf8(loc.Translate(KQ_TString("msgfmt.files"))), "{0} has {1} files");
  auto format = [&loc](const char* key, const KQ_TArray& args) {
    return Utf8(loc.Translate(KQ_TString(key), args));
  };
  EXPECT_EQ(format("msgfmt.files", Args({Text("Ann"), Int32(3)})), "Ann has 3 files");
  EXPECT_EQ(format("msgfmt.files", Args({})), "{0} has {1} files");
  EXPECT_EQ(format("msgfmt.quoted", Args({})), "It''s {0}");
  EXPECT_EQ(format("msgfmt.quoted", Args({Text("mine")})), "It's mine");
  // The process-wide instance has no such translation: there the key is its own pattern.
  EXPECT_EQ(Format("msgfmt.files", Args({Text("Ann"), Int32(3)})), "msgfmt.files");
}

// ---- Allocation of the argument entries ----

// ICU's heap, made to fail on request. ICU 72 accepts memory functions after it has been used;
// these pass everything on to the C heap, so they can stay installed once the test is over.
std::atomic<bool> gFailIcuAllocations{false};
// When not negative, the number of ICU allocations that succeed before every later one fails.
std::atomic<int> gIcuAllocationsLeft{-1};

extern "C" void* IcuAllocate(const void*, size_t size) {
  if (gFailIcuAllocations) return nullptr;
  if (gIcuAllocationsLeft >= 0 && gIcuAllocationsLeft-- == 0) {
    gIcuAllocationsLeft = 0;
    return nullptr;
  }
  return std::malloc(size);
}
extern "C" void* IcuReallocate(const void*, void* block, size_t size) {
  return gFailIcuAllocations ? nullptr : std::realloc(block, size);
}
extern "C" void IcuFree(const void*, void* block) { std::free(block); }

TEST_F(MessageFormattingTest, EntriesThatCannotBeAllocatedRaiseBadAlloc) {
  UErrorCode status = U_ZERO_ERROR;
  u_setMemoryFunctions(nullptr, IcuAllocate, IcuReallocate, IcuFree, &status);
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  const KQ_TArray args = Args({Text("x"), Int32(1)});
  bool raised = false;
  gFailIcuAllocations = true;
  try {
    Format(KQ_TString("{0} {1}"), args);
  } catch (const std::bad_alloc&) {
    raised = true;
  }
  gFailIcuAllocations = false;
  EXPECT_TRUE(raised);
  EXPECT_EQ(Format("{0} {1}", args), "x 1");  // and nothing is left broken
}

// The entries of typed arguments, made each with its own constructor, equal the entries that
// ConvertTypedArgument sets, for every kind; when the second text's units cannot be allocated,
// bad_alloc comes out and the first text's entry is disposed (the sanitizers' leak check sees it).
TEST_F(MessageFormattingTest, TypedEntriesAreTheConvertedEntries) {
  using localization::FormatArgument;
  using Kind = FormatArgument::Kind;
  const KQ_TString wide(u"\u65E5\u672C", 2);
  const KQ_TTime time(2026, 3, 4, 5, 6, 7);
  const std::string utf8 = "caf\xC3\xA9";
  auto make = [](Kind kind, auto set) {
    FormatArgument argument;
    argument.kind = kind;
    set(argument);
    return argument;
  };
  const FormatArgument arguments[] = {
      make(Kind::kInt32, [](FormatArgument& a) { a.signedValue = -7; }),
      make(Kind::kInt64, [](FormatArgument& a) { a.signedValue = INT64_MIN; }),
      make(Kind::kUInt32, [](FormatArgument& a) { a.unsignedValue = UINT32_MAX; }),
      make(Kind::kUInt64, [](FormatArgument& a) { a.unsignedValue = UINT64_MAX; }),
      make(Kind::kUInt64, [](FormatArgument& a) { a.unsignedValue = 5; }),
      make(Kind::kDouble, [](FormatArgument& a) { a.doubleValue = 2.5; }),
      make(Kind::kUtf8,
           [](FormatArgument& a) {
             a.utf8 = "Ann";
             a.utf8Size = 3;
           }),
      make(Kind::kUtf8,
           [&utf8](FormatArgument& a) {
             a.utf8 = utf8.data();
             a.utf8Size = utf8.size();
           }),
      make(Kind::kString, [&wide](FormatArgument& a) { a.string = &wide; }),
      make(Kind::kTime, [&time](FormatArgument& a) { a.time = &time; }),
  };
  for (size_t i = 0; i < std::size(arguments); ++i) {
    SCOPED_TRACE(i);
    icu::Formattable converted;
    localization::detail::ConvertTypedArgument(arguments[i], converted);
    // One entry alone, made in place, and up to five from here on: allocated while more than
    // four remain, as a call of more than four arguments has them, and then in place.
    localization::detail::ArgumentEntries one(arguments + i, 1);
    EXPECT_TRUE(one.Get()[0] == converted);
    const size_t count = std::min<size_t>(5, std::size(arguments) - i);
    localization::detail::ArgumentEntries several(arguments + i, count);
    EXPECT_TRUE(several.Get()[0] == converted);
  }

  UErrorCode status = U_ZERO_ERROR;
  u_setMemoryFunctions(nullptr, IcuAllocate, IcuReallocate, IcuFree, &status);
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  const FormatArgument texts[] = {arguments[6], arguments[0], arguments[8]};
  bool raised = false;
  gIcuAllocationsLeft = 1;  // the first text's units fit ICU's string object
  try {
    localization::detail::ArgumentEntries entries(texts, std::size(texts));
  } catch (const std::bad_alloc&) {
    raised = true;
  }
  gIcuAllocationsLeft = -1;
  EXPECT_TRUE(raised);
}

// ---- The brace-nesting guard ----

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string NestedChoice(int levels) {
  return Repeat("{0,choice,0#", levels) + "x" + Repeat("}", levels);
}

std::string NestedSelect(int levels) {
  return Repeat("{0,select,other{", levels) + "x" + Repeat("}}", levels);
}

TEST_F(MessageFormattingTest, DeepNestingComesBackUnformattedWithoutReachingIcu) {
  const KQ_TArray choiceArgs = Args({Int32(0)});
  const KQ_TArray selectArgs = Args({Text("a"), Packed(KQ_TTime())});
  struct Case {
    const char* label;
    std::string pattern;
    const KQ_TArray& args;
  };
  const Case cases[] = {
      // ICU would recurse through all of these levels and overflow the stack.
      {"10,000 nested choices", NestedChoice(10000), choiceArgs},
      {"10,000 nested selects", NestedSelect(10000), selectArgs},
      {"10,000 bare braces", Repeat("{", 10000) + Repeat("}", 10000), choiceArgs},
      {"101 levels", NestedChoice(101), choiceArgs},
      {"101 levels, one of them a style's brace",
       NestedSelect(50).insert(size_t{50} * 16, "{1,date,{}}"), selectArgs},
      // A style's quotes do not quote the message text after the argument.
      {"nesting after a quote inside a style", "{1,date,'a'{''}}" + NestedSelect(60), selectArgs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Format(c.pattern.c_str(), c.args), c.pattern);
  }
  // The last two patterns are ones that ICU itself formats: only the guard keeps them unformatted.
  const std::vector<icu::Formattable> icuArgs = {icu::Formattable(icu::UnicodeString(u"a")),
                                                 icu::Formattable(0.0, icu::Formattable::kIsDate)};
  for (const Case* c : {&cases[4], &cases[5]}) {
    SCOPED_TRACE(c->label);
    UErrorCode status = U_ZERO_ERROR;
    const std::string direct = IcuFormat(c->pattern.c_str(), icuArgs, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    EXPECT_NE(direct, c->pattern);
  }
}

TEST_F(MessageFormattingTest, NestingUpToTheLimitIsFormatted) {
  EXPECT_EQ(Format(NestedChoice(kMaxBraceDepth).c_str(), Args({Int32(0)})), "x");
  EXPECT_EQ(Format(NestedSelect(kMaxBraceDepth / 2).c_str(), Args({Text("a")})), "x");
  // Many braces one after another do not nest.
  EXPECT_EQ(Format(Repeat("{0}", 150).c_str(), Args({Text("a")})), Repeat("a", 150));
  // Quoted braces do not nest.
  const std::string quoted = "'" + Repeat("{", 150) + "' {0}";
  EXPECT_EQ(Format(quoted.c_str(), Args({Int32(7)})), Repeat("{", 150) + " 7");
}

// FormatMessage says whether ICU formatted, which the text alone cannot tell when the result
// equals the pattern; and its text is Translate's for the same pattern and arguments.
TEST_F(MessageFormattingTest, ReportsWhetherIcuFormatted) {
  struct Case {
    const char* label;
    std::string pattern;
    KQ_TArray args;
    bool formatted;
  };
  const Case cases[] = {
      {"formatted into the pattern itself", "{0}", Args({Text("{0}")}), true},
      {"quoted braces", "'{'0'}'", Args({Text("x")}), true},
      {"plain text", "plain", Args({Int32(1)}), true},
      {"arguments", "{0} has {1} files", Args({Text("Ann"), Int32(3)}), true},
      {"no arguments", "{0}", Args({}), false},
      {"an unclosed brace", "{0} and {1", Args({Text("x"), Text("y")}), false},
      {"a number placeholder given a string", "{0,number,integer}", Args({Text("7")}), false},
      {"nesting deeper than the guard allows", NestedChoice(kMaxBraceDepth + 1), Args({Int32(0)}),
       false},
      {"nesting up to the guard", NestedChoice(kMaxBraceDepth), Args({Int32(0)}), true},
  };
  const icu::Locale locale("en_US");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const KQ_TString pattern(c.pattern.c_str());
    bool formatted = !c.formatted;
    const KQ_TString text = FormatMessage(pattern, c.args, locale, &formatted);
    EXPECT_EQ(formatted, c.formatted);
    EXPECT_EQ(Utf8(text), Utf8(Format(pattern, c.args)));
    if (!formatted) {
      EXPECT_EQ(Utf8(text), c.pattern);  // what ICU could not format comes back as it stands
    }
  }
}

// The nesting of a pattern as ICU's own parser sees it: argument and sub-message braces from its
// parts, the braces inside a style from the style's text. -1 when ICU rejects the pattern.
int32_t IcuNestingDepth(const icu::UnicodeString& pattern) {
  UErrorCode status = U_ZERO_ERROR;
  icu::MessagePattern parsed(pattern, nullptr, status);
  if (U_FAILURE(status)) return -1;
  int32_t depth = 0;
  int32_t deepest = 0;
  std::vector<bool> braced;  // per open message: whether a '{' opened it
  for (int32_t i = 0; i < parsed.countParts(); ++i) {
    const icu::MessagePattern::Part& part = parsed.getPart(i);
    switch (part.getType()) {
      case UMSGPAT_PART_TYPE_ARG_START:
        ++depth;
        break;
      case UMSGPAT_PART_TYPE_ARG_LIMIT:
        --depth;
        break;
      case UMSGPAT_PART_TYPE_MSG_START:
        braced.push_back(part.getLength() == 1);
        if (braced.back()) ++depth;
        break;
      case UMSGPAT_PART_TYPE_MSG_LIMIT:
        if (braced.back()) --depth;
        braced.pop_back();
        break;
      case UMSGPAT_PART_TYPE_ARG_STYLE: {
        // A style's apostrophes quote up to the next one; its other braces nest.
        int32_t nested = 0;
        bool quoted = false;
        for (int32_t j = part.getIndex(); j < part.getLimit(); ++j) {
          const char16_t c = pattern[j];
          if (c == u'\'') quoted = !quoted;
          if (quoted) continue;
          if (c == u'{') deepest = std::max(deepest, depth + ++nested);
          if (c == u'}') --nested;
        }
        break;
      }
      default:
        break;
    }
    deepest = std::max(deepest, depth);
  }
  return deepest;
}

TEST(BraceNestingDepthTest, AgreesWithIcusParser) {
  const char16_t* patterns[] = {
      u"",
      u"plain text } and | and #",
      u"{0}",
      u"{ 0 }{1}{name}",
      u"'{0}' {1}",
      u"'{'{0}",
      u"it''s {0}",
      u"''{0}''",
      u"'{0}'' still quoted {1}' {2}",
      u"unclosed quote '{ {0}",
      u"a lone ' apostrophe {0}",
      u"{0,number}",
      u"{0,number,integer}",
      u"{0,number,'{'#}",
      u"{0,date,{}}",
      u"{0,date,{{}}}",
      u"{0,date,'a'{''}}{1,select,other{{2}}}",
      u"{0,date,'}'}{1}",
      u"{0,select,a{A}other{{1,select,b{B}other{x}}}}",
      u"{0,SELECT,other{{1}}}",
      u"{0,\u200Eselect ,other{'{'{1}}}",
      u"{0,plural,one{# '#'{1}} other{'#{1}'}}",
      u"{0,select,other{'#{1}' x}}",
      u"{0,plural,offset:1 =0{none} one{{1}} other{# {2,number}}}",
      u"{0,selectordinal,one{#st}other{{1}th}}",
      u"{0,selectOrdinal,other{{1}}}",
      u"{0,choice,0#none|1#one {1}|1<many '|' {2,choice,0#a|1#{3}}}",
      u"{0,choice,0\u2264{1}|1<'|{2}'}",
      u"{0,choice,0#a} } tail",
      u"{0,spellout}{1,ordinal}{2,duration}",
  };
  for (const char16_t* text : patterns) {
    const icu::UnicodeString pattern(text);
    SCOPED_TRACE(Utf8(pattern));
    const int32_t reference = IcuNestingDepth(pattern);
    ASSERT_GE(reference, 0) << "ICU rejects the pattern";
    EXPECT_EQ(BraceNestingDepth(pattern, 1000), reference);
  }
}

// Random patterns built from the grammar and then mutated by a character or two: wherever ICU's
// parser accepts one, both must count the same depth.
icu::UnicodeString RandomPattern(std::mt19937& random, int level) {
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  static const char16_t* const kText[] = {u"a", u" ", u"'",   u"''",  u"'{'", u"'}'",
                                          u"#", u"|", u"'#'", u"'|'", u"}",   u"'{x''y}'"};
  static const char16_t* const kStyles[] = {u"integer", u"#,##0.0", u"'{'",   u"'a'{''}",
                                            u"{}",      u"'}'",     u"{'}'}", u"yyyy"};
  icu::UnicodeString out;
  const int pieces = pick(4);
  for (int i = 0; i < pieces; ++i) {
    const int kind = level > 3 ? 0 : pick(6);
    auto sub = [&] { return RandomPattern(random, level + 1); };
    switch (kind) {
      case 0:
        out += kText[pick(12)];
        break;
      case 1:
        out += pick(2) ? u"{0}" : u"{ 1 }";
        break;
      case 2:
        out += u"{0,";
        out += pick(2) ? u"number" : u"date";
        out += u",";
        out += kStyles[pick(8)];
        out += u"}";
        break;
      case 3:
        out += pick(2) ? u"{0,select,a{" : u"{0,SELECT, a {";
        out += sub();
        out += u"}other{";
        out += sub();
        out += u"}}";
        break;
      case 4:
        out += pick(2) ? u"{0,plural,offset:1 =1{" : u"{0,selectordinal,one{";
        out += sub();
        out += u"}other{";
        out += sub();
        out += u"}}";
        break;
      default:
        out += u"{0,choice,0#";
        out += sub();
        out += pick(2) ? u"|1<" : u"|1\u2264";
        out += sub();
        out += u"}";
        break;
    }
  }
  return out;
}

TEST(BraceNestingDepthTest, AgreesWithIcusParserOnRandomPatterns) {
  static const char16_t kMutations[] = u"{}'#|,";
  std::mt19937 random(20261231);
  int compared = 0;
  for (int round = 0; round < 4000; ++round) {
    icu::UnicodeString pattern = RandomPattern(random, 0);
    for (unsigned mutations = random() % 3; mutations > 0 && pattern.length() > 0; --mutations) {
      const int32_t at = static_cast<int32_t>(random() % static_cast<unsigned>(pattern.length()));
      if (random() % 2) {
        pattern.insert(at, kMutations[random() % 6]);
      } else {
        pattern.remove(at, 1);
      }
    }
    const int32_t reference = IcuNestingDepth(pattern);
    if (reference < 0) continue;
    ++compared;
    EXPECT_EQ(BraceNestingDepth(pattern, 1000), reference) << Utf8(pattern);
  }
  EXPECT_GT(compared, 0) << "the generator made no pattern that ICU accepts";
}

TEST(BraceNestingDepthTest, StopsJustPastTheLimit) {
  const icu::UnicodeString deep = icu::UnicodeString::fromUTF8(NestedChoice(10000));
  EXPECT_EQ(BraceNestingDepth(deep, 100), 101);
  EXPECT_EQ(BraceNestingDepth(icu::UnicodeString::fromUTF8(NestedChoice(100)), 100), 100);
  EXPECT_EQ(BraceNestingDepth(icu::UnicodeString::fromUTF8(NestedSelect(3)), 100), 6);
  icu::UnicodeString bogus;
  bogus.setToBogus();
  EXPECT_EQ(BraceNestingDepth(bogus, 100), 0);
}

}  // namespace
