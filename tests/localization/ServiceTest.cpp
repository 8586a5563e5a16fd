// The service object: default properties, settings, diagnostics settings and copies.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <kqtypes/KQ_TFile.h>
#include <localization/Loc.h>

#include <string>
#include <thread>
#include <vector>

#include "PropertiesParser.h"
#include "TestSupport.h"
#include "TextMap.h"

namespace {

using loctest::Capture;
using loctest::FreshLoc;
using loctest::LocaleScope;
using loctest::Properties;
using loctest::TempDir;
using loctest::Text;

const std::string kUnable =
    "Unable to locate localization properties file: \"dev.dat.locale\" or \"kq.client.root\" "
    "needs to be set.\n";

// Instance() called here, from a second thread and through the shared library's own symbol
// gives one object, and it is the object whose texts Translate gives back. A second copy of the
// service (its members linked into this program too) would give a different address by dlsym.
TEST(ServiceTest, InstanceIsOneObject) {
  LocaleScope locale("en_US");
  TempDir dir({{"db.properties", "one.object=from the instance\n"}});
  Loc* const here = &Loc::Instance();

  Loc* fromThread = nullptr;
  std::thread([&fromThread] { fromThread = &Loc::Instance(); }).join();
  EXPECT_EQ(fromThread, here);

  // The copy this program was linked with: RTLD_NOLOAD gives it without loading another.
  void* library = dlopen(LOC_SHARED_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << "the shared library is not loaded: " << dlerror();
  auto instance = reinterpret_cast<Loc& (*)()>(dlsym(library, "_ZN3Loc8InstanceEv"));
  ASSERT_NE(instance, nullptr) << dlerror();
  Loc* const fromLibrary = &instance();
  EXPECT_EQ(fromLibrary, here);

  // Loaded through the second thread's pointer, read through the others.
  const Loc saved(*here);
  fromThread->SetContextProperties(Properties({{"dev.dat.locale", dir.Path()}}));
  Capture([&] { fromThread->AddDatabase("db"); });
  EXPECT_EQ(Text(Loc::Instance().Translate("one.object")), "from the instance");
  EXPECT_EQ(Text(fromLibrary->Translate("one.object")), "from the instance");
  *here = saved;  // the instance as the other tests expect it
  EXPECT_EQ(Text(Loc::Instance().Translate("one.object")), "one.object");
  dlclose(library);  // drops the reference RTLD_NOLOAD took; the link keeps the library loaded
}

TEST(ServiceTest, DefaultsShowInTheDiagnostics) {
  LocaleScope locale("en_US");
  Loc loc = FreshLoc();
  // Both directories empty, so nothing exists; level 0 and the default prefix.
  auto output = Capture([&] { loc.AddDatabase("db"); });
  EXPECT_EQ(output.err, "Loc CPP - " + kUnable + "Loc CPP - " + kUnable);
  EXPECT_EQ(output.out, "");
}

TEST(ServiceTest, SettingsMergeKeyByKey) {
  LocaleScope locale("en_US");
  TempDir dir;
  Loc loc = FreshLoc();
  KQ_TDict level;
  level["loc.debug"].SetInt32(6);
  loc.SetContextProperties(level);  // the prefix and the directories keep their defaults
  loc.SetContextProperties(KQ_TDict());
  auto output = Capture([&] { loc.AddDatabase("db"); });
  EXPECT_EQ(output.err, "Loc CPP - " + kUnable + "Loc CPP - " + kUnable);

  loc.SetContextProperties(Properties({{"dev.dat.locale", dir.Path()}}));
  output = Capture([&] { loc.AddDatabase("db"); });
  EXPECT_EQ(output.err,
            "Loc CPP - No properties file for database \"applications\" and locale \"en_US\"\n"
            "Loc CPP - No properties file for database \"db\" and locale \"en_US\"\n");

  loc.SetContextProperties(Properties({{"loc.log.prefix", ""}}));
  output = Capture([&] { loc.AddDatabase("db"); });
  EXPECT_EQ(output.err,
            "No properties file for database \"applications\" and locale \"en_US\"\n"
            "No properties file for database \"db\" and locale \"en_US\"\n");

  loc.SetContextProperties(Properties({{"loc.log.prefix", "app: "}}));
  output = Capture([&] { loc.AddDatabase("db"); });
  EXPECT_EQ(output.err.rfind("app: No properties file", 0), 0u) << output.err;
}

TEST(ServiceTest, PropertiesOfTheWrongClassFailWhenRead) {
  LocaleScope locale("en_US");
  TempDir dir({{"db.properties", "a=1\n"}});
  Loc loc = FreshLoc();
  KQ_TDict bad = Properties({{"dev.dat.locale", dir.Path()}, {"loc.debug", "6"}});
  loc.SetContextProperties(bad);  // stored as it comes
  auto output = Capture([&] { loc.AddDatabase("db"); });
  EXPECT_EQ(output.err,
            "Loc CPP - Failed to load localization database \"applications\"\n"
            "Loc CPP - Failed to load localization database \"db\"\n");
  // The level is read before a parsed file is merged, so nothing was merged.
  EXPECT_EQ(Text(loc.Translate("a")), "a");

  // A prefix of the wrong class: the line is still written, without a prefix, and nothing
  // reaches the caller.
  KQ_TDict badPrefix;
  badPrefix["loc.log.prefix"].SetInt32(1);
  loc.SetContextProperties(badPrefix);
  output = Capture([&] { EXPECT_NO_THROW(loc.AddDatabase("db")); });
  EXPECT_EQ(output.err,
            "Failed to load localization database \"applications\"\n"
            "Failed to load localization database \"db\"\n");
}

TEST(ServiceTest, CopiesAndAssignmentAreIndependent) {
  LocaleScope locale("en_US");
  TempDir dir({{"a.properties", "k=from a\n"},
               {"b.properties", "k=from b\nonly=b\n"},
               {"c.properties", "only=c\n"}});
  Loc loc = FreshLoc();
  loc.SetContextProperties(Properties({{"dev.dat.locale", dir.Path()}}));
  Capture([&] { loc.AddDatabase("a"); });

  Loc copy(loc);
  EXPECT_EQ(Text(copy.Translate("k")), "from a");
  Capture([&] { copy.AddDatabase("b"); });
  EXPECT_EQ(Text(copy.Translate("k")), "from b");
  EXPECT_EQ(Text(loc.Translate("k")), "from a");
  EXPECT_EQ(Text(loc.Translate("only")), "only");

  // The copy keeps the registry: "a" is not read again (its file changed, the text did not).
  dir.Write("a.properties", "k=changed\n");
  Capture([&] { copy.AddDatabase("a"); });
  EXPECT_EQ(Text(copy.Translate("k")), "from b");

  Loc assigned = FreshLoc();
  assigned = copy;
  EXPECT_EQ(Text(assigned.Translate("only")), "b");
  Capture([&] { copy.AddDatabase("c"); });  // the assigned object has a table of its own
  EXPECT_EQ(Text(copy.Translate("only")), "c");
  EXPECT_EQ(Text(assigned.Translate("only")), "b");
  const Loc& self = assigned;
  assigned = self;
  EXPECT_EQ(Text(assigned.Translate("only")), "b");
  EXPECT_EQ(Text(assigned.Translate("k")), "from b");
  Capture([&] { loc.AddDatabase("b"); });
  EXPECT_EQ(Text(loc.Translate("only")), "b");
  EXPECT_EQ(Text(Loc::Instance().Translate("only")), "only");  // the instance is untouched
}

TEST(ServiceTest, GetTextsIsTheTableOfTheCurrentLocale) {
  TempDir dir({{"db.properties", "a=base a\nb=base b\nwide=x\\ud800\\u00e9\\u0000y\n"},
               {"db_fr.properties", "a=fr a\n"},
               {"applications.properties", "app=from applications\n"},
               {"more.properties", "c=more c\n"}});
  Loc loc = FreshLoc();
  loc.SetContextProperties(Properties({{"dev.dat.locale", dir.Path()}}));
  auto textsOf = [](const KQ_TDict& dict) {
    std::vector<std::pair<std::u16string, std::u16string>> table;
    for (const auto& [key, value] : dict.AllEntries()) {
      table.emplace_back(loctest::Units(key), loctest::Units(KQ_DYNAMIC_CAST(KQ_TString, value)));
    }
    return table;
  };
  using Table = std::vector<std::pair<std::u16string, std::u16string>>;
  {
    LocaleScope locale("en_US");
    EXPECT_EQ(loc.GetTexts().Count(), 0);  // nothing loaded for the locale
    Capture([&] { loc.AddDatabase("db"); });
    const KQ_TDict texts = loc.GetTexts();
    const Table expected = {{u"a", u"base a"},
                            {u"app", u"from applications"},
                            {u"b", u"base b"},
                            {u"wide", std::u16string(u"x\xd800\u00e9") + u'\0' + u"y"}};
    EXPECT_EQ(textsOf(texts), expected);
    // The lookup gives the same text for every key.
    for (const auto& [key, value] : texts.AllEntries()) {
      EXPECT_EQ(loctest::Units(loc.Translate(key)),
                loctest::Units(KQ_DYNAMIC_CAST(KQ_TString, value)));
    }
    // A copy: a later load shows in the next call only.
    Capture([&] { loc.AddDatabase("more"); });
    EXPECT_EQ(textsOf(texts), expected);
    EXPECT_EQ(loc.GetTexts().Count(), 5);
  }
  {
    LocaleScope locale("fr_FR");
    EXPECT_EQ(loc.GetTexts().Count(), 0);  // each locale has a table of its own
    Capture([&] { loc.AddDatabase("db"); });
    const Table expected = {{u"a", u"fr a"},
                            {u"app", u"from applications"},
                            {u"b", u"base b"},
                            {u"wide", std::u16string(u"x\xd800\u00e9") + u'\0' + u"y"}};
    EXPECT_EQ(textsOf(loc.GetTexts()), expected);
  }
  LocaleScope locale("en_US");
  EXPECT_EQ(loc.GetTexts().Count(), 5);
  EXPECT_EQ(FreshLoc().GetTexts().Count(), 0);
}

TEST(ServiceTest, ConcurrentLookupsAgree) {
  LocaleScope locale("en_US");
  std::string content;
  for (int i = 0; i < 500; ++i) {
    content += "key" + std::to_string(i) + "=text \\u00e9 " + std::to_string(i) + "\n";
  }
  TempDir dir({{"db.properties", content}});
  Loc loc = FreshLoc();
  loc.SetContextProperties(Properties({{"dev.dat.locale", dir.Path()}}));
  Capture([&] { loc.AddDatabase("db"); });
  std::vector<std::thread> readers;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    readers.emplace_back([&loc, &wrong, t] {
      for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 500; ++i) {
          KQ_TString text = loc.Translate(KQ_TString(("key" + std::to_string(i)).c_str()));
          if (Text(text) != "text \xC3\xA9 " + std::to_string(i)) ++wrong[t];
        }
      }
    });
  }
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

