// The glGen*/glDelete* calls of each GL object kind, the program's uniform cache and the buffer helpers.
#include "engine/render/gl/GlObjects.h"

#include "engine/core/Assert.h"

namespace tether
{
// ---- Owners ----

GLuint GlCreate(GlKind kind)
{
    // Stays 0 for the kinds that have no glGen call here; GL never hands out 0 as an object's
    // name.
    GLuint id = 0;
    switch (kind)
    {
        case GlKind::Buffer:
            glGenBuffers(1, &id);
            break;
        case GlKind::VertexArray:
            glGenVertexArrays(1, &id);
            break;
        case GlKind::Texture:
            glGenTextures(1, &id);
            break;
        case GlKind::Renderbuffer:
            glGenRenderbuffers(1, &id);
            break;
        case GlKind::Framebuffer:
            glGenFramebuffers(1, &id);
            break;
        case GlKind::Shader:
        case GlKind::Program:
            TETHER_ASSERT(false,
                          "shaders and programs come from glCreateShader/glCreateProgram: adopt the name");
            break;
    }
    return id;
}

// Covers shaders and programs too, unlike GlCreate, since their adopted names are also released by
// kind. The glDelete calls ignore a zero name, and a program still in use is deleted once it is no
// longer current.
void GlDestroy(GlKind kind, GLuint id)
{
    switch (kind)
    {
        case GlKind::Buffer:
            glDeleteBuffers(1, &id);
            break;
        case GlKind::VertexArray:
            glDeleteVertexArrays(1, &id);
            break;
        case GlKind::Texture:
            glDeleteTextures(1, &id);
            break;
        case GlKind::Renderbuffer:
            glDeleteRenderbuffers(1, &id);
            break;
        case GlKind::Framebuffer:
            glDeleteFramebuffers(1, &id);
            break;
        case GlKind::Shader:
            glDeleteShader(id);
            break;
        case GlKind::Program:
            glDeleteProgram(id);
            break;
    }
}

GLint GlProgram::Uniform(const char* name)
{
    // A linear search by text, so GL is asked for each name once per program.
    for (const auto& [known, location] : _uniforms)
        if (known == name)
            return location;
    const GLint location = glGetUniformLocation(_name.Id(), name);
    // A location of -1, for a uniform the linked program does not have, is cached as well;
    // glUniform calls ignore it.
    _uniforms.emplace_back(name, location);
    return location;
}

// ---- Buffer helpers ----

void UploadStream(const GlBuffer& buffer, const void* data, std::size_t bytes)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Id());
    // Null data gives the buffer fresh storage, so the driver need not wait for draws still
    // reading the old contents before the copy below. The buffer is left bound to GL_ARRAY_BUFFER.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Needs the target vertex array and the instance buffer bound beforehand, as both calls below
// record into that state. The offset is in bytes from the buffer's start.
void InstanceAttribute(GLuint location, GLint components, GLsizei stride, std::size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
    // A divisor of 1 steps the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(location, 1);
}
} // namespace tether
