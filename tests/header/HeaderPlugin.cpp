// A plugin as a host builds one: default visibility, the generated accessors of hosts.h called
// from a function that the host finds with dlsym. Nothing of the header may pin it in memory.
#include <loc_texts/hosts.h>

#include <cstring>

// Writes greeting("Ada") and plain() as UTF-8, separated by '|', into `out` (of `size` bytes,
// cut short if need be); returns false when it did not fit.
extern "C" __attribute__((visibility("default"))) bool HeaderPluginTexts(char* out, size_t size) {
  KQ_TString texts = loc_texts::hosts::greeting("Ada");
  texts.Append(KQ_TString("|"));
  texts.Append(loc_texts::hosts::plain());
  const char* bytes = texts.CharData();
  const size_t length = std::strlen(bytes);
  if (length >= size) return false;
  std::memcpy(out, bytes, length + 1);
  return true;
}
