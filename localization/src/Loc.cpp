// The service object: its process-wide instance, its context properties and their readers.
#include <localization/Loc.h>

#include <memory>
#include <utility>

#include "DatabaseLoading.h"
#include "LocaleViews.h"
#include "TranslationTable.h"

using localization::detail::LocaleViews;
using localization::detail::TranslationTable;

Loc& Loc::Instance() {
  // A function-local static: constructed once at the first call (a construction that raises
  // leaves no instance and the next call retries), destroyed by the library's exit callbacks
  // when the library is unloaded, and never constructed if Instance() is never called.
  static Loc instance;
  return instance;
}

Loc::Loc()
    : mTranslations(std::make_unique<TranslationTable>()), mViews(std::make_unique<LocaleViews>()) {
  mProperties["loc.debug"].SetInt32(0);
  mProperties["loc.log.prefix"].SetObject(KQ_TString("Loc CPP - "));
  mProperties["dev.dat.locale"].SetObject(KQ_TString());
  mProperties["kq.client.root"].SetObject(KQ_TString());
}

// Written out because the table is held through a pointer: a copy gets a table of its own.
Loc::Loc(const Loc& other)
    : mProperties(other.mProperties),
      mDatabases(other.mDatabases),
      mTranslations(std::make_unique<TranslationTable>(*other.mTranslations)),
      mViews(std::make_unique<LocaleViews>(*other.mViews)) {}

Loc& Loc::operator=(const Loc& other) {
  // The copy is made whole before anything changes: a failure to allocate leaves this object as
  // it was, never a registry that records databases whose texts are missing.
  Loc copy(other);
  std::swap(mProperties, copy.mProperties);
  mDatabases.swap(copy.mDatabases);
  mTranslations.swap(copy.mTranslations);
  mViews.swap(copy.mViews);
  return *this;
}

Loc::~Loc() = default;

void Loc::SetContextProperties(const KQ_TDict& properties) {
  // Under the lock of TextsFor, which reads the properties from other threads.
  mViews->MergeProperties(mProperties, properties);
}

localization::Texts Loc::TextsFor(std::string_view locale) const {
  return localization::Texts(mViews->ViewFor(locale, mProperties));
}

localization::Texts Loc::TextsFor(const KQ_TString& locale) const {
  return TextsFor(std::string_view(locale.CharData()));
}

localization::Texts Loc::TextsFor(const char* locale) const {
  return TextsFor(std::string_view(locale));
}

localization::Texts Loc::TextsFor(const std::string& locale) const {
  return TextsFor(std::string_view(locale));
}

KQ_TString Loc::BestLocale(std::string_view userLocales) const {
  return mViews->BestLocale(userLocales, mProperties);
}

int32_t Loc::GetLogLevel() const { return localization::detail::LogLevelOf(mProperties); }

KQ_TString Loc::GetLogPrefix() const { return localization::detail::LogPrefixOf(mProperties); }

extern "C" bool __KQ_INITIALIZATION_FUNCTION_Loc__() { return true; }