// The keys of a sample database's base file.
std::vector<KQ_TString> SampleKeys(const char* database) {
  const std::string path = std::string(LOC_EXAMPLES) + "/" + database + ".properties";
  KQ_TFile file(KQ_TURL::LocalToURL(KQ_TString(path.c_str())), KQ_TFile::ReadOnly);
  localization::detail::TextMap texts;
  localization::detail::ParseProperties(file.Stream(), texts);
  std::vector<KQ_TString> keys;
  texts.ForEachInOrder([&keys](const KQ_TString& key, const KQ_TString&) { keys.push_back(key); });
  return keys;
}

// Readers that mix plain and formatted lookups get, in every sample locale, what one thread gets.
// The default locale is set before the readers start and not changed while they run.
TEST(ServiceTest, ConcurrentPlainAndFormattedLookupsAgreeInEverySampleLocale) {
  std::vector<KQ_TString> keys = SampleKeys("applications");
  for (const KQ_TString& key : SampleKeys("demo")) keys.push_back(key);
  keys.push_back("no.such.key");
  ASSERT_GT(keys.size(), 5u);
  KQ_TAny value;
  KQ_TArray count;
  value.SetInt32(3);
  count.Append(value);
  KQ_TArray saved;
  value.SetObject(KQ_TTime(2024, 3, 9, 14, 5, 0));
  saved.Append(value);

  Loc loc = FreshLoc();
  loc.SetContextProperties(Properties({{"dev.dat.locale", LOC_EXAMPLES}}));
  for (const char* locale : {"en_US", "de", "fr", "fr_CA", "ja", "pl", "pt_BR"}) {
    SCOPED_TRACE(locale);
    LocaleScope scope(locale);
    Capture([&] { loc.AddDatabase("demo"); });
    struct Expected {
      KQ_TString plain, withCount, withTime;
    };
    std::vector<Expected> expected;
    for (const KQ_TString& key : keys) {
      expected.push_back(
          {loc.Translate(key), loc.Translate(key, count), loc.Translate(key, saved)});
    }
    // The file's texts are loaded (a translated title), not the keys.
    EXPECT_NE(Text(expected[0].plain), Text(keys[0]));

    constexpr int kReaders = 8;
    std::vector<int> wrong(kReaders, 0);
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t) {
      readers.emplace_back([&, t] {
        for (int round = 0; round < 10; ++round) {
          for (size_t i = 0; i < keys.size(); ++i) {
            // Each reader starts at another key, so that different calls overlap.
            const size_t k = (i + static_cast<size_t>(t)) % keys.size();
            if (!(loc.Translate(keys[k]) == expected[k].plain)) ++wrong[t];
            if (!(loc.Translate(keys[k], count) == expected[k].withCount)) ++wrong[t];
            if (!(loc.Translate(keys[k], saved) == expected[k].withTime)) ++wrong[t];
          }
        }
      });
    }
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong, std::vector<int>(kReaders, 0));
  }
}

}  // namespace
