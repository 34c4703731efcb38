// The start parameters that a receiver hands to a plug-in.
#include "hostlib.h"
#include "settings.h"

namespace host {

ParameterTexts receiverParameters(int framebufferFd, int remoteFd, const ParameterTexts& extra) {
    ParameterTexts list = {
        {"fd_framebuffer", std::to_string(framebufferFd)},
        {"fd_rcinput", std::to_string(remoteFd)},
        {"off_x", std::to_string(kDefaultOffX)},
        {"off_y", std::to_string(kDefaultOffY)},
        {"end_x", std::to_string(kDefaultEndX)},
        {"end_y", std::to_string(kDefaultEndY)},
        // Both key settings in milliseconds: the game keeps them in polls of 10 ms.
        {"rcblk_anf", std::to_string(kDefaultRepeatPolls * 10)},
        {"rcblk_rep", std::to_string(kDefaultRepeatPolls * 10)},
    };
    list.insert(list.end(), extra.begin(), extra.end());
    return list;
}

std::vector<StartParameter> parameterList(const ParameterTexts& texts) {
    std::vector<StartParameter> nodes(texts.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodes[i] = {texts[i].first.c_str(), texts[i].second.c_str(),
                    i + 1 < nodes.size() ? &nodes[i + 1] : nullptr};
    return nodes;
}

} // namespace host
