// Any bytes as a key script (--keys, --keys-file): it is refused with a message or
// played poll by poll, each poll reporting a key a remote control has, or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "keys.h"
#include "keyscript.h"

// Polls played at the most: a script may ask for up to 100000000 polls a token.
constexpr int kMostSteps = 20000;

static bool reportable(std::uint16_t key) {
    return key == KeyNone || key <= Key0 + 9 || key == KeyRight || key == KeyLeft || key == KeyUp ||
           key == KeyDown || key == KeyOk || key == KeyHome || key == KeyHelp || key == KeyRed ||
           key == KeyGreen || key == KeyYellow || key == KeyBlue || key == KeyMute;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(bytes), size);
    host::KeyScript script;
    std::string error;
    if (!script.add(text, error)) {
        if (error.empty()) std::abort(); // a refusal says why
        return 0;
    }
    // The game's key settings come from the same bytes: rcblk_rep 0 to 255 polls.
    script.setBlockPolls(size > 0 ? bytes[0] : 50);
    for (int step = 0; step < kMostSteps; ++step) {
        host::KeyScript::Step next = script.next();
        if (next.kind == host::KeyScript::Step::End) break;
        if (next.kind == host::KeyScript::Step::Error) {
            if (next.text.empty()) std::abort();
            break;
        }
        if (next.kind == host::KeyScript::Step::Shot && next.text.empty()) std::abort();
        if (next.kind == host::KeyScript::Step::Poll && !reportable(next.key)) std::abort();
    }
    return 0;
}
