// The window front end with SDL2. The screen is shown whenever the plug-in sleeps or
// polls and its pixels or palette changed, so every drawing appears, also while a
// message sleeps for seconds; the events are read meanwhile, so the window stays
// responsive.
#include "window.h"

#include "hostlib.h"

#ifdef TARVO_WITH_SDL
#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "heldkeys.h"
#include "keyboard.h"
#include "testcard.h"

#ifdef TARVO_WITH_PNG
#include <png.h>
#endif
#endif

namespace box {

#ifdef TARVO_WITH_SDL
namespace {

// The screen's size; kPixels bytes make one frame of palette indices.
constexpr int w = host::kScreenWidth;
constexpr int h = host::kScreenHeight;
constexpr std::size_t kPixels = std::size_t(w) * h;

// The SDL objects, null while no window is open; closeWindow resets them.
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
// Filled by loadTv in openWindow and holding kPixels entries once that succeeds; show reads it for
// index 0.
std::vector<std::uint32_t> tv;         // the TV picture, 0xRRGGBB
// A copy of the framebuffer and palette as last drawn, used to skip frames that have not changed.
std::vector<std::uint8_t> shownPixels; // the screen as last shown
std::array<host::Rgb, 256> shownPalette{};
bool mustShow = true; // exposed, resized or never shown
// Set by a quit event; serviceWindow then reports the window as gone.
bool closed = false;

// Key state fed by key events and read by keyboardKey.
host::HeldKeys keys;

// Scales an image to the screen's size, nearest pixel.
std::vector<std::uint32_t> scaled(const std::uint32_t* pixels, int width, int height) {
    // Takes the nearest source pixel: for a 1440 x 1152 image, screen pixel (10, 5) comes from
    // source pixel (20, 10); a smaller image repeats its pixels.
    std::vector<std::uint32_t> out(kPixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[std::size_t(y) * w + x] =
                pixels[std::size_t(y * height / h) * width + std::size_t(x * width / w)];
    return out;
}

// The TV picture's file: read only from a regular file (a FIFO would block, a device
// never end) of at most kMaxTvFile bytes, whole, in one go.
constexpr std::size_t kMaxTvFile = 64 << 20;
// The largest picture decoded: it is scaled down to the screen anyway.
constexpr std::size_t kMaxTvPixels = 4096 * 4096;

// O_NONBLOCK lets open return at once even on a FIFO that has no writer, so fstat can turn it
// down.
bool readTvFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the TV picture " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (!ok) {
        error = "cannot read the TV picture " + path + ": " + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = "the TV picture " + path + " is not a regular file";
        ok = false;
    } else if (std::uint64_t(st.st_size) > kMaxTvFile) {
        error = "the TV picture " + path + " is larger than 64 MiB";
        ok = false;
    }
    if (ok) {
        bytes.resize(std::size_t(st.st_size));
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            // Reads until the size that fstat gave is filled, retrying on EINTR; end of file or an
            // error stops the loop early.
            ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            filled += std::size_t(got);
        }
        // A file that shrank in the meantime leaves only the bytes that were read, and the decoder
        // judges them.
        bytes.resize(filled);
    }
    close(fd);
    return ok;
}

bool tooLarge(const std::string& path, std::size_t width, std::size_t height, std::string& error) {
    // Zero sides are rejected too; the limit bounds the decode buffer before it is allocated.
    if (width == 0 || height == 0 || width * height > kMaxTvPixels) {
        error = "the TV picture " + path + " is " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels; at most 4096 x 4096 are read";
        return true;
    }
    return false;
}

bool loadBmp(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    // The last argument makes SDL free the memory stream itself, also when loading fails.
    SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (loaded == nullptr) {
        error = "cannot read the TV picture " + path + ": " + SDL_GetError();
        return false;
    }
    if (tooLarge(path, std::size_t(loaded->w), std::size_t(loaded->h), error)) {
        SDL_FreeSurface(loaded);
        return false;
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) {
        error = "cannot read the TV picture " + path + ": " + SDL_GetError();
        return false;
    }
    std::vector<std::uint32_t> pixels(std::size_t(rgb->w) * rgb->h);
    SDL_LockSurface(rgb);
    // Copied row by row because the surface's pitch may be larger than the width times 4.
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(pixels.data() + std::size_t(y) * rgb->w,
                    static_cast<const std::uint8_t*>(rgb->pixels) + std::size_t(y) * rgb->pitch,
                    std::size_t(rgb->w) * 4);
    SDL_UnlockSurface(rgb);
    tv = scaled(pixels.data(), rgb->w, rgb->h);
    SDL_FreeSurface(rgb);
    // Clears the unused top byte; show puts opaque alpha there when it draws.
    for (std::uint32_t& p : tv) p &= 0xFFFFFF;
    return true;
}

