#pragma once
// Owners of OpenGL objects. Each holds one GL name, deletes it in its destructor and can only be moved, so
// the renderer's passes own their buffers, vertex arrays, textures, framebuffers, shaders and programs as
// plain members and release them by going out of scope, in reverse order of declaration. The context
// that made an object must be current when its owner is destroyed.
//
//     GlBuffer buffer = GlBuffer::Create();
//     glBindBuffer(GL_ARRAY_BUFFER, buffer.Id());
//     ...                                   // deleted with `buffer`, or earlier by buffer.Reset()

#include <cstddef>
#include <epoxy/gl.h>
#include <string>
#include <utility>
#include <vector>

namespace tether
{
// ---- Owners ----

// The kinds of GL object an owner can hold.
enum class GlKind
{
    Buffer,
    VertexArray,
    Texture,
    Renderbuffer,
    Framebuffer,
    Shader,  // made by glCreateShader(stage): adopt the name
    Program, // made by glCreateProgram: adopt the name
};

// A new name of a kind made by glGen* (not Shader or Program).
GLuint GlCreate(GlKind kind);
// Deletes a name of a kind.
void GlDestroy(GlKind kind, GLuint id);

// One GL name of a kind. An empty owner holds 0, which GL treats as "none".
template <GlKind Kind> class GlObject
{
public:
    GlObject() = default;
    // Takes over a name made elsewhere (glCreateShader, glCreateProgram); 0 stays empty.
    explicit GlObject(GLuint adopted) : _id(adopted) {}
    static GlObject Create() requires(Kind != GlKind::Shader && Kind != GlKind::Program)
    {
        return GlObject(GlCreate(Kind));
    }

    GlObject(GlObject&& other) noexcept : _id(std::exchange(other._id, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    ~GlObject() { Reset(); }

    GLuint Id() const { return _id; }
    explicit operator bool() const { return _id != 0; }
    // Deletes the name now; the owner is empty afterwards.
    void Reset()
    {
        if (_id != 0)
            GlDestroy(Kind, _id);
        _id = 0;
    }

private:
    GLuint _id = 0;
};

using GlBuffer = GlObject<GlKind::Buffer>;
using GlVertexArray = GlObject<GlKind::VertexArray>;
using GlTexture = GlObject<GlKind::Texture>;
using GlRenderbuffer = GlObject<GlKind::Renderbuffer>;
using GlFramebuffer = GlObject<GlKind::Framebuffer>;
using GlShader = GlObject<GlKind::Shader>;

// A linked program and the locations of the uniforms asked for so far (looked up once each).
class GlProgram
{
public:
    GlProgram() = default;
    explicit GlProgram(GLuint adopted) : _name(adopted) {}

    GLuint Id() const { return _name.Id(); }
    explicit operator bool() const { return static_cast<bool>(_name); }
    // The location of a uniform (-1 when the program has none by that name, which GL ignores).
    GLint Uniform(const char* name);

private:
    GlObject<GlKind::Program> _name;
    std::vector<std::pair<std::string, GLint>> _uniforms;
};

// ---- Buffer helpers ----

// Replaces an array buffer's contents with a frame's data (left bound to GL_ARRAY_BUFFER). The old storage
// is orphaned so the driver need not wait for the last frame's draws.
void UploadStream(const GlBuffer& buffer, const void* data, std::size_t bytes);

// Enables a float attribute of the bound vertex array that advances once per instance, read from the
// buffer bound to GL_ARRAY_BUFFER at offset bytes, stride bytes apart.
void InstanceAttribute(GLuint location, GLint components, GLsizei stride, std::size_t offset);
} // namespace tether
