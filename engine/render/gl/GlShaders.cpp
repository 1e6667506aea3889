/*
 * Holds the GLSL of the renderer's programs as text and turns a vertex and fragment pair into a
 * linked GL program. BuildProgram has ComposeShader put the version line, defines and precision
 * defaults in front of each body, compiles the stages one after the other with CompileStage, then
 * links them. The defines pick a variant: the bodies switch varyings, and even the choice of
 * fragment main, on and off with them. When the driver refuses, the caller gets an empty program
 * and a one-line reason. Building needs a current GL context; reading and composing the texts does
 * not.
 */
#include "engine/render/gl/GlShaders.h"

#include <fmt/format.h>

#include <algorithm>

namespace tether
{
namespace
{
// ---- Backdrop: a full-screen triangle with the vertical gradient ----

const char* kBackdropVertex = R"(
out float vHeight;
void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vHeight = corner.y;
    // On the far plane: drawn after the opaque meshes, it fills only what they left uncovered.
    gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The triangle's corners are (0,0), (2,0) and (0,2) before scaling, so in clip space it spans -1
// to 3 and covers the viewport without a diagonal seam. vHeight is thus 0 at the bottom of the
// viewport and 1 at the top. smoothstep flattens the gradient at both ends: a quarter of the way
// up, the share of uTop is 0.156 instead of 0.25. The noise moves a channel by at most half of one
// 8-bit level and depends on the pixel alone, so the grain stays still between frames.
const char* kBackdropFragment = R"(
uniform vec3 uTop;
uniform vec3 uBottom;
in float vHeight;
layout(location = 0) out vec4 oColor;

float Hash(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

void main()
{
    vec3 color = mix(uBottom, uTop, smoothstep(0.0, 1.0, clamp(vHeight, 0.0, 1.0)));
    // A half-step of noise keeps the gentle gradient free of bands.
    color += (Hash(gl_FragCoord.xy) - 0.5) / 255.0;
    oColor = vec4(color, 1.0);
}
)";

// ---- Mesh: instanced built-in meshes and rope tubes ----

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aPatternColor;
layout(location = 8) in vec4 aParams; // pattern, repeats per world unit, gloss, unused

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uHaze;           // start, end, amount (0: none)

// Fewer interpolated values make every triangle cheaper to set up on a software rasteriser: per-instance
// values are flat, and the object-space ones exist only in the variants that use them. A box's face is
// flat, so its normal, its light and the frame its pattern and edges are drawn in are worked out here once
// per vertex and passed flat; only the position in the face is interpolated.
out vec3 vWorldPosition;
#ifdef TETHER_HAZE
out float vHaze;
#endif
flat out vec4 vColor;
flat out vec4 vParams;
#ifdef TETHER_BOX_EDGES
uniform vec3 uToLight;
uniform vec3 uAmbient;
flat out vec3 vFaceNormal;  // unit, world space
flat out vec4 vFaceLight;   // ambient light on the face (rgb), wrapped sun light (a)
flat out vec3 vFaceFrame;   // half the face's size along its two axes (world units), edge line width
out vec2 vFacePosition;     // along the face's two axes from its centre, world units
#else
out vec3 vWorldNormal;
#endif
#ifdef TETHER_PATTERN
flat out vec4 vPatternColor;
#endif
#if defined(TETHER_PATTERN) && !defined(TETHER_BOX_EDGES)
out vec3 vObjectPosition; // object space in world units (scale applied, rotation not)
out vec3 vObjectNormal;
#endif

void main()
{
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 scale = vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    // For a rotation-and-scale matrix M = R S, the inverse transpose is M S^-2.
    vec3 worldNormal = mat3(model) * (aNormal / max(scale * scale, vec3(1e-8)));
    vColor = aColor;
    vParams = aParams;
#ifdef TETHER_PATTERN
    vPatternColor = aPatternColor;
#endif
#ifdef TETHER_BOX_EDGES
    // Drawn with back faces culled, every fragment of a box faces the eye.
    vec3 n = normalize(worldNormal);
    vFaceNormal = n;
    vFaceLight = vec4(uAmbient * mix(0.6, 1.0, n.y * 0.5 + 0.5), clamp((dot(n, uToLight) + 0.3) / 1.3, 0.0, 1.0));
    // The face's two axes: those across the dominant axis of the object-space normal.
    vec3 an = abs(aNormal);
    bool acrossX = an.x > an.y && an.x > an.z;
    bool acrossY = an.y > an.z;
    vec3 objectPosition = aPosition * scale;
    vec3 halfSize = scale * 0.5;
    vFacePosition = acrossX ? objectPosition.zy : (acrossY ? objectPosition.xz : objectPosition.xy);
    vFaceFrame = vec3(acrossX ? halfSize.zy : (acrossY ? halfSize.xz : halfSize.xy),
                      min(0.045, 0.25 * min(min(halfSize.x, halfSize.y), halfSize.z)));
#else
    vWorldNormal = worldNormal;
#endif
#if defined(TETHER_PATTERN) && !defined(TETHER_BOX_EDGES)
    vObjectPosition = aPosition * scale;
    vObjectNormal = aNormal;
#endif
#ifdef TETHER_HAZE
    // Haze changes slowly with distance: per vertex is enough.
    vHaze = smoothstep(uHaze.x, max(uHaze.y, uHaze.x + 1e-3), length(uCameraPosition - world.xyz)) * uHaze.z;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Straight-line code on purpose: a software rasteriser runs both sides of every branch and pays extra
// for loops it cannot unroll, so the per-surface features, the number of shadow casters and the haze
// (left out for surfaces nearer than where it starts, which it would leave exactly as they are) are
// compile-time variants instead.
const char* kMeshFragment = R"(
#ifndef TETHER_CASTERS
#define TETHER_CASTERS 4
#endif
uniform vec3 uCameraPosition;
uniform vec3 uToLight;        // unit vector toward the light
uniform vec3 uLightColor;     // colour times intensity
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform vec4 uCasters[4];     // shadow-casting spheres: centre, radius (0 for unused slots)
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
uniform vec2 uViewportRows;   // first window row of the viewport, its height

in vec3 vWorldPosition;
#ifdef TETHER_HAZE
in float vHaze;
#endif
flat in vec4 vColor;
flat in vec4 vParams;
#ifdef TETHER_BOX_EDGES
flat in vec3 vFaceNormal;
flat in vec4 vFaceLight;
flat in vec3 vFaceFrame;
in vec2 vFacePosition;
#else
in vec3 vWorldNormal;
#endif
#ifdef TETHER_PATTERN
flat in vec4 vPatternColor;
#endif
#if defined(TETHER_PATTERN) && !defined(TETHER_BOX_EDGES)
in vec3 vObjectPosition;
in vec3 vObjectNormal;
#endif

layout(location = 0) out vec4 oColor;

#ifdef TETHER_PATTERN
float Band(float s)
{
    // 1 inside the half of each repeat around whole numbers, anti-aliased over a pixel.
    float distance = abs(fract(s) - 0.5);
    float aa = max(fwidth(s), 1e-4);
    return smoothstep(0.25 - aa, 0.25 + aa, distance);
}

// How much of the pattern covers uv: the variant's own pattern, stripes (1), dots (2) or chevrons (3).
float PatternMask(vec2 uv)
{
#if TETHER_PATTERN == 1
    return Band((uv.x + uv.y) * 0.70710678);
#elif TETHER_PATTERN == 2
    vec2 cell = fract(uv) - 0.5;
    float aa = max(fwidth(uv.x), 1e-4) * 1.5;
    return 1.0 - smoothstep(0.27 - aa, 0.27 + aa, length(cell));
#else
    return Band(uv.y + abs(fract(uv.x) - 0.5));
#endif
}
#endif

float CasterShadow(vec4 caster, vec3 p)
{
    // Soft shadow of a sphere on p, from the light's direction: 0 fully shaded .. 1 lit.
    vec3 toCentre = caster.xyz - p;
    float along = dot(toCentre, uToLight);
    float miss = length(toCentre - uToLight * along);
    float soft = caster.w * 0.25 + max(along, 0.0) * 0.04;
    float lit = smoothstep(caster.w - soft, caster.w + soft, miss);
    return mix(1.0, lit, step(0.0, along) * step(1e-6, caster.w));
}

float CasterOcclusion(vec4 caster, vec3 p, vec3 n)
{
    // Contact shade of a sphere near a surface: its solid angle as seen from p, toward the normal.
    vec3 toCentre = caster.xyz - p;
    float inverseDistance = inversesqrt(max(dot(toCentre, toCentre), 1e-8));
    float facing = clamp(dot(n, toCentre) * inverseDistance, 0.0, 1.0);
    float ratio = caster.w * inverseDistance;
    return 1.0 - 0.55 * clamp(facing * ratio * ratio, 0.0, 1.0);
}

void main()
{
#ifdef TETHER_BOX_EDGES
    vec3 n = vFaceNormal;
#else
    vec3 n = normalize(vWorldNormal) * (gl_FrontFacing ? 1.0 : -1.0);
#endif
    vec3 p = vWorldPosition;
    vec3 toEye = normalize(uCameraPosition - p);
    vec3 albedo = vColor.rgb;

    // Patterns and edges lie in the plane of the face (the dominant axis of the object-space normal), so
    // they stick to the object and keep their size in world units.
#ifdef TETHER_BOX_EDGES
    vec2 facePosition = vFacePosition;
#elif defined(TETHER_PATTERN)
    vec3 an = abs(vObjectNormal);
    bool acrossX = an.x > an.y && an.x > an.z;
    bool acrossY = an.y > an.z;
    vec2 facePosition = acrossX ? vObjectPosition.zy : (acrossY ? vObjectPosition.xz : vObjectPosition.xy);
#endif
#ifdef TETHER_PATTERN
    albedo = mix(albedo, vPatternColor.rgb, PatternMask(facePosition * vParams.y) * vPatternColor.a);
#endif
#ifdef TETHER_BOX_EDGES
    // A darker line along a box's edges makes walls read as solid blocks.
    vec2 q = vFaceFrame.xy - abs(facePosition);
    float edge = min(q.x, q.y);
    float width = vFaceFrame.z;
    albedo *= mix(0.78, 1.0, smoothstep(width * 0.35, width, edge));
#endif

    // Soft shadows and contact shade of the spheres that cast them: as many as the variant's count, unrolled
    // (an empty slot would shade nothing at full cost).
    float shadow = 1.0;
    float occlusion = 1.0;
#if TETHER_CASTERS > 0
    shadow = CasterShadow(uCasters[0], p);
    occlusion = CasterOcclusion(uCasters[0], p, n);
#endif
#if TETHER_CASTERS > 1
    shadow = min(shadow, CasterShadow(uCasters[1], p));
    occlusion *= CasterOcclusion(uCasters[1], p, n);
#endif
#if TETHER_CASTERS > 2
    shadow = min(shadow, min(CasterShadow(uCasters[2], p), CasterShadow(uCasters[3], p)));
    occlusion *= CasterOcclusion(uCasters[2], p, n);
    occlusion *= CasterOcclusion(uCasters[3], p, n);
#endif
    shadow = mix(1.0, shadow, uShadowStrength);

#ifdef TETHER_BOX_EDGES
    float wrapped = vFaceLight.a;
    vec3 ambient = vFaceLight.rgb * occlusion * mix(1.0, shadow, 0.4);
#else
    float wrapped = clamp((dot(n, uToLight) + 0.3) / 1.3, 0.0, 1.0);
    vec3 ambient = uAmbient * mix(0.6, 1.0, n.y * 0.5 + 0.5) * occlusion * mix(1.0, shadow, 0.4);
#endif
    vec3 color = albedo * (ambient + uLightColor * wrapped * shadow);

    float gloss = vParams.z;
    vec3 halfway = normalize(uToLight + toEye);
    float highlight = pow(max(dot(n, halfway), 0.0), mix(10.0, 80.0, gloss)) * gloss * 0.7;
    color += uLightColor * highlight * shadow;
    float facingAway = 1.0 - max(dot(n, toEye), 0.0);
    color += uSkyTop * (facingAway * facingAway * facingAway * 0.22);

#ifdef TETHER_HAZE
    vec3 sky = mix(uSkyBottom, uSkyTop, clamp((gl_FragCoord.y - uViewportRows.x) / uViewportRows.y, 0.0, 1.0));
    color = mix(color, sky, vHaze);
#endif
    oColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
)";

// ---- Particles: camera-facing quads, premultiplied alpha ----

const char* kParticlesVertex = R"(
layout(location = 0) in vec4 aCenterSize; // world centre, size across
layout(location = 1) in vec4 aColor;      // straight alpha
layout(location = 2) in vec2 aRotationLook; // degrees, look (0 soft, 1 square)

uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;

out vec2 vCorner;
out vec4 vColor;
flat out float vLook;

void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    float angle = radians(aRotationLook.x);
    vec2 turned = vec2(cos(angle) * corner.x - sin(angle) * corner.y, sin(angle) * corner.x + cos(angle) * corner.y);
    vec3 world = aCenterSize.xyz + (uCameraRight * turned.x + uCameraUp * turned.y) * (aCenterSize.w * 0.5);
    vCorner = corner;
    vColor = aColor;
    vLook = aRotationLook.y;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Both looks are worked out and mix picks one, with vLook split at 0.5. vCorner is the corner
// before rotation, -1 to 1 on each axis, so a square's shading turns with it, from 0.88 at its
// lower edge to 1 at its upper. A soft dot reaches zero alpha at distance 1, where the quad's
// edges are nearest, so its outline does not show; halfway along the fade, at 0.725, half of the
// particle's alpha is left. The colour is already multiplied by alpha, so blending must not
// multiply it again.
const char* kParticlesFragment = R"(
in vec2 vCorner;
in vec4 vColor;
flat in float vLook;
layout(location = 0) out vec4 oColor;

void main()
{
    // Soft: a round dot with a lighter core; square: flat, faintly shaded top to bottom.
    float distance = length(vCorner);
    float square = step(0.5, vLook);
    float alpha = mix(1.0 - smoothstep(0.45, 1.0, distance), 1.0, square) * vColor.a;
    vec3 soft = mix(vColor.rgb, vec3(1.0), (1.0 - smoothstep(0.0, 0.5, distance)) * 0.25);
    vec3 color = mix(soft, vColor.rgb * (0.88 + 0.12 * (vCorner.y * 0.5 + 0.5)), square);
    oColor = vec4(color * alpha, alpha);
}
)";

// ---- Overlay: rounded rectangles and SDF glyphs in viewport pixels, premultiplied alpha ----

const char* kOverlayVertex = R"(
layout(location = 0) in vec4 aRect;        // bottom-left x, y, width, height (pixels)
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aEdgeColor;   // border (rect) or outline (glyph)
layout(location = 3) in vec4 aShape;       // corner radius, fill amount, border/outline width, rotation
layout(location = 4) in vec4 aMode;        // kind (0 rect, 1 glyph), fill method, from end, pixels per texel
layout(location = 5) in vec4 aUv;          // glyph: left, top, right, bottom in the atlas

uniform vec2 uViewportSize;

out vec2 vLocal;     // pixels from the centre, unrotated
out vec2 vUv;
flat out vec2 vHalfSize;
out vec4 vColor;
out vec4 vEdgeColor;
flat out vec4 vShape;
flat out vec4 vMode;

void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vec2 halfSize = aRect.zw * 0.5;
    // Rectangles get a pixel of margin for their anti-aliased edge.
    float margin = aMode.x < 0.5 ? 1.0 : 0.0;
    vec2 local = (corner * 2.0 - 1.0) * (halfSize + margin);
    float angle = radians(aShape.w);
    vec2 turned = vec2(cos(angle) * local.x - sin(angle) * local.y, sin(angle) * local.x + cos(angle) * local.y);
    vec2 position = aRect.xy + halfSize + turned;
    vLocal = local;
    vUv = vec2(mix(aUv.x, aUv.z, corner.x), mix(aUv.w, aUv.y, corner.y));
    vHalfSize = halfSize;
    vColor = aColor;
    vEdgeColor = aEdgeColor;
    vShape = aShape;
    vMode = aMode;
    gl_Position = vec4(position / uViewportSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The defines leave one main: the glyph's, or the box's with or without FillMask. RoundedBox gives
// a signed distance in pixels, negative inside, and 0.5 - distance turns it into coverage over one
// pixel. With a border of 2, a pixel 1 inside the edge gets the edge colour and one 3 inside gets
// the fill. For a box 100 wide at amount 0.25, FillMask puts the moving edge at -50 + 25 = -25. A
// full amount returns 1 early, since the linear ramp would halve the coverage at the far edge.
const char* kOverlayFragment = R"(
uniform sampler2D uAtlas;
uniform float uSdfOnEdge;   // atlas value on the glyph's outline, 0..1
uniform float uSdfScale;    // atlas value change per texel of distance, 0..1

in vec2 vLocal;
in vec2 vUv;
flat in vec2 vHalfSize;
in vec4 vColor;
in vec4 vEdgeColor;
flat in vec4 vShape;
flat in vec4 vMode;
layout(location = 0) out vec4 oColor;

#ifndef TETHER_GLYPH
float RoundedBox(vec2 p, vec2 halfSize, float radius)
{
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

#ifdef TETHER_FILL
// The shown share of the shape, anti-aliased over a pixel at its moving edge.
float FillMask(vec2 p)
{
    float amount = vShape.y;
    float fromEnd = vMode.z > 0.5 ? -1.0 : 1.0;
    // Radial: clockwise from the top.
    float turn = atan(p.x, p.y) / 6.28318531;
    turn = turn < 0.0 ? turn + 1.0 : turn;
    turn = fromEnd < 0.0 ? 1.0 - turn : turn;
    float radial = clamp((amount - turn) * 6.28318531 * max(length(p), 1.0) + 0.5, 0.0, 1.0);
    // Horizontal and vertical: pixels from the edge.
    bool horizontal = vMode.y < 0.5;
    float extent = horizontal ? vHalfSize.x : vHalfSize.y;
    float coordinate = (horizontal ? p.x : p.y) * fromEnd;
    float linear = clamp(-extent + amount * 2.0 * extent - coordinate + 0.5, 0.0, 1.0);
    return amount >= 1.0 ? 1.0 : (vMode.y > 1.5 ? radial : linear);
}
#endif

void main()
{
    float radius = min(vShape.x, min(vHalfSize.x, vHalfSize.y));
    float distance = RoundedBox(vLocal, vHalfSize, radius);
    float coverage = clamp(0.5 - distance, 0.0, 1.0);
#ifdef TETHER_FILL
    coverage *= FillMask(vLocal);
#endif
    float inside = vShape.z > 0.0 ? clamp(0.5 - (distance + vShape.z), 0.0, 1.0) : 1.0;
    vec4 color = mix(vEdgeColor, vColor, inside);
    float alpha = color.a * coverage;
    oColor = vec4(color.rgb * alpha, alpha);
}
#else
void main()
{
    // Distance to the glyph's outline in screen pixels, positive inside; the outline lies under the fill.
    float value = texture(uAtlas, vUv).r;
    float distance = (value - uSdfOnEdge) / uSdfScale * vMode.w;
    float fill = clamp(distance + 0.5, 0.0, 1.0) * vColor.a;
    float outline = vShape.z > 0.0 ? clamp(distance + vShape.z + 0.5, 0.0, 1.0) * vEdgeColor.a : 0.0;
    oColor = vec4(vColor.rgb * fill, fill) + vec4(vEdgeColor.rgb * outline, outline) * (1.0 - fill);
}
#endif
)";

std::string FirstLine(const std::string& log)
{
    const std::size_t end = log.find('\n');
    return end == std::string::npos ? log : log.substr(0, end);
}

// Gives back a shader the caller owns, or an empty handle when the driver rejects the source. log
// is written only on failure, so after a success it holds whatever it held before: test the
// handle, not the log.
GlShader CompileStage(GLenum stage, const std::string& source, std::string& log)
{
    GlShader shader(glCreateShader(stage));
    const char* text = source.c_str();
    // One string with null lengths means GL reads up to the terminating NUL. GL copies the text
    // during the call, so source may be a temporary, as it is in BuildProgram.
    glShaderSource(shader.Id(), 1, &text, nullptr);
    glCompileShader(shader.Id());
    // glCompileShader returns no result, so the status has to be asked for. Starting from
    // GL_FALSE, a query that GL refuses, for instance because no shader could be created, also
    // counts as a failed compile.
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.Id(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        GLint length = 0;
        glGetShaderiv(shader.Id(), GL_INFO_LOG_LENGTH, &length);
        // The length counts the terminating NUL and is 0 when there is no log; the buffer then
        // holds a single NUL and reads as an empty text.
        log.assign(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader.Id(), length, nullptr, log.data());
        // Passing c_str() cuts the text at its first NUL, dropping the terminator that the buffer
        // counts as a character. For "0:5: bad" and a newline the length is 10, the cut leaves 9
        // characters and FirstLine 8.
        log = FirstLine(log.c_str());
        return GlShader();
    }
    return shader;
}
} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// can be kept. Its rows point at string literals and copy no shader text.
const std::vector<ShaderText>& ShaderTexts()
{
    // GetShaderText uses the enum value as an unchecked index, so the rows must stay in the order
    // of ShaderId: Particles is 2 and picks the third row. Swapping two rows would still compile
    // but build the wrong program for an id, and a new id needs its row here before it is asked
    // for.
    static const std::vector<ShaderText> texts = {
        {"backdrop", kBackdropVertex, kBackdropFragment},
        {"mesh", kMeshVertex, kMeshFragment},
        {"particles", kParticlesVertex, kParticlesFragment},
        {"overlay", kOverlayVertex, kOverlayFragment},
    };
    return texts;
}

const ShaderText& GetShaderText(ShaderId id)
{
    return ShaderTexts()[static_cast<std::size_t>(id)];
}

// The mesh shader tests for this define with #ifdef, then compares its value with 1 and 2 and
// leaves chevrons to everything else. A value of 0 would therefore draw chevrons, not a plain
// surface: an unpatterned variant has to leave the line out.
std::string PatternDefine(int pattern)
{
    return fmt::format("#define TETHER_PATTERN {}\n", pattern);
}

// The count reads slots from the front of uCasters: 0 leaves shadow and occlusion at 1, 1 reads
// slot 0, 2 adds slot 1, and anything above 2 reads all four. The casters in use must fill the
// lowest slots, since with a count of 2 a sphere in slot 2 casts nothing. A slot that is read but
// empty needs radius 0, which makes both CasterShadow and CasterOcclusion return 1.
std::string CasterCountDefine(int casters)
{
    return fmt::format("#define TETHER_CASTERS {}\n", casters);
}

// Each define has to bring its own line end, as the pieces are joined with nothing between them.
// Several can follow one another: kBoxEdgesDefine and then PatternDefine(2) gives dotted boxes
// with edge lines.
std::string ComposeShader(const char* body, bool es, const std::string& defines)
{
    // The version line has to come first. The defines go ahead of the body because its #ifdef
    // tests, and its fallback to 4 casters, see only what is defined by then. The precision lines
    // matter for ES, where a fragment shader has no default precision for float; desktop GLSL
    // accepts them without effect.
    return std::string(es ? "#version 300 es\n" : "#version 330 core\n") + defines +
           "precision highp float;\nprecision highp int;\n" + body;
}

// Stops at the first step that fails: vertex stage, fragment stage or link. error names that step,
// as in "shader mesh (link): ...", and is left as it was on success, so go by the returned
// program.
GlProgram BuildProgram(const ShaderText& text, bool es, std::string& error, const std::string& defines)
{
    std::string log;
    const GlShader vertex = CompileStage(GL_VERTEX_SHADER, ComposeShader(text.Vertex, es, defines), log);
    if (!vertex)
    {
        error = fmt::format("shader {} (vertex): {}", text.Name, log);
        return GlProgram();
    }
    // Both stages get the same defines because these switch varyings: with TETHER_HAZE in the
    // fragment stage alone, it would read a vHaze that the vertex stage does not write, and the
    // link would fail.
    const GlShader fragment =
        CompileStage(GL_FRAGMENT_SHADER, ComposeShader(text.Fragment, es, defines), log);
    if (!fragment)
    {
        error = fmt::format("shader {} (fragment): {}", text.Name, log);
        return GlProgram();
    }
    GlProgram program(glCreateProgram());
    glAttachShader(program.Id(), vertex.Id());
    glAttachShader(program.Id(), fragment.Id());
    // Linking matches the vertex outputs with the fragment inputs, which neither compile can
    // check, so two stages that compiled can still fail here. Both shader handles are locals that
    // outlive this call.
    glLinkProgram(program.Id());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.Id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        GLint length = 0;
        glGetProgramiv(program.Id(), GL_INFO_LOG_LENGTH, &length);
        log.assign(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program.Id(), length, nullptr, log.data());
        // This log has not been through CompileStage, so the cut at the NUL and at the first line
        // happens here.
        error = fmt::format("shader {} (link): {}", text.Name, FirstLine(log.c_str()));
        return GlProgram();
    }
    // The shaders are deleted on return; the program keeps what it linked.
    return program;
}
} // namespace tether
