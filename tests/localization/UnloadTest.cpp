// The process-wide instance lives in the shared library and is destroyed when it is unloaded.
// This program does not link the shared library, so that dlclose really unloads it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <kqtypes/kqtypes.h>

namespace {

// A host's own packable class whose live copies are counted.
class Probe final : public KQ_IPackable {
 public:
  static const KQ_TClass sClass;
  static int sAlive;
  Probe() { ++sAlive; }
  Probe(const Probe& other) : KQ_IPackable(other) { ++sAlive; }
  ~Probe() override { --sAlive; }
  const KQ_TClass& ClassObject() const override { return sClass; }
  std::unique_ptr<KQ_IPackable> Clone() const override { return std::make_unique<Probe>(*this); }
};
const KQ_TClass Probe::sClass("Probe");
int Probe::sAlive = 0;

// The members of the exported class, reached the way a plugin host would.
using InstanceFn = void* (*)();
using SetPropertiesFn = void (*)(void*, const KQ_TDict&);
using HookFn = bool (*)();

TEST(UnloadTest, InstanceIsDestroyedWhenTheLibraryIsUnloaded) {
  void* library = dlopen(LOC_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto instance = reinterpret_cast<InstanceFn>(dlsym(library, "_ZN3Loc8InstanceEv"));
  auto setProperties = reinterpret_cast<SetPropertiesFn>(
      dlsym(library, "_ZN3Loc20SetContextPropertiesERK8KQ_TDict"));
  ASSERT_NE(instance, nullptr);
  ASSERT_NE(setProperties, nullptr);
  // A module loader finds the hook by its C name.
  auto hook = reinterpret_cast<HookFn>(dlsym(library, "__KQ_INITIALIZATION_FUNCTION_Loc__"));
  ASSERT_NE(hook, nullptr);
  EXPECT_TRUE(hook());
  EXPECT_EQ(instance(), instance());
  {
    KQ_TDict properties;
    properties["host.probe"].SetObject(Probe());
    setProperties(instance(), properties);
  }
  EXPECT_EQ(Probe::sAlive, 1);  // the copy held by the instance's properties
  ASSERT_EQ(dlclose(library), 0);
  EXPECT_EQ(Probe::sAlive, 0);
}

}  // namespace