bool loadPng(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
#ifdef TARVO_WITH_PNG
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        error = "cannot read the TV picture " + path + ": " + image.message;
        return false;
    }
    if (tooLarge(path, image.width, image.height, error)) {
        png_image_free(&image);
        return false;
    }
    // The format is set after the size check and before the pixels are decoded.
    image.format = PNG_FORMAT_BGRA; // 0xAARRGGBB in a little-endian word
    std::vector<std::uint32_t> pixels(std::size_t(image.width) * image.height);
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        error = "cannot read the TV picture " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    for (std::uint32_t& p : pixels) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(&p);
        // Rebuilt from the bytes, so the result is 0xRRGGBB on any byte order; alpha is dropped.
        p = std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0];
    }
    tv = scaled(pixels.data(), int(image.width), int(image.height));
    return true;
#else
    (void)bytes;
    error = "cannot read the TV picture " + path + ": this build reads BMP pictures only";
    return false;
#endif
}

bool loadTv(const std::string& path, std::string& error) {
    if (path.empty()) {
        tv = testCard();
        return true;
    }
    std::vector<std::uint8_t> bytes;
    if (!readTvFile(path, bytes, error)) return false;
    // The type is told by the first bytes, not by the file name: "BM" for BMP, and 0x89 followed
    // by "PNG" for PNG.
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return loadBmp(path, bytes, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "\x89PNG", 4) == 0)
        return loadPng(path, bytes, error);
    error = "the TV picture " + path + " is neither a PNG nor a BMP image";
    return false;
}

bool isEmpty(const char* value) {
    return value == nullptr || *value == '\0';
}

// Why there is no window, and what to do instead.
std::string noDisplay(const std::string& why) {
    return why + R"(.
  On a desktop, run it from a terminal of the desktop session.
  To try it on a virtual display:        xvfb-run -a ./tarvo play
  To play without a window, with scripted keys and screenshots:
    build/tarvo-box --headless --keys-file my.keys --shot screen.png
  (build/tarvo-box --help tells the options, the keys and the script tokens))";
}

// Saves the screen as the first free tarvo-NNN.png of the current directory, and says so.
void saveScreenshot() {
    std::string name;
    std::error_code taken;
    // name starts empty so the loop runs at least once; with tarvo-001.png and tarvo-002.png
    // present, tarvo-003.png is chosen.
    for (int n = 1; name.empty() || std::filesystem::exists(name, taken); ++n) {
        char numbered[32];
        std::snprintf(numbered, sizeof numbered, "tarvo-%03d.png", n);
        name = numbered;
    }
    std::string error;
    bool saved = host::writeScreenshot(name, error);
    // stdout is flushed first, so the message comes after the plug-in's own output.
    std::fflush(stdout);
    std::fprintf(stderr, "tarvo-box: %s\n", saved ? ("screenshot " + name).c_str() : error.c_str());
}

void keyDown(const SDL_KeyboardEvent& event) {
    // Auto-repeat events are ignored; a held key stays held in keys until its key-up arrives.
    if (event.repeat != 0) return;
    // The screenshot key is matched by name, in any letter case, and never reaches the remote.
    if (strcasecmp(SDL_GetKeyName(event.keysym.sym), kScreenshotKey) == 0) {
        saveScreenshot();
        return;
    }
    std::uint16_t code = remoteKeyNamed(SDL_GetKeyName(event.keysym.sym));
    // Keyed by the SDL keycode, so the matching key-up releases exactly this entry.
    if (code != KeyNone) keys.down(std::uint32_t(event.keysym.sym), code);
}

void readEvents() {
    SDL_Event event;
    // Drains every pending event before returning.
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT: closed = true; break;
        case SDL_KEYDOWN: keyDown(event.key); break;
        case SDL_KEYUP: keys.up(std::uint32_t(event.key.keysym.sym)); break;
        case SDL_WINDOWEVENT:
            // A key released while another window has focus sends no key-up here, so all held keys
            // are dropped.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keys.releaseAll();
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                mustShow = true;
            break;
        default: break;
        }
    }
}

