// A host of the library that takes its text through the accessor that localization_add_texts_header
// generated from consumer.properties, and prints it for fr_FR as main.cpp does.
#include <loc_texts/consumer.h>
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
  std::cout << loc_texts::consumer::greeting("consumer").CharData() << "\n";
  return 0;
}
