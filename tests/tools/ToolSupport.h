// Helpers of the loc tool's end-to-end tests: running a program with its output captured, files
// read and written whole, the tool's JSON decoded, paths in a temporary directory, the one
// fixture of the suites that run the tool, the one check of a refused command line, and the
// commands that its help lists.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unicode/messagepattern.h>
#include <unicode/parseerr.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"

extern char** environ;

namespace tooltest {

namespace fs = std::filesystem;

struct Result {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Runs `program` with `args`, stdin from /dev/null, stdout and stderr captured in files of
// `scratch`. `env` holds NAME=VALUE settings that replace or extend the inherited environment.
inline Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& scratch, const std::vector<std::string>& env = {}) {
  const std::string outPath = (scratch / "stdout").string();
  const std::string errPath = (scratch / "stderr").string();
  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStrings;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string setting = *entry;
    const std::string name = setting.substr(0, setting.find('='));
    const bool replaced = std::any_of(env.begin(), env.end(), [&name](const std::string& e) {
      return e.compare(0, name.size() + 1, name + "=") == 0;
    });
    if (!replaced) envStrings.push_back(setting);
  }
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (std::string& setting : envStrings) envp.push_back(setting.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  Result result;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

// The entries of a JSON object as the tool writes it (ASCII, one member a line, strings with
// \" \\ and \uXXXX escapes), as UTF-16, in the order of the object.
using UnitTable = std::vector<std::pair<std::u16string, std::u16string>>;

inline UnitTable DecodeToolJson(const std::string& json) {
  std::vector<std::u16string> strings;
  for (size_t i = 0; i < json.size(); ++i) {
    if (json[i] != '"') continue;
    std::u16string text;
    for (++i; i < json.size() && json[i] != '"'; ++i) {
      if (json[i] == '\\' && json[i + 1] == 'u') {
        text.push_back(static_cast<char16_t>(std::stoul(json.substr(i + 2, 4), nullptr, 16)));
        i += 5;
      } else {
        if (json[i] == '\\') ++i;
        text.push_back(static_cast<unsigned char>(json[i]));
      }
    }
    strings.push_back(text);
  }
  UnitTable table;
  for (size_t k = 0; k + 1 < strings.size(); k += 2) table.emplace_back(strings[k], strings[k + 1]);
  return table;
}

// The tests' temporary directory (removed with everything in it at the end), with its paths
// joined for the tool's command lines.
class ScratchDir {
 public:
  fs::path Path() const { return mTemp.Path(); }
  std::string operator/(const std::string& name) const { return (Path() / name).string(); }
  // Writes `content` to the file `name` in the directory and returns its path.
  std::string Write(const std::string& name, const std::string& content) const {
    return mTemp.Write(name, content);
  }

 private:
  loctest::TempDir mTemp;
};

// Runs the loc tool with `args`; the captured streams are kept in `scratch`. Time arguments are
// read in a pinned zone without daylight saving time.
inline Result RunLoc(const std::vector<std::string>& args, const fs::path& scratch,
                     std::vector<std::string> env = {}) {
  env.push_back("TZ=Asia/Tokyo");
  return RunProgram(LOC_TOOL, args, scratch, env);
}

// Runs the loc tool with `args`, which it must refuse as a wrong command line: exit status 2,
// nothing on the standard output, and on the standard error one line, `line` (given without its
// line end), or one that starts with `line` but for its last three characters where they are
// "...". The captured streams are kept in `scratch`; the result is given back for more checks.
inline Result ExpectRefused(const std::vector<std::string>& args, const std::string& line,
                            const fs::path& scratch, std::vector<std::string> env = {}) {
  Result result = RunLoc(args, scratch, std::move(env));
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  const std::string ellipsis = "...";
  if (line.size() >= ellipsis.size() &&
      line.compare(line.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0) {
    EXPECT_EQ(result.err.rfind(line.substr(0, line.size() - ellipsis.size()), 0), 0u) << result.err;
  } else {
    EXPECT_EQ(result.err, line + "\n");
  }
  return result;
}

// The fixture of the tool's end-to-end tests: a fresh temporary directory for each test, which a
// suite fills with its files (in SetUp or in the test), and the runs of loc and of other
// programs with their streams captured in it (in the files "stdout" and "stderr").
class ToolFixture : public ::testing::Test {
 protected:
  Result Loc(const std::vector<std::string>& args, std::vector<std::string> env = {}) const {
    return RunLoc(args, mDir.Path(), std::move(env));
  }
  // Runs loc with `args`, which it must refuse with the message `line` (see ExpectRefused).
  Result Refused(const std::vector<std::string>& args, const std::string& line) const {
    return ExpectRefused(args, line, mDir.Path());
  }
  Result Run(const std::string& program, const std::vector<std::string>& args) const {
    return RunProgram(program, args, mDir.Path());
  }

  ScratchDir mDir;
};

// The commands that a help text of the tool (`loc --help`) lists under "Subcommands:", in its
// order: the tests' one list of the tool's commands.
inline std::vector<std::string> HelpCommands(const std::string& help) {
  std::vector<std::string> commands;
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line) && line != "Subcommands:") {
  }
  while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) break;
    commands.push_back(line.substr(start, line.find(' ', start) - start));
  }
  return commands;
}

// Everything of a pattern but its literal text: the parts that ICU's MessagePattern finds,
// apart from the apostrophes of quoting and the bounds of messages, each with its own text.
// A text that is no pattern gives the one entry "invalid".
inline std::vector<std::string> Syntax(const std::u16string& text) {
  const icu::UnicodeString pattern(text.data(), static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  UParseError where;
  const icu::MessagePattern parsed(pattern, &where, status);
  if (U_FAILURE(status)) return {"invalid"};
  std::vector<std::string> parts;
  for (int32_t i = 0; i < parsed.countParts(); ++i) {
    const icu::MessagePattern::Part& part = parsed.getPart(i);
    const UMessagePatternPartType type = part.getType();
    if (type == UMSGPAT_PART_TYPE_SKIP_SYNTAX || type == UMSGPAT_PART_TYPE_MSG_START ||
        type == UMSGPAT_PART_TYPE_MSG_LIMIT) {
      continue;
    }
    std::string piece;
    pattern.tempSubStringBetween(part.getIndex(), part.getLimit()).toUTF8String(piece);
    parts.push_back(std::to_string(type) + ":" + piece);
  }
  return parts;
}

}  // namespace tooltest
