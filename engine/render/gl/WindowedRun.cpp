// The windowed run: window and context, the frame loop, events, screenshot, teardown.
#include "engine/render/gl/WindowedRun.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/SdlInput.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <limits>
#include <memory>
#include <stb/stb_image_write.h>
#include <thread>

namespace tether
{
namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

// The largest rectangle of the game's aspect centred in the drawable area.
ViewportMapping MeasureViewport(SDL_Window* window, float aspect)
{
    int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window, &pointsW, &pointsH);
    SDL_GL_GetDrawableSize(window, &pixelsW, &pixelsH);
    ViewportMapping mapping;
    mapping.WindowPoints = glm::vec2(std::max(pointsW, 1), std::max(pointsH, 1));
    mapping.DrawablePixels = glm::vec2(std::max(pixelsW, 1), std::max(pixelsH, 1));
    const float w = mapping.DrawablePixels.x, h = mapping.DrawablePixels.y;
    glm::vec2 size =
        w / h > aspect ? glm::vec2(std::round(h * aspect), h) : glm::vec2(w, std::round(w / aspect));
    size = glm::max(size, glm::vec2(1.0f));
    mapping.ViewportSize = size;
    mapping.ViewportOrigin = glm::floor((mapping.DrawablePixels - size) * 0.5f);
    return mapping;
}

// Owns the SDL side so that every early return cleans up.
struct Session
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;

    ~Session()
    {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        if (videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba)
{
    // glReadPixels rows run bottom-up; PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
    stbi_flip_vertically_on_write(0);
    return ok != 0;
}
} // namespace

