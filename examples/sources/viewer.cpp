// A file viewer's texts, for the tour of loc check --sources in docs/check.md: it uses the keys of
// the database "demo", and misspells one of them.
#include <kqtypes/kqtypes.h>
#include <localization/Loc.h>

#include <iostream>

int main(int argc, char** argv) {
  Loc& loc = Loc::Instance();
  loc.AddDatabase("demo");
  loc.Translate("app.title").Print(std::cout);
  KQ_TArray count;
  KQ_TAny files;
  files.SetInt(argc - 1);
  count.Append(files);
  loc.Translate(KQ_TString("file.count"), count).Print(std::cout);
  for (int i = 1; i < argc; ++i) {
    KQ_TArray name;
    KQ_TAny file;
    file.SetObject(KQ_TString(argv[i]));
    name.Append(file);
    loc.Translate("file.canotOpen", name).Print(std::cerr);
  }
#if 0
  // The size and the date, once the viewer reads them.
  loc.Translate("file.size").Print(std::cout);
  loc.Translate("file.saved").Print(std::cout);
#endif
  return 0;
}
