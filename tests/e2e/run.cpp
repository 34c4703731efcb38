/*
 * Starts programs for the end-to-end tests with posix_spawnp and collects their results.
 * runProgram sends standard output and error to files in a temporary folder, waits with
 * waitProgram, then reads both files back. startProgram instead returns the read end of a pipe,
 * which readUntil scans while the program still runs. Each spawn takes the test's own environment,
 * edited by an Env. builtCommand puts the words of TARVO_EMULATOR ahead of a built program.
 */
#include "run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "support/tempdir.h"

extern char** environ;

namespace e2e {
namespace {

// Keeps each inherited variable whose name the Env does not mention, then appends the Env entries
// that have a value, so a name mapped to nullopt is dropped. For "HOME=/x" the name is "HOME"; an
// entry without '=' is compared as its whole text.
std::vector<std::string> environment(const Env& changes) {
    std::vector<std::string> out;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (changes.count(name) == 0) out.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) out.push_back(name + "=" + *value);
    return out;
}

// The pointers point into strings, so that vector must outlive the result and must not be resized
// meanwhile; the final null ends the list as exec expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

pid_t spawn(const std::vector<std::string>& argv, const Env& env,
            posix_spawn_file_actions_t& actions) {
    // Copied because the pointer lists need writable char data.
    std::vector<std::string> args = argv;
    std::vector<std::string> vars = environment(env);
    auto argp = pointers(args);
    auto envp = pointers(vars);
    pid_t pid = -1;
    // argp[0] requires a non-empty argv. posix_spawnp returns an error number rather than setting
    // errno, so any non-zero value means the program did not start.
    int failed = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    return failed == 0 ? pid : -1;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

Run runProgram(const std::vector<std::string>& argv, const Env& env, int timeoutMs) {
    TempDir dir;
    std::string out = dir.path + "/out", err = dir.path + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = spawn(argv, env, actions);
    posix_spawn_file_actions_destroy(&actions);
    Run run;
    if (pid < 0) {
        // status stays -1 and out stays empty when nothing was started.
        run.err = "cannot start " + argv[0];
        return run;
    }
    run.status = waitProgram(pid, timeoutMs);
    // Read only after the child has ended or been killed, so the files hold all of its output.
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

// The command that starts a built program, emulator first where there is one.
static std::vector<std::string> builtCommand(const std::string& program,
                                             const std::vector<std::string>& args) {
    std::vector<std::string> command;
    // Splits on whitespace, so an empty emulator string adds no words.
    std::istringstream emulator(TARVO_EMULATOR);
    for (std::string word; emulator >> word;) command.push_back(word);
    command.push_back(program);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

std::vector<std::string> boxCommand(const std::vector<std::string>& args) {
    return builtCommand(kBox, args);
}

Run runBox(const std::vector<std::string>& args, const Env& env, int timeoutMs) {
    return runProgram(boxCommand(args), env, timeoutMs);
}

Run runPack(const std::vector<std::string>& args) {
    return runProgram(builtCommand(kPack, args));
}

pid_t startProgram(const std::vector<std::string>& argv, const Env& env, int& out) {
    int fds[2];
    // O_CLOEXEC keeps both ends out of the child; only the dup2 copy on descriptor 1 survives
    // exec.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = spawn(argv, env, actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read would never see end of file after the child
    // exits.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    out = fds[0];
    return pid;
}

int waitProgram(pid_t pid, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child runs; the loop re-checks every 10 ms. A timeout of 0
        // gives one check and then the kill.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // The blocking wait reaps the killed child so it does not stay a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool readUntil(int fd, const std::string& text, int timeoutMs, std::string& seen) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Text already in seen from an earlier call counts at once. A poll that times out or is
    // interrupted loops back so the time left is recomputed.
    while (seen.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0) continue;
        char buffer[4096];
        ssize_t got = read(fd, buffer, sizeof buffer);
        // 0 means every writer has closed the pipe, so the text can no longer arrive.
        if (got <= 0) return false;
        seen.append(buffer, std::size_t(got));
    }
    return true;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

} // namespace e2e
