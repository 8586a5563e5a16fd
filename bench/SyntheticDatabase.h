// The synthetic translation database of the benchmarks: a generated properties text shaped like a
// large real one, and the file that the benchmarks read it from.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// A properties text of `entries` entries, the same for the same arguments: keys like
// "module7.section3.key12345" (all distinct), texts of ASCII words about 48 characters long on
// average, one text in ten holding a \uXXXX escape and one in ten a {0} placeholder, LF line
// ends. The defaults give about 7.5 MB.
std::string GenerateProperties(size_t entries = 100000, unsigned seed = 1);

// The properties file that the benchmarks read: the file named by the environment variable
// LOC_BENCH_PROPERTIES when it is set and not empty, otherwise the default GenerateProperties()
// text, written once per process to a temporary file that is removed at exit.
const std::string& BenchPropertiesPath();

// Writes `content` to the file `name` in `directory`, replacing it, and returns its path; throws
// std::runtime_error when the file cannot be written.
std::string WriteTempFile(const std::string& directory, const std::string& name,
                          const std::string& content);

// The whole content of the file at `path`; throws std::runtime_error when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The keys of the file at BenchPropertiesPath(), as ParseProperties reads them, in ascending key
// order.
std::vector<KQ_TString> BenchKeys();

}  // namespace bench
