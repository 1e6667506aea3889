// The glGen*/glDelete* pair of each GL object kind, the program's uniform cache and the buffer helpers.
#include "engine/render/gl/GlObjects.h"

namespace tether
{
// ---- Owners ----

GLuint GlBufferKind::Create()
{
    GLuint id = 0;
    glGenBuffers(1, &id);
    return id;
}

void GlBufferKind::Destroy(GLuint id)
{
    glDeleteBuffers(1, &id);
}

GLuint GlVertexArrayKind::Create()
{
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return id;
}

void GlVertexArrayKind::Destroy(GLuint id)
{
    glDeleteVertexArrays(1, &id);
}

GLuint GlTextureKind::Create()
{
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
}

void GlTextureKind::Destroy(GLuint id)
{
    glDeleteTextures(1, &id);
}

GLuint GlRenderbufferKind::Create()
{
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return id;
}

void GlRenderbufferKind::Destroy(GLuint id)
{
    glDeleteRenderbuffers(1, &id);
}

GLuint GlFramebufferKind::Create()
{
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return id;
}

void GlFramebufferKind::Destroy(GLuint id)
{
    glDeleteFramebuffers(1, &id);
}

void GlShaderKind::Destroy(GLuint id)
{
    glDeleteShader(id);
}

void GlProgramKind::Destroy(GLuint id)
{
    glDeleteProgram(id);
}

GLint GlProgram::Uniform(const char* name)
{
    for (const auto& [known, location] : _uniforms)
        if (known == name)
            return location;
    const GLint location = glGetUniformLocation(_name.Id(), name);
    _uniforms.emplace_back(name, location);
    return location;
}

// ---- Buffer helpers ----

void UploadStream(const GlBuffer& buffer, const void* data, std::size_t bytes)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void InstanceAttribute(GLuint location, GLint components, GLsizei stride, std::size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, 1);
}
} // namespace tether
