/// \file
/// Loc: the localization service. A host gets the one process-wide instance, gives it its
/// settings, loads translation databases for ICU's default locale and asks for texts by key.
#pragma once

#include <kqtypes/kqtypes.h>
#include <localization/LoadReport.h>
#include <localization/Texts.h>
#include <localization/localization_export.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

class Loc;

/// Internal to the library: not part of the interface.
namespace localization::detail {
class TranslationTable;  // internal: locale name -> key/text map
class LocaleViews;       // internal: the snapshots that TextsFor gives
}  // namespace localization::detail

/// The localization service.
///
/// Threads. The service starts no thread. Make the first Instance() call before a second thread
/// can use the service. Then:
///  - TextsFor and BestLocale may be called from any number of threads at once, also while
///    another thread runs AddDatabase or SetContextProperties; they take a short lock of the
///    service's (held while a new snapshot's files are read). A Texts, once given, is used
///    from any number of threads, whatever the service does meanwhile: its lookups and its
///    formatting take no lock (WithTimeZone takes a short one of the snapshot's); it keeps its
///    snapshot, and a Texts taken after a database was added holds the new texts.
///  - Translate and GetTexts may run at once on several threads while no thread calls
///    SetContextProperties or AddDatabase (a lookup writes no shared state). Every call of those
///    two must be serialised with each other and with Translate and GetTexts. Concurrent
///    Translate calls are safe, not faster: each reads ICU's default locale, which ICU guards
///    with one process-wide mutex. A server that answers in many locales uses TextsFor.
///  - Copying or assigning a service reads all of it: serialise it as AddDatabase.
///  - A DiagnosticSink is called on the thread that writes the line: from the threads of
///    TextsFor, BestLocale and Texts::WithTimeZone too.
///
/// The locale: Translate, GetTexts and AddDatabase read ICU's default locale once, at the start
/// of each call, and use that locale throughout (for the table and, in Translate with arguments,
/// for the formatting). A host that wants each text in one locale must not call
/// icu::Locale::setDefault while another thread translates; a call that starts before such a
/// change and ends after it gets the one locale or the other, never words of one and numbers of
/// the other. TextsFor never reads or changes ICU's default locale.
///
/// Failures: no operation reports an error other than by an exception that escapes, and only
/// std::bad_alloc, when memory cannot be allocated, escapes: from Instance(), the copy
/// constructor and assignment (which then leaves the target as it was), SetContextProperties,
/// Translate, GetTexts, and from AddDatabase where it records a database or sets the texts of
/// "applications" aside. While AddDatabase reads a database's files, a failure to allocate is
/// handled as every other failure of that load: the "Failed to load localization database" line,
/// the texts merged before it stay, and the database is not recorded, so a later AddDatabase
/// loads it again. A database that cannot be found, read or parsed, and a context property of
/// the wrong class, are diagnostic lines of AddDatabase; an argument that cannot be converted,
/// and a text that ICU cannot format, are handled by Translate as said there.
///
/// Diagnostics: one line each, starting with the prefix "loc.log.prefix", written on the
/// standard error stream (or given to the DiagnosticSink, see SetDiagnosticSink). The debug
/// level "loc.debug" chooses which:
///  - at every level: a load that finds no database directory ("Unable to locate localization
///    properties file: ..."), a load that fails while reading or is refused ("Failed to load
///    localization database "NAME""), the first malformed locale name of TextsFor and the first
///    locale list of BestLocale with malformed parts, and an unknown time zone of WithTimeZone;
///  - at 6 and more, also: each load that finds no file for the locale ("No properties file for
///    database "NAME" and locale "LOCALE""), and each file whose text a byte outside 7-bit ASCII
///    cut short ("Text cut by a byte outside 7-bit ASCII in file ..."), with its line and key;
///  - at 10 and more, also: every text of each file as it is read, one "key = text" line each
///    in the order of the keys, without the file's name, on the standard output (not the sink);
///    and a file named twice in one load is then read, and listed, twice.
/// A LoadReport (AddDatabase with reports) tells the same of a load at every level.
///
/// Only the public members are exported; the private ones stay inside the shared library.
class Loc {
 public:
  /// The process-wide instance, constructed at the first call with the default context
  /// properties and destroyed when the library is unloaded. If construction raises, no instance
  /// is left and the next call tries again.
  LOCALIZATION_API static Loc& Instance();

