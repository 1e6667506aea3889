#pragma once
// The GLSL of the renderer and the helpers that build programs from it. Every shader body is written so
// that it compiles both as "#version 330 core" (desktop) and as "#version 300 es" (a later web build):
// precision qualifiers, explicit locations, no desktop-only built-ins.

#include "engine/render/gl/GlObjects.h"

#include <epoxy/gl.h>
#include <string>
#include <vector>

namespace tether
{
struct ShaderText
{
    const char* Name;
    const char* Vertex;   // body, without the #version line
    const char* Fragment; // body, without the #version line
};

// Backdrop, Mesh, Particles and Overlay, in that order.
const std::vector<ShaderText>& ShaderTexts();
enum class ShaderId
{
    Backdrop,
    Mesh,
    Particles,
    Overlay,
};
const ShaderText& GetShaderText(ShaderId id);

// Variants of the mesh shader, chosen per draw so that no fragment pays for what its surface lacks
// (software rasterisers run both sides of a branch).
// The pattern a patterned variant draws: 1 stripes, 2 dots, 3 chevrons (MaterialPattern's values).
std::string PatternDefine(int pattern);
constexpr const char* kBoxEdgesDefine = "#define TETHER_BOX_EDGES\n";
// With kHazeDefine surfaces fade toward the sky with distance; without, they are drawn as if unhazed.
constexpr const char* kHazeDefine = "#define TETHER_HAZE\n";
// The number of shadow casters the mesh shader reads (0, 2 or 4; 4 without this line).
std::string CasterCountDefine(int casters);
// The overlay shader draws rounded rectangles shown whole, with kFillDefine partly shown ones (a fill
// amount under 1), or with kGlyphDefine distance-field glyphs.
constexpr const char* kFillDefine = "#define TETHER_FILL\n";
constexpr const char* kGlyphDefine = "#define TETHER_GLYPH\n";

// The full source of one stage: the version line (es: "#version 300 es"), defines (whole "#define" lines),
// the precision defaults, the body.
std::string ComposeShader(const char* body, bool es, const std::string& defines = {});

// Compiles and links a program; an empty one with a one-line reason (program name, stage, the driver's
// first log line) in error.
GlProgram BuildProgram(const ShaderText& text, bool es, std::string& error, const std::string& defines = {});
} // namespace tether
