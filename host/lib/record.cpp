// The record of host calls that tests read, and the reset of the whole library.
#include <vector>

#include "hostlib.h"
#include "internal.h"

namespace host {

bool detail::recording = false;

namespace {

std::vector<Call> recorded;

} // namespace

void detail::addToRecord(const char* name, std::initializer_list<int> args, const char* text) {
    recorded.push_back(Call{name, std::vector<int>(args), text != nullptr ? text : ""});
}

void recordCalls(bool on) {
    if (on) recorded.clear();
    detail::recording = on;
}

const std::vector<Call>& calls() {
    return recorded;
}

void reset() {
    detail::recording = false;
    recorded.clear();
    detail::resetScreen();
    detail::resetRemote();
    detail::resetClock();
    detail::resetFiles();
    detail::resetText();
}

} // namespace host
