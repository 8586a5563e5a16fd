// Translate: the lookup in the translation table, and the formatting of the text with ICU's
// MessageFormat; GetTexts: the copy of a locale's texts.
#include <localization/Loc.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>

#include <memory>
#include <new>

#include "LocInternal.h"
#include "MessageFormatting.h"

bool Loc::Translate(const KQ_TString& key, KQ_TString& text) const {
  // The key's object (its inline bytes included) is asked into the cache before ICU's locale is
  // read, so that it comes in meanwhile instead of after.
  const char* object = reinterpret_cast<const char*>(&key);
  for (size_t at = 0; at < sizeof key; at += 64) __builtin_prefetch(object + at);
  __builtin_prefetch(object + sizeof key - 1);
  // The table is searched with the name as ICU gives it, without building a string of it on
  // every lookup.
  const localization::detail::TextMap* texts =
      mTranslations->Find(icu::Locale::getDefault().getName());
  return texts != nullptr && texts->Find(key, text);
}

KQ_TDict Loc::GetTexts() const {
  KQ_TDict texts;
  const localization::detail::TextMap* table =
      mTranslations->Find(icu::Locale::getDefault().getName());
  if (table == nullptr) return texts;
  table->ForEachInOrder(
      [&texts](const KQ_TString& key, const KQ_TString& text) { texts[key].SetObject(text); });
  return texts;
}

KQ_TString Loc::Translate(const KQ_TString& key) const {
  KQ_TString text;
  if (!Translate(key, text)) text.Assign(key);
  return text;  // one named result, so it is constructed in place
}

KQ_TString Loc::Translate(const KQ_TString& key, const KQ_TArray& args) const {
  KQ_TString pattern;
  if (!Translate(key, pattern)) pattern.Assign(key);
  const int32_t count = args.Count();
  if (count <= 0) return pattern;

  // Entries that cannot be allocated raise std::bad_alloc, as any failure to allocate does.
  std::unique_ptr<icu::Formattable[]> entries =
      std::make_unique<icu::Formattable[]>(static_cast<size_t>(count));
  if (entries == nullptr) throw std::bad_alloc();  // ICU's operator new[] returns null
  int32_t index = 0;  // a KQ_TArray iterates exactly its Count() elements
  for (KQ_TConstIterator element(args); !element.IsDone(); element.Next(), ++index) {
    try {
      localization::detail::ConvertArgument(element.Value(), entries[static_cast<size_t>(index)]);
    } catch (const KQ_EException&) {
      // An element that cannot be read or converted keeps its default entry, the integer 0.
    }
  }

  const icu::UnicodeString source = localization::detail::ToUnicodeString(pattern);
  if (localization::detail::NestsDeeperThan(source, localization::detail::kMaxBraceDepth)) {
    return pattern;  // deeper than ICU can safely recurse: treated as a pattern ICU cannot format
  }
  icu::UnicodeString result;
  UErrorCode status = U_ZERO_ERROR;
  icu::MessageFormat::format(source, entries.get(), count, result, status);
  if (U_FAILURE(status)) return pattern;  // warnings are success
  return localization::detail::FromUnicodeString(result);
}
