// The service object: its process-wide instance, its context properties and their readers.
#include <localization/Loc.h>

#include <memory>
#include <utility>

#include "TranslationTable.h"

using localization::detail::TranslationTable;

Loc& Loc::Instance() {
  // A function-local static: constructed once at the first call (a construction that raises
  // leaves no instance and the next call retries), destroyed by the library's exit callbacks
  // when the library is unloaded, and never constructed if Instance() is never called.
  static Loc instance;
  return instance;
}

Loc::Loc() : mTranslations(std::make_unique<TranslationTable>()) {
  mProperties["loc.debug"].SetInt32(0);
  mProperties["loc.log.prefix"].SetObject(KQ_TString("Loc CPP - "));
  mProperties["dev.dat.locale"].SetObject(KQ_TString());
  mProperties["kq.client.root"].SetObject(KQ_TString());
}

// Written out because the table is held through a pointer: a copy gets a table of its own.
Loc::Loc(const Loc& other)
    : mProperties(other.mProperties),
      mDatabases(other.mDatabases),
      mTranslations(std::make_unique<TranslationTable>(*other.mTranslations)) {}

Loc& Loc::operator=(const Loc& other) {
  // The copy is made whole before anything changes: a failure to allocate leaves this object as
  // it was, never a registry that records databases whose texts are missing.
  Loc copy(other);
  std::swap(mProperties, copy.mProperties);
  mDatabases.swap(copy.mDatabases);
  mTranslations.swap(copy.mTranslations);
  return *this;
}

Loc::~Loc() = default;

void Loc::SetContextProperties(const KQ_TDict& properties) { mProperties.Merge(properties); }

int32_t Loc::GetLogLevel() const {
  static const KQ_TString kKey("loc.debug");
  if (!mProperties.Contains(kKey)) return 0;
  return KQ_DYNAMIC_CAST(KQ_TInt32, mProperties.Get(kKey)).Value();
}

KQ_TString Loc::GetLogPrefix() const {
  static const KQ_TString kKey("loc.log.prefix");
  if (!mProperties.Contains(kKey)) return KQ_TString::sEmpty;
  return KQ_DYNAMIC_CAST(KQ_TString, mProperties.Get(kKey));
}

extern "C" bool __KQ_INITIALIZATION_FUNCTION_Loc__() { return true; }
