// End-to-end tests of what keeps loc's answers honest: --strict, a standard output that holds
// only the result, one line per entry, refused directories, the unknown command's list of
// commands, warnings for arguments and texts that do not do what they seem to, and files that
// escape and unescape read and replace without harm to devices, owners or interrupted rewrites.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolSupport.h"

namespace {

namespace fs = std::filesystem;
using tooltest::ReadFile;
using tooltest::Result;
using tooltest::RunLoc;
using tooltest::RunProgram;
using tooltest::ScratchDir;
using tooltest::WriteFile;

const std::string kUnable =
    "Loc CPP - Unable to locate localization properties file: \"dev.dat.locale\" or "
    "\"kq.client.root\" needs to be set.\n";

class HardeningTest : public tooltest::ToolFixture {
 protected:
  void SetUp() override {
    WriteFile(mDir / "db/h.properties",
              "k = text of k\n"
              "same = same\n"
              "multi = first\\nfake = entry\n"
              "cr = a\\rb\n"
              "nul = a\\u0000b\\u0085\n"
              "trail = x \\t  \n"
              "blanks = \\   \n"
              "lead = \\  x\n");
    WriteFile(mDir / "db/h_fr.properties", "k = texte de k\n");
    WriteFile(mDir / "db/file.properties", "");
    WriteFile(mDir / "root/dat/locale/h.properties", "k = under the root\n");
  }

  std::string Db() const { return mDir / "db"; }
};

std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& arg : args) joined += arg + " ";
  return joined;
}

