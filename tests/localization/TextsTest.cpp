// Texts, the texts of one locale as a value: its lookups against the service's own in that
// locale, its snapshots and their lifetime, its kept formats against a format made for the call,
// its time zone, the script candidates, the choice of a locale from a user's list, bad input, and
// many threads with mixed locales while databases are added.
#include <gtest/gtest.h>
#include <localization/Arguments.h>
#include <localization/Loc.h>
#include <unicode/calendar.h>
#include <unicode/msgfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace {

using localization::PreparedKey;
using localization::Texts;
using loctest::Capture;
using loctest::FreshLoc;
using loctest::LocaleScope;
using loctest::Properties;
using loctest::TempDir;
using loctest::Text;

const char* const kSampleLocales[] = {"en_US", "fr_FR", "fr_CA", "de_DE",
                                      "ja_JP", "pl_PL", "pt_BR", "it_IT"};

// Gives a fresh service whose databases are read from dir, through the property dev.dat.locale.
// The tests look up keys of "applications" without adding that database, so only the others need
// AddDatabase.
Loc LocOf(const std::string& dir, int debug = -1) {
  Loc loc = FreshLoc();
  loc.SetContextProperties(Properties({{"dev.dat.locale", dir}}, debug));
  return loc;
}

// Every key of the sample databases, read from the service's own table in `locale`.
std::vector<std::string> KeysOf(const Loc& loc, const char* locale) {
  // GetTexts takes no locale and goes by the default one, so the scope must be open before the
  // table is fetched.
  LocaleScope scope(locale);
  std::vector<std::string> keys;
  // Held in a variable rather than chained into the loop head, where a temporary table would be
  // gone before the first round if AllEntries refers into it.
  const KQ_TDict texts = loc.GetTexts();
  for (const auto& entry : texts.AllEntries()) keys.push_back(Text(entry.first));
  return keys;
}

// Each locale gets its own service, so "demo" is not yet added when the first snapshot of a round
// is taken. That snapshot and a second one, taken after AddDatabase, are then compared with the
// service's own answers.
TEST(TextsTest, LookupsGiveWhatTheServiceGivesInThatLocale) {
  for (const char* locale : kSampleLocales) {
    SCOPED_TRACE(locale);
    Loc loc = LocOf(LOC_EXAMPLES);
    // The lambda ends the en_US scope before the scope of the tested locale opens, so the two
    // never overlap and the snapshot is made under the wrong default on purpose.
    const Texts texts = [&] {
      LocaleScope scope("en_US");  // TextsFor must not depend on the default locale
      return loc.TextsFor(locale);
    }();
    // loc.Translate is given no locale and follows the default one, so this scope must cover both
    // the adding of the database and every comparison below.
    LocaleScope scope(locale);
    Capture([&] { loc.AddDatabase("demo"); });
    const std::vector<std::string> keys = KeysOf(loc, locale);
    // With no keys the loop below would check nothing and the test would pass, so an empty list
    // ends it here.
    ASSERT_FALSE(keys.empty());
    // Taken before AddDatabase, the snapshot holds "applications" alone; taken after, "demo" too.
    const Texts after = loc.TextsFor(locale);
    EXPECT_EQ(Text(after.Locale()), locale);
    for (const std::string& key : keys) {
      SCOPED_TRACE(key);
      const KQ_TString expected = loc.Translate(KQ_TString(key));
      EXPECT_EQ(after.Translate(KQ_TString(key)), expected);
      EXPECT_EQ(after.Translate(PreparedKey(key)), expected);
      const localization::TextView byString = after.Find(key);
      // The view is read in the lines that follow, so a missing text ends the test instead of
      // being read.
      ASSERT_TRUE(byString);
      EXPECT_TRUE(byString == expected);
      // Three ways in, one stored text: the same bytes, not copies.
      EXPECT_EQ(after.Find(KQ_TString(key)).StorageBytes(), byString.StorageBytes());
      EXPECT_EQ(after.Find(PreparedKey(key)).StorageBytes(), byString.StorageBytes());
      EXPECT_EQ(byString.ToUtf8(), Text(expected));
    }
    // A missing key gives a view that tests false, while Translate gives the key itself back. The
    // second key has bytes beyond ASCII, C3 A9 being é in UTF-8, and must also count as plainly
    // missing.
    EXPECT_FALSE(after.Find("no.such.key"));
    EXPECT_FALSE(after.Find(std::string_view("caf\xC3\xA9")));
    EXPECT_EQ(Text(after.Translate(KQ_TString("no.such.key"))), "no.such.key");
    EXPECT_EQ(Text(texts.Locale()), locale);
    EXPECT_FALSE(texts.Find("file.count")) << "a snapshot keeps what it held";
  }
}

