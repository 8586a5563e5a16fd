// The error of the check engine: a request that it cannot check as given.
#pragma once

#include <stdexcept>
#include <string>

namespace loc_tool {

// A request that the check engine cannot check as given (a database or a directory that is not
// there, a locale that ICU refuses, a history that the repository cannot give, a baseline that is
// none), thrown before any finding is reported. Its message says what was asked and what is
// wrong; a command that asked on behalf of a command line tells it as that command line's
// mistake, with a pointer to the help unless the message alone says all.
class CheckInputError : public std::runtime_error {
 public:
  explicit CheckInputError(const std::string& message, bool pointToHelp = true)
      : std::runtime_error(message), mPointToHelp(pointToHelp) {}
  bool PointToHelp() const { return mPointToHelp; }

 private:
  bool mPointToHelp;
};

}  // namespace loc_tool
