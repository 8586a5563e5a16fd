// A plugin's view of the shared libraries: loaded with dlopen, used, and gone from the process
// after dlclose, as /proc/self/maps tells. This program links neither library, so that nothing
// but the plugin's handle keeps them loaded. It links ICU's two libraries, as the plugins page
// advises a host that loads and unloads plugins to do: ICU's caches stay with ICU, and u_cleanup
// frees them at the end.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unicode/uclean.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The lines of /proc/self/maps that map `file` (a path as the loader resolves it).
std::vector<std::string> MappingsOf(const std::string& file) {
  char resolved[PATH_MAX];
  const std::string path = realpath(file.c_str(), resolved) != nullptr ? resolved : file;
  std::ifstream maps("/proc/self/maps");
  std::vector<std::string> found;
  for (std::string line; std::getline(maps, line);) {
    if (line.size() > path.size() &&
        line.compare(line.size() - path.size(), path.size(), path) == 0) {
      found.push_back(line);
    }
  }
  return found;
}

using InstanceFn = void* (*)();
using HookFn = bool (*)();

TEST(PluginUnloadTest, BothLibrariesLeaveTheProcessOnDlclose) {
  ASSERT_TRUE(MappingsOf(LOC_SHARED_LIBRARY).empty()) << "this program must not link the library";
  ASSERT_TRUE(MappingsOf(LOC_KQTYPES_LIBRARY).empty());
  for (int round = 0; round < 2; ++round) {  // loaded again after an unload, and unloaded again
    SCOPED_TRACE(round);
    void* library = dlopen(LOC_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_FALSE(MappingsOf(LOC_SHARED_LIBRARY).empty());
    EXPECT_FALSE(MappingsOf(LOC_KQTYPES_LIBRARY).empty());  // loaded as the library's dependency
    auto instance = reinterpret_cast<InstanceFn>(dlsym(library, "_ZN3Loc8InstanceEv"));
    auto hook = reinterpret_cast<HookFn>(dlsym(library, "__KQ_INITIALIZATION_FUNCTION_Loc__"));
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(hook());
    EXPECT_NE(instance(), nullptr);
    ASSERT_EQ(dlclose(library), 0) << dlerror();
    // A symbol of binding STB_GNU_UNIQUE, or a thread_local with a destructor, would keep them.
    EXPECT_EQ(MappingsOf(LOC_SHARED_LIBRARY), std::vector<std::string>());
    EXPECT_EQ(MappingsOf(LOC_KQTYPES_LIBRARY), std::vector<std::string>());
  }
}

// A plugin that links the shared libraries and uses the service (a load, a formatted text) takes
// them out of the process with itself.
TEST(PluginUnloadTest, APluginThatUsedTheServiceLeavesNothingBehind) {
  // Were ICU's i18n library to leave with the plugin while its common library stays, u_cleanup
  // would call the cleanup function that the unloaded one registered.
  std::ifstream maps("/proc/self/maps");
  bool linked = false;
  for (std::string line; !linked && std::getline(maps, line);) {
    linked = line.find("/libicui18n.so.") != std::string::npos;
  }
  ASSERT_TRUE(linked) << "this program must link ICU's i18n library";
  using RunFn = bool (*)(const char*, char*, size_t);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    void* plugin = dlopen(LOC_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto run = reinterpret_cast<RunFn>(dlsym(plugin, "LocPluginRun"));
    ASSERT_NE(run, nullptr);
    char text[64];
    ASSERT_TRUE(run(LOC_EXAMPLES, text, sizeof text));
    EXPECT_STREQ(text, "22 fichiers");
    ASSERT_EQ(dlclose(plugin), 0) << dlerror();
    EXPECT_EQ(MappingsOf(LOC_TEST_PLUGIN), std::vector<std::string>());
    EXPECT_EQ(MappingsOf(LOC_SHARED_LIBRARY), std::vector<std::string>());
    EXPECT_EQ(MappingsOf(LOC_KQTYPES_LIBRARY), std::vector<std::string>());
  }
  // The host alone uses ICU now: it may free ICU's caches (a leak checker would otherwise count
  // them once ICU is unloaded at exit).
  u_cleanup();
}

}  // namespace
