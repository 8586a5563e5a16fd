// A server of the localization library, in small: requests carry their user's Accept-Language
// value; threads answer them at once, each request with the Texts of its user's best locale, and
// every answer is checked against the texts that the service gives for that locale the
// single-threaded way (ICU's default locale set, AddDatabase, Translate).
// Usage: server LOCALE_DIR
#include <localization/Arguments.h>
#include <localization/Loc.h>
#include <unicode/locid.h>

#include <atomic>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a request answers: a title, a count of files and a size, in the user's language.
struct Answer {
  std::string title;
  std::string files;
  std::string size;
  bool operator==(const Answer& other) const {
    return title == other.title && files == other.files && size == other.size;
  }
};

Answer AnswerWith(const localization::Texts& texts) {
  // The keys are made ready once for all requests: a lookup with them hashes nothing.
  static const localization::PreparedKey kTitle("app.title");
  static const localization::PreparedKey kFiles("file.count");
  static const localization::PreparedKey kSize("file.size");
  return {texts.Translate(kTitle).CharData(), localization::Translate(texts, kFiles, 3).CharData(),
          localization::Translate(texts, kSize, 1234567).CharData()};
}

// The same answer from a copy of the service, the single-threaded way: for the locale set as
// ICU's default, the database added and the texts looked up.
Answer Expected(const Loc& service, const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale(locale.c_str()), status);
  Loc loc(service);
  loc.AddDatabase("demo");
  return {loc.Translate("app.title").CharData(),
          loc.Translate("file.count", localization::Arguments(3)).CharData(),
          loc.Translate("file.size", localization::Arguments(1234567)).CharData()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: server LOCALE_DIR\n";
    return 2;
  }
  Loc& loc = Loc::Instance();  // first, before any other thread uses the service
  KQ_TDict properties;
  properties["dev.dat.locale"].SetObject(KQ_TString(argv[1]));
  loc.SetContextProperties(properties);
  loc.AddDatabase("demo");

  const std::vector<std::string> requests = {
      "fr-CH, fr;q=0.9, en;q=0.8",
      "de-DE,de;q=0.9",
      "ja",
      "pl-PL, pl;q=0.9",
      "pt-BR",
      "en-US,en;q=0.5",
      "es-ES, es",
      "fr-CA",
  };
  // The locale of each request and its expected answer, worked out before the threads start.
  std::vector<std::string> locales;
  std::map<std::string, Answer> expected;
  for (const std::string& request : requests) {
    locales.push_back(loc.BestLocale(request).CharData());
    if (expected.count(locales.back()) == 0) {
      expected.emplace(locales.back(), Expected(loc, locales.back()));
    }
  }

  constexpr int kThreads = 15;
  constexpr int kRequestsPerThread = 400;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRequestsPerThread; ++i) {
        const size_t which = static_cast<size_t>(t * 7 + i) % requests.size();
        // A request: its user's best locale, the Texts of that locale, the answer.
        const KQ_TString locale = loc.BestLocale(requests[which]);
        const localization::Texts texts = loc.TextsFor(locale);
        if (!(AnswerWith(texts) == expected.at(locales[which]))) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (size_t i = 0; i < requests.size(); ++i) {
    const Answer& answer = expected.at(locales[i]);
    std::cout << requests[i] << " -> " << locales[i] << ": " << answer.title << " | "
              << answer.files << " | " << answer.size << "\n";
  }
  std::cout << kThreads * kRequestsPerThread << " requests on " << kThreads << " threads, "
            << wrong.load() << " answered otherwise than their locale's texts\n";
  return wrong.load() == 0 ? 0 : 1;
}
