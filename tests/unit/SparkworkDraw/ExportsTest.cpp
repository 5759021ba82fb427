// The program binds to the library's engine classes by name: constructors, virtual tables and type
// information are exported from libSparkwork.so.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SparkworkExports, EngineClassesAreBoundByName) {
    const std::string path = std::string(KVR_BINARY_DIR) + "/libSparkwork.so";
    // With RTLD_NOLOAD, dlopen returns a handle only if the library is already in the process, so
    // a copy that the test program has mapped is reused. A null result leads to a normal load on
    // the next line.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!lib) lib = dlopen(path.c_str(), RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    // These are Itanium C++ ABI names: _ZTV marks a virtual table, _ZTI type information and C1 a
    // complete constructor. Parameter types are part of a name, so changing a signature makes its
    // lookup fail.
    const char* names[] = {
        "_ZN9Sparkwork15CParticleEffectC1EPN7kvrgame9CGameCoreE", // CParticleEffect(CGameCore*)
        "_ZN9Sparkwork15CParticleEffectC1Ev",                     // CParticleEffect()
        "_ZN9Sparkwork15CParticleEffect10LoadEffectEPKwim",       // LoadEffect(folder, infinity, flags)
        "_ZN9Sparkwork15CParticleEffect6RenderEv",
        "_ZTVN9Sparkwork15CParticleEffectE",
        "_ZTIN9Sparkwork15CParticleEffectE",
        "_ZTVN9Sparkwork18CEmitterCollectionE",
        "_ZN9Sparkwork13CBasicEmitterC1EPN7kvrgame9CGameCoreEi",
        "_ZTVN9Sparkwork13CBasicEmitterE",
        "_ZN9Sparkwork12CLineEmitterC1EPN7kvrgame9CGameCoreEi",
        "_ZTVN9Sparkwork12CLineEmitterE",
        "_ZN9Sparkwork14CSplineEmitterC1EPN7kvrgame9CGameCoreEi",
        "_ZTVN9Sparkwork14CSplineEmitterE",
        "_ZTVN9Sparkwork14CParticleModelE",
        "_ZTVN9Sparkwork24CPointObjectSplineSourceE",
    };
    for (const char* name : names) EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // Gives back the one reference taken above, whichever dlopen call supplied it.
    dlclose(lib);
}

} // namespace
