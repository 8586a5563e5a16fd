// loc check against C++ sources: the sources read, the --keep file, and the keys compared.
#include "SourceCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Checks.h"
#include "Identifiers.h"
#include "ParsedFile.h"
#include "SourceKeys.h"
#include "TableOutput.h"

namespace loc_tool {

namespace {

namespace fs = std::filesystem;

// Compares the keys that C++ sources use with the keys that the base files define, and reports
// both gaps: a literal key that no base defines, and a defined key that nothing uses.
// ReadSourceFiles gathers the sources as pairs of name and bytes, with the glob functions pruning
// its walk, and ReadKeepFile turns a keep file into rules. CheckSourceKeys takes both in its
// SourceOptions and scans all the sources first, because a key can be called unused only after the
// last of them.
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
  // Inserting an empty stream buffer would set failbit on `bytes`, so an empty file skips the
  // insertion and gives the empty text.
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
  // `first` lets a ']' right after the '[' or "[!" be a member instead of the end: "[]a]" matches
  // ']' and 'a'.
  for (bool first = true; i < glob.size() && (first || glob[i] != ']'); first = false) {
    // A '-' makes a range only with a member on each side; in "[a-]" the ']' follows it, so 'a'
    // and '-' are two single members.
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
  // A set, negated or not, does not match '/', so "[!a]" cannot step over a directory boundary.
  return found != negated && c != '/';
}

// Matches glob from g against path from p, both to their ends. Plain characters advance in the
// loop; a star recurses on the rest of the glob for each length it could cover, and the first
// success wins.
bool Matches(const std::string& glob, size_t g, const std::string& path, size_t p) {
  while (g < glob.size()) {
    const char c = glob[g];
    if (c == '*') {
      const bool any = g + 1 < glob.size() && glob[g + 1] == '*';
      const size_t rest = g + (any ? 2 : 1);
      for (size_t q = p;; ++q) {
        if (Matches(glob, rest, path, q)) return true;
        if (q == path.size() || (!any && path[q] == '/')) return false;
      }
    }
    if (p == path.size()) return false;
    if (c == '?') {
      if (path[p] == '/') return false;
    } else if (c == '[') {
      size_t end = g;
      const bool match = SetMatches(glob, g, path[p], end);
      if (end != g) {
        if (!match) return false;
        // `end` is already past the ']', so the common step of one character at the end of the
        // loop must be skipped.
        g = end;
        ++p;
        continue;
      }
      if (path[p] != '[') return false;
    } else if (c != path[p]) {
      return false;
    }
    ++g;
    ++p;
  }
  return p == path.size();
}

bool Excluded(const std::string& relative, const std::vector<std::string>& excludes) {
  return std::any_of(excludes.begin(), excludes.end(),
                     [&](const std::string& glob) { return GlobMatches(glob, relative); });
}

// Whether a rule spares the key: an exact rule needs the whole key, a prefix rule only its
// beginning. The length is compared first so that std::equal does not read past a key shorter than
// the prefix. An empty prefix, from a line "*", keeps every key.
bool Kept(const KQ_TString& key, const std::vector<KeepRule>& keep) {
  return std::any_of(keep.begin(), keep.end(), [&](const KeepRule& rule) {
    if (!rule.prefix) return key == rule.text;
    return key.Length() >= rule.text.Length() &&
           std::equal(rule.text.WideData(), rule.text.WideData() + rule.text.Length(),
                      key.WideData());
  });
}

}  // namespace

// A glob with a '/' must match the whole relative path; one without is tried on each component
// alone, so "build" matches "out/build/a.cpp" through its second component.
bool GlobMatches(const std::string& glob, const std::string& path) {
  if (glob.find('/') != std::string::npos) return Matches(glob, 0, path, 0);
  for (size_t begin = 0; begin <= path.size();) {
    // find gives npos for the last component, which min cuts to the path's size; begin then
    // becomes size + 1 and ends the loop.
    const size_t end = std::min(path.find('/', begin), path.size());
    if (Matches(glob, 0, path.substr(begin, end - begin), 0)) return true;
    begin = end + 1;
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> ReadSourceFiles(
    const std::vector<std::string>& roots, const std::vector<std::string>& excludes) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& root : roots) {
    std::error_code error;
    // A root that is itself a file is taken as it is: neither its extension nor the excludes are
    // asked.
    if (fs::is_regular_file(root, error)) {
      files.emplace_back(root, ReadWhole(root));
      continue;
    }
    if (!fs::is_directory(root, error)) {
      throw UsageError("--sources " + root + ": no such directory", false);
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
    // The error may come from opening the root or from a later step; both end the loop, so it is
    // tested once here, before a partial list could be used.
    if (error) throw std::runtime_error("cannot list " + root + ": " + error.message());
    // Directory iteration has no defined order; sorting gives the same order of files, and so of
    // diagnostics, on each run.
    std::sort(relatives.begin(), relatives.end());
    for (const std::string& relative : relatives) {
      const fs::path path = fs::path(root) / relative;
      files.emplace_back(path.generic_string(), ReadWhole(path));
    }
  }
  return files;
}

std::vector<KeepRule> ParseKeepList(const std::string& bytes) {
  std::vector<KeepRule> rules;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    const size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos || line[begin] == '#') continue;
    // Trims both ends, including the '\r' of a CRLF line, which would otherwise hide a final '*'.
    // For "  a.*\r" begin is 2 and the last kept index 4, so 4 + 1 - 2 = 3 characters remain,
    // "a.*", which becomes the prefix "a.".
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
  if (!fs::is_regular_file(path, error)) throw UsageError("--keep " + path + ": no such file");
  try {
    return ParseKeepList(ReadWhole(path));
  } catch (const std::runtime_error&) {
    throw UsageError("--keep " + path + ": cannot be read", false);
  }
}

bool IsUsedAtRuntimeComment(const std::string& comment) {
  static const std::string kMark = "loc-check:";
  static const std::string kVerb = "used-at-runtime";
  const size_t at = comment.find_first_not_of(" \t");
  if (at == std::string::npos || comment.compare(at, kMark.size(), kMark) != 0) return false;
  const size_t verb = comment.find_first_not_of(" \t", at + kMark.size());
  if (verb == std::string::npos || comment.compare(verb, kVerb.size(), kVerb) != 0) return false;
  const size_t after = verb + kVerb.size();
  // The verb must end at a blank or at the end of the comment: "used-at-runtime by menus" counts,
  // "used-at-runtimes" does not.
  return after == comment.size() || comment[after] == ' ' || comment[after] == '\t';
}

void CheckSourceKeys(const std::vector<CheckedBase>& bases, const SourceOptions& sources,
                     std::vector<Diagnostic>& out) {
  std::set<KQ_TString> defined;
  std::string lookedIn;
  for (const CheckedBase& base : bases) {
    lookedIn += (lookedIn.empty() ? "" : ", ") + base.database;
    // A database without a base file adds no keys but is still named in the message as looked in.
    if (base.file == nullptr) continue;
    for (const auto& [key, index] : base.file->lastEntry) defined.insert(key);
  }

  std::set<KQ_TString> literals;
  std::set<std::pair<std::string, std::string>> names;  // (database identifier, key identifier)
  for (const auto& [name, bytes] : sources.files) {
    for (KeyUse& use : FindKeyUses(bytes, sources.headerNamespace)) {
      // A use through the generated header gives only identifiers, which cannot be turned back
      // into a key. It is kept as a (database, key) pair for the second pass and is not checked as
      // undefined.
      if (use.kind != KeyUseKind::kLiteral) {
        names.emplace(std::move(use.scope), std::move(use.name));
        continue;
      }
      // "// loc-check: ignore undefined-key" on the line of the call or the line above.
      bool ignored = false;
      for (const std::string& comment : use.comments) {
        std::vector<std::string> checks;
        if (!ReadIgnoreComment(comment, checks)) continue;
        std::string unknown;
        for (const std::string& check : checks) {
          if (FindCheck(check) == nullptr)
            unknown += (unknown.empty() ? "\"" : ", \"") + check + "\"";
          // A valid undefined-key in the list takes effect even when another name beside it is
          // unknown and gets the comment reported.
          ignored = ignored || check == InfoOf(CheckId::kUndefinedKey).name;
        }
        if (checks.empty() || !unknown.empty()) {
          out.push_back(Diagnostic{
              name, use.line, use.column, InfoOf(CheckId::kBadSuppression).severity,
              CheckId::kBadSuppression, use.key,
              (checks.empty() ? std::string("this loc-check comment names no check to ignore")
                              : "no check is named " + unknown) +
                  ": write \"// loc-check: ignore CHECK[,CHECK...]\" with the names that loc "
                  "check --list-checks gives"});
        }
      }
      if (defined.count(use.key) == 0 && !ignored) {
        out.push_back(Diagnostic{
            name, use.line, use.column, Severity::kError, CheckId::kUndefinedKey, use.key,
            "\"" + DisplayText(use.key) +
                "\" is a key of no base file of the databases looked in (" + lookedIn +
                "): Translate finds no text for it and shows the key itself; add it to the base "
                "file, or correct the key"});
      }
      // The key is moved out here, so this must stay after the diagnostics that read it.
      literals.insert(std::move(use.key));
    }
  }

  const size_t count = sources.files.size();
  const std::string files = std::to_string(count) + (count == 1 ? " file" : " files");
  // Only the base files count: a used-at-runtime comment in a translation file says nothing.
  for (const CheckedBase& base : bases) {
    if (base.file == nullptr) continue;
    const std::string scope = MakeIdentifier(
        KQ_TString(base.database.data(), static_cast<int32_t>(base.database.size())));
    std::set<KQ_TString> runtime;
    // This goes through all entries, not just the last of each key, so the mark on an earlier
    // duplicate also spares the key.
    for (const Entry& entry : base.file->entries) {
      if (entry.usedAtRuntime) runtime.insert(entry.key);
    }
    for (const auto& [key, index] : base.file->lastEntry) {
      // A literal counts for each base that defines the key, whereas an accessor or constant
      // counts only within its own database. Since "a.b" and "a-b" share the identifier a_b, one
      // use of a_b spares both.
      if (literals.count(key) > 0 || runtime.count(key) > 0 || Kept(key, sources.keep) ||
          names.count({scope, MakeIdentifier(key)}) > 0) {
        continue;
      }
      const Entry& entry = base.file->entries[index];
      out.push_back(Diagnostic{
          base.file->name, entry.at.line, entry.at.column, Severity::kWarning, CheckId::kUnusedKey,
          key,
          "\"" + DisplayText(key) + "\" is used by no source scanned (" + files +
              "): neither by Translate with it as a literal nor by its accessor or keys:: "
              "constant of loc header; remove it, or declare a key built at run time by a "
              "comment line \"# loc-check: used-at-runtime\" above it or a line of a --keep "
              "file"});
    }
  }
}

}  // namespace loc_tool
