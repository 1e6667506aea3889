// The executable and its window module: a headless run maps no window library, a windowed run without a
// loadable module stops on one line naming the file, and the player's data folder is SDL's answer, which
// a headless run asks the module for.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace
{
using namespace tether::e2e;

// What a command prints on standard output (standard error dropped), and its exit status.
RunResult Output(const std::string& command)
{
    RunResult result;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r"))
    {
        std::array<char, 4096> buffer{};
        for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            result.out.append(buffer.data(), got);
        result.status = ExitStatus(::pclose(pipe));
    }
    return result;
}

// Runs `cd dir && environment exe args`, standard output and error into dir.
RunResult RunIn(const fs::path& dir, const std::string& environment, const fs::path& exe,
                const std::string& args)
{
    const std::string command = "cd " + Quoted(dir) + " && " + environment + " " + Quoted(exe) + " " + args +
                                " >" + Quoted(dir / "stdout.txt") + " 2>" + Quoted(dir / "stderr.txt") +
                                " </dev/null";
    RunResult result;
    result.status = ExitStatus(std::system(command.c_str()));
    result.out = ReadFile(dir / "stdout.txt");
    result.err = ReadFile(dir / "stderr.txt");
    return result;
}

class WindowModuleTest : public ::testing::Test
{
protected:
    void SetUp() override { dir = FreshTestDirectory("window"); }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(WindowModuleTest, ExecutableLinksNoWindowLibraryAndTheModuleBesideItDoes)
{
    const fs::path exe = TETHER_EXE;
    const fs::path module = exe.parent_path() / "tether-window.so";
    ASSERT_TRUE(fs::is_regular_file(module)) << module;

    const RunResult executable = Output("ldd " + Quoted(exe));
    ASSERT_EQ(executable.status, 0);
    EXPECT_NE(executable.out.find("libBulletDynamics"), std::string::npos) << executable.out;
    for (const char* library :
         {"libSDL2", "libX11", "libxcb", "libwayland", "libpulse", "libepoxy", "libGL", "libEGL", "libdbus"})
        EXPECT_EQ(executable.out.find(library), std::string::npos) << library << " in\n" << executable.out;

    const RunResult window = Output("ldd " + Quoted(module));
    ASSERT_EQ(window.status, 0);
    EXPECT_NE(window.out.find("libSDL2"), std::string::npos) << window.out;
    EXPECT_NE(window.out.find("libepoxy"), std::string::npos) << window.out;
}

TEST_F(WindowModuleTest, WindowedRunWithoutAUsableModuleFailsOnOneLineNamingIt)
{
    // A copy of the executable in a folder of its own, where the module is missing or damaged.
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    const fs::path exe = bin / "tether";
    fs::copy_file(TETHER_EXE, exe);
    const fs::path module = bin / "tether-window.so";

    struct Case
    {
        const char* name;
        bool present; // a file of text stands in the module's place
        const char* reason;
    };
    for (const Case& c :
         {Case{"missing", false, "No such file"}, Case{"not a library", true, "invalid ELF header"}})
    {
        SCOPED_TRACE(c.name);
        fs::remove(module);
        if (c.present)
            std::ofstream(module) << std::string(4096, 'x');
        const RunResult run = RunIn(dir, "SDL_VIDEODRIVER=offscreen", exe,
                                    "--screenshot shot.png --frames 2 --data-dir data --log run.log");
        EXPECT_EQ(run.status, 1);
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_TRUE(lines[0].starts_with("tether: cannot load the window module " + module.string() + ": "))
            << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(dir / "shot.png"));
    }

    // Headless runs need no module; without --data-dir the player's folder cannot be asked of SDL, which
    // the log says, and the data goes to ./tether-data.
    fs::remove(module);
    const RunResult headless = RunIn(dir, "", exe, "--headless --frames 2 --data-dir data --log run.log");
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_TRUE(fs::exists(dir / "data" / "qvpp"));

    const RunResult noFolder = RunIn(dir, "", exe, "--headless --frames 2 --log fallback.log");
    EXPECT_EQ(noFolder.status, 0) << noFolder.err;
    const std::string log = ReadFile(dir / "fallback.log");
    EXPECT_NE(log.find("No per-user data folder (cannot load the window module " + module.string()),
              std::string::npos)
        << log;
    EXPECT_TRUE(fs::exists(dir / "tether-data" / "qvpp"));
}

TEST_F(WindowModuleTest, HeadlessRunWithoutDataDirSavesInSdlPreferencePath)
{
    const RunResult run = RunIn(dir, "XDG_DATA_HOME=" + Quoted(dir / "xdg"), TETHER_EXE,
                                "--headless --frames 2 --verbose --log run.log");
    EXPECT_EQ(run.status, 0) << run.err;
    const fs::path folder = dir / "xdg" / "tether" / "tether";
    EXPECT_NE(ReadFile(dir / "run.log").find("[debug] Data directory: " + folder.string() + "/"),
              std::string::npos)
        << ReadFile(dir / "run.log");
    EXPECT_TRUE(fs::exists(folder / "qvpp"));
}
} // namespace
