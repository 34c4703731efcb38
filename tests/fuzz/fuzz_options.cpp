// Any bytes as tarvo-box's command line (arguments split at NUL bytes), and as the start
// parameters a receiver hands the game (each argument NAME=VALUE): the options are
// parsed or refused with a message, and the game takes every parameter list without
// reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host.h"
#include "hostlib.h"
#include "options.h"

extern "C" int plugin_exec(StartParameter* list);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(bytes[i]);
        }
    }
    args.push_back(current);

    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    box::Options options;
    std::string error;
    if (box::parseOptions(int(argv.size()), argv.data(), options, error) == box::Parsed::Error &&
        error.empty())
        std::abort();
    if (options.scale < 1 || options.scale > 8) std::abort();

    // The same arguments as start parameters; a screen that cannot be opened comes last,
    // so the game reads them all and returns at once instead of playing.
    host::ParameterTexts texts;
    for (const std::string& a : args) {
        std::size_t equals = a.find('=');
        texts.emplace_back(a.substr(0, equals),
                           equals == std::string::npos ? std::string() : a.substr(equals + 1));
    }
    texts.emplace_back("fd_framebuffer", "-1");
    std::vector<StartParameter> list = host::parameterList(texts);
    if (plugin_exec(list.data()) != -1) std::abort();
    return 0;
}
