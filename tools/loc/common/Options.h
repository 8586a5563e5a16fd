// The command line of the loc tool: every option and argument, as CLI11 fills them in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace loc_tool {

struct Options {
  // Set-up of the service, before the command.
  std::string dir;
  std::string root;
  std::string locale;
  std::vector<std::string> databases;
  int32_t debug = 0;
  std::string logPrefix;
  bool gmt = false;
  // Which of the set-up options were given; an option not given leaves the library's default.
  bool hasDir = false;
  bool hasRoot = false;
  bool hasLocale = false;
  bool hasDebug = false;
  bool hasLogPrefix = false;
  // translate, dump
  bool strict = false;
  std::string key;
  std::vector<std::string> arguments;
  // dump, parse
  std::string format = "text";
  // parse
  std::string file;
  // escape, unescape (and header, check: -o)
  std::vector<std::string> files;
  std::string output;
  bool inPlace = false;
  // escape
  std::string fromEncoding;
  std::string hexCase;  // "upper", "lower", or empty for the case of the file's escapes
  // pseudo
  int32_t expand = 40;
  bool hasExpand = false;
  bool force = false;
  // check (--format too; a --locale before the command counts as one of its locales)
  std::vector<std::string> locales;
  std::string baseLocale = "en";
  bool werror = false;
  bool listMissing = false;
  bool listChecks = false;
  std::vector<std::string> disabled;  // check names
  bool history = false;
  std::string since;  // --since REV: empty for the whole history
  // check against C++ sources
  std::vector<std::string> sources;  // directories or files
  std::vector<std::string> sourcesExclude;
  std::string sourcesNamespace = "loc_texts";
  std::vector<std::string> keep;  // files
  int32_t jobs = 0;               // 0: one per core
  std::string baseline;           // --baseline FILE
  std::string writeBaseline;      // --write-baseline FILE
  // header
  std::string headerNamespace = "loc_texts";
};

}  // namespace loc_tool
