// tarvo-box: the receiver on a PC. Loads a plug-in, hands it the start parameters a
// receiver passes, and calls plugin_exec with the host library of this program behind
// it, in a window or headless.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dataroot.h"
#include "host.h"
#include "hostlib.h"
#include "keys.h"
#include "keyscript.h"
#include "options.h"
#include "settings.h"
#include "window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFailed = 2; // tarvo-box itself failed

// What is still to be done when tarvo-box stops in the middle of the plug-in's run.
std::string shotAtEnd;
bool windowOpen = false;

void complain(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "tarvo-box: %s\n", message.c_str());
}

bool takeShot(const std::string& path) {
    std::string error;
    if (host::writeScreenshot(path, error)) return true;
    complain(error);
    return false;
}

// Stops tarvo-box from inside a call of the plug-in, which cannot return: the --shot
// screenshot shows where the plug-in stood. The plug-in's memory is left as it is.
[[noreturn]] void stopInsideGame(int status) {
    if (!shotAtEnd.empty() && !takeShot(shotAtEnd)) status = kFailed;
    if (windowOpen) box::closeWindow();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

[[noreturn]] void windowClosed() {
    complain("the window was closed: the plug-in is stopped where it stood");
    stopInsideGame(0);
}

// The plug-in file: as given (a bare name is taken from the working directory, not
// searched for), else tarvo.so next to this program.
std::string pluginPath(const std::string& given) {
    if (!given.empty()) return given.find('/') == std::string::npos ? "./" + given : given;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("./tarvo.so") : (self.parent_path() / "tarvo.so").string();
}

// Plays what is left of the script after the plug-in returned: its screenshots are
// taken; keys that were never reported are named.
bool finishScript(host::KeyScript& script) {
    std::uint64_t keys = 0;
    bool ok = true;
    for (;;) {
        host::KeyScript::Step step = script.next();
        if (step.kind == host::KeyScript::Step::End || step.kind == host::KeyScript::Step::Error)
            break;
        if (step.kind == host::KeyScript::Step::Shot) ok &= takeShot(step.text);
        if (step.kind == host::KeyScript::Step::Poll && step.key != KeyNone) ++keys;
    }
    if (keys > 0)
        complain("the plug-in returned before " + std::to_string(keys) +
                 " polls of the key script that report a key");
    return ok;
}

int run(int argc, char** argv) {
    box::Options options;
    std::string error;
    switch (box::parseOptions(argc - 1, argv + 1, options, error)) {
    case box::Parsed::Help: std::fputs(box::helpText().c_str(), stdout); return 0;
    case box::Parsed::Error: complain(error + " (tarvo-box --help tells more)"); return kFailed;
    case box::Parsed::Run: break;
    }

    host::KeyScript script;
    for (const auto& [isFile, text] : options.scripts) {
        std::string source = text;
        if (isFile && !host::readScriptFile(text, source, error)) {
            complain(error);
            return kFailed;
        }
        if (!script.add(source, error)) {
            complain("key script: " + error);
            return kFailed;
        }
    }
    bool scripted = !options.scripts.empty() || options.headless;

    if (options.font == "builtin") {
        host::useBuiltinFont();
    } else if (!options.font.empty() && !host::useFontFile(options.font, error)) {
        complain(error);
        return kFailed;
    }

    std::string root = options.root;
    bool ready = root.empty() ? box::playerRoot(root, error) && box::setUpRoot(root, error)
                              : box::prepareGivenRoot(root, error);
    if (!ready) {
        complain(error);
        return kFailed;
    }
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        complain("the receiver root " + root + " is not a directory");
        return kFailed;
    }
    root = fs::absolute(root, ec).lexically_normal().string();

    std::string plugin = pluginPath(options.plugin);
    void* handle = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        complain(std::string("cannot load the plug-in: ") + dlerror());
        return kFailed;
    }
    auto entry = reinterpret_cast<int (*)(StartParameter*)>(dlsym(handle, "plugin_exec"));
    if (entry == nullptr || !host::setGameCode(reinterpret_cast<const void*>(entry))) {
        complain("the plug-in " + plugin + " has no plugin_exec");
        return kFailed;
    }
    // From here on the plug-in's own paths are taken under the root.
    host::setRoot(root);

    // Real descriptors, so that the numbers the plug-in gets are in use and none of its
    // own files can get them.
    int framebufferFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int remoteFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    auto parameters = host::receiverParameters(framebufferFd, remoteFd, options.params);
    std::uint16_t blockPolls = 50;
    for (const auto& [name, value] : parameters)
        if (name == "rcblk_rep") blockPolls = std::uint16_t(_atoi(value.c_str()) / 10);
    script.setBlockPolls(blockPolls);
    if (!script.check(error)) {
        complain("key script: " + error);
        return kFailed;
    }
    std::vector<StartParameter> nodes = host::parameterList(parameters);

    shotAtEnd = options.shot;
    if (options.headless) {
        host::useVirtualClock(true);
    } else {
        box::WindowSettings settings{"Tarvo (" + fs::path(plugin).filename().string() + ")",
                                     options.scale, options.fullscreen, options.tv};
        if (!box::openWindow(settings, error)) {
            complain(error);
            return kFailed;
        }
        windowOpen = true;
        host::setSleepHandler([](std::uint64_t micros) {
            if (!box::sleepInWindow(micros)) windowClosed();
        });
    }
    if (scripted) {
        host::setKeySource([&script, thenKeyboard = options.thenKeyboard] {
            if (windowOpen && !box::serviceWindow()) windowClosed();
            for (;;) {
                host::KeyScript::Step step = script.next();
                switch (step.kind) {
                case host::KeyScript::Step::Poll: return step.key;
                case host::KeyScript::Step::Shot:
                    if (!takeShot(step.text)) stopInsideGame(kFailed);
                    break;
                case host::KeyScript::Step::Error:
                    complain("key script: " + step.text);
                    stopInsideGame(kFailed);
                case host::KeyScript::Step::End:
                    if (thenKeyboard) return box::keyboardKey();
                    complain("the key script ran out at poll " +
                             std::to_string(script.polls() + 1) + " while the plug-in still polls");
                    stopInsideGame(kFailed);
                }
            }
        });
    } else {
        host::setKeySource([] {
            if (!box::serviceWindow()) windowClosed();
            return box::keyboardKey();
        });
    }

    int result = entry(nodes.empty() ? nullptr : nodes.data());
    std::fflush(stdout);

    int status = result == 0 ? 0 : 1;
    if (scripted && !finishScript(script)) status = kFailed;
    if (!options.shot.empty() && !takeShot(options.shot)) status = kFailed;
    if (windowOpen) {
        box::closeWindow();
        windowOpen = false;
    }
    host::setKeySource(nullptr);
    host::setSleepHandler(nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // The plug-in's lines are seen as they are printed, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return run(argc, argv);
}