TEST(TextsTest, SnapshotsAreSharedUntilADatabaseIsAddedAndOutliveTheService) {
  TempDir dir({{"applications.properties", "a=base\n"},
               {"applications_fr.properties", "a=fr\n"},
               {"db.properties", "b=base db\n"},
               {"db_fr.properties", "b=fr db\na=db's a\n"}});
  // Declared outside the block so that it outlives the service made inside it. It starts without
  // texts and is assigned at the end of the block.
  Texts kept;
  {
    Loc loc = LocOf(dir.Path());
    const Texts first = loc.TextsFor("fr_FR");
    const Texts again = loc.TextsFor("fr-FR");  // a language tag names the same locale
    // Equal addresses, not just equal texts, show that the name and the tag lead to one shared
    // snapshot.
    EXPECT_EQ(first.Find("a").StorageBytes(), again.Find("a").StorageBytes());
    EXPECT_EQ(Text(first.Translate(KQ_TString("a"))), "fr");
    EXPECT_FALSE(first.Find("b"));
    loc.AddDatabase("db");
    const Texts later = loc.TextsFor("fr_FR");
    // The key b stands in both db.properties and db_fr.properties; the text of the more specific
    // file wins.
    EXPECT_EQ(Text(later.Translate(KQ_TString("b"))), "fr db");
    EXPECT_EQ(Text(later.Translate(KQ_TString("a"))), "db's a") << "later databases win";
    EXPECT_EQ(Text(first.Translate(KQ_TString("a"))), "fr") << "the old snapshot is unchanged";
    // Settings that change make every snapshot anew.
    TempDir other({{"applications.properties", "a=other\n"}});
    // The new directory has no French file and no "db", so fr_FR falls back to the base text
    // "other". The snapshot in later was taken from the old directory and must not follow this
    // change.
    loc.SetContextProperties(Properties({{"dev.dat.locale", other.Path()}}));
    EXPECT_EQ(Text(loc.TextsFor("fr_FR").Translate(KQ_TString("a"))), "other");
    // When the block ends, the service, the other snapshots and the second directory are gone, and
    // this copy is the only Texts left.
    kept = later;
  }
  EXPECT_EQ(Text(kept.Translate(KQ_TString("b"))), "fr db") << "the Texts keeps its texts alive";
  // A default-made Texts holds nothing, so each key comes back as its own text. With arguments
  // that text also serves as the pattern: "{0} of {1}" with 1 and 2 gives "1 of 2".
  const Texts empty;
  EXPECT_EQ(Text(empty.Translate(KQ_TString("a"))), "a");
  EXPECT_EQ(Text(localization::Translate(empty, "{0} of {1}", 1, 2)), "1 of 2");
}

