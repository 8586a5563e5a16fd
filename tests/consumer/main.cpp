// A host of the installed library: loads a database for fr_FR and prints one text.
#include <localization/Loc.h>
#include <unicode/locid.h>

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("fr_FR"), status);
  if (U_FAILURE(status)) return 1;
  KQ_TDict properties;
  properties["dev.dat.locale"].SetObject(KQ_TString(argv[1]));
  Loc& loc = Loc::Instance();
  loc.SetContextProperties(properties);
  loc.AddDatabase("consumer");
  KQ_TArray args;
  KQ_TAny name;
  name.SetObject(KQ_TString("consumer"));
  args.Append(name);
  std::cout << loc.Translate("greeting", args).CharData() << "\n";
  return 0;
}
