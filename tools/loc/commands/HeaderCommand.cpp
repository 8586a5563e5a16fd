// loc header: the accessors of one database's texts as a C++17 header, generated from the base
// file through the library's own rules for its place and its parser.
#include "commands/HeaderCommand.h"

#include <kqtypes/kqtypes.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>

#include "DatabaseFiles.h"
#include "PropertiesParser.h"
#include "common/CommandSupport.h"
#include "text/Identifiers.h"
#include "text/MessageArguments.h"

namespace loc_tool {

namespace {

// `bytes` as the body of a C++ string literal, or of a quote in a comment: printable ASCII as it
// is, '"' and '\' escaped, a '?' after a '?' escaped (so that no trigraph stands in the header,
// which a compiler warns of), every other byte as a three-digit octal escape (which, unlike \x,
// never takes in a following digit; a line end too, which would end a comment).
std::string CLiteralBody(const std::string& bytes) {
  std::string result;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || (c == '?' && i > 0 && bytes[i - 1] == '?')) {
      result += '\\';
      result += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      result += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      result += escape;
    }
  }
  return result;
}

// The key quoted inside a string literal, for the messages of static_assert: \"file.count\".
std::string Quoted(const KQ_TString& key) { return "\\\"" + CLiteralBody(ToUtf8(key)) + "\\\""; }

std::string CountOf(size_t count) {
  return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

// The condition on the type `type` that an argument of `kind` takes.
std::string TraitOf(ArgumentKind kind, const std::string& type) {
  switch (kind) {
    case ArgumentKind::kNumber:
      return "::localization::kIsNumberArgument<" + type + ">";
    case ArgumentKind::kText:
      return "::localization::kIsTextArgument<" + type + ">";
    case ArgumentKind::kTime:
      return "::localization::kIsTimeArgument<" + type + ">";
    case ArgumentKind::kAny:
    case ArgumentKind::kSkipped:
      break;
  }
  return "::localization::kIsTextArgument<" + type + "> || ::localization::kIsNumberArgument<" +
         type + ">";
}

// The accessor `identifier` of `entry`, whose arguments are of `kinds`: through Loc::Instance()
// when `withTexts` is false, else from a localization::Texts given first.
void WriteAccessor(std::ostream& out, const HeaderEntry& entry, const std::string& identifier,
                   const std::vector<ArgumentKind>& kinds, bool withTexts) {
  std::vector<size_t> used;  // the argument numbers the text uses, in order
  for (size_t number = 0; number < kinds.size(); ++number) {
    if (kinds[number] != ArgumentKind::kSkipped) used.push_back(number);
  }
  std::string signature;  // "{0} a number, {2} a text"
  for (size_t number : used) {
    signature += (signature.empty() ? "" : ", ") + ("{" + std::to_string(number) + "} ") +
                 DescribeArgumentKind(kinds[number]);
  }
  const std::string key = Quoted(entry.key);
  // Choice: no line number, so that an edit of the base file that moves its keys (a comment, a
  // blank line) leaves the header as it was and recompiles nothing.
  out << "\n// \"" << CLiteralBody(ToUtf8(entry.key))
      << "\": " << (used.empty() ? "no arguments" : signature)
      << (withTexts ? "; from the texts given" : "") << ".\n";
  out << "template <class... A>\n";
  out << "::KQ_TString " << identifier << "("
      << (withTexts ? "const ::localization::Texts& texts, " : "") << "const A&..."
      << (used.empty() ? "" : " args") << ") {\n";
  out << "  static_assert(sizeof...(A) == " << used.size() << ", \"the text " << key << " takes "
      << CountOf(used.size()) << (used.empty() ? "" : ": " + signature) << "\");\n";
  if (used.empty()) {
    // Without arguments the text comes back untouched, as Loc::Translate(key) gives it.
    if (withTexts) {
      out << "  return texts.Translate(detail::" << identifier << "());\n";
    } else {
      out << "  static const ::Loc& service = ::Loc::Instance();  // one check of a static\n";
      out << "  return service.Translate(detail::" << identifier << "().Key());\n";
    }
    out << "}\n";
    return;
  }
  out << "  if constexpr (sizeof...(A) == " << used.size() << ") {\n";
  out << "    using Types = ::std::tuple<A...>;\n";
  for (size_t i = 0; i < used.size(); ++i) {
    const ArgumentKind kind = kinds[used[i]];
    const std::string type = "T" + std::to_string(i);
    out << "    using " << type << " = ::std::tuple_element_t<" << i << ", Types>;\n";
    out << "    static_assert(" << TraitOf(kind, type) << ", \"the text " << key << ": argument {"
        << used[i] << "} must be " << DescribeArgumentKind(kind) << "\");\n";
  }
  out << "    const ::std::tuple<const A&...> values(args...);\n";
  // A number the text skips still takes its place among the arguments; the empty text formats
  // to nothing should a translation use it.
  if (withTexts) {
    out << "    return ::localization::Translate(texts, detail::" << identifier << "()";
    size_t next = 0;
    for (size_t number = 0; number < kinds.size(); ++number) {
      out << ",\n        "
          << (kinds[number] == ArgumentKind::kSkipped
                  ? "::KQ_TString::sEmpty /* {" + std::to_string(number) + "} unused */"
                  : "::std::get<" + std::to_string(next++) + ">(values)");
    }
    out << ");\n";
  } else {
    out << "    ::KQ_TArray arguments;\n";
    size_t next = 0;
    for (size_t number = 0; number < kinds.size(); ++number) {
      if (kinds[number] == ArgumentKind::kSkipped) {
        out << "    ::localization::AppendArgument(arguments, ::KQ_TString::sEmpty);  // {"
            << number << "} unused\n";
      } else {
        out << "    ::localization::AppendArgument(arguments, ::std::get<" << next++
            << ">(values));\n";
      }
    }
    out << "    static const ::Loc& service = ::Loc::Instance();\n";
    out << "    return service.Translate(detail::" << identifier << "().Key(), arguments);\n";
  }
  out << "  } else {\n";
  out << "    return ::KQ_TString();\n";
  out << "  }\n";
  out << "}\n";
}

// Why an identifier of the implementation's form is refused.
constexpr const char kImplementationName[] =
    "a name that C++ reserves for the compiler and its library, which define macros of that form";

// Records the line of each key as the parser stores it; a key written twice keeps its last line,
// as the map keeps its last text.
class LineObserver : public localization::detail::PropertiesObserver {
 public:
  void OnEntry(const KQ_TString& key, const KQ_TString&,
               const localization::detail::TextPosition& at) override {
    mLines[key] = at.line;
  }
  int64_t LineOf(const KQ_TString& key) const {
    const auto found = mLines.find(key);
    return found == mLines.end() ? 0 : found->second;
  }

 private:
  std::map<KQ_TString, int64_t> mLines;
};

}  // namespace

