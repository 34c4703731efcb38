// The receiver in a web page: runs the game with the host library behind it, the page's
// canvas as the TV screen, the keyboard as the remote control and the browser's storage
// as the receiver's plug-in folder (receiver.js keeps it). The game's sleeps yield to
// the browser (the build unwinds the stack with Asyncify), so the page stays responsive.
#include <emscripten.h>
#include <fcntl.h>
#include <sys/select.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "box/dataroot.h"
#include "box/keyboard.h"
#include "box/testcard.h"
#include "heldkeys.h"
#include "host.h"
#include "hostlib.h"
#include "keys.h"
#include "lib/interpose.h" // the host library's sleep
#include "packfolder.h"

namespace {

constexpr int w = host::kScreenWidth;
constexpr int h = host::kScreenHeight;
constexpr std::size_t kPixels = std::size_t(w) * h;

host::HeldKeys keys;

// The screen as the page shows it: RGBA bytes, the TV picture where the index is 0.
std::vector<std::uint32_t> tv;
std::vector<std::uint8_t> rgba(kPixels * 4);
std::vector<std::uint8_t> shownPixels;
std::array<host::Rgb, 256> shownPalette{};
bool shownOnce = false;

EM_JS(void, pageShow, (const std::uint8_t* pixels, int length),
      { Module.tarvoShow(HEAPU8.subarray(pixels, pixels + length)); });
EM_JS(void, pageGameEnded, (int result), { Module.tarvoEnded(result); });
EM_JS(void, pageGameStarted, (), { Module.tarvoStarted(); });

// Shows the screen on the page when its pixels or palette changed since it was last shown.
void present() {
    const std::uint8_t* pixels = host::framebuffer();
    const auto& colours = host::palette();
    if (shownOnce && std::memcmp(shownPixels.data(), pixels, kPixels) == 0 &&
        shownPalette == colours)
        return;
    shownPixels.assign(pixels, pixels + kPixels);
    shownPalette = colours;
    shownOnce = true;
    for (std::size_t i = 0; i < kPixels; ++i) {
        std::uint8_t* out = rgba.data() + i * 4;
        if (pixels[i] == 0) {
            out[0] = std::uint8_t(tv[i] >> 16);
            out[1] = std::uint8_t(tv[i] >> 8);
            out[2] = std::uint8_t(tv[i]);
        } else {
            const host::Rgb& c = colours[pixels[i]];
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
        }
        out[3] = 255;
    }
    pageShow(rgba.data(), int(rgba.size()));
}

void sleepMillis(std::uint64_t micros) {
    emscripten_sleep(unsigned((micros + 999) / 1000));
}

// Set by the page's "Start again" while the game has ended.
bool restartAsked = false;

// Waits, after the game ended, for a key of the remote or the page's "Start again"; that
// key does nothing else.
void waitForRestart() {
    keys.releaseAll();
    restartAsked = false;
    while (!restartAsked && keys.poll() == KeyNone) emscripten_sleep(50);
    restartAsked = false;
    keys.releaseAll();
}

} // namespace

extern "C" {

// The game's sleep (a select on no descriptors): the screen is shown and the browser
// gets the time. The game uses select for nothing else.
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, timeval* timeout) {
    bool sleepOnly = nfds == 0 && readfds == nullptr && writefds == nullptr &&
                     exceptfds == nullptr && timeout != nullptr;
    if (!sleepOnly) {
        errno = ENOSYS;
        return -1;
    }
    long long micros = (long long)timeout->tv_sec * 1000000 + timeout->tv_usec;
    if (!host::detail::takeSleep(micros < 0 ? 0 : micros)) sleepMillis(std::uint64_t(micros));
    return 0;
}

// A key of the page's keyboard went down (not an auto-repeat): name is its name as
// tarvo-box's window knows it ("Right", "Return", "F5", "R", "Keypad 0" ...), key tells
// the keys apart. Returns the remote's key code it presses, or 238 when it presses none.
EMSCRIPTEN_KEEPALIVE int web_key_down(const char* name, int key) {
    std::uint16_t code = box::remoteKeyNamed(name);
    if (code != KeyNone) keys.down(std::uint32_t(key), code);
    return code;
}

EMSCRIPTEN_KEEPALIVE void web_key_up(int key) {
    keys.up(std::uint32_t(key));
}

// The page lost the keyboard: no key is held any more.
EMSCRIPTEN_KEEPALIVE void web_keys_released() {
    keys.releaseAll();
}

// The keyboard's keys as the page shows them: one line a remote key, its name and the
// keyboard's keys separated by a tab.
EMSCRIPTEN_KEEPALIVE const char* web_key_table() {
    static std::string table;
    table.clear();
    for (const box::KeyboardRow& row : box::keyboardRows())
        table += row.remote + "\t" + row.keys + "\n";
    return table.c_str();
}

// The page's "Start again": starts the game again once it has ended (else nothing).
EMSCRIPTEN_KEEPALIVE void web_restart() {
    restartAsked = true;
}

// A level pack that the player opened: puts it into the plug-in folder, where key 2
// offers it. Returns a line for the player: "ok: ..." or "error: ...".
EMSCRIPTEN_KEEPALIVE const char* web_open_pack(const char* name, const std::uint8_t* bytes,
                                               int size) {
    static std::string line;
    std::string message;
    bool stored = web::storePack(name, bytes, size < 0 ? 0 : std::size_t(size), message);
    line = (stored ? "ok: " : "error: ") + message;
    return line.c_str();
}

} // extern "C"

int main() {
    tv = box::testCard();
    std::string error;
    if (!box::setUpRoot("/", error))
        std::fprintf(stderr, "tarvo: %s; the game runs without its settings\n", error.c_str());

    host::setKeySource([] { return keys.poll(); });
    // The game sleeps before every poll: the page shows the screen then.
    host::setSleepHandler([](std::uint64_t micros) {
        present();
        sleepMillis(micros);
    });

    int framebufferFd = open("/dev/null", O_RDWR);
    int remoteFd = open("/dev/null", O_RDWR);
    host::ParameterTexts texts = host::receiverParameters(framebufferFd, remoteFd);
    std::vector<StartParameter> list = host::parameterList(texts);
    for (;;) {
        pageGameStarted();
        int result = plugin_exec(list.data());
        std::fflush(stdout);
        present();
        pageGameEnded(result);
        waitForRestart();
    }
}
