// Running programs from the end-to-end tests: tarvo-box with a plug-in, and helpers
// such as a virtual X display.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Changes to the environment of a program: a value sets the variable, none removes it.
using Env = std::map<std::string, std::optional<std::string>>;

struct Run {
    int status = -1; // the exit status, or -1 when the program did not exit normally
    std::string out; // standard output
    std::string err; // standard error
};

// How long a program may run before it is taken as hanging: killed, status -1.
inline constexpr int kHangMs = 600000;

// Runs a program (found on PATH when it has no "/") to its end, standard input empty.
Run runProgram(const std::vector<std::string>& argv, const Env& env = {}, int timeoutMs = kHangMs);

// Runs tarvo-box with args (under the build's emulator in a cross build).
Run runBox(const std::vector<std::string>& args, const Env& env = {}, int timeoutMs = kHangMs);

// The command that starts tarvo-box, emulator first where there is one.
std::vector<std::string> boxCommand(const std::vector<std::string>& args);

// Runs tarvo-pack with args (under the build's emulator in a cross build).
Run runPack(const std::vector<std::string>& args);

// The built programs.
inline const std::string kBox = TARVO_BOX;
inline const std::string kPlugin = TARVO_PLUGIN;
inline const std::string kProbe = TARVO_PROBE;
inline const std::string kPack = TARVO_PACK;

// Starts a program without waiting; its standard output goes to the pipe returned in
// out (read end), standard error is the test's. -1 when it cannot start.
pid_t startProgram(const std::vector<std::string>& argv, const Env& env, int& out);
// Waits up to timeoutMs for the program to end; its exit status, or -1 (it is then
// killed) when it did not end in time or not normally.
int waitProgram(pid_t pid, int timeoutMs);
// Reads from fd until text has been seen or timeoutMs passed; everything read is
// added to seen. True when text was seen.
bool readUntil(int fd, const std::string& text, int timeoutMs, std::string& seen);

// Whether a program is found on PATH.
bool onPath(const std::string& program);

// The lines of text that start with prefix, in order.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix);

} // namespace e2e
