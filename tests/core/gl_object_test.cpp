// The owning GL handles on a real context, for each kind of name: what
// deletes it, what only lets it go, and that moving hands the one name on.
#include "core/gl_object.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <utility>

#include "tests/support/gl_test.h"

namespace {

// How a test makes a name of each kind that GL reports as existing, and asks.
struct ProgramKind {
    using Handle = pw::GlProgram;
    static Handle make() { return Handle(glCreateProgram()); }
    static bool exists(uint32_t name) { return glIsProgram(name) == GL_TRUE; }
};

struct VertexArrayKind {
    using Handle = pw::GlVertexArray;
    static Handle make() {
        Handle made = pw::newVertexArray();
        glBindVertexArray(made.get());  // a generated name exists from its first bind
        glBindVertexArray(0);
        return made;
    }
    static bool exists(uint32_t name) { return glIsVertexArray(name) == GL_TRUE; }
};

struct BufferKind {
    using Handle = pw::GlBuffer;
    static Handle make() {
        Handle made = pw::newBuffer();
        glBindBuffer(GL_ARRAY_BUFFER, made.get());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return made;
    }
    static bool exists(uint32_t name) { return glIsBuffer(name) == GL_TRUE; }
};

template <typename Kind>
class GlObjectTest : public pwtest::GlTest {
protected:
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

using Kinds = ::testing::Types<ProgramKind, VertexArrayKind, BufferKind>;
TYPED_TEST_SUITE(GlObjectTest, Kinds);

TYPED_TEST(GlObjectTest, ResetDeletesTheNameOnceAndLeavesTheHandleEmpty) {
    auto handle = TypeParam::make();
    const uint32_t name = handle.get();
    ASSERT_NE(name, 0u);
    ASSERT_TRUE(TypeParam::exists(name));
    handle.reset();
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.get(), 0u);
    EXPECT_FALSE(TypeParam::exists(name));
    handle.reset();  // nothing left: no GL call, no GL error
}

TYPED_TEST(GlObjectTest, DestructorLeavesTheNameToItsContext) {
    uint32_t name = 0;
    {
        const auto handle = TypeParam::make();
        name = handle.get();
    }
    EXPECT_TRUE(TypeParam::exists(name));
    typename TypeParam::Handle(name).reset();
    EXPECT_FALSE(TypeParam::exists(name));
}

TYPED_TEST(GlObjectTest, MovingHandsTheOneNameOn) {
    auto from = TypeParam::make();
    const uint32_t name = from.get();
    typename TypeParam::Handle to(std::move(from));
    EXPECT_FALSE(from);
    EXPECT_EQ(to.get(), name);
    from.reset();
    EXPECT_TRUE(TypeParam::exists(name)) << "the moved-from handle deletes nothing";
    to.reset();
    EXPECT_FALSE(TypeParam::exists(name));
}

TYPED_TEST(GlObjectTest, MoveAssignmentDeletesTheNameHeldBefore) {
    auto from = TypeParam::make();
    auto to = TypeParam::make();
    const uint32_t moved = from.get(), replaced = to.get();
    to = std::move(from);
    EXPECT_FALSE(from);
    EXPECT_EQ(to.get(), moved);
    EXPECT_FALSE(TypeParam::exists(replaced));
    EXPECT_TRUE(TypeParam::exists(moved));
    to.reset();
}

TYPED_TEST(GlObjectTest, AbandonGivesTheNameUpUndeleted) {
    auto handle = TypeParam::make();
    const uint32_t name = handle.get();
    EXPECT_EQ(handle.abandon(), name);
    EXPECT_FALSE(handle);
    handle.reset();
    EXPECT_TRUE(TypeParam::exists(name));
    typename TypeParam::Handle(name).reset();
}

}  // namespace
