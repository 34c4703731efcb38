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
#include <deque>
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
EM_JS(void, pageGameEnded, (int result, int playTest), { Module.tarvoEnded(result, playTest); });
EM_JS(void, pageGameStarted, (int playTest), { Module.tarvoStarted(playTest); });

// A play-test: the editor's pack, stored in the plug-in folder, played from one of its
// maps; afterwards the player's own progress file is put back.
struct PlayTest {
    bool asked = false;   // to start when the running game has ended
    bool running = false; // the game runs it now
    std::string stored;   // the pack's name in the plug-in folder
    int number = 0;
    web::KeptProgress kept;
};
PlayTest playTest;

// The receiver presses keys itself to start a play-test at its map and to end a game
// that runs: one key a poll, then a poll with none, as a person taps them. While it does,
// the screen is not shown and the game's waits take no time.
std::deque<std::uint16_t> scripted;
bool ending = false; // the running game is being ended

void tap(std::uint16_t key) {
    scripted.push_back(key);
    scripted.push_back(KeyNone);
}

// The next key of the remote: the receiver's own, else the keyboard's. To end a game, the
// receiver leaves whatever screen shows (HOME gives a map up and answers "no" to a
// question), goes back to the menu, leaves with 3 and saves, round and round until the
// game returns.
std::uint16_t nextKey() {
    if (scripted.empty() && ending) {
        for (std::uint16_t key : {KeyHome, KeyHome, Key3, KeyOk}) tap(key);
    }
    if (!scripted.empty()) {
        keys.releaseAll();
        std::uint16_t key = scripted.front();
        scripted.pop_front();
        return key;
    }
    return keys.poll();
}

bool receiverAtWork() {
    return ending || !scripted.empty();
}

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
    emscripten_sleep(receiverAtWork() ? 0 : unsigned((micros + 999) / 1000));
}

// Set by the page's "Start again" while the game has ended.
bool restartAsked = false;

// Waits, after the game ended, for a key of the remote or the page's "Start again"; that
// key does nothing else.
void waitForRestart() {
    keys.releaseAll();
    restartAsked = false;
    while (!restartAsked && !playTest.asked && keys.poll() == KeyNone) emscripten_sleep(50);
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

// The editor's play-test: stores the pack (its file name and bytes) in the plug-in folder
// and plays map number of it at once, ending the game that runs. Returns a line for the
// player: "ok: ..." or "error: ...".
EMSCRIPTEN_KEEPALIVE const char* web_play_test(const char* name, const std::uint8_t* bytes,
                                               int size, int number) {
    static std::string line;
    std::string message, stored;
    if (playTest.running) {
        line = "error: a play-test runs already";
        return line.c_str();
    }
    if (!web::storePack(name, bytes, size < 0 ? 0 : std::size_t(size), message, &stored)) {
        line = "error: " + message;
        return line.c_str();
    }
    playTest.asked = true;
    playTest.stored = stored;
    playTest.number = number;
    ending = true;
    line = "ok: " + message;
    return line.c_str();
}

// Ends the play-test that runs (the game is left as with 3), back to the player's game.
EMSCRIPTEN_KEEPALIVE void web_end_play_test() {
    if (playTest.running) ending = true;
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

    host::setKeySource(nextKey);
    // The game sleeps before every poll: the page shows the screen then.
    host::setSleepHandler([](std::uint64_t micros) {
        if (!receiverAtWork()) present();
        sleepMillis(micros);
    });

    int framebufferFd = open("/dev/null", O_RDWR);
    int remoteFd = open("/dev/null", O_RDWR);
    host::ParameterTexts texts = host::receiverParameters(framebufferFd, remoteFd);
    std::vector<StartParameter> list = host::parameterList(texts);
    for (;;) {
        if (playTest.asked) {
            // The player's progress waits aside; the game starts at the map, as chosen on
            // the level screen.
            playTest.asked = false;
            playTest.running = true;
            playTest.kept = web::keepProgress();
            web::chooseInProgress(playTest.stored, playTest.number);
            tap(Key1);
            tap(KeyOk);
        }
        ending = false;
        pageGameStarted(playTest.running);
        int result = plugin_exec(list.data());
        std::fflush(stdout);
        scripted.clear();
        bool wasPlayTest = playTest.running;
        if (wasPlayTest) {
            web::restoreProgress(playTest.kept);
            playTest.running = false;
        }
        // A game ended for a play-test, or a play-test that ended, goes on at once.
        if (!ending && !wasPlayTest) present();
        pageGameEnded(result, wasPlayTest || playTest.asked);
        if (ending || wasPlayTest) {
            ending = false;
            continue;
        }
        waitForRestart();
    }
}