TEST_F(HardeningTest, StrictFailsWhereTheAnswerWouldMislead) {
  struct Case {
    std::vector<std::string> args;
    int strictStatus;
    std::string strictErr;  // beyond the library's own lines in `libraryErr`
    std::string libraryErr;
    std::string out;  // without --strict; with it too when it succeeds
  };
  const std::string d = Db();
  const Case cases[] = {
      {{"--dir", d, "--locale", "en_US", "--db", "h", "translate", "k"}, 0, "", "", "text of k\n"},
      {{"--dir", d, "--locale", "fr_FR", "--db", "h", "translate", "k"}, 0, "", "", "texte de k\n"},
      // A text that equals its key is a text.
      {{"--dir", d, "--locale", "en_US", "--db", "h", "translate", "same"}, 0, "", "", "same\n"},
      {{"--dir", d, "--locale", "en_US", "--db", "h", "translate", "nokey"},
       1,
       "loc: no text for key \"nokey\" in locale en_US\n",
       "",
       "nokey\n"},
      // en_GB has no file of its own: the base texts come all the same.
      {{"--dir", d, "--locale", "en_GB", "--db", "h", "translate", "k"},
       1,
       "loc: --db h: no properties file for locale en_GB\n",
       "",
       "text of k\n"},
      {{"--dir", d, "--locale", "en_US", "--db", "none", "--db", "h", "translate", "k"},
       1,
       "loc: --db none: no properties file for locale en_US\n",
       "",
       "text of k\n"},
      {{"--locale", "en_US", "--db", "h", "translate", "k"},
       1,
       "loc: --db h: no database directory (--dir or --root names none that exists)\nloc: no "
       "text for key \"k\" in locale en_US\n",
       kUnable + kUnable,
       "k\n"},
      {{"--dir", d, "--locale", "en_US", "--db", "h", "dump"},
       0,
       "",
       "",
       "blanks = \\u0020\\u0020\\u0020\ncr = a\\rb\nk = text of k\nlead =   x\n"
       "multi = first\\nfake = entry\nnul = a\\u0000b\\u0085\nsame = same\n"
       "trail = x \\t\\u0020\\u0020\n"},
      {{"--dir", d, "--locale", "de_DE", "--db", "h", "dump", "--format", "json"},
       1,
       "loc: --db h: no properties file for locale de_DE\n",
       "",
       "{\n  \"blanks\": \"   \",\n  \"cr\": \"a\\u000db\",\n  \"k\": \"text of k\",\n"
       "  \"lead\": \"  x\",\n  \"multi\": \"first\\u000afake = entry\",\n"
       "  \"nul\": \"a\\u0000b\\u0085\",\n  \"same\": \"same\",\n  \"trail\": \"x \\u0009  "
       "\"\n}\n"},
      {{"--dir", d, "--locale", "en_US", "--db", "a/b", "dump"},
       1,
       "loc: --db a/b: database file name part \"a/b\" holds a path separator or a NUL\n",
       "Loc CPP - Failed to load localization database \"a/b\"\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    Result plain = Loc(c.args);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, c.out);
    EXPECT_EQ(plain.err, c.libraryErr);
    std::vector<std::string> strictArgs = c.args;
    strictArgs.push_back("--strict");
    Result strict = Loc(strictArgs);
    EXPECT_EQ(strict.status, c.strictStatus);
    EXPECT_EQ(strict.out, c.strictStatus == 0 ? c.out : "");
    EXPECT_EQ(strict.err, c.libraryErr + c.strictErr);
  }
}

// --strict judges a load by what the library's loading did, not by whether the tool could open
// the files: a file that opens but cannot be read fails the load, and so fails --strict.
TEST_F(HardeningTest, StrictFailsALoadWhoseReadFailed) {
  WriteFile(mDir / "unreadable/u.properties", "k = base\n");
  fs::create_symlink("/proc/self/mem",
                     mDir / "unreadable/u_fr.properties");    // opens, fails to read
  fs::create_directory(mDir / "unreadable/u_de.properties");  // does not open
  for (const std::string locale : {"fr_FR", "de_DE"}) {
    SCOPED_TRACE(locale);
    const std::string file = (mDir / "unreadable") + "/u_" + locale.substr(0, 2) + ".properties";
    Result r =
        Loc({"--dir", mDir / "unreadable", "--locale", locale, "--db", "u", "dump", "--strict"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("Loc CPP - Failed to load localization database \"u\"\nloc: --db u: ", 0),
              0u)
        << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;  // the file that failed
  }
}

TEST_F(HardeningTest, TheDebugListingGoesToStandardError) {
  const std::vector<std::string> base = {"--dir", Db(),   "--locale", "fr_FR", "--db",
                                         "h",     "dump", "--format", "json"};
  Result quiet = Loc(base);
  std::vector<std::string> listed = base;
  listed.insert(listed.begin(), {"--debug", "10"});
  Result loud = Loc(listed);
  EXPECT_EQ(loud.status, 0);
  EXPECT_EQ(loud.out, quiet.out);  // still the JSON alone
  EXPECT_NE(loud.err.find("\nk = texte de k\n"), std::string::npos) << loud.err;
  Result translate = Loc({"--debug", "10", "--dir", Db(), "--db", "h", "translate", "k"});
  EXPECT_EQ(translate.out, "text of k\n");
}

TEST_F(HardeningTest, ParseWritesOneLinePerEntryAsDumpDoes) {
  Result parse = Loc({"parse", Db() + "/h.properties"});
  Result dump = Loc({"--dir", Db(), "--locale", "en_US", "--db", "h", "dump"});
  EXPECT_EQ(parse.status, 0);
  EXPECT_EQ(parse.out, dump.out);
  EXPECT_EQ(std::count(parse.out.begin(), parse.out.end(), '\n'), 8);
}

TEST_F(HardeningTest, DirectoriesThatNameNothingAreRefusedBeforeAnythingLoads) {
  const std::string missing = mDir / "missing";
  const std::string file = Db() + "/file.properties";
  const std::string root = mDir / "root";
  struct Case {
    std::vector<std::string> options;
    std::string err;
  };
  const Case cases[] = {
      {{"--dir", missing}, "loc: --dir " + missing + ": no such directory\n"},
      {{"--dir", file}, "loc: --dir " + file + ": no such directory\n"},
      {{"--dir", ""}, "loc: --dir : no such directory\n"},
      // The library would fall back to the root; the tool says what is wrong instead.
      {{"--dir", missing, "--root", root}, "loc: --dir " + missing + ": no such directory\n"},
      {{"--root", missing}, "loc: --root " + missing + ": no such directory\n"},
      {{"--root", file}, "loc: --root " + file + ": no such directory\n"},
      {{"--dir", Db(), "--root", file}, "loc: --root " + file + ": no such directory\n"},
  };
  const std::vector<std::string> commands[] = {
      {"--db", "h", "dump"},
      {"--db", "h", "translate", "k"},
      {"--db", "h", "pseudo"},
      {"parse", Db() + "/h.properties"},
      {"escape", Db() + "/h.properties"},
  };
  for (const Case& c : cases) {
    for (const auto& command : commands) {
      std::vector<std::string> args = {"--debug", "10"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.insert(args.end(), command.begin(), command.end());
      SCOPED_TRACE(Joined(args));
      Refused(args, c.err.substr(0, c.err.size() - 1));
    }
  }
  EXPECT_FALSE(fs::exists(Db() + "/h_en_XA.properties"));
}

// The unknown command's line names every command there is, as the help lists them (the refused
// command lines themselves are UsageTest's table); a level of 0 is no negative one.
TEST_F(HardeningTest, TheUnknownCommandsLineNamesEveryCommand) {
  Result r = Loc({"tranzlate", "x"});
  const std::vector<std::string> commands = tooltest::HelpCommands(Loc({"--help"}).out);
  ASSERT_FALSE(commands.empty());
  for (const std::string& command : commands) {
    EXPECT_NE(r.err.find(" " + command), std::string::npos) << command;
  }
  EXPECT_EQ(Loc({"--debug", "0", "dump"}).status, 0);
}

TEST_F(HardeningTest, PrefixesThatLookLikeTypesDrawAWarning) {
  const std::string prefixes =
      "(the prefixes are str:, int:, uint:, int64:, uint64:, double:, time:)";
  struct Case {
    std::string argument;
    std::string prefix;  // the one named in the warning; empty for no warning
  };
  const Case cases[] = {
      {"Int:5", "Int:"},
      {"bool:true", "bool:"},
      {"float:1.5", "float:"},
      {"long:3", "long:"},
      {"DOUBLE:2", "DOUBLE:"},
      {"string:x", "string:"},
      {"a:b", ""},
      {"note:x", ""},
      {"http://example.org", ""},
      {"str:Int:5", ""},
      {":x", ""},
      {"plain", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Result r = Loc({"--locale", "en_US", "translate", "[{0}]", c.argument});
    EXPECT_EQ(r.status, 0);
    const std::string shown = c.argument.rfind("str:", 0) == 0 ? c.argument.substr(4) : c.argument;
    EXPECT_EQ(r.out, "[" + shown + "]\n");  // a string, as it stands
    EXPECT_EQ(r.err, c.prefix.empty() ? ""
                                      : "loc: warning: argument \"" + c.argument +
                                            "\" is a string: " + c.prefix + " is no type prefix " +
                                            prefixes + "\n");
  }
}

TEST_F(HardeningTest, TextsThatCannotBeFormattedDrawAWarning) {
  WriteFile(Db() + "/f.properties",
            "number = {0,number}\nquoted = '{'0'}' {0}\nplain = none\necho = {0}\n"
            "when = {0,date} {1,number}\n");
  const std::string warning =
      "the text of \"number\" could not be formatted with these arguments (a number needs int: "
      "or double:)\n";
  struct Case {
    std::vector<std::string> args;
    bool strict;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"number", "5"}, false, 0, "{0,number}\n", "loc: warning: " + warning},
      {{"number", "5"}, true, 1, "", "loc: " + warning},
      {{"number", "int:5"}, true, 0, "5\n", ""},
      {{"quoted", "x"}, true, 0, "{0} x\n", ""},  // formatted, braces and all
      {{"plain", "x"}, true, 0, "none\n", ""},    // nothing to format
      {{"echo", "{0}"}, true, 0, "{0}\n", ""},    // formatted into the pattern itself
      {{"number"}, true, 0, "{0,number}\n", ""},  // no arguments: the text as it stands
      // A number given typed is not the cause: the message says what else to look at.
      {{"when", "str:x", "int:5"},
       false,
       0,
       "{0,date} {1,number}\n",
       "loc: warning: the text of \"when\" could not be formatted with these arguments (compare "
       "their number and order with the text's placeholders: each {N} needs an argument, a date "
       "one time:, a select one str:)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    std::vector<std::string> args = {"--dir", Db(), "--locale", "en_US", "--db", "f", "translate"};
    if (c.strict) args.push_back("--strict");
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = Loc(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// escape and unescape on the files they read and write: what is not a regular file, files
// owned by others, long names, failures and interrupted rewrites.
class FileRewriteTest : public tooltest::ToolFixture {
 protected:
  // The names in `directory`, sorted.
  static std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A file of UTF-8 text and what escape and unescape give for it.
const std::string kUtf8 = "a = caf\xC3\xA9\n";
const std::string kEscaped = "a = caf\\u00e9\n";

bool IsRoot() { return geteuid() == 0; }

// The first of `path` and the directories above it that others may not enter (no x bit for
// others), or "" when another user can reach `path`.
std::string FirstDirectoryClosedToOthers(const fs::path& path) {
  for (fs::path at = fs::absolute(path); !at.empty(); at = at.parent_path()) {
    struct stat info;
    if (stat(at.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return at.string();
    if (at == at.root_path()) break;
  }
  return "";
}

// Copies the tool and the shared libraries of this build that it loads (LOC_TOOL_LIBRARIES,
// by their SONAMEs; none in a static build) into `directory`, open to others; returns it.
std::string CopyOfTheTool(const fs::path& directory) {
  fs::create_directories(directory);
  fs::permissions(directory, fs::perms(0755));
  fs::copy_file(LOC_TOOL, directory / "loc");
  const std::string libraries = LOC_TOOL_LIBRARIES;
  for (size_t start = 0; start < libraries.size();) {
    const size_t end = std::min(libraries.find(':', start), libraries.size());
    const fs::path library = libraries.substr(start, end - start);
    fs::copy_file(library, directory / library.filename());  // the SONAME link's target
    start = end + 1;
  }
  return directory.string();
}

TEST_F(FileRewriteTest, OutputIntoADeviceOrAFifoWritesIntoIt) {
  const std::string input = mDir / "in.properties";
  const std::string escaped = mDir / "escaped.properties";
  WriteFile(input, kUtf8);
  WriteFile(escaped, kEscaped);
  struct Case {
    const char* command;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {{"escape", input, kEscaped}, {"unescape", escaped, kUtf8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // A FIFO: its reader, opened first so that the tool's open does not wait, gets the result.
    const std::string fifo = mDir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Result r = Loc({c.command, c.input, "-o", fifo});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    char buffer[256];
    const ssize_t n = read(reader, buffer, sizeof buffer);
    close(reader);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), c.expected);
    EXPECT_TRUE(fs::is_fifo(fifo));
    fs::remove(fifo);
  }
  // A character device: a node of the null device of its own, so that /dev/null is safe.
  if (!IsRoot()) GTEST_SKIP() << "the device cases need root, to make a device node";
  const std::string device = mDir / "null";
  ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Result r = Loc({c.command, c.input, "-o", device});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_character_file(device));
  }
}

TEST_F(FileRewriteTest, InPlaceRewritesRegularFilesOnly) {
  const std::string fifo = mDir / "fifo";
  const std::string directory = mDir / "directory";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(directory);
  struct Case {
    std::string path;
    std::string kind;
  };
  const Case cases[] = {
      {fifo, "a FIFO"}, {"/dev/null", "a character device"}, {directory, "a directory"}};
  for (const char* command : {"escape", "unescape"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command) + " " + c.path);
      // Under timeout: a FIFO opened for reading would wait for a writer for ever.
      Result r = RunProgram("/usr/bin/timeout", {"10", LOC_TOOL, command, "--in-place", c.path},
                            mDir.Path());
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err,
                "loc: --in-place rewrites regular files only: " + c.path + " is " + c.kind + "\n");
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_directory(directory));
  EXPECT_EQ(Names(mDir.Path().string()),
            (std::vector<std::string>{"directory", "fifo", "stderr", "stdout"}));
}

TEST_F(FileRewriteTest, ReplacingKeepsOwnerGroupAndPermissions) {
  if (!IsRoot()) GTEST_SKIP() << "giving a file to another owner needs root";
  struct Case {
    const char* command;
    std::string content;
    std::string expected;
    bool inPlace;
  };
  const Case cases[] = {
      {"escape", kUtf8, kEscaped, true},
      {"unescape", kEscaped, kUtf8, true},
      {"escape", kUtf8, kEscaped, false},  // -o onto an existing file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + (c.inPlace ? " --in-place" : " -o"));
    const std::string file = mDir / "owned.properties";
    const std::string input = mDir / "input.properties";
    WriteFile(file, c.inPlace ? c.content : "old\n");
    WriteFile(input, c.content);
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);  // nobody:nogroup
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    Result r =
        c.inPlace ? Loc({c.command, "--in-place", file}) : Loc({c.command, input, "-o", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(file), c.expected);
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
}

TEST_F(FileRewriteTest, InPlaceReplacesTheFileAndSaysSo) {
  const std::string file = mDir / "f.properties";
  const std::string link = mDir / "hard.properties";
  WriteFile(file, kUtf8);
  fs::create_hard_link(file, link);
  Result r = Loc({"escape", "--in-place", file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(file), kEscaped);
  EXPECT_EQ(ReadFile(link), kUtf8);  // the hard link still names the old file
  for (const char* command : {"escape", "unescape"}) {
    Result help = Loc({command, "--help"});
    EXPECT_NE(help.out.find("owner and group are kept"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("a hard link to FILE keeps the old text"), std::string::npos)
        << help.out;
  }
}

TEST_F(FileRewriteTest, InputThatCannotBeReadIsAnError) {
  const std::string directory = mDir / "directory";
  fs::create_directory(directory);
  const std::string output = mDir / "out.properties";
  struct Case {
    std::string path;
    std::string err;
  };
  const Case cases[] = {
      {directory, "loc: cannot read " + directory + ": Is a directory\n"},
      // Reading at offset 0 of one's own memory fails: nothing is mapped there.
      {"/proc/self/mem", "loc: cannot read /proc/self/mem: Input/output error\n"},
  };
  for (const char* command : {"escape", "unescape"}) {
    for (const Case& c : cases) {
      for (const std::vector<std::string>& mode :
           {std::vector<std::string>{}, {"-o", output}, {"--in-place"}}) {
        SCOPED_TRACE(std::string(command) + " " + c.path + " " + Joined(mode));
        if (c.path == directory && !mode.empty() && mode[0] == "--in-place") continue;
        std::vector<std::string> args = {command, c.path};
        args.insert(args.end(), mode.begin(), mode.end());
        Result r = Loc(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(fs::exists(output));
      }
    }
  }
}

TEST_F(FileRewriteTest, APipeIsReadToItsEnd) {
  // Process substitution gives a /dev/fd/N path onto a pipe; more than one pipe buffer of it.
  std::string big;
  std::string expected;
  while (big.size() < 200000) {
    big += kUtf8;
    expected += kEscaped;
  }
  const std::string source = mDir / "big.properties";
  WriteFile(source, big);
  Result r = RunProgram(
      "/bin/bash", {"-c", std::string(LOC_TOOL) + " escape <(cat '" + source + "')"}, mDir.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

TEST_F(FileRewriteTest, InPlaceRewritesFilesWithTheLongestNames) {
  for (size_t length : {240, 244, 250, 255}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 11, 'n') + ".properties";
    const std::string file = mDir / name;
    WriteFile(file, kUtf8);
    Result r = Loc({"escape", "--in-place", file});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFile(file), kEscaped);
    EXPECT_EQ(Names(mDir.Path().string()), (std::vector<std::string>{name, "stderr", "stdout"}));
    fs::remove(file);
  }
}

TEST_F(FileRewriteTest, AFailedReplacementGivesItsOwnReason) {
  const std::string input = mDir / "in.properties";
  const std::string outdir = mDir / "outdir";
  WriteFile(input, kUtf8);
  fs::create_directory(outdir);
  Result r = Loc({"escape", input, "-o", outdir});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "loc: cannot write " + outdir + ": Is a directory\n");

  // The rename itself refused: in a sticky directory, another user's file may be written but
  // not replaced.
  if (!IsRoot()) GTEST_SKIP() << "running the tool as another user needs root";
  fs::permissions(mDir.Path(), fs::perms(0755));
  const std::string closed = FirstDirectoryClosedToOthers(mDir.Path());
  if (!closed.empty()) {
    GTEST_SKIP() << "user 65534 cannot reach the test's directory " << mDir.Path() << ": " << closed
                 << " is closed to others (give TMPDIR a directory that others may enter)";
  }
  const std::string sticky = mDir / "sticky";
  fs::create_directory(sticky);
  fs::permissions(sticky, fs::perms(01777));
  const std::string file = sticky + "/f.properties";
  WriteFile(file, kUtf8);
  fs::permissions(file, fs::perms(0666));
  // The build tree may be closed to user 65534 (a checkout under root's home or a mktemp -d):
  // the tool runs from a copy beside the test's files, with its libraries.
  const std::string bin = CopyOfTheTool(mDir / "bin");
  r = RunProgram("/usr/bin/setpriv",
                 {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/env",
                  "LD_LIBRARY_PATH=" + bin, bin + "/loc", "escape", "--in-place", file},
                 mDir.Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "loc: cannot write " + file + ": Operation not permitted\n");
  EXPECT_EQ(ReadFile(file), kUtf8);
  EXPECT_EQ(Names(sticky), std::vector<std::string>{"f.properties"});
}

// Starts `program` with `args`, its output streams thrown away; returns its process id.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

TEST_F(FileRewriteTest, AnInterruptedRewriteLeavesNoTemporaryFile) {
  const std::string directory = mDir / "files";
  const std::string file = directory + "/big.properties";
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    // The tool is stopped as soon as its temporary file appears, so that the signal finds the
    // rewrite under way; a rewrite quicker than that is tried again with a larger file.
    bool caught = false;
    for (size_t size = size_t{1} << 24; !caught && size <= (size_t{1} << 27); size *= 2) {
      std::string content;
      content.reserve(size);
      while (content.size() < size) content += kUtf8;
      fs::remove_all(directory);
      WriteFile(file, content);
      const int watch = inotify_init1(IN_CLOEXEC);
      ASSERT_GE(watch, 0);
      ASSERT_GE(inotify_add_watch(watch, directory.c_str(), IN_CREATE), 0);
      const pid_t pid = StartProgram(LOC_TOOL, {"escape", "--in-place", file});
      ASSERT_GT(pid, 0);
      char event[sizeof(inotify_event) + NAME_MAX + 1];
      pollfd ready = {watch, POLLIN, 0};
      const bool created = poll(&ready, 1, 60000) == 1 && read(watch, event, sizeof event) > 0;
      kill(pid, SIGSTOP);
      close(watch);
      int status = 0;
      waitpid(pid, &status, WUNTRACED);
      caught = created && WIFSTOPPED(status) && Names(directory).size() == 2;
      if (caught) {
        kill(pid, signal);
        kill(pid, SIGCONT);
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(Names(directory), std::vector<std::string>{"big.properties"});
        EXPECT_EQ(ReadFile(file), content);
      } else if (WIFSTOPPED(status)) {
        kill(pid, SIGCONT);
        waitpid(pid, &status, 0);
      }
    }
    EXPECT_TRUE(caught) << "every rewrite ended before it could be interrupted";
  }

  // SIGXFSZ: the file grows beyond what the limit of the process allows (ulimit -f counts
  // blocks of 512 bytes).
  const std::string small = mDir / "small/f.properties";
  std::string content;
  while (content.size() < 100000) content += kUtf8;
  WriteFile(small, content);
  Result r = RunProgram(
      "/bin/sh", {"-c", "ulimit -f 100 && exec \"$0\" escape --in-place \"$1\"", LOC_TOOL, small},
      mDir.Path());
  EXPECT_EQ(r.status, -1);  // ended by the signal
  EXPECT_EQ(Names(mDir / "small"), std::vector<std::string>{"f.properties"});
  EXPECT_EQ(ReadFile(small), content);
}

TEST_F(FileRewriteTest, TheDirectoryIsSyncedAfterTheRename) {
  // strace shows the calls: after the rename, the directory is opened and synced.
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const std::string file = mDir / "f.properties";
  WriteFile(file, kUtf8);
  // LeakSanitizer, in a sanitizer build, stops a process that is traced.
  Result r = RunProgram("/usr/bin/strace",
                        {"-qq", "-e", "trace=rename,renameat,renameat2,openat,fsync", LOC_TOOL,
                         "escape", "--in-place", file},
                        mDir.Path(), {"ASAN_OPTIONS=detect_leaks=0"});
  if (r.err.rfind("strace: ", 0) == 0 || r.err.find("\nstrace: ") != std::string::npos) {
    GTEST_SKIP() << "strace cannot trace here: " << r.err;
  }
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(file), kEscaped);
  const size_t rename = r.err.find("rename");
  ASSERT_NE(rename, std::string::npos) << r.err;
  const std::string opening = "openat(AT_FDCWD, \"" + mDir.Path().string() + "\", ";
  const size_t open = r.err.find(opening, rename);
  ASSERT_NE(open, std::string::npos) << r.err;
  const std::string line = r.err.substr(open, r.err.find('\n', open) - open);
  EXPECT_NE(line.find("O_DIRECTORY"), std::string::npos) << line;
  const std::string fd = line.substr(line.rfind("= ") + 2);
  EXPECT_NE(r.err.find("fsync(" + fd + ")", open), std::string::npos) << r.err;
}

}  // namespace
