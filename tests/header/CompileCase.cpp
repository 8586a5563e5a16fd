// Host snippets that must not compile, one per CASE, each compiled on its own by
// CheckCompile.cmake; CASE 0 is the control that must compile, so that a failure of the others is
// theirs and not the command line's.
#include <loc_texts/hosts.h>
#include <localization/Arguments.h>

#include <string>

namespace texts = loc_texts::hosts;

struct NotAnArgument {};

KQ_TString Snippet() {
#if CASE == 0
  texts::count(2);
  texts::greeting(std::string("x"));
  texts::when(KQ_TTime());
  texts::plain();
  const localization::Texts english = Loc::Instance().TextsFor("en_US");
  texts::count(english, 2);
  texts::plain(english);
  return localization::Translate("count", 1);
#elif CASE == 1  // a key the base file does not have
  return texts::no_such_text();
#elif CASE == 2  // a missing argument
  return texts::greeting();
#elif CASE == 3  // an extra argument
  return texts::plain(1);
#elif CASE == 4  // a string where the text needs a number
  return texts::count("three");
#elif CASE == 5  // a number where the text needs a date
  return texts::when(20240305);
#elif CASE == 6  // a type the library cannot format
  return localization::Translate("greeting", NotAnArgument());
#elif CASE == 7  // a Texts and a missing argument
  return texts::greeting(Loc::Instance().TextsFor("en_US"));
#elif CASE == 8  // a Texts and a string where the text needs a number
  return texts::count(Loc::Instance().TextsFor("en_US"), "three");
#endif
}