CLI::App* AddHeaderCommand(CLI::App& app, Options& options) {
  CLI::App* header = app.add_subcommand(
      "header", "Write a C++17 header of accessors for the texts of the one --db NAME");
  header->add_option("-o,--output", options.output, "Write the header to FILE, not to stdout")
      ->type_name("FILE");
  header
      ->add_option("--namespace", options.headerNamespace,
                   "Enclosing namespace of the accessors (default loc_texts)")
      ->type_name("NS");
  return header;
}

bool MakeTextsHeader(const std::vector<HeaderEntry>& entries, const std::string& database,
                     const std::string& enclosing, const std::string& file, std::string& header,
                     std::string& error) {
  std::map<std::string, const HeaderEntry*> identifiers;
  std::vector<std::string> names;
  std::vector<std::vector<ArgumentKind>> kinds(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const HeaderEntry& entry = entries[i];
    const std::string where =
        file + ":" + std::to_string(entry.line) + ": the text of \"" + ToUtf8(entry.key) + "\": ";
    std::string reason;
    if (!ReadMessageArguments(entry.text, kinds[i], reason)) {
      error = where + reason;
      return false;
    }
    names.push_back(MakeIdentifier(entry.key));
    if (IsImplementationName(names.back())) {
      error = file + ":" + std::to_string(entry.line) + ": the key \"" + ToUtf8(entry.key) +
              "\" gives the identifier " + names.back() + ", " + kImplementationName +
              ": rename the key";
      return false;
    }
    const auto [place, added] = identifiers.emplace(names.back(), &entry);
    if (!added) {
      error = file + ":" + std::to_string(entry.line) + ": the keys \"" +
              ToUtf8(place->second->key) + "\" (line " + std::to_string(place->second->line) +
              ") and \"" + ToUtf8(entry.key) + "\" both give the identifier " + names.back();
      return false;
    }
  }

  const std::string space = MakeIdentifier(FromUtf8(database));
  if (IsImplementationName(space)) {
    error = "the database \"" + database + "\" gives the namespace " + space + ", " +
            kImplementationName + ": rename the database";
    return false;
  }
  const std::string scope = enclosing + "::" + space;
  std::ostringstream out;
  // The file's name alone, so that the header does not depend on where the tree lies.
  const std::string fileName = file.substr(file.find_last_of('/') + 1);
  out << "// Generated by loc header from " << CLiteralBody(fileName)
      << ": accessors for the texts of the\n"
      << "// database \"" << CLiteralBody(database)
      << "\". Generate it again rather than edit it.\n"
      << "#pragma once\n\n"
      << "#include <localization/Arguments.h>\n\n"
      << "#include <string_view>\n"
      << "#include <tuple>\n"
      << "#include <type_traits>\n\n"
      << "namespace " << scope << " {\n\n"
      << "// Everything of internal linkage: each translation unit has its own copy, so that no\n"
      << "// object of it is shared through the dynamic linker, and a plugin that uses it can be\n"
      << "// unloaded.\n"
      << "namespace {\n\n"
      << "// The keys as the base file writes them.\n"
      << "namespace keys {\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string bytes = ToUtf8(entries[i].key);
    out << "inline constexpr ::std::string_view " << names[i] << "{\"" << CLiteralBody(bytes)
        << "\", " << bytes.size() << "};\n";
  }
  out << "}  // namespace keys\n\n"
      << "// Each key prepared once (made a KQ_TString and hashed), at the first call of one of\n"
      << "// its accessors.\n"
      << "namespace detail {\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    out << "inline const ::localization::PreparedKey& " << names[i] << "() {\n"
        << "  static const ::localization::PreparedKey key(keys::" << names[i] << ");\n"
        << "  return key;\n"
        << "}\n";
  }
  out << "}  // namespace detail\n";
  // Each key's two accessors: through the service, and from a Texts given first (the more
  // specialised template, so that a call with a Texts first takes it).
  for (size_t i = 0; i < entries.size(); ++i) {
    WriteAccessor(out, entries[i], names[i], kinds[i], false);
    WriteAccessor(out, entries[i], names[i], kinds[i], true);
  }
  out << "\n}  // namespace\n\n}  // namespace " << scope << "\n";
  header = out.str();
  return true;
}