// Shows the screen when its pixels or palette changed since it was last shown.
void show() {
    const std::uint8_t* pixels = host::framebuffer();
    const auto& colours = host::palette();
    // A palette change alone recolours the screen, so it forces a redraw just as changed pixels
    // do.
    if (!mustShow && std::memcmp(shownPixels.data(), pixels, kPixels) == 0 &&
        shownPalette == colours)
        return;
    std::memcpy(shownPixels.data(), pixels, kPixels);
    shownPalette = colours;
    mustShow = false;
    std::array<std::uint32_t, 256> argb;
    for (int i = 0; i < 256; ++i)
        argb[i] = 0xFF000000u | std::uint32_t(colours[i][0]) << 16 |
                  std::uint32_t(colours[i][1]) << 8 | colours[i][2];
    void* locked = nullptr;
    int pitch = 0;
    // When the texture cannot be locked, this frame is skipped.
    if (SDL_LockTexture(texture, nullptr, &locked, &pitch) != 0) return;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) +
                                                     std::size_t(y) * pitch);
        const std::uint8_t* from = pixels + std::size_t(y) * w;
        const std::uint32_t* picture = tv.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x)
            row[x] = from[x] == 0 ? 0xFF000000u | picture[x] : argb[from[x]];
    }
    SDL_UnlockTexture(texture);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

} // namespace

bool openWindow(const WindowSettings& settings, std::string& error) {
    // Left to itself, SDL falls back to a driver that shows nothing (offscreen, dummy):
    // a window nobody could see or close. A driver named in SDL_VIDEODRIVER is taken as
    // it is.
    bool chosen = !isEmpty(SDL_getenv("SDL_VIDEODRIVER"));
    // Without SDL_VIDEODRIVER, and with neither display variable set, this fails before SDL_Init
    // is called.
    if (!chosen && isEmpty(SDL_getenv("DISPLAY")) && isEmpty(SDL_getenv("WAYLAND_DISPLAY"))) {
        error = noDisplay("there is no display to open a window on ($DISPLAY and "
                          "$WAYLAND_DISPLAY are empty)");
        return false;
    }
    // Set before the renderer is made, so scaling by --scale keeps the pixels sharp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = noDisplay(std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Checked after SDL_Init because only then is the driver known; SDL is shut down again before
    // failing.
    if (!chosen && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_Quit();
        auto named = [](const char* name) {
            const char* value = SDL_getenv(name);
            return std::string("$") + name + " is \"" + (value != nullptr ? value : "") + "\"";
        };
        error = noDisplay("no display can be opened (" + named("DISPLAY") + ", " +
                          named("WAYLAND_DISPLAY") + ")");
        return false;
    }
    // The TV picture is loaded before any window exists, so a bad file fails early.
    if (!loadTv(settings.tv, error)) {
        SDL_Quit();
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         w * settings.scale, h * settings.scale, flags);
    // Tries an accelerated renderer first, then the software one.
    if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (window != nullptr && renderer == nullptr)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer != nullptr) {
        // The logical size keeps the screen's aspect ratio, letterboxed in black, at any window
        // size.
        SDL_RenderSetLogicalSize(renderer, w, h);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    w, h);
    }
    // One check covers all three steps: a failed window or renderer also leaves the texture null.
    if (texture == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        // closeWindow skips the null objects and shuts SDL down.
        closeWindow();
        return false;
    }
    // Sized before show, which compares kPixels bytes against it.
    shownPixels.assign(kPixels, 0);
    mustShow = true;
    closed = false;
    readEvents();
    // mustShow is true here, so the first frame is drawn whatever it holds.
    show();
    return true;
}

// Destroys whatever exists, in the reverse order of creation, and clears the pointers, so a later
// openWindow starts fresh.
void closeWindow() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_Quit();
}

// Called at every poll and sleep: handles the events, then redraws when something changed; false
// once the window has been closed.
bool serviceWindow() {
    readEvents();
    if (!closed) show();
    return !closed;
}

bool sleepInWindow(std::uint64_t micros) {
    using Clock = std::chrono::steady_clock;
    // For example, a sleep of 12 ms runs in slices of 5, 5 and 2 ms, servicing the window before
    // each slice.
    auto deadline = Clock::now() + std::chrono::microseconds(micros);
    // The events are read at least every 5 ms while the sleep lasts.
    constexpr auto kSlice = std::chrono::milliseconds(5);
    for (;;) {
        if (!serviceWindow()) return false;
        auto now = Clock::now();
        // Checked after servicing, so even a sleep of zero length reads the events and redraws
        // once.
        if (now >= deadline) return true;
        std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, kSlice));
    }
}

std::uint16_t keyboardKey() {
    // Gives what the held keys report for this poll; the events are read by serviceWindow, not
    // here.
    return keys.poll();
}

#else

// Without SDL, each window call fails or does nothing, so only --headless runs get past
// openWindow.
bool openWindow(const WindowSettings&, std::string& error) {
    error = "this tarvo-box is built without SDL2 and has no window: use --headless";
    return false;
}
void closeWindow() {}
bool serviceWindow() {
    return false;
}
bool sleepInWindow(std::uint64_t) {
    return false;
}
std::uint16_t keyboardKey() {
    return 238;
}

#endif

} // namespace box
