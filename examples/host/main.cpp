// A host of the localization library: sets the service up, loads two databases, prints plain
// and formatted texts through the generated accessors and the argument helper, switches the
// locale at run time, finds out that a database had no file, and reads texts from two threads.
// Usage: host LOCALE_DIR
#include <loc_texts/greeter.h>
#include <loc_texts/menu.h>
#include <localization/Arguments.h>
#include <localization/Loc.h>
#include <unicode/locid.h>

#include <iostream>
#include <string>
#include <thread>

namespace {

namespace greeter = loc_texts::greeter;
namespace menu = loc_texts::menu;

// Sets ICU's default locale, which every call of the service reads. Call it only while no other
// thread translates.
bool SetLocale(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale(name), status);
  return U_SUCCESS(status);
}

// Loads the host's databases for the current default locale. The service keeps one table per
// locale, filled only by AddDatabase, so after a change of locale every database is added again.
void LoadDatabases() {
  Loc& loc = Loc::Instance();
  loc.AddDatabase("greeter");
  loc.AddDatabase("menu");
}

void PrintTexts() {
  std::cout << greeter::title().CharData() << "\n"
            << greeter::hello("Ada").CharData() << "\n"
            << greeter::unread(1).CharData() << "\n"
            << greeter::unread(3).CharData() << "\n"
            << menu::file_open().CharData() << "\n"
            << menu::file_quit(greeter::title()).CharData()
            << "\n"
            // The argument helper, for a key chosen at run time.
            << localization::Translate(KQ_TString(greeter::keys::unread), 2).CharData() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: host LOCALE_DIR\n";
    return 2;
  }
  // Set-up: the first Instance() call comes before any second thread; level 6 reports a
  // database without files on the standard error stream.
  Loc& loc = Loc::Instance();
  KQ_TDict properties;
  properties["dev.dat.locale"].SetObject(KQ_TString(std::string(argv[1]) + "/"));
  properties["loc.debug"].SetInt32(6);
  loc.SetContextProperties(properties);

  if (!SetLocale("en_US")) return 1;
  LoadDatabases();
  std::cout << "[en_US]\n";
  PrintTexts();

  // Switching the locale at run time: the new locale's table is empty until its databases are
  // added, and until then a text comes back as its key.
  if (!SetLocale("fr_FR")) return 1;
  std::cout << "[fr_FR before loading] " << greeter::title().CharData() << "\n";
  LoadDatabases();
  std::cout << "[fr_FR]\n";
  PrintTexts();

  // A database without files: AddDatabase reports nothing to the caller, so the host asks
  // GetTexts() whether one of its keys arrived; level 6 also wrote a line on stderr.
  loc.AddDatabase("extras");
  const bool found = loc.GetTexts().Contains(KQ_TString("extras.banner"));
  std::cout << "[extras] " << (found ? "loaded" : "no file: extras.banner is missing") << "\n";

  // Two threads read at once; safe while no thread sets the locale or adds a database.
  KQ_TString first;
  KQ_TString second;
  std::thread a([&first] {
    for (int i = 0; i < 1000; ++i) first = greeter::unread(i);
  });
  std::thread b([&second] {
    for (int i = 0; i < 1000; ++i) second = menu::file_quit("host");
  });
  a.join();
  b.join();
  std::cout << "[threads] " << first.CharData() << " / " << second.CharData() << "\n";
  return 0;
}
