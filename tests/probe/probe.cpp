// The probe plug-in. It prints every start parameter it gets, opens the screen and the
// remote control, sets a palette and draws a known picture, measures and draws a text,
// writes, reads and lists files under the receiver's plug-in directory, and then polls
// the remote control through the game's key filter, printing every key that passes,
// until key 3 or the number of polls asked for. Its own start parameters:
//   probe_polls=N   stop after N polls (default: only at key 3)
//   probe_sleep=MS  after drawing, sleep MS milliseconds at once, as a message does
//   probe_result=N  the result to return (default 0)
//   probe_heap=N    hold a heap block of N bytes through the whole run (the heap meter's test)
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "host/keyfilter.h"
#include "host/settings.h"

namespace {

constexpr char kPluginDir[] = "/lib/quorin/plugins/";
constexpr char kWritten[] = "/lib/quorin/plugins/probe.txt";
constexpr char kWrittenText[] = "written by the probe\n";
constexpr char kRelative[] = "probe-relative.txt";
constexpr char kText[] = "Tarvo probe \xC4\xD6\xDC";

struct ProbeParameters {
    int framebufferFd = -1;
    int remoteFd = -1;
    long polls = -1;
    int sleepMs = 0;
    int result = 0;
    int heap = 0;
};

// The picture: known indices at known places, some of them reaching off the screen.
void draw() {
    FBSetColor(1, 0, 0, 0);
    FBSetColor(2, 200, 30, 40);
    FBSetColor(3, 20, 180, 60);
    FBSetColor(4, 250, 250, 250);
    FBSetColor(5, 30, 60, 220);
    FBSetupColors();
    FBFillRect(0, 0, 720, 288, 1); // the lower half stays index 0: the TV picture
    FBFillRect(100, 100, 50, 40, 2);
    FBDrawVLine(300, 50, 100, 3);
    FBPaintPixel(5, 5, 4);
    FBFillRect(690, 560, 100, 100, 5); // clipped at the right and bottom edges
    FBFillRect(-20, 200, 30, 10, 3);   // clipped at the left edge
    std::uint8_t image[24 * 24];
    for (int i = 0; i < 24 * 24; ++i) image[i] = std::uint8_t(1 + (i % 24 + i / 24) % 5);
    FBCopyImage(600, 40, 24, 24, image);
}

void text() {
    constexpr int size = 30;
    int measured = FBDrawString(40, 576 + size, size, kText, 0, 0);
    int drawn = FBDrawString(40, 220, size, kText, 4, 2);
    std::printf("probe: text width measured=%d drawn=%d\n", measured, drawn);
}

void files() {
    int fd = open(kWritten, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        long written = write(fd, kWrittenText, sizeof kWrittenText - 1);
        close(fd);
        std::printf("probe: wrote %s (%ld bytes)\n", kWritten, written);
    } else {
        std::printf("probe: cannot write %s\n", kWritten);
    }
    fd = open(kRelative, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) close(fd);
    std::printf("probe: %s %s\n", fd >= 0 ? "wrote" : "cannot write", kRelative);

    char buffer[64] = {};
    if (FILE* file = std::fopen(kWritten, "r")) {
        if (std::fgets(buffer, sizeof buffer, file) == nullptr) buffer[0] = '\0';
        std::fclose(file);
        buffer[std::strcspn(buffer, "\n")] = '\0';
        std::printf("probe: read back \"%s\"\n", buffer);
    }
    if (DIR* dir = opendir(kPluginDir)) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') std::printf("probe: listed %s\n", entry->d_name);
        closedir(dir);
    } else {
        std::printf("probe: cannot list %s\n", kPluginDir);
    }
}

void pollKeys(const ProbeParameters& probe) {
    long poll = 0;
    while (probe.polls < 0 || poll < probe.polls) {
        sleep_usec(10000);
        RCGetFilteredActCode();
        ++poll;
        if (rccode != KeyNone) std::printf("probe: poll %ld key %d\n", poll, rccode);
        if (rccode == Key3) break;
    }
    std::printf("probe: %ld polls\n", poll);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int plugin_exec(StartParameter* list) {
    ProbeParameters probe;
    settings.rcblk_rep = kDefaultRepeatPolls;
    for (const StartParameter* node = list; node != nullptr; node = node->next) {
        std::printf("probe: param %s=%s\n", node->name, node->value);
        int value = _atoi(node->value);
        if (std::strcmp(node->name, "fd_framebuffer") == 0) probe.framebufferFd = value;
        if (std::strcmp(node->name, "fd_rcinput") == 0) probe.remoteFd = value;
        if (std::strcmp(node->name, "rcblk_rep") == 0)
            settings.rcblk_rep = std::uint16_t(value / 10);
        if (std::strcmp(node->name, "probe_polls") == 0) probe.polls = value;
        if (std::strcmp(node->name, "probe_sleep") == 0) probe.sleepMs = value;
        if (std::strcmp(node->name, "probe_result") == 0) probe.result = value;
        if (std::strcmp(node->name, "probe_heap") == 0) probe.heap = value;
    }
    void* held = probe.heap > 0 ? std::malloc(std::size_t(probe.heap)) : nullptr;
    if (held != nullptr) std::memset(held, 1, std::size_t(probe.heap));
    int screen = FBInitialize(720, 576, 8, probe.framebufferFd);
    int remote = RcInitialize(probe.remoteFd);
    std::printf("probe: FBInitialize=%d RcInitialize=%d\n", screen, remote);
    if (screen < 0 || remote < 0) {
        std::free(held);
        return -1;
    }

    draw();
    text();
    files();
    std::printf("probe: drawn\n");
    if (probe.sleepMs > 0) sleep_usec(probe.sleepMs * 1000);
    pollKeys(probe);

    actcode = KeyNone;
    RcClose();
    FBClose();
    std::free(held);
    return probe.result;
}