  /// An independent copy: loading into one does not affect the other.
  LOCALIZATION_API Loc(const Loc& other);
  /// Makes this service an independent copy of `other`.
  LOCALIZATION_API Loc& operator=(const Loc& other);
  LOCALIZATION_API ~Loc();

  /// Merges the host's settings into the context properties, replacing the values of equal keys
  /// and keeping the others. Read by the service:
  ///   "loc.debug"      KQ_TInt32, default 0: the debug level, which chooses the diagnostic
  ///                    lines written (see "Diagnostics" above: more at 6, the texts at 10);
  ///   "loc.log.prefix" KQ_TString, default "Loc CPP - ": starts every diagnostic line;
  ///   "dev.dat.locale" KQ_TString, default empty: the directory of the properties files;
  ///   "kq.client.root" KQ_TString, default empty: a root whose "dat/locale/" holds them, used
  ///                    when "dev.dat.locale" names nothing that exists.
  /// Values are not checked here; one of the wrong class fails when it is read.
  LOCALIZATION_API void SetContextProperties(const KQ_TDict& properties);

  /// Loads the translation database `name` for ICU's default locale: its base file
  /// name.properties and, for a locale other than en_US, the candidate files for the language,
  /// the language and country, for a locale with a script the language and script, and the full
  /// locale name, later files overriding earlier ones key by key (so for sr_Latn_RS the file
  /// name_sr_Latn wins over name_sr_RS). A name (of the database, or a part of the locale's)
  /// holding '/' or a NUL is refused with the "Failed to load" line: a database is a family of
  /// files inside its one directory.
  /// The database "applications" is loaded first for a locale that has none yet, and its texts
  /// give way to those of every database loaded after it.
  /// A load that found a file (for en_US the base file, for other locales a candidate file) is
  /// recorded, and the database is not loaded again for that locale. A load that found none is
  /// not recorded, so it is done again at every call: outside en_US a database that has only
  /// its base file is read and merged anew each time.
  /// The candidate names are not told apart, so one file can be read twice in one load: the
  /// full name of a locale without script or variant ("fr_FR") is its language and country, and
  /// for a language alone ("fr") all three candidates name the same file. The texts come out the
  /// same; at debug level 10 the file is listed each time it is read.
  /// Failures of a load are reported only as diagnostic lines on the standard error stream (see
  /// "Failures" above for std::bad_alloc); what was loaded before stays.
  LOCALIZATION_API void AddDatabase(const KQ_TString& name);

  /// AddDatabase(name), telling what it did: one report is appended to `reports` for each load
  /// that the call makes ("applications" first, where it is loaded, then `name` unless it was
  /// recorded before for the locale, in which case nothing is loaded and nothing appended). The
  /// reports also list the texts that a byte outside 7-bit ASCII cut short, at every debug level.
  LOCALIZATION_API void AddDatabase(const KQ_TString& name,
                                    std::vector<localization::LoadReport>& reports);

  /// Sends every later diagnostic line of this service (and of the Texts it gives from then on)
  /// to `sink` instead of the standard error stream; an empty sink restores the standard error
  /// stream. Serialise it with AddDatabase and SetContextProperties, as those two.
  LOCALIZATION_API void SetDiagnosticSink(localization::DiagnosticSink sink);

  /// The text of `key` for ICU's default locale, or a copy of the key when there is none.
  LOCALIZATION_API KQ_TString Translate(const KQ_TString& key) const;

