#pragma once
// A run of a child process, timed from the spawn (the benchmarks of the executable's start-up): its
// standard input, output and error on /dev/null, except one descriptor of the child that may be a pipe
// the benchmark reads, to time when a mark (a log line, a hash line) first comes through it.

#include <chrono>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tether::bench
{
struct ChildRun
{
    bool started = false;       // posix_spawn succeeded
    bool exitedZero = false;    // and the child exited with status 0
    double seconds = 0.0;       // from the spawn to the end of waitpid
    std::optional<double> mark; // from the spawn to the mark's first arrival (nullopt: it never came)
};

// Spawns args (args[0] the executable's path) with the environment entries ("NAME=value") given, and
// waits for it. With `watched` >= 0 that descriptor of the child is a pipe, read until the child closes it,
// and the time `mark` first came through it is recorded.
inline ChildRun RunChild(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                         int watched = -1, std::string_view mark = {})
{
    using Clock = std::chrono::steady_clock;
    std::vector<char*> argv, envp;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    ChildRun run;
    int ends[2] = {-1, -1};
    if (watched >= 0 && pipe2(ends, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (const int fd : {0, 1, 2})
        if (fd != watched)
            posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    if (watched >= 0)
        posix_spawn_file_actions_adddup2(&files, ends[1], watched); // dup2 clears close-on-exec

    const Clock::time_point start = Clock::now();
    const auto since = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    pid_t pid = 0;
    run.started = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&files);
    if (watched >= 0)
    {
        close(ends[1]);
        std::string seen; // kept only until the mark comes
        char buffer[4096];
        for (ssize_t got = 0; run.started && (got = read(ends[0], buffer, sizeof buffer)) > 0;)
            if (!run.mark)
            {
                seen.append(buffer, static_cast<std::size_t>(got));
                if (seen.find(mark) != std::string::npos)
                    run.mark = since();
            }
        close(ends[0]);
    }
    int status = 0;
    if (run.started)
        waitpid(pid, &status, 0);
    run.seconds = since();
    run.exitedZero = run.started && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}
} // namespace tether::bench
