// The effects object: only its table of operations.
#include <gtest/gtest.h>

#include <memory>

#include "app/program.h"
#include "effects/effects.h"

namespace {

// Reads the object's first pointer-sized word, where MSVC and GCC keep the virtual table pointer,
// so equal results mean the same dynamic type.
const void* OperationTable(const 特效类& object) { return *reinterpret_cast<const void* const*>(&object); }

TEST(EffectsObject, CopyHasTheSameOperationTable) {
    static_assert(sizeof(特效类) == sizeof(void*), "an object holds its operation table and nothing else");
    特效类 original;
    const std::unique_ptr<特效类> copy(original.Copy());
    ASSERT_NE(copy.get(), &original);
    EXPECT_EQ(OperationTable(*copy), OperationTable(original));
    // The unique_ptr still owns the copy after this call and deletes it at scope end.
    copy->Destroy();
}

TEST(EffectsObject, StartUpMakesOneAndShutdownFreesIt) {
    // The pointer is global, so an object left by an earlier test would stop this one here.
    ASSERT_EQ(effectsObject, nullptr);
    CreateModuleObjects();
    ASSERT_NE(effectsObject, nullptr);
    const 特效类 reference;
    EXPECT_EQ(OperationTable(*effectsObject), OperationTable(reference));
    ReleaseModuleObjects();
    EXPECT_EQ(effectsObject, nullptr);
}

}  // namespace
