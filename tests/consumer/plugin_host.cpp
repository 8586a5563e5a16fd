// A host that loads a plugin with dlopen, runs its entry point, unloads it with dlclose and then
// looks in /proc/self/maps whether the plugin has left the process. It links ICU's common and
// i18n libraries itself, so that ICU and its caches outlive the plugin, and frees them with
// u_cleanup at the end, when it alone uses ICU (without both, ICU would leave with the plugin and
// leave its caches allocated; with the common library alone, u_cleanup would call into the
// unloaded i18n library).
// Usage: plugin_host PLUGIN ENTRY ARGUMENT   (ENTRY: int(int argc, char** argv), by symbol name)
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unicode/uclean.h>

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  char resolved[PATH_MAX];
  if (realpath(argv[1], resolved) == nullptr) return 2;
  const std::string path = resolved;
  void* plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (plugin == nullptr) {
    std::cerr << "dlopen: " << dlerror() << "\n";
    return 1;
  }
  using Entry = int (*)(int, char**);
  auto entry = reinterpret_cast<Entry>(dlsym(plugin, argv[2]));
  if (entry == nullptr) {
    std::cerr << "dlsym: " << dlerror() << "\n";
    return 1;
  }
  char* args[] = {argv[1], argv[3], nullptr};
  const int status = entry(2, args);
  std::cout.flush();
  if (dlclose(plugin) != 0) {
    std::cerr << "dlclose: " << dlerror() << "\n";
    return 1;
  }
  std::ifstream maps("/proc/self/maps");
  bool left = true;
  for (std::string line; std::getline(maps, line);) {
    if (line.size() > path.size() &&
        line.compare(line.size() - path.size(), path.size(), path) == 0) {
      std::cerr << "still mapped after dlclose: " << line << "\n";
      left = false;
    }
  }
  u_cleanup();
  return left ? status : 1;
}
