// TempDir: the temporary directory of the tests and benchmarks.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace loctest {

// A new directory under the system's temporary directory, filled from (relative path, content)
// pairs, and removed with everything in it at the end, also what a test made unreadable.
class TempDir {
 public:
  using Files = std::vector<std::pair<std::string, std::string>>;

  TempDir() : TempDir(Files()) {}
  TempDir(std::initializer_list<std::pair<std::string, std::string>> files)
      : TempDir(Files(files)) {}
  explicit TempDir(const Files& files) {
    std::string pattern = (std::filesystem::temp_directory_path() / "loc-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot create a directory from " + pattern);
    }
    mPath = pattern;
    for (const auto& [name, content] : files) Write(name, content);
  }
  ~TempDir() {
    std::error_code ignored;
    Unlock(mPath);
    std::filesystem::remove_all(mPath, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Writes `content` to the file `name` (a path relative to the directory; the directories on
  // the way are created), replacing it, and returns the file's path.
  std::string Write(const std::string& name, const std::string& content) const {
    const std::filesystem::path path = std::filesystem::path(mPath) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
    return path.string();
  }
  // Creates the directory `name` (relative, like Write's) and returns its path.
  std::string MakeDir(const std::string& name) const {
    const std::filesystem::path path = std::filesystem::path(mPath) / name;
    std::filesystem::create_directories(path);
    return path.string();
  }
  const std::string& Path() const { return mPath; }

 private:
  // Gives the owner every permission on `directory` and the directories below it, so that
  // remove_all can empty them.
  static void Unlock(const std::filesystem::path& directory) {
    std::error_code ignored;
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
      if (it->symlink_status(ignored).type() == std::filesystem::file_type::directory) {
        Unlock(it->path());
      }
    }
  }

  std::string mPath;
};

}  // namespace loctest
