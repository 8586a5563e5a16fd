// The run of loc check: the databases and files that the options ask for, each file parsed once,
// the units of the check (base texts, translation files, coverage) on the one thread pool, and
// their findings joined in one order whatever the number of jobs.
#include "check/Checks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "DatabaseFiles.h"
#include "check/CheckInputError.h"
#include "check/CheckPlan.h"
#include "check/CheckUnits.h"
#include "check/ParsedFile.h"
#include "check/SourceCheck.h"
#include "check/ThreadPool.h"

namespace loc_tool {

namespace {

// True when the entry that `d` is about silences its check by a comment: the last entry of its
// file that starts on or before its line, if it has the key of `d`.
bool Ignored(const CheckInput& input, const Diagnostic& d) {
  if (!d.key) return false;
  auto file = input.parsed.find(d.file);
  if (file == input.parsed.end()) return false;
  const std::vector<Entry>& entries = file->second->entries;
  auto after = std::upper_bound(entries.begin(), entries.end(), d.line,
                                [](int64_t line, const Entry& e) { return line < e.at.line; });
  if (after == entries.begin()) return false;
  const Entry& entry = *(after - 1);
  return entry.key == *d.key &&
         std::find(entry.ignored.begin(), entry.ignored.end(), d.check.Id()) != entry.ignored.end();
}

}  // namespace

std::vector<std::string> OwnFileNames(const std::string& database, const std::string& locale) {
  // The candidate files as loading names them, each once.
  std::vector<std::string> names;
  for (const std::string& part : localization::detail::CandidateParts(locale)) {
    std::string name = localization::detail::DatabaseFileName(database, part);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

int64_t CheckReport::Errors() const {
  return std::count_if(diagnostics.begin(), diagnostics.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::kError; });
}

int64_t CheckReport::Warnings() const {
  return static_cast<int64_t>(diagnostics.size()) - Errors();
}

CheckReport CheckFiles(const FileSet& files, const CheckOptions& options) {
  std::map<std::string, const std::string*> contents;
  std::vector<std::string> stems;
  for (const auto& [name, bytes] : files) {
    const size_t suffixLength = sizeof kPropertiesSuffix - 1;
    if (name.size() <= suffixLength ||
        name.compare(name.size() - suffixLength, suffixLength, kPropertiesSuffix) != 0) {
      continue;
    }
    contents[name] = &bytes;
    stems.push_back(name.substr(0, name.size() - suffixLength));
  }
  const std::map<std::string, localization::detail::FoundDatabase> databases =
      localization::detail::FindDatabases(stems);
  for (const std::string& locale : options.locales) CanonicalLocale(locale);
  CanonicalLocale(options.baseLocale);

  std::vector<const localization::detail::FoundDatabase*> chosen;
  if (options.databases.empty()) {
    for (const auto& [name, database] : databases) chosen.push_back(&database);
    if (chosen.empty()) throw CheckInputError("no database found: no NAME.properties file", false);
  } else {
    for (const std::string& name : options.databases) {
      auto it = databases.find(name);
      if (it == databases.end()) throw CheckInputError("no database \"" + name + "\" found", false);
      if (std::find(chosen.begin(), chosen.end(), &it->second) == chosen.end()) {
        chosen.push_back(&it->second);
      }
    }
  }

  CheckReport report;
  OutdatedTranslations outdated;
  if (options.history) {
    std::vector<TranslationFile> translations;
    for (const auto* database : chosen) {
      if (!database->hasBase) continue;
      for (const auto& [suffix, file] : database->translations) {
        translations.push_back(TranslationFile{file, database->name + kPropertiesSuffix, suffix});
      }
    }
    outdated = FindOutdatedTranslations(*options.history, files, translations);
    report.history = true;
  }

  // The plan of each database: its locales, the files to check, and every file to read.
  CheckInput input{contents, options, {}, options.history ? &outdated : nullptr};
  std::vector<DatabasePlan> plans;
  std::vector<std::string> toParse;  // in the order in which one job would first read them
  auto read = [&](const std::string& name) {
    if (input.parsed.emplace(name, nullptr).second) toParse.push_back(name);
  };
  for (const auto* database : chosen) {
    DatabasePlan plan;
    plan.database = database;
    if (options.locales.empty()) {
      for (const auto& [suffix, file] : database->translations) plan.locales.push_back(suffix);
    } else {
      for (const std::string& locale : options.locales) {
        plan.locales.push_back(CanonicalLocale(locale));
      }
    }
    // The translation files to check: all of them, or those that the locales asked for read.
    std::set<std::string> wantedNames;
    for (const std::string& locale : plan.locales) {
      for (std::string& name : OwnFileNames(database->name, locale)) {
        wantedNames.insert(std::move(name));
      }
    }
    for (const auto& [suffix, file] : database->translations) {
      bool wanted = options.locales.empty() || wantedNames.count(file) > 0;
      if (suffix == "en" || suffix == "en_US") {
        wanted = wanted ||
                 std::find(plan.locales.begin(), plan.locales.end(), suffix) != plan.locales.end();
      }
      if (wanted) plan.files.emplace_back(suffix, file);
    }
    // A misnamed file belongs to no locale: checked only when every file is.
    if (options.locales.empty()) {
      for (const auto& [suffix, file] : database->misnamed) plan.files.emplace_back(suffix, file);
    }
    if (database->hasBase) read(database->name + kPropertiesSuffix);
    for (const auto& [suffix, file] : plan.files) read(file);
    if (database->hasBase) {
      for (const std::string& locale : plan.locales) {
        for (const std::string& name : OwnFileNames(database->name, locale)) {
          if (contents.count(name) > 0) read(name);
        }
      }
    }
    plans.push_back(std::move(plan));
  }

  // The units run in parallel, each into findings of its own; joined in the order of the units,
  // the findings come out as one job makes them, whatever the number of jobs. Choice: 0 jobs
  // (or fewer) is taken as one.
  const int32_t jobs = options.jobs;
  std::vector<std::vector<Diagnostic>> parseFound(toParse.size());
  ForEachInParallel(toParse.size(), jobs, [&](size_t, size_t i) {
    const std::string& name = toParse[i];
    input.parsed.at(name) = ParseFile(name, *contents.at(name), parseFound[i]);
  });
  for (DatabasePlan& plan : plans) {
    if (plan.database->hasBase) plan.base = &input.Parsed(plan.database->name + kPropertiesSuffix);
  }
  std::vector<std::vector<Diagnostic>> baseFound(plans.size());
  ForEachInParallel(plans.size(), jobs, [&](size_t, size_t i) {
    if (plans[i].base == nullptr) return;
    baseFound[i] = CheckBaseTexts(input, plans[i]);
  });
  std::vector<std::pair<const DatabasePlan*, size_t>> fileUnits;  // (plan, index of its file)
  std::vector<std::pair<const DatabasePlan*, size_t>> localeUnits;
  for (const DatabasePlan& plan : plans) {
    for (size_t f = 0; f < plan.files.size(); ++f) fileUnits.emplace_back(&plan, f);
    if (plan.base == nullptr) continue;
    for (size_t l = 0; l < plan.locales.size(); ++l) localeUnits.emplace_back(&plan, l);
  }
  std::vector<std::vector<Diagnostic>> fileFound(fileUnits.size());
  ForEachInParallel(fileUnits.size(), jobs, [&](size_t, size_t i) {
    const auto& [plan, f] = fileUnits[i];
    fileFound[i] = CheckTranslationFile(input, *plan, plan->files[f].first, plan->files[f].second);
  });
  report.coverage.resize(localeUnits.size());
  ForEachInParallel(localeUnits.size(), jobs, [&](size_t, size_t i) {
    const auto& [plan, l] = localeUnits[i];
    report.coverage[i] = CoverageOf(input, *plan, plan->locales[l]);
  });

  // The sources are checked against the chosen databases only: --db narrows the keys that a
  // source may use as well as those that it should.
  std::vector<std::vector<Diagnostic>> sourceFound(1);
  if (options.sources.given) {
    std::vector<CheckedBase> bases;
    for (const DatabasePlan& plan : plans)
      bases.push_back(CheckedBase{plan.database->name, plan.base, &plan.baseFindings});
    CheckSourceKeys(bases, options.sources, sourceFound[0]);
  }

  auto isDisabled = [&options](CheckId id) {
    return std::find(options.disabled.begin(), options.disabled.end(), id) !=
           options.disabled.end();
  };
  // A link that leads to no file: loading finds no file by that name.
  std::vector<std::vector<Diagnostic>> linkFound(1);
  for (const std::string& name : options.brokenLinks) {
    // Choice: without --db every such link counts, of a database that has files or not.
    const bool checked = options.databases.empty() ||
                         std::any_of(chosen.begin(), chosen.end(), [&name](const auto* d) {
                           return name == d->name + kPropertiesSuffix ||
                                  name.compare(0, d->name.size() + 1, d->name + "_") == 0;
                         });
    if (!checked) continue;
    FindingSink(linkFound[0])
        .ReportFile(
            CheckId::kBrokenLink, name,
            "this name is a symbolic link that leads to no file (its target is missing, or the "
            "links "
            "loop): loading finds no file by this name and goes on as if it were absent; point the "
            "link at the file, or remove it");
  }

  for (auto* found : {&parseFound, &baseFound, &fileFound, &sourceFound, &linkFound}) {
    for (std::vector<Diagnostic>& unit : *found) {
      for (Diagnostic& d : unit) {
        // The bytes of a file that has its encoding verdict are told by the verdict.
        auto parsed = input.parsed.find(d.file);
        const bool told = d.check == CheckId::kHighByte && !isDisabled(CheckId::kEncoding) &&
                          parsed != input.parsed.end() && parsed->second != nullptr &&
                          parsed->second->encodingVerdict;
        if (!told && !isDisabled(d.check.Id()) && !Ignored(input, d)) {
          report.diagnostics.push_back(std::move(d));
        }
      }
    }
  }
  std::stable_sort(report.diagnostics.begin(), report.diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
                   });

  // The texts of the entries that findings are about, for reports that show them.
  std::map<std::string, const DatabasePlan*> planOf;
  std::set<std::string> baseFiles;
  for (const DatabasePlan& plan : plans) {
    if (plan.base != nullptr) baseFiles.insert(plan.base->name);
    for (const auto& [suffix, file] : plan.files) planOf.emplace(file, &plan);
  }
  for (const Diagnostic& d : report.diagnostics) {
    if (!d.key) continue;
    auto parsed = input.parsed.find(d.file);
    if (parsed == input.parsed.end() || !parsed->second) continue;
    const ParsedFile& file = *parsed->second;
    auto entry = file.lastEntry.find(*d.key);
    if (entry == file.lastEntry.end()) continue;
    EntryTexts texts;
    texts.text = file.entries[entry->second].text;
    texts.inBaseFile = baseFiles.count(d.file) > 0;
    auto plan = planOf.find(d.file);
    if (plan != planOf.end() && plan->second->base != nullptr) {
      const ParsedFile& base = *plan->second->base;
      auto baseEntry = base.lastEntry.find(*d.key);
      if (baseEntry != base.lastEntry.end()) texts.baseText = base.entries[baseEntry->second].text;
    }
    report.texts.emplace(std::make_pair(d.file, *d.key), std::move(texts));
  }
  return report;
}

}  // namespace loc_tool