// A formatted text three ways: the typed arguments and a KQ_TArray on a Texts, and ICU's own
// format made for the call; each twice, so that a kept format is used again.
TEST(TextsTest, KeptFormatsGiveWhatAFormatMadeForTheCallGives) {
  // Only "files" has a German text; the other keys fall back to the base file in each locale. In
  // "quotes", '{' and '}' are literal braces and '' is one apostrophe, so the argument x gives {x}
  // it's. "broken" lacks its closing brace and cannot be parsed as a pattern.
  TempDir dir({{"applications.properties", ""},
               {"f.properties",
                "files={0} has {1} files\n"
                "plural={0,plural,one{# file} other{# files}}\n"
                "number={0,number} and {1}\n"
                "quotes='{'{0}'}' it''s\n"
                "broken={0\n"
                "mixed={0} {1} {2} {3} {4} {5}\n"},
               {"f_de.properties", "files={0} hat {1} Dateien\n"}});
  Loc loc = LocOf(dir.Path());
  const KQ_TTime time(2026, 3, 4, 5, 6, 7);
  // typed and array must carry the same arguments in the same order, since both are checked
  // against one expected text.
  struct Case {
    const char* key;
    std::function<KQ_TString(const Texts&, const KQ_TString&)> typed;
    KQ_TArray array;
  };
  // The values sit where conversions differ: 1 takes the plural branch "one" and 21.5 the branch
  // "other" in English, 1234567 needs grouping, and UINT32_MAX and UINT64_MAX lie above the signed
  // range of their width. The key "no.such {0}" is in no database, so it is its own pattern and 7
  // gives "no.such 7".
  const std::vector<Case> cases = {
      {"files", [](auto& t, auto& k) { return localization::Translate(t, k, "Ada", 1234567); },
       localization::Arguments("Ada", 1234567)},
      {"plural", [](auto& t, auto& k) { return localization::Translate(t, k, 1); },
       localization::Arguments(1)},
      {"plural", [](auto& t, auto& k) { return localization::Translate(t, k, 21.5); },
       localization::Arguments(21.5)},
      {"number",
       [](auto& t, auto& k) {
         return localization::Translate(t, k, UINT32_MAX, std::string("caf\xC3\xA9"));
       },
       localization::Arguments(UINT32_MAX, std::string("caf\xC3\xA9"))},
      {"number", [](auto& t, auto& k) { return localization::Translate(t, k, UINT64_MAX, -1LL); },
       localization::Arguments(UINT64_MAX, -1LL)},
      {"quotes", [](auto& t, auto& k) { return localization::Translate(t, k, "x"); },
       localization::Arguments("x")},
      {"broken", [](auto& t, auto& k) { return localization::Translate(t, k, 1); },
       localization::Arguments(1)},
      {"mixed",
       [&time](auto& t, auto& k) {
         return localization::Translate(t, k, KQ_TString("a"), std::string_view("b"), 3, 4.5f,
                                        int64_t{6}, time);
       },
       localization::Arguments(KQ_TString("a"), std::string_view("b"), 3, 4.5f, int64_t{6}, time)},
      {"mixed",
       [&time](auto& t, auto& k) {
         // Same key as the case before, but with other types in each place and four arguments for
         // six places. A format kept from the earlier case must not depend on the types or the
         // number of arguments it was first used with.
         return localization::Translate(t, k, std::string_view("b"), time, 4.5f, KQ_TString("a"));
       },
       localization::Arguments(std::string_view("b"), time, 4.5f, KQ_TString("a"))},
      {"no.such {0}", [](auto& t, auto& k) { return localization::Translate(t, k, 7); },
       localization::Arguments(7)},
  };
  // ar_EG has no file here, so it formats the base patterns by Arabic rules.
  for (const char* locale : {"en_US", "de_DE", "ar_EG"}) {
    LocaleScope scope(locale);
    // One service serves all the locales, so the database is added inside each scope, where
    // loc.Translate reads by the default locale, and before the snapshot is taken, which would
    // otherwise lack "f".
    Capture([&] { loc.AddDatabase("f"); });
    const Texts texts = loc.TextsFor(locale);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + c.key);
      const KQ_TString key(c.key);
      const KQ_TString expected = loc.Translate(key, c.array);  // a format made for the call
      for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Text(c.typed(texts, key)), Text(expected));
        EXPECT_EQ(Text(texts.Translate(key, c.array)), Text(expected));
        EXPECT_EQ(Text(texts.Translate(PreparedKey(key), c.array)), Text(expected));
      }
    }
  }
  // No scope is open here, so the German grouping, 1234567 as 1.234.567, has to come from the
  // locale of the Texts and not from the default one.
  const Texts de = loc.TextsFor("de_DE");
  EXPECT_EQ(Text(localization::Translate(de, "files", "Ada", 1234567)),
            "Ada hat 1.234.567 Dateien");
  EXPECT_EQ(Text(localization::Translate(de, "broken", 1)), "{0") << "unformatted, as before";
  // Without arguments the text is not treated as a pattern, so its quotes and braces stay as they
  // are stored.
  EXPECT_EQ(Text(localization::Translate(de, "quotes")), "'{'{0}'}' it''s") << "no arguments";
}

