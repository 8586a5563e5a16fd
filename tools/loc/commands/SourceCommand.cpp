// The options of loc check's check against C++ sources, apart from its other options.
#include "commands/SourceCommand.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "common/CommandSupport.h"

namespace loc_tool {

namespace {

// Help text that AddSourceOptions appends to the check command's footer. It tells the user what
// counts as a use of a key, so a change in how sources are scanned, in the extensions read or in
// GLOB matching has to be repeated here.
constexpr char kSourcesFooter[] =
    "With --sources, the C++ files under each DIR (.cpp .cc .cxx .c .h .hpp .hh .hxx .ipp "
    ".inl) are read as a compiler reads them: a use of a key is a call of Translate whose first "
    "argument is a string literal (also in KQ_TString(...)), or NS::NAME::KEY(...) and "
    "NAME::keys::KEY of the header that loc header generates. undefined-key reports a literal "
    "key that no base file of the databases checked (the --db ones, else every one) has; "
    "unused-key a base key of them that no source uses. A comment line \"# loc-check: "
    "used-at-runtime\" before an entry of a base file, or a --keep file, declares keys built at "
    "run time. A GLOB without '/' is matched against every part of the path ('*' stops at '/', "
    "'**' does not).";

}  // namespace

void AddSourceOptions(CLI::App& check, Options& options) {
  // Registers an option that may be given several times with one value each.
  // allow_extra_args(false) keeps a single --sources from swallowing the words after it: in
  // "--sources a b" only a is taken. TakeAll gathers the values of all occurrences. The vector is
  // bound by reference and filled during parsing, so the Options object has to outlive the parse.
  const auto repeatable = [&](const char* name, std::vector<std::string>& values, const char* text,
                              const char* type) {
    check.add_option(name, values, text)
        ->type_name(type)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  };
  repeatable("--sources", options.sources,
             "Check the keys that the C++ sources under DIR use; repeatable", "DIR");
  repeatable("--sources-exclude", options.sourcesExclude,
             "Leave out the sources whose path under a --sources DIR matches GLOB; repeatable",
             "GLOB");
  check
      .add_option("--sources-namespace", options.sourcesNamespace,
                  "Namespace of the header of loc header that the sources use (default "
                  "loc_texts)")
      ->type_name("NS");
  repeatable("--keep", options.keep,
             "Count the keys of FILE (one KEY or PREFIX* a line) as used; repeatable", "FILE");
  // footer() replaces the text it finds, so the present footer is read first and put in front,
  // with a blank line between. A footer set on check after this call would drop the sources help.
  const std::string footer = check.get_footer();
  check.footer((footer.empty() ? "" : footer + "\n\n") + kSourcesFooter);
}

SourceOptions ResolveSources(const Options& options) {
  SourceOptions sources;
  // The two options that only refine --sources are refused without it. The namespace has a
  // default, so its value cannot tell whether the option was given, and it is not looked at here.
  if (options.sources.empty()) {
    if (!options.sourcesExclude.empty()) throw UsageError("--sources-exclude needs --sources");
    if (!options.keep.empty()) throw UsageError("--keep needs --sources");
    return sources;
  }
  sources.given = true;
  sources.paths = ListSourceFiles(options.sources, options.sourcesExclude);
  // The rules of all --keep files end up in one list, in command-line order; a rule that occurs
  // twice stays twice.
  for (const std::string& path : options.keep) {
    for (KeepRule& rule : ReadKeepFile(path)) sources.keep.push_back(std::move(rule));
  }
  // A namespace is identifiers joined by "::", with a leading "::" allowed.
  const std::string& ns = options.sourcesNamespace;
  bool wellFormed = !ns.empty();
  // Walks the name one identifier at a time. For "::a::b", i starts at 2, end is 3, i becomes 5,
  // end is 6 (the size) and i becomes 8, which ends the loop. The condition is <= so that "a::"
  // gets one more round at i = 3, where the empty identifier is rejected; "::" alone fails the
  // same way.
  for (size_t i = ns.compare(0, 2, "::") == 0 ? 2 : 0; wellFormed && i <= ns.size();) {
    // find returns npos for the last identifier, and min turns that into the end of the string.
    const size_t end = std::min(ns.find("::", i), ns.size());
    wellFormed = end > i && !std::isdigit(static_cast<unsigned char>(ns[i])) &&
                 std::all_of(ns.begin() + static_cast<std::ptrdiff_t>(i),
                             ns.begin() + static_cast<std::ptrdiff_t>(end), [](char c) {
                               return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                             });
    i = end + 2;
  }
  if (!wellFormed) throw UsageError("--sources-namespace \"" + ns + "\": no C++ namespace name");
  // Kept as typed, including a leading "::".
  sources.headerNamespace = ns;
  return sources;
}

}  // namespace loc_tool
