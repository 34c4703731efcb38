#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heldkeys.h"
#include "host/keys.h"

namespace {

// A keyboard's story, one step a letter: a key (a, b, h, pressing RIGHT, LEFT, HOME)
// going down (A, B, H) or up (a, b, h), a poll (.), or the keyboard lost (!). The keys
// that the polls report are written R, L, H or - for none.
std::string play(const std::string& steps) {
    host::HeldKeys keys;
    std::string polls;
    for (char step : steps) {
        switch (step) {
        case 'A': keys.down(1, KeyRight); break;
        case 'B': keys.down(2, KeyLeft); break;
        case 'a': keys.up(1); break;
        case 'b': keys.up(2); break;
        case 'H': keys.down(3, KeyHome); break;
        case 'h': keys.up(3); break;
        case '!': keys.releaseAll(); break;
        case '.': {
            std::uint16_t code = keys.poll();
            polls += code == KeyRight  ? 'R'
                     : code == KeyLeft ? 'L'
                     : code == KeyHome ? 'H'
                     : code == KeyNone ? '-'
                                       : '?';
            break;
        }
        default: ADD_FAILURE() << "unknown step " << step;
        }
    }
    return polls;
}

TEST(HeldKeys, AHeldKeyAtEveryPollATapOnceAndSeparatePressesApart) {
    struct Case {
        const char* steps;
        const char* polls;
    } cases[] = {
        {"...", "---"},       // nothing pressed
        {"A...a..", "RRR--"}, // held down for three polls
        {"Aa...", "R--"},     // tapped between two polls
        {"AaAa...", "R-R"},   // two taps before a poll: a keyless poll between
        {"A.aA.a.", "R-R"},   // again at once after the poll reported it
        {"A.a.A.a.", "R-R-"}, // a keyless poll came between anyway
        {"A.B.b.a.", "RLR-"}, // the key that went down last of those held
        {"AB.a.b.", "RL-"},   // both tapped before a poll: both reported
        {"A..!...", "RR---"}, // the keyboard lost: nothing held any more
        {"Aa!..", "R-"},      // a press not yet reported is kept
        // HOME (and OK) held down are one press: reported once, however long.
        {"H....h..", "H-----"},
        {"H..h.H..h.", "H--H--"}, // two presses held: once each
        {"H.hH...h.", "H-H--"},   // again at once: a keyless poll between
        {"A.H..h..", "RH-RR"},    // an arrow held under it repeats again once HOME is up
    };
    for (const Case& c : cases) EXPECT_EQ(play(c.steps), c.polls) << c.steps;
}

} // namespace