TEST(TextsTest, ATimeZonePerView) {
  TempDir dir({{"applications.properties", "t={0,time,HH:mm} {0,date,yyyy-MM-dd}\n"}});
  Loc loc = LocOf(dir.Path());
  const Texts texts = loc.TextsFor("en_US");
  const KQ_TTime time(2026, 7, 1, 12, 30, 0);
  const KQ_TString key("t");
  // The expectation from ICU directly: the time's fields read as the type library reads them,
  // shown in each zone.
  auto expected = [&](const char* zone) {
    // For a null zone this text is the expectation, so that case compares the typed arguments with
    // the array. For a named zone the text comes from ICU alone.
    const KQ_TString plain = texts.Translate(key, localization::Arguments(time));
    UErrorCode status = U_ZERO_ERROR;
    // The fields of a KQ_TTime carry no zone of their own. Where the type library's setting is 1
    // they are read as GMT, otherwise in the default zone of the machine, and the expectation has
    // to follow the same choice.
    std::unique_ptr<icu::TimeZone> fields(KQ_TTime::TimeZone() == 1
                                              ? icu::TimeZone::createTimeZone("GMT")
                                              : icu::TimeZone::createDefault());
    // createInstance takes ownership of the zone, hence release.
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(fields.release(), status));
    // A new calendar stands at the current moment; without clearing, its seconds' fraction would
    // stay in the result.
    calendar->clear();
    // ICU counts months from 0, so 6 is July, the month written as 7 in the KQ_TTime above. Read
    // as GMT, 12:30 shows as 14:30 in Paris, 21:30 in Tokyo and 05:30 in Los Angeles, all on the
    // same day.
    calendar->set(2026, 6, 1, 12, 30, 0);
    const UDate at = calendar->getTime(status);
    icu::SimpleDateFormat format(icu::UnicodeString("HH:mm yyyy-MM-dd"), icu::Locale("en_US"),
                                 status);
    // The format takes ownership of the zone, so it is not deleted here.
    if (zone != nullptr) format.adoptTimeZone(icu::TimeZone::createTimeZone(zone));
    icu::UnicodeString shown;
    format.format(at, shown);
    EXPECT_TRUE(U_SUCCESS(status));
    std::string utf8;
    shown.toUTF8String(utf8);
    return zone == nullptr ? Text(plain) : utf8;
  };
  for (const char* zone : {"Europe/Paris", "Asia/Tokyo", "America/Los_Angeles"}) {
    SCOPED_TRACE(zone);
    // WithTimeZone gives another Texts and leaves the one it is called on without a zone, which is
    // checked after the loop.
    const Texts zoned = texts.WithTimeZone(zone);
    EXPECT_EQ(Text(zoned.TimeZone()), zone);
    EXPECT_EQ(Text(localization::Translate(zoned, key, time)), expected(zone));
  }
  EXPECT_EQ(Text(localization::Translate(texts, key, time)), expected(nullptr));
  EXPECT_TRUE(texts.TimeZone().IsEmpty());
  // An unknown zone shows GMT and says so once.
  const loctest::Output output = Capture([&] {
    EXPECT_EQ(Text(localization::Translate(texts.WithTimeZone("Mars/Olympus"), key, time)),
              expected("GMT"));
    // Only the output matters here. The name differs from the first by its line break, yet the
    // expected output is still the single line about the first name, so the order of these two
    // calls counts.
    texts.WithTimeZone("Mars/Olympus\n");
  });
  EXPECT_EQ(output.err,
            "Loc CPP - Unknown time zone \"Mars/Olympus\": dates and times show in GMT\n");
}

