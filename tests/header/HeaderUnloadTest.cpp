// A plugin that uses the generated accessors is unloaded by dlclose: the accessors have internal
// linkage, so no STB_GNU_UNIQUE object of theirs holds the plugin in memory. The program links
// the shared library itself, which stays loaded; only the plugin goes.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <localization/Loc.h>

#include <fstream>
#include <string>

#include "../localization/TestSupport.h"

namespace {

// Whether a mapping of the process names `path`.
bool Mapped(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.size() >= path.size() &&
        line.compare(line.size() - path.size(), path.size(), path) == 0) {
      return true;
    }
  }
  return false;
}

using TextsFn = bool (*)(char*, size_t);

TEST(HeaderUnloadTest, APluginOfTheAccessorsIsUnloaded) {
  loctest::LocaleScope::Set("en_US");
  KQ_TDict properties;
  properties["dev.dat.locale"].SetObject(KQ_TString(LOC_HEADER_DATA));
  Loc::Instance().SetContextProperties(properties);
  Loc::Instance().AddDatabase("hosts");

  ASSERT_FALSE(Mapped(LOC_HEADER_PLUGIN));
  void* plugin = dlopen(LOC_HEADER_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(plugin, nullptr) << dlerror();
  EXPECT_TRUE(Mapped(LOC_HEADER_PLUGIN));
  auto texts = reinterpret_cast<TextsFn>(dlsym(plugin, "HeaderPluginTexts"));
  ASSERT_NE(texts, nullptr) << dlerror();
  char out[256];
  ASSERT_TRUE(texts(out, sizeof out));
  EXPECT_STREQ(out, "Hello, Ada|Plain text");
  ASSERT_EQ(dlclose(plugin), 0);
  EXPECT_FALSE(Mapped(LOC_HEADER_PLUGIN)) << "the plugin stays loaded after dlclose";
}

}  // namespace
