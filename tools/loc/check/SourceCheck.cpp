// loc check against C++ sources: the sources read, the --keep file, and the keys compared.
#include "check/SourceCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "check/CheckInputError.h"
#include "check/Checks.h"
#include "check/Directives.h"
#include "check/ParsedFile.h"
#include "check/SourceKeys.h"
#include "check/TextChecks.h"
#include "common/TableOutput.h"
#include "text/Identifiers.h"

namespace loc_tool {

namespace {

namespace fs = std::filesystem;

bool IsSourceName(const std::string& name) {
  static const char* const kExtensions[] = {".cpp", ".cc", ".cxx", ".c",   ".h",
                                            ".hpp", ".hh", ".hxx", ".ipp", ".inl"};
  const std::string extension = fs::path(name).extension().string();
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](const char* e) { return extension == e; });
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  if (in.peek() != std::ifstream::traits_type::eof()) bytes << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return bytes.str();
}

// A set "[...]" at glob[g] (its '['), against c; `end` is set past its ']'. False with
// end == g when the set is not closed: the '[' then stands for itself.
bool SetMatches(const std::string& glob, size_t g, char c, size_t& end) {
  size_t i = g + 1;
  const bool negated = i < glob.size() && glob[i] == '!';
  if (negated) ++i;
  bool found = false;
  for (bool first = true; i < glob.size() && (first || glob[i] != ']'); first = false) {
    if (i + 2 < glob.size() && glob[i + 1] == '-' && glob[i + 2] != ']') {
      found = found || (c >= glob[i] && c <= glob[i + 2]);
      i += 3;
    } else {
      found = found || c == glob[i];
      ++i;
    }
  }
  if (i >= glob.size()) {
    end = g;
    return false;
  }
  end = i + 1;
  return found != negated && c != '/';
}

// Whether `glob` matches the whole of `path`. Read as an automaton whose states are the places in
// the glob, all of them followed at once over the path, so that the time is the product of the
// two lengths whatever the stars: trying each way of matching a star in turn took time
// exponential in their number.
bool Matches(const std::string& glob, const std::string& path) {
  // The glob's pieces: a star (any run but '/'), a double star (any run), or one character that
  // stands at glob[start] (itself, '?', or a set up to `end`).
  struct Piece {
    enum Kind : uint8_t { kStar, kAnyStar, kOne } kind;
    size_t start;
  };
  std::vector<Piece> pieces;
  for (size_t g = 0; g < glob.size();) {
    if (glob[g] == '*') {
      const bool any = g + 1 < glob.size() && glob[g + 1] == '*';
      pieces.push_back({any ? Piece::kAnyStar : Piece::kStar, g});
      g += any ? 2 : 1;
      continue;
    }
    pieces.push_back({Piece::kOne, g});
    size_t end = g;
    if (glob[g] == '[') SetMatches(glob, g, 'a', end);
    g = end != g ? end : g + 1;
  }
  auto one = [&glob](size_t g, char c) {
    if (glob[g] == '?') return c != '/';
    size_t end = g;
    if (glob[g] == '[') {
      const bool match = SetMatches(glob, g, c, end);
      if (end != g) return match;
    }
    return glob[g] == c;
  };
  // active[i]: the path read so far leaves the glob at piece i; a star may match nothing.
  std::vector<char> active(pieces.size() + 1, 0);
  std::vector<char> next(pieces.size() + 1, 0);
  auto close = [&pieces](std::vector<char>& states) {
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (states[i] && pieces[i].kind != Piece::kOne) states[i + 1] = 1;
    }
  };
  active[0] = 1;
  close(active);
  for (const char c : path) {
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (!active[i]) continue;
      const Piece& piece = pieces[i];
      if (piece.kind == Piece::kAnyStar || (piece.kind == Piece::kStar && c != '/')) {
        next[i] = 1;
        any = true;
      } else if (piece.kind == Piece::kOne && one(piece.start, c)) {
        next[i + 1] = 1;
        any = true;
      }
    }
    if (!any) return false;
    close(next);
    active.swap(next);
  }
  return active[pieces.size()] != 0;
}

bool Excluded(const std::string& relative, const std::vector<std::string>& excludes) {
  return std::any_of(excludes.begin(), excludes.end(),
                     [&](const std::string& glob) { return GlobMatches(glob, relative); });
}

