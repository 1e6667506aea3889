/*
 * SetUp starts SDL video, then creates the window, then the context; TearDown releases them in
 * reverse. A derived fixture that overrides SetUp must call this one before any GL call.
 */
#pragma once
// A fixture with a current OpenGL 3.3 core context in a hidden offscreen window, for tests that call GL.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace tether
{
class GlContextFixture : public ::testing::Test
{
protected:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    void SetUp() override
    {
        // The last argument, 0, keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("gl test", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a failed ASSERT in SetUp, so either pointer can still be
        // null.
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};
} // namespace tether