// Each key from a to d is also set in a more specific file, so the text found names the file that
// won. For sr_Latn_RS the key c stands in both sr_RS and sr_Latn and gives sr_Latn: the script
// outranks the country. zh_TW gives the zh text, not the zh_Hant one, so no script is derived from
// the country.
TEST(TextsTest, ALocaleWithAScriptReadsTheFileOfItsLanguageAndScript) {
  TempDir dir({{"applications.properties", "a=base\nb=base\nc=base\nd=base\n"},
               {"applications_sr.properties", "a=sr\nb=sr\nc=sr\nd=sr\n"},
               {"applications_sr_RS.properties", "b=sr_RS\nc=sr_RS\nd=sr_RS\n"},
               {"applications_sr_Latn.properties", "c=sr_Latn\nd=sr_Latn\n"},
               {"applications_sr_Latn_RS.properties", "d=sr_Latn_RS\n"},
               {"applications_zh.properties", "a=zh\n"},
               {"applications_zh_Hant.properties", "a=zh_Hant\n"}});
  struct Case {
    const char* locale;
    std::vector<std::string> texts;  // of a, b, c, d
  };
  const Case cases[] = {
      {"sr_Latn_RS", {"sr", "sr_RS", "sr_Latn", "sr_Latn_RS"}},
      {"sr_Latn", {"sr", "sr", "sr_Latn", "sr_Latn"}},
      {"sr_RS", {"sr", "sr_RS", "sr_RS", "sr_RS"}},
      {"sr_Cyrl_RS", {"sr", "sr_RS", "sr_RS", "sr_RS"}},
      {"zh_Hant_HK", {"zh_Hant", "base", "base", "base"}},
      {"zh_TW", {"zh", "base", "base", "base"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    Loc loc = LocOf(dir.Path());
    // Taken before AddDatabase, so the snapshot has to find the script files by itself; the
    // service's own table is then filled from the same names under the locale's scope.
    const Texts texts = loc.TextsFor(c.locale);
    LocaleScope scope(c.locale);
    Capture([&] { loc.AddDatabase("applications"); });
    for (size_t i = 0; i < c.texts.size(); ++i) {
      // Turns the index into a key: 0 gives "a" and 3 gives "d", in the order of the texts in the
      // case.
      const KQ_TString key(std::string(1, static_cast<char>('a' + i)));
      EXPECT_EQ(Text(texts.Translate(key)), c.texts[i]) << Text(key);
      EXPECT_EQ(Text(loc.Translate(key)), c.texts[i]) << "AddDatabase reads the same files";
    }
  }
}

TEST(TextsTest, TheBestLocaleOfAUsersList) {
  TempDir dir({{"applications.properties", "a=base\n"},
               {"applications_fr.properties", "a=fr\n"},
               {"applications_de_CH.properties", "a=de_CH\n"},
               {"applications_pt_BR.properties", "a=pt_BR\n"},
               {"applications_sr_Latn.properties", "a=sr_Latn\n"},
               {"db_ja.properties", "a=ja\n"},
               {"other_ko.properties", "a=ko\n"}});
  Loc loc = LocOf(dir.Path());
  loc.AddDatabase("db");
  struct Case {
    const char* list;
    const char* best;
  };
  // The answer can keep the user's country where only the language has a file, as fr-CH gives
  // fr_CH, or take on a country when the only file has one, as de gives de_CH. Weights outrank
  // position: fr at 0.9 beats en at 0.8 though it comes second. English counts as available
  // although no file is named for it, so en-GB wins over fr.
  const Case cases[] = {
      {"fr-CH, fr;q=0.9, en;q=0.8", "fr_CH"},
      {"fr", "fr"},
      {"en;q=0.8, fr;q=0.9", "fr"},
      {"de-CH", "de_CH"},
      {"de", "de_CH"},
      {"pt-PT, pt", "pt_PT"},
      {"pt_BR", "pt_BR"},
      {"ja-JP", "ja_JP"},            // a database added later counts
      {"ko", "en_US"},               // only a database never added has it
      {"sr-Latn-RS", "sr_Latn_RS"},  // the script decides
      {"sr-Cyrl", "sr_Latn"},        // ICU holds the Latin texts readable to a Serbian reader
      {"*", "en_US"},
      {"", "en_US"},
      {"es, fr;q=0", "en_US"},  // a weight of 0 refuses
      {"en-GB, fr", "en_GB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(Text(loc.BestLocale(c.list)), c.best);
  }
  // The chosen name fr_CH has no file of its own; passed on to TextsFor it still reaches the
  // French text through its language.
  EXPECT_EQ(Text(loc.TextsFor(loc.BestLocale("fr-CH, fr;q=0.9")).Translate(KQ_TString("a"))), "fr");
}

TEST(TextsTest, BadNamesAndListsGiveTheBaseTextsOrWhatParsesAndSaySoOnce) {
  TempDir dir({{"applications.properties", "a=base\n"}, {"applications_fr.properties", "a=fr\n"}});
  Loc loc = LocOf(dir.Path());
  const std::string huge(1 << 20, 'x');
  std::string thousands;
  // The last entry, fr, has the full weight of 1 and would win if the whole list were read. The
  // expected en_US shows that reading stops before it, as de has no file here.
  for (int i = 0; i < 5000; ++i) thousands += "de;q=0.5, ";
  thousands += "fr";
  struct Case {
    std::string list;
    const char* best;
  };
  // The first entry must stay first, because the message expected below quotes it. The last one is
  // built with its length of 5, so the zero byte stays inside; without the length the string would
  // end at "fr" and be a valid list.
  const std::vector<Case> lists = {
      {"fr;q=2, de", "en_US"},  // a weight above 1: dropped
      {"fr;q=abc", "en_US"},
      {"12345, fr;q=0.5", "fr"},  // what parses is used
      {"fr;;q=0.5", "en_US"},
      {"fr\n, de", "en_US"},
      {"../../etc/passwd, fr;q=0.1", "fr"},
      {huge, "en_US"},
      {thousands, "en_US"},  // only the first entries are read
      {std::string("fr\0de", 5), "en_US"},
  };
  const loctest::Output listed = Capture([&] {
    for (const Case& c : lists) {
      SCOPED_TRACE(c.list.substr(0, 40));
      EXPECT_EQ(Text(loc.BestLocale(c.list)), c.best);
    }
  });
  // The whole output is compared, so the later malformed lists must add no line of their own.
  EXPECT_EQ(listed.err,
            "Loc CPP - Malformed parts of the locale list \"fr;q=2, de\" are left out\n");

  const std::vector<std::string> names = {"fr_FR/../x", "fr FR",           "",   "x_YYYY_Z",
                                          "f",          "toolonglanguage", huge, "fr\n"};
  // Again one message for the whole run, quoting the first name in the list. The empty name is
  // among them for its base text, though it is not malformed.
  const loctest::Output named = Capture([&] {
    for (const std::string& name : names) {
      SCOPED_TRACE(name.substr(0, 40));
      const Texts texts = loc.TextsFor(name);
      EXPECT_EQ(Text(texts.Translate(KQ_TString("a"))), "base");
    }
  });
  EXPECT_EQ(named.err,
            "Loc CPP - Malformed locale name \"fr_FR/../x\": the base texts are given\n");
  // A malformed name is replaced by en_US, while the empty name below is kept as it is.
  EXPECT_EQ(Text(loc.TextsFor("fr_FR/../x").Locale()), "en_US");
  EXPECT_EQ(Text(loc.TextsFor("").Locale()), "") << "the root locale is a name";
  EXPECT_EQ(Text(loc.TextsFor("xx_YY").Translate(KQ_TString("a"))), "base") << "unknown";
}

// The request of a server: a locale of several, lookups and formatted texts, on many threads,
// while another thread adds databases; every answer is checked against the locale's own.
TEST(TextsTest, ManyThreadsWithMixedLocalesWhileDatabasesAreAdded) {
  Loc loc = LocOf(LOC_EXAMPLES);
  // The order matters: the expected answers are stored by the same index, and the requests pick a
  // locale modulo 5, the length of this list.
  const char* const locales[] = {"en_US", "fr_FR", "de_DE", "ja_JP", "pl_PL"};
  // The expected answers, from the service's own table in each locale.
  struct Expected {
    std::vector<std::pair<std::string, std::string>> texts;
    std::string formatted;
  };
  std::vector<Expected> expected;
  {
    // A second service gives the expected answers, so that the tested one still lacks "demo" when
    // its threads start. This is finished before any thread runs because it switches the default
    // locale.
    Loc reference = LocOf(LOC_EXAMPLES);
    for (const char* locale : locales) {
      LocaleScope scope(locale);
      Capture([&] { reference.AddDatabase("demo"); });
      Expected e;
      for (const std::string& key : KeysOf(reference, locale)) {
        e.texts.emplace_back(key, Text(reference.Translate(KQ_TString(key))));
      }
      e.formatted = Text(reference.Translate("file.count", localization::Arguments(3)));
      expected.push_back(std::move(e));
    }
  }
  // The threads only count, and the counts are checked once after all have ended.
  std::atomic<int> wrong{0};
  std::atomic<int> answered{0};
  std::atomic<bool> loaded{false};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    // "demo" is added before the flag is set, so a reader that sees the flag gets snapshots with
    // the expected keys. The further additions run alongside the requests; they must bring no text
    // for a key checked here, or the expected answers would no longer hold.
    loc.AddDatabase("demo");
    loaded = true;
    for (int i = 0; i < 20; ++i) loc.AddDatabase(KQ_TString(("extra" + std::to_string(i)).c_str()));
  });
  for (int t = 0; t < 15; ++t) {
    // t is copied because the loop changes it while the thread runs. The rest is held by
    // reference, which works because the threads are joined before those variables end.
    threads.emplace_back([&, t] {
      while (!loaded) std::this_thread::yield();
      for (int request = 0; request < 200; ++request) {
        // Shifts the locale with each request and each thread: thread 3 at request 4 takes 7 % 5 =
        // 2, de_DE. At the same request number the 15 threads are spread over all five locales,
        // three to each.
        const size_t which = static_cast<size_t>(t + request) % 5;
        // Fetched anew for each request, so that fetching itself, and not just lookup, runs
        // against the adding of databases.
        const Texts texts = loc.TextsFor(locales[which]);
        for (const auto& [key, text] : expected[which].texts) {
          if (Text(texts.Translate(PreparedKey(key))) != text) ++wrong;
        }
        if (Text(localization::Translate(texts, "file.count", 3)) != expected[which].formatted) {
          ++wrong;
        }
        ++answered;
      }
    });
  }
  // Joining comes before the counters are read, and before the thread objects are destroyed, which
  // would end the program if one were still joinable.
  for (std::thread& thread : threads) thread.join();
  // Guards against a run that checked too little: 15 threads with 200 requests each must give 3000
  // answers.
  EXPECT_EQ(answered.load(), 15 * 200);
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