bool Kept(const KQ_TString& key, const std::vector<KeepRule>& keep) {
  return std::any_of(keep.begin(), keep.end(), [&](const KeepRule& rule) {
    if (!rule.prefix) return key == rule.text;
    return key.Length() >= rule.text.Length() &&
           std::equal(rule.text.WideData(), rule.text.WideData() + rule.text.Length(),
                      key.WideData());
  });
}

}  // namespace

bool GlobMatches(const std::string& glob, const std::string& path) {
  if (glob.find('/') != std::string::npos) return Matches(glob, path);
  for (size_t begin = 0; begin <= path.size();) {
    const size_t end = std::min(path.find('/', begin), path.size());
    if (Matches(glob, path.substr(begin, end - begin))) return true;
    begin = end + 1;
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> ListSourceFiles(
    const std::vector<std::string>& roots, const std::vector<std::string>& excludes) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& root : roots) {
    std::error_code error;
    if (fs::is_regular_file(root, error)) {
      files.emplace_back(root, root);
      continue;
    }
    if (!fs::is_directory(root, error)) {
      throw CheckInputError("--sources " + root + ": no such directory", false);
    }
    // Symbolic links to directories are not followed, so that a link cannot make a loop.
    std::vector<std::string> relatives;
    fs::recursive_directory_iterator it(root, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      const std::string relative = it->path().lexically_relative(root).generic_string();
      // An entry whose kind cannot be told (a broken link) is no source; the walk goes on.
      std::error_code kind;
      if (it->is_directory(kind)) {
        if (Excluded(relative, excludes)) it.disable_recursion_pending();
        continue;
      }
      if (IsSourceName(relative) && it->is_regular_file(kind) && !Excluded(relative, excludes)) {
        relatives.push_back(relative);
      }
    }
    if (error) throw std::runtime_error("cannot list " + root + ": " + error.message());
    std::sort(relatives.begin(), relatives.end());
    for (const std::string& relative : relatives) {
      const std::string path = (fs::path(root) / relative).generic_string();
      files.emplace_back(path, path);
    }
  }
  return files;
}

std::vector<std::pair<std::string, std::string>> ReadSourceFiles(
    const std::vector<std::string>& roots, const std::vector<std::string>& excludes) {
  std::vector<std::pair<std::string, std::string>> files = ListSourceFiles(roots, excludes);
  for (auto& [name, path] : files) path = ReadWhole(path);
  return files;
}

std::string ReadSourceFile(const std::string& path) { return ReadWhole(path); }

std::vector<KeepRule> ParseKeepList(const std::string& bytes) {
  std::vector<KeepRule> rules;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    const size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos || line[begin] == '#') continue;
    line = line.substr(begin, line.find_last_not_of(" \t\r") + 1 - begin);
    KeepRule rule;
    rule.prefix = line.back() == '*';
    if (rule.prefix) line.pop_back();
    rule.text = KQ_TString(line.data(), static_cast<int32_t>(line.size()));
    rules.push_back(std::move(rule));
  }
  return rules;
}

std::vector<KeepRule> ReadKeepFile(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) throw CheckInputError("--keep " + path + ": no such file");
  try {
    return ParseKeepList(ReadWhole(path));
  } catch (const std::runtime_error&) {
    throw CheckInputError("--keep " + path + ": cannot be read", false);
  }
}