int RunHeader(const Setup& setup, const Options& options) {
  if (setup.databases.size() != 1) throw UsageError("header takes one --db NAME");
  if (!setup.locales.empty()) {
    throw UsageError("header reads the base file alone; --locale does not apply");
  }
  const std::string& name = setup.databases.front();
  std::string space = options.headerNamespace;
  // Each part of a nested namespace (a::b) must be an identifier as it stands.
  for (size_t start = 0;;) {
    const size_t end = space.find("::", start);
    if (!IsPlainIdentifier(space.substr(start, end - start))) {
      throw UsageError("--namespace " + space + ": not a C++ namespace name");
    }
    if (end == std::string::npos) break;
    start = end + 2;
  }
  if (name.empty()) throw UsageError("--db " + name + ": not a database name");
  const std::string& directory = RequireDirectory(setup, "header");
  std::string path;
  try {
    const KQ_TURL url = KQ_TURL::LocalToURL(FromUtf8(directory));
    path = localization::detail::MakePropertiesURL(url, FromUtf8(name), KQ_TString(), KQ_TString())
               .LocalPath();
  } catch (const KQ_EException&) {
    throw UsageError("--db " + name + ": not a database name");
  }

  const KQ_TURL url = KQ_TURL::LocalToURL(FromUtf8(path));
  if (!KQ_TFileInfo::Exists(url)) {
    WriteError("cannot open " + path + ": no such file");
    return kFailure;
  }
  localization::detail::TextMap map;
  LineObserver lines;
  {
    KQ_TFile file(url, KQ_TFile::ReadOnly);  // raises KQ_EIOError naming the file
    localization::detail::ParseProperties(file.Stream(), map, lines);
  }
  std::vector<HeaderEntry> entries;
  map.ForEachInOrder([&entries, &lines](const KQ_TString& key, const KQ_TString& text) {
    entries.push_back(HeaderEntry{key, text, lines.LineOf(key)});
  });

  std::string header;
  std::string error;
  if (!MakeTextsHeader(entries, name, space, path, header, error)) {
    WriteError(error);
    return kFailure;
  }
  if (options.output.empty()) {
    std::cout << header;
    return kSuccess;
  }
  // A regular file that holds the header already is left untouched, its time too, so that a
  // build recompiles nothing for an edit of the base file that changes nothing in the header.
  struct stat info;
  std::string existing;
  std::string unread;
  if (stat(options.output.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      ReadWholeFile(options.output, existing, unread) && existing == header) {
    return kSuccess;
  }
  // Written as check -o writes: into a device or FIFO, by replacement over anything else.
  if (!WriteOutputFile(options.output, header, error)) {
    WriteError(error);
    return kFailure;
  }
  return kSuccess;
}

}  // namespace loc_tool
