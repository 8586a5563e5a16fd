// loc pseudo: NAME_en_XA.properties or NAME_ar_XB.properties from the texts of NAME.properties.
#include "commands/PseudoCommand.h"

#include <filesystem>
#include <sstream>

#include "DatabaseFiles.h"
#include "commands/ParseCommand.h"
#include "common/CommandSupport.h"
#include "text/PseudoText.h"
#include "text/Utf8.h"

namespace loc_tool {

namespace fs = std::filesystem;
using localization::detail::MakePropertiesURL;

namespace {

// The most that --expand takes: a larger figure is surely a slip.
constexpr int32_t kMaximumExpand = 1000;

// `text` in the properties format, ASCII: a backslash doubled, every unit outside printable
// ASCII as \uXXXX, and blanks at the start and the end escaped, which editors and the parser
// would otherwise drop.
std::string PropertiesText(const KQ_TString& text) {
  std::string out;
  int32_t first = 0;
  int32_t last = text.Length();
  while (first < last && text.UnitAt(first) == u' ') ++first;
  while (last > first && text.UnitAt(last - 1) == u' ') --last;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    if (unit == u'\\') {
      out += "\\\\";
    } else if (unit < 0x20 || unit > 0x7E || i < first || i >= last) {
      AppendUnitEscape(out, unit);
    } else {
      out.push_back(static_cast<char>(unit));
    }
  }
  return out;
}

}  // namespace

CLI::App* AddPseudoCommand(CLI::App& app, Options& options) {
  CLI::App* pseudo = app.add_subcommand(
      "pseudo",
      "Write NAME_en_XA.properties (ar_XB with --locale ar_XB) from the base file of --db NAME");
  pseudo
      ->add_option("--expand", options.expand,
                   "en_XA: lengthen the literal text by PERCENT (default 40)")
      ->type_name("PERCENT")
      ->check(CLI::Range(0, kMaximumExpand));
  pseudo->add_flag("--force", options.force, "Replace the pseudo-locale file if it exists");
  return pseudo;
}

int RunPseudo(const Setup& setup, const Options& options) {
  const std::string locale = setup.locales.empty() ? "en_XA" : setup.locales.front();
  if (locale != "en_XA" && locale != "ar_XB") {
    throw UsageError("pseudo writes en_XA or ar_XB, not " + locale);
  }
  if (options.hasExpand && locale != "en_XA") throw UsageError("--expand applies to en_XA only");
  if (setup.databases.size() != 1) throw UsageError("pseudo takes one --db NAME");
  const std::string& name = setup.databases.front();
  // The files by the library's rules: its directory, its file names, its confinement of names.
  if (name.empty()) throw UsageError("--db " + name + ": not a database name");
  const fs::path directory = RequireDirectory(setup, "pseudo");
  fs::path base;
  fs::path target;
  try {
    const KQ_TURL url = KQ_TURL::LocalToURL(FromUtf8(directory.string()));
    base = MakePropertiesURL(url, FromUtf8(name), KQ_TString(), KQ_TString()).LocalPath();
    target = MakePropertiesURL(url, FromUtf8(name), FromUtf8(locale), KQ_TString()).LocalPath();
  } catch (const KQ_EException&) {
    throw UsageError("--db " + name + ": not a database name");
  }

  Table table;
  if (!ReadPropertiesFile(base.string(), table)) return kFailure;
  std::error_code ec;
  if (!options.force && fs::exists(fs::symlink_status(target, ec))) {
    WriteError(target.string() + " exists; --force replaces it");
    return kFailure;
  }

  const PseudoLocale pseudo = locale == "en_XA" ? PseudoLocale::kAccented : PseudoLocale::kBidi;
  std::ostringstream out;
  out << "# Pseudo-localized texts (" << locale << ") of " << name
      << ".properties, written by loc pseudo: change the base file and run it again.\n";
  for (const auto& [key, text] : table) {
    // Keys are ASCII and take no escapes, so they are written as the parser read them.
    out << ToUtf8(key) << " = " << PropertiesText(PseudoText(text, pseudo, options.expand)) << '\n';
  }
  std::string error;
  if (!ReplaceFile(target.string(), out.str(), error)) {
    WriteError(error);
    return kFailure;
  }
  return kSuccess;
}

}  // namespace loc_tool