void CheckSourceKeys(const std::vector<CheckedBase>& bases, const SourceOptions& sources,
                     std::vector<Diagnostic>& out) {
  const FindingSink sink(out);
  std::set<KQ_TString> defined;
  std::string lookedIn;
  for (const CheckedBase& base : bases) {
    lookedIn += (lookedIn.empty() ? "" : ", ") + base.database;
    if (base.file == nullptr) continue;
    for (const auto& [key, index] : base.file->lastEntry) defined.insert(key);
  }

  std::set<KQ_TString> literals;
  std::map<KQ_TString, std::string> formatted;  // key -> FILE:LINE of its first call with arguments
  std::set<std::pair<std::string, std::string>> names;  // (database identifier, key identifier)
  auto scan = [&](const std::string& name, const std::string& bytes) {
    for (KeyUse& use : FindKeyUses(bytes, sources.headerNamespace)) {
      if (use.kind != KeyUseKind::kLiteral) {
        names.emplace(std::move(use.scope), std::move(use.name));
        continue;
      }
      // "// loc-check: ignore undefined-key" on the line of the call or the line above.
      bool ignored = false;
      for (const std::string& comment : use.comments) {
        const Directive directive = ReadDirective(comment);
        // "reviewed" marks a translation for --history, and silences nothing.
        if (!directive.marked || directive.verb == DirectiveVerb::kReviewed) continue;
        ignored = ignored || std::find(directive.checks.begin(), directive.checks.end(),
                                       CheckId::kUndefinedKey) != directive.checks.end();
        const std::string problem = SuppressionProblem(directive, "//");
        if (!problem.empty()) {
          sink.Report(CheckId::kBadSuppression, name, use.line, use.column, use.key, problem);
        }
      }
      if (defined.count(use.key) == 0 && !ignored) {
        sink.Report(
            CheckId::kUndefinedKey, name, use.line, use.column, use.key,
            "\"" + DisplayText(use.key) +
                "\" is a key of no base file of the databases looked in (" + lookedIn +
                "): Translate finds no text for it and shows the key itself; add it to the base "
                "file, or correct the key");
      }
      if (use.withArguments) formatted.emplace(use.key, name + ":" + std::to_string(use.line));
      literals.insert(std::move(use.key));
    }
  };
  for (const auto& [name, bytes] : sources.files) scan(name, bytes);
  for (const auto& [name, path] : sources.paths) scan(name, ReadSourceFile(path));

  const size_t count = sources.files.size() + sources.paths.size();
  const std::string files = std::to_string(count) + (count == 1 ? " file" : " files");
  // Only the base files count: a used-at-runtime comment in a translation file says nothing.
  for (const CheckedBase& base : bases) {
    if (base.file == nullptr) continue;
    const std::string scope = MakeIdentifier(
        KQ_TString(base.database.data(), static_cast<int32_t>(base.database.size())));
    std::set<KQ_TString> runtime;
    for (const Entry& entry : base.file->entries) {
      if (entry.usedAtRuntime) runtime.insert(entry.key);
    }
    for (const auto& [key, index] : base.file->lastEntry) {
      if (literals.count(key) > 0 || runtime.count(key) > 0 || Kept(key, sources.keep) ||
          names.count({scope, MakeIdentifier(key)}) > 0) {
        continue;
      }
      const Entry& entry = base.file->entries[index];
      sink.Report(
          CheckId::kUnusedKey, base.file->name, entry.at.line, entry.at.column, key,
          "\"" + DisplayText(key) + "\" is used by no source scanned (" + files +
              "): neither by Translate with it as a literal nor by its accessor or keys:: "
              "constant of loc header; remove it, or declare a key built at run time by a "
              "comment line \"# loc-check: used-at-runtime\" above it or a line of a --keep "
              "file");
    }
  }
  // A text that the sources format is formatted: a bare {name} in it, which the checks of the
  // text take for text where nothing says so, is then a named argument that gets no value of
  // its own.
  for (const CheckedBase& base : bases) {
    if (base.file == nullptr || base.texts == nullptr) continue;
    for (const auto& [key, index] : base.file->lastEntry) {
      const auto call = formatted.find(key);
      const auto found = base.texts->find(key);
      if (call == formatted.end() || found == base.texts->end()) continue;
      const std::vector<std::string>& bare = found->second.shownNames;
      if (bare.empty()) continue;
      std::string list;
      for (const std::string& one : bare) list += (list.empty() ? "" : ", ") + one;
      const TextPosition place = PositionOf(base.file->entries[index], found->second.shownNamesAt);
      sink.Report(CheckId::kNamedArgument, base.file->name, place.line, place.column, key,
                  (bare.size() == 1 ? "named argument " : "named arguments ") + list +
                      " in a text that " + call->second +
                      " passes arguments to: the library passes them by position, and ICU then "
                      "gives every named argument the first one ({count} of {total} shows the "
                      "first argument twice); number them ({0}, {1}, ...)");
    }
  }
}

}  // namespace loc_tool
