// The plug-in's entry: reads the host's start parameters and runs the game.
#include <cstdio>
#include <cstring>

#include "frame/mainloop.h"
#include "host/host.h"
#include "host/settings.h"

namespace {

// One value for each start parameter the entry understands; the switch below says where each value
// goes.
enum class Setting { FramebufferFd, RemoteFd, OffX, OffY, EndX, EndY, RepeatFirst, RepeatNext };

struct Parameter {
    const char* name;
    Setting setting;
};

// Names are matched in full, NUL included, in this order.
constexpr Parameter kParameters[] = {
    {"fd_framebuffer", Setting::FramebufferFd},
    {"fd_rcinput", Setting::RemoteFd},
    {"off_x", Setting::OffX},
    {"off_y", Setting::OffY},
    {"end_x", Setting::EndX},
    {"end_y", Setting::EndY},
    {"rcblk_anf", Setting::RepeatFirst},
    {"rcblk_rep", Setting::RepeatNext},
};

} // namespace

// Defaults come first, so a parameter the host leaves out takes the loaded value, not one from an
// earlier start in the same process; a descriptor the host leaves out stays -1.
extern "C" __attribute__((visibility("default"))) int plugin_exec(StartParameter* list) {
    applyStartDefaults();
    int framebufferFd = -1;
    int remoteFd = -1;

    // Nodes with a null name or value are skipped and unknown names are ignored; when a name comes
    // twice, the later node wins.
    for (const StartParameter* node = list; node != nullptr; node = node->next) {
        if (node->name == nullptr || node->value == nullptr) continue;
        for (const Parameter& p : kParameters) {
            if (std::strcmp(node->name, p.name) != 0) continue;
            // The casts to std::uint16_t below keep the low 16 bits, so a value of -1 becomes
            // 65535.
            int value = _atoi(node->value);
            switch (p.setting) {
            case Setting::FramebufferFd: framebufferFd = value; break;
            case Setting::RemoteFd: remoteFd = value; break;
            case Setting::OffX: settings.off_x = std::uint16_t(value); break;
            case Setting::OffY: settings.off_y = std::uint16_t(value); break;
            case Setting::EndX: settings.end_x = std::uint16_t(value); break;
            case Setting::EndY: settings.end_y = std::uint16_t(value); break;
            // The key settings come in milliseconds and are kept in polls of 10 ms.
            case Setting::RepeatFirst: settings.rcblk_anf = std::uint16_t(value / 10); break;
            // Integer division rounds down: 505 ms gives 50 polls, and anything below 10 ms gives
            // 0.
            case Setting::RepeatNext: settings.rcblk_rep = std::uint16_t(value / 10); break;
            }
            // Each name appears once in kParameters, so the search stops at the first match.
            break;
        }
    }

    std::printf("fb_x1=%d\n", settings.off_x);
    std::printf("fb_y1=%d\n", settings.off_y);
    std::printf("fb_x2=%d\n", settings.end_x);
    std::printf("fb_y2=%d\n", settings.end_y);
    std::printf("rc_blocker_anf=%d\n", settings.rcblk_anf);
    std::printf("rc_blocker_rep=%d\n", settings.rcblk_rep);
    return tarvo_exec(framebufferFd, remoteFd);
}
