// The start parameters that a receiver hands to a plug-in.
#include "hostlib.h"

namespace host {

ParameterTexts receiverParameters(int framebufferFd, int remoteFd, const ParameterTexts& extra) {
    ParameterTexts list = {
        {"fd_framebuffer", std::to_string(framebufferFd)},
        {"fd_rcinput", std::to_string(remoteFd)},
        {"off_x", "40"},
        {"off_y", "20"},
        {"end_x", "680"},
        {"end_y", "556"},
        {"rcblk_anf", "500"},
        {"rcblk_rep", "500"},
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
