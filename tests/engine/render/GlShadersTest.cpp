// Every shader, in every variant, compiles and links on desktop GL 3.3 and as GLSL ES 3.00 (the web
// build's dialect), on the same software driver the tests draw with.

#include "engine/render/gl/GlShaders.h"

#include "GlContextFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tether
{
namespace
{
// Builds each shader text with each set of defines, in one GLSL dialect per test.
class GlShaders : public GlContextFixture
{
protected:
    void ExpectAllBuild(bool es)
    {
        const std::string both = PatternDefine(2) + kBoxEdgesDefine;
        // Sixteen define sets: patterns with and without box edges, then glyph, fill, caster count
        // and haze, some combined. A new define or combination is tested only once it is listed
        // here.
        const std::string variants[] = {"",
                                        PatternDefine(1),
                                        PatternDefine(2),
                                        PatternDefine(3),
                                        kBoxEdgesDefine,
                                        PatternDefine(1) + kBoxEdgesDefine,
                                        both,
                                        PatternDefine(3) + kBoxEdgesDefine,
                                        kGlyphDefine,
                                        kFillDefine,
                                        CasterCountDefine(0),
                                        both + CasterCountDefine(0),
                                        both + CasterCountDefine(2),
                                        kHazeDefine,
                                        PatternDefine(1) + kHazeDefine,
                                        both + CasterCountDefine(2) + kHazeDefine};
        for (const ShaderText& text : ShaderTexts())
            for (const std::string& defines : variants)
            {
                // The trace names the shader, dialect and defines of a failing build.
                SCOPED_TRACE(std::string(text.Name) + (es ? " es " : " desktop ") + defines);
                std::string error;
                const GlProgram program = BuildProgram(text, es, error, defines);
                // EXPECT rather than ASSERT, so one broken variant doesn't hide the others.
                EXPECT_NE(program.Id(), 0u) << error;
            }
    }
};

TEST_F(GlShaders, CompileAsDesktopGlsl330)
{
    ExpectAllBuild(false);
}

TEST_F(GlShaders, CompileAsGlslEs300)
{
    // Desktop GL accepts ES 3.00 source only with this extension; the query needs the context that
    // SetUp made current.
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
        GTEST_SKIP() << "this driver cannot compile GLSL ES shaders in a desktop context";
    ExpectAllBuild(true);
}

TEST_F(GlShaders, ReportTheProgramAndStageOfAnError)
{
    // The vertex stage is valid, so the failure must be reported against the fragment stage.
    const ShaderText broken{"broken", "void main() { gl_Position = vec4(0.0); }",
                            "void main() { oColor = 1; }"};
    std::string error;
    EXPECT_EQ(BuildProgram(broken, false, error).Id(), 0u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // message begins with this prefix.
    EXPECT_EQ(error.rfind("shader broken (fragment): ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
}
} // namespace
} // namespace tether
