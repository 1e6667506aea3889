// The GL object owners: each deletes its name exactly when it should, and a move hands the name over.

#include "engine/render/gl/GlObjects.h"

#include "GlContextFixture.h"
#include "engine/render/gl/GlShaders.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tether
{
namespace
{
using GlObjects = GlContextFixture;

// Ownership is observed through GL itself: glIsBuffer and glIsFramebuffer tell whether a name
// still denotes a live object.
TEST_F(GlObjects, OwnerDeletesItsNameAndAMoveHandsItOver)
{
    // Declared outside the block so the names can still be queried after their owners are gone.
    GLuint first = 0, second = 0;
    {
        GlBuffer a = GlBuffer::Create();
        first = a.Id();
        glBindBuffer(GL_ARRAY_BUFFER, first); // a buffer name is an object once bound
        ASSERT_TRUE(glIsBuffer(first));

        GlBuffer b = std::move(a);
        EXPECT_FALSE(a) << "the moved-from owner is empty";
        EXPECT_EQ(b.Id(), first);
        EXPECT_TRUE(glIsBuffer(first)) << "a move deletes nothing";

        GlBuffer c = GlBuffer::Create();
        second = c.Id();
        glBindBuffer(GL_ARRAY_BUFFER, second);
        // c gives up second and takes first from b, so at the end of the block c alone holds
        // first.
        c = std::move(b);
        EXPECT_FALSE(glIsBuffer(second)) << "assigning over an owner deletes its old name";
        EXPECT_EQ(c.Id(), first);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    EXPECT_FALSE(glIsBuffer(first)) << "deleted with its last owner";

    GlFramebuffer framebuffer = GlFramebuffer::Create();
    const GLuint id = framebuffer.Id();
    // A framebuffer name, too, counts as an object only after its first bind.
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ASSERT_TRUE(glIsFramebuffer(id));
    framebuffer.Reset();
    EXPECT_FALSE(framebuffer);
    EXPECT_FALSE(glIsFramebuffer(id));
    // GL keeps an error flag until it is read, so one check covers the calls above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlObjects, ProgramIsDeletedWithItsOwner)
{
    GLuint id = 0;
    {
        std::string error;
        GlProgram program = BuildProgram(GetShaderText(ShaderId::Backdrop), false, error);
        ASSERT_TRUE(program) << error;
        id = program.Id();
        EXPECT_TRUE(glIsProgram(id));
        // An active uniform has a location of 0 or more; an unknown name gives -1.
        EXPECT_GE(program.Uniform("uTop"), 0);
        EXPECT_EQ(program.Uniform("uNoSuchUniform"), -1);
    }
    // GL only marks a program for deletion while it is current, so this also relies on it not
    // being in use.
    EXPECT_FALSE(glIsProgram(id));
}
} // namespace
} // namespace tether
