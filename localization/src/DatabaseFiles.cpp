// The files of a translation database: the URL of each file, confined to the database
// directory, and the debug listing of what a file held.
#include "DatabaseFiles.h"

#include <string>

#include "LocInternal.h"

namespace localization::detail {

namespace {

// A database is a family of files inside one directory: a name part holding a path separator
// or a NUL (which would cut the path short) could name a file elsewhere, so it is refused.
void CheckConfined(const KQ_TString& part) {
  for (int32_t i = 0; i < part.Length(); ++i) {
    char16_t unit = part.UnitAt(i);
    if (unit == u'/' || unit == u'\0') {
      throw KQ_EException(std::string("database file name part \"") + part.CharData() +
                          "\" holds a path separator or a NUL");
    }
  }
}

}  // namespace

KQ_TURL MakePropertiesURL(const KQ_TURL& base, const KQ_TString& name, const KQ_TString& part1,
                          const KQ_TString& part2) {
  CheckConfined(name);
  CheckConfined(part1);
  CheckConfined(part2);
  KQ_TString fileName(name);
  if (part1.Length() != 0) {
    fileName.AppendChar('_');
    fileName.Append(part1);
  }
  if (part2.Length() != 0) {
    fileName.AppendChar('_');
    fileName.Append(part2);
  }
  fileName.AppendCString(".properties");
  return KQ_TURL(base).Resolve(fileName);
}

void DumpProperties(std::ostream& out, const TextMap& map) {
  map.ForEachInOrder([&out](const KQ_TString& key, const KQ_TString& text) {
    out << key << " = " << text << std::endl;
  });
}

}  // namespace localization::detail