  /// The text of `key` (or the key) formatted by ICU's MessageFormat for the default locale with
  /// the arguments: strings, integers, doubles and KQ_TTime values; a value of another class
  /// counts as 0, and so does an element that raises a type-library exception when it is read.
  /// Without arguments the text comes back untouched; when ICU cannot format it, unformatted.
  LOCALIZATION_API KQ_TString Translate(const KQ_TString& key, const KQ_TArray& args) const;

  /// The texts of ICU's default locale as the lookups see them: every key of the locale's
  /// table mapped to a KQ_TAny holding its KQ_TString text, unit for unit. A copy, so later
  /// loads do not change it; empty when nothing was loaded for the locale. Reads and changes
  /// nothing else.
  LOCALIZATION_API KQ_TDict GetTexts() const;

  /// The texts of the locale `locale` (a name as ICU reads it: "fr_FR", "de-CH", "sr_Latn_RS"),
  /// as a Texts: every database added so far, in the order added ("applications" first), loaded
  /// for that locale by the file rules of AddDatabase, with their diagnostic lines. The first
  /// call for a locale reads its files; later calls give the same snapshot until a database is
  /// added (then its files are read over a copy) or the settings change (then all are read
  /// anew). A malformed name gives the texts of en_US, and the first one is reported on the
  /// standard error stream. Raises std::bad_alloc when memory runs out.
  LOCALIZATION_API localization::Texts TextsFor(std::string_view locale) const;
  /// The same for a name held in a KQ_TString.
  LOCALIZATION_API localization::Texts TextsFor(const KQ_TString& locale) const;
  /// The same for a name as zero-terminated text (the overloads spare the choice between the
  /// forms above).
  LOCALIZATION_API localization::Texts TextsFor(const char* locale) const;
  /// The same for a name held in a std::string.
  LOCALIZATION_API localization::Texts TextsFor(const std::string& locale) const;

  /// The best locale for a user's list of locales, an Accept-Language value such as
  /// "fr-CH, fr;q=0.9, en;q=0.8" or names separated by commas, among those for which the
  /// database directory holds a file of a database added so far (and en_US, the base files),
  /// chosen by ICU's LocaleMatcher; with the user's region where the match lacks one ("fr-CH"
  /// matched by the French files gives "fr_CH"). en_US when nothing fits. Malformed parts of the
  /// list are left out, and the first list that has some is reported on the standard error
  /// stream. For TextsFor: loc.TextsFor(loc.BestLocale(header)).
  LOCALIZATION_API KQ_TString BestLocale(std::string_view userLocales) const;

 private:
  Loc();

  int32_t GetLogLevel() const;
  KQ_TString GetLogPrefix() const;
  bool LoadDatabase(const KQ_TString& name, const KQ_TString& locale);
  bool LoadPropertiesFile(const KQ_TURL& url, const KQ_TString& locale);
  /// The same, appending the texts that a byte outside 7-bit ASCII cut to `cuts` when not null.
  bool LoadPropertiesFile(const KQ_TURL& url, const KQ_TString& locale,
                          std::vector<localization::LoadReport::CutText>* cuts);
  /// The lookup: true and `text` set to the key's text for the default locale, or false with
  /// `text` untouched.
  bool Translate(const KQ_TString& key, KQ_TString& text) const;

  KQ_TDict mProperties;
  std::multimap<KQ_TString, KQ_TString> mDatabases;  // locale name -> databases loaded for it
  /// Locale name -> texts; never null, and a copy of Loc copies the table.
  std::unique_ptr<localization::detail::TranslationTable> mTranslations;
  /// The databases asked for and the snapshots of TextsFor; never null.
  std::unique_ptr<localization::detail::LocaleViews> mViews;
};

/// Hook of the type library's module mechanism; returns true and does nothing else.
extern "C" LOCALIZATION_API bool __KQ_INITIALIZATION_FUNCTION_Loc__();