bool RunWindowed(World& world, const WindowOptions& options, std::string& error)
{
    // ---- Window and context ----
    const auto runStartup = Clock::now();
    if (options.Offscreen && !HasDisplay())
        setenv("SDL_VIDEODRIVER", "offscreen", 0); // a driver chosen by the caller wins
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

    Session session;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = fmt::format("cannot open a window: {}", SDL_GetError());
        return false;
    }
    session.videoStarted = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.Offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    session.window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(options.Width, 1), std::max(options.Height, 1), flags);
    if (!session.window)
    {
        error = fmt::format("cannot open a window: {}", SDL_GetError());
        return false;
    }
    session.context = SDL_GL_CreateContext(session.window);
    if (!session.context || SDL_GL_MakeCurrent(session.window, session.context) != 0)
    {
        error = fmt::format("cannot create an OpenGL 3.3 core context: {}", SDL_GetError());
        return false;
    }
    if (epoxy_gl_version() < 33)
    {
        error = fmt::format("OpenGL 3.3 is needed, the driver gives {}.{}", epoxy_gl_version() / 10,
                            epoxy_gl_version() % 10);
        return false;
    }
    bool vsync = false;
    if (!options.Offscreen && options.VSync)
        vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else
        SDL_GL_SetSwapInterval(0);
    // Drivers without a display accept a swap interval and still swap at once: no vsync there.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy"))
        vsync = false;

    // ---- Renderer and input ----
    Renderer& nullRenderer = world.GetSystem<Renderer>();
    auto made = std::make_unique<GlRenderer>(world, options.Msaa);
    if (!made->Init(error))
        return false;
    made->TakeOverlaysFrom(nullRenderer);
    GlRenderer* renderer = made.get();
    world.SetSystem<Renderer>(std::unique_ptr<Renderer>(std::move(made)));

    Input& input = world.GetSystem<Input>();
    SdlPointerSource* pointer = nullptr;
    if (!input.Source())
    {
        // Replays and the autoplay bot bring their own source; otherwise the player's mouse and touch.
        auto source = std::make_unique<SdlPointerSource>();
        pointer = source.get();
        input.SetSource(std::move(source));
    }
    Screen& screen = world.GetSystem<Screen>();
    world.GetLog().Info("window: {}x{}, OpenGL {}, {}, vsync {}", options.Width, options.Height,
                        reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                        reinterpret_cast<const char*>(glGetString(GL_RENDERER)), vsync ? "on" : "off");

    // ---- Frame counter (--show-fps) ----
    // Frames per second and the mean frame time over the last half second, top-left of the viewport.
    struct FpsCounter
    {
        std::string Text = "-- fps";
        int Frames = 0;
        Clock::time_point Since = Clock::now();
    } fps;
    int fpsOverlay = 0;
    if (options.ShowFps)
        fpsOverlay = renderer->AddOverlay(
            [&fps](Canvas2D& canvas)
            {
                TextStyle style;
                style.Size = std::max(18.0f, canvas.Size().y / 48.0f);
                style.Weight = FontWeight::Bold;
                style.Align = TextAlign::Left;
                style.VerticalAlign = TextVerticalAlign::Top;
                style.OutlineWidth = 2.0f;
                const glm::vec2 margin(style.Size * 0.5f);
                const Rect2D box{glm::vec2(margin.x, 0.0f), canvas.Size() - margin};
                canvas.DrawText(fps.Text, box, style);
            },
            std::numeric_limits<int>::max()); // over every other overlay

    // ---- Frames ----
    bool running = true;
    bool paused = false;
    // Like a phone app that leaves the foreground: while the window has no focus, is minimised or hidden,
    // the world does not advance at all (no frame, no timer, no input) and the application is paused.
    bool focused = true;
    bool minimised = false;
    bool hidden = false;
    bool backgrounded = false; // the platform sent the app to the background (mobile)
    auto setPaused = [&](bool value)
    {
        if (value == paused)
            return;
        paused = value;
        world.ApplicationPause(value);
    };
    const auto runStart = Clock::now();
    auto lastFrameStart = runStart;
    std::int64_t frames = 0;
    bool glErrorReported = false;
    while (running)
    {
        const auto frameStart = Clock::now();
        ViewportMapping mapping = MeasureViewport(session.window, options.Aspect);
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            switch (event.type)
            {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    backgrounded = true;
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    backgrounded = false;
                    break;
                case SDL_WINDOWEVENT:
                    switch (event.window.event)
                    {
                        case SDL_WINDOWEVENT_MINIMIZED:
                            minimised = true;
                            break;
                        case SDL_WINDOWEVENT_HIDDEN:
                            hidden = true;
                            break;
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            focused = false;
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_MAXIMIZED:
                            minimised = false;
                            break;
                        case SDL_WINDOWEVENT_SHOWN:
                            hidden = false;
                            minimised = false;
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            focused = true;
                            minimised = false;
                            break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            mapping = MeasureViewport(session.window, options.Aspect);
                            break;
                        default:
                            break;
                    }
                    break;
                default:
                    if (pointer)
                        pointer->HandleEvent(event, mapping);
                    break;
            }
        }
        if (!running)
            break;
        const bool suspended = backgrounded || !focused || minimised || hidden;
        setPaused(suspended);
        if (suspended)
        {
            if (options.ShouldStop && options.ShouldStop())
                break;
            if (options.WhileSuspended)
                options.WhileSuspended();
            SDL_WaitEventTimeout(nullptr, 100);
            lastFrameStart = Clock::now(); // the time away is not a frame's time
            continue;
        }
        if (options.ShouldStop && options.ShouldStop())
            break;

        screen.Width = static_cast<int>(mapping.ViewportSize.x);
        screen.Height = static_cast<int>(mapping.ViewportSize.y);
        float ddpi = 0.0f;
        if (SDL_GetDisplayDPI(std::max(SDL_GetWindowDisplayIndex(session.window), 0), &ddpi, nullptr,
                              nullptr) == 0 &&
            ddpi > 0.0f)
            screen.Dpi = ddpi * mapping.DrawablePixels.x / mapping.WindowPoints.x;
        renderer->SetTarget(glm::ivec2(mapping.DrawablePixels), glm::ivec2(mapping.ViewportOrigin),
                            glm::ivec2(mapping.ViewportSize));

        if (options.BeforeFrame)
            options.BeforeFrame();
        const float realDelta =
            options.FrameSeconds ? options.FrameSeconds(frames + 1)
            : options.FixedStep || frames == 0
                ? 1.0f / 60.0f
                : static_cast<float>(std::max(Seconds(frameStart - lastFrameStart), 1e-6));
        lastFrameStart = frameStart;

        const auto simulationStart = Clock::now();
        world.Frame(realDelta);
        const auto simulationEnd = Clock::now();
        renderer->Present();
        if (const GLenum glError = glGetError(); glError != GL_NO_ERROR && !glErrorReported)
        {
            // Drawing goes on (nothing throws in the frame loop), but the first error is worth a line.
            world.GetLog().Warning("OpenGL error 0x{:04x} in frame {}", glError, frames + 1);
            glErrorReported = true;
        }
        SDL_GL_SwapWindow(session.window);
        renderer->UseSpareTime();
        if (options.SyncEachFrame)
            glFinish();
        else if (options.Offscreen)
            glFinish(); // the offscreen driver's swap waits for nothing: unwaited frames pile up in the
                        // driver
        const auto frameEnd = Clock::now();
        ++frames;
        if (frames == 1) // start-up benchmarks wait for this line
            world.GetLog().Info("window: first frame presented, {:.1f} ms after the window was asked for",
                                1e3 * Seconds(frameEnd - runStartup));
        if (fpsOverlay)
        {
            ++fps.Frames;
            const double span = Seconds(frameEnd - fps.Since);
            if (span >= 0.5)
            {
                fps.Text =
                    fmt::format("{:.0f} fps  {:.1f} ms", fps.Frames / span, 1000.0 * span / fps.Frames);
                fps.Frames = 0;
                fps.Since = frameEnd;
            }
        }

        if (options.AfterFrame)
        {
            FrameTiming timing;
            timing.Frame = Seconds(frameEnd - frameStart);
            timing.Drawing = renderer->LastRenderSeconds() + Seconds(frameEnd - simulationEnd);
            timing.Submit = renderer->LastRenderSeconds();
            timing.Simulation =
                std::max(0.0, Seconds(simulationEnd - simulationStart) - renderer->LastRenderSeconds());
            options.AfterFrame(timing);
        }
        if (options.MaxFrames && frames >= *options.MaxFrames)
            break;
        if (options.MaxSeconds && Seconds(frameEnd - runStart) >= *options.MaxSeconds)
            break;
        if (!options.FixedStep && !options.FrameSeconds)
        {
            // Held to the target frame rate: without vsync the frame sleeps out its share; with vsync the
            // display paces it, and the hold (a little short of a whole period) only catches a display
            // that swaps faster than the target.
            const int rate = world.GetTime().TargetFrameRate > 0 ? world.GetTime().TargetFrameRate : 60;
            const double period = (vsync ? 0.9 : 1.0) / rate;
            std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(period)));
        }
    }

    // ---- Screenshot, quit, teardown ----
    bool ok = true;
    if (!options.ScreenshotPath.empty())
    {
        // The back buffer is undefined after a swap: draw the scene as it stands once more (drawing never
        // changes it) and read that.
        renderer->OnRender();
        renderer->Present();
        int width = 0, height = 0;
        const std::vector<std::uint8_t> pixels = renderer->ReadWindowPixels(width, height);
        if (width <= 0 || height <= 0 || !WritePng(options.ScreenshotPath, width, height, pixels))
        {
            error = fmt::format("cannot write screenshot {}", options.ScreenshotPath);
            ok = false;
        }
    }
    world.ApplicationQuit();

    if (fpsOverlay)
        renderer->RemoveOverlay(fpsOverlay);
    if (pointer && input.Source() == pointer)
        input.SetSource(nullptr);
    // The null renderer takes the overlays back; the GL one goes while its context is still current.
    auto restored = std::make_unique<Renderer>(world);
    restored->TakeOverlaysFrom(*renderer);
    world.SetSystem<Renderer>(std::move(restored));
    return ok;
}
} // namespace tether
