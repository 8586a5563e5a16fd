// The texts of a database's keys in the versions of its files, read with the library's parser and
// numbered, with the reviewed comments above their entries.
#include "check/HistoryTexts.h"

#include <functional>
#include <string_view>
#include <utility>

#include "PropertiesParser.h"
#include "TextMap.h"
#include "check/Directives.h"

namespace loc_tool::history {

namespace {

uint64_t HashOf(const KQ_TString& text) {
  // KQ_TString stores a text in one canonical form, so equal texts have equal storage.
  const std::string_view storage(text.StorageBytes(), text.StorageSize());
  return std::hash<std::string_view>()(storage) ^ (text.IsWide() ? 0x9E3779B97F4A7C15ull : 0);
}

// A text's canonical storage and its form: equal exactly for equal texts.
std::string StorageOf(const KQ_TString& text) {
  std::string storage(text.StorageBytes(), text.StorageSize());
  storage += text.IsWide() ? 'w' : 'l';
  return storage;
}

// True when a reviewed comment stands in the block of comment lines right above the line that
// starts at `lineStart`. Choice: any line of that block counts, as for the ignore comments.
bool ReviewedAbove(std::string_view bytes, size_t lineStart) {
  for (const CommentLine& line : CommentsAbove(bytes, lineStart)) {
    if (ReadDirective(CommentText(bytes, line)).verb == DirectiveVerb::kReviewed) return true;
  }
  return false;
}

// Reads the texts of the slots' keys from one version of a file, and whether a reviewed comment
// stands above each.
class ValueReader final : public localization::detail::PropertiesObserver {
 public:
  ValueReader(std::string_view bytes, const KeySlots& slots, Values& values,
              std::vector<std::string>& texts)
      : mBytes(bytes), mSlots(slots), mValues(values), mTexts(texts) {}

  void OnEntry(const KQ_TString& key, const KQ_TString& text,
               const localization::detail::TextPosition& at) override {
    const int32_t slot = mSlots.Find(key);
    if (slot < 0) return;
    // A key given twice keeps its last text.
    mValues[static_cast<size_t>(slot)] =
        kPresent | (ReviewedAbove(mBytes, static_cast<size_t>(at.lineStart)) ? kReviewed : 0);
    mTexts[static_cast<size_t>(slot)] = StorageOf(text);
  }

 private:
  std::string_view mBytes;
  const KeySlots& mSlots;
  Values& mValues;
  std::vector<std::string>& mTexts;
};

}  // namespace

std::vector<uint64_t> TextIds::Number(const std::vector<std::string>& texts) {
  std::vector<uint64_t> ids;
  ids.reserve(texts.size());
  const std::lock_guard<std::mutex> lock(mLock);
  for (const std::string& text : texts) {
    ids.push_back(mIds.emplace(text, static_cast<uint64_t>(mIds.size()) + 1).first->second);
  }
  return ids;
}

int32_t KeySlots::Add(const KQ_TString& key) {
  const int32_t found = Find(key);
  if (found >= 0) return found;
  mSlots.emplace(HashOf(key), static_cast<int32_t>(mKeys.size()));
  mKeys.push_back(key);
  return static_cast<int32_t>(mKeys.size() - 1);
}

int32_t KeySlots::Find(const KQ_TString& key) const {
  const auto [begin, end] = mSlots.equal_range(HashOf(key));
  for (auto it = begin; it != end; ++it) {
    if (mKeys[static_cast<size_t>(it->second)] == key) return it->second;
  }
  return -1;
}

Values ReadValues(std::string bytes, const KeySlots& slots, TextIds& ids) {
  Values values(static_cast<size_t>(slots.Size()), 0);
  std::vector<std::string> texts(static_cast<size_t>(slots.Size()));
  localization::detail::TextMap map;
  if (bytes.find("reviewed") == std::string::npos) {
    // No reviewed comment: the parse without an observer, which does not count lines, is cheaper.
    KQ_TMemoryStream stream(std::move(bytes));
    localization::detail::ParseProperties(stream, map);
    KQ_TString text;
    for (int32_t s = 0; s < slots.Size(); ++s) {
      if (!map.Find(slots.Key(s), text)) continue;
      values[static_cast<size_t>(s)] = kPresent;
      texts[static_cast<size_t>(s)] = StorageOf(text);
    }
  } else {
    ValueReader reader(bytes, slots, values, texts);
    KQ_TMemoryStream stream(bytes);  // a copy: the reader looks at the comments of `bytes`
    localization::detail::ParseProperties(stream, map, reader);
  }
  std::vector<std::string> present;
  for (size_t s = 0; s < values.size(); ++s) {
    if (values[s] != 0) present.push_back(std::move(texts[s]));
  }
  const std::vector<uint64_t> numbers = ids.Number(present);
  size_t next = 0;
  for (uint64_t& value : values) {
    if (value != 0) value |= numbers[next++] << 2;
  }
  return values;
}

}  // namespace loc_tool::history
