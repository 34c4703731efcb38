// Scripted keys: a text of tokens that tells, poll by poll, which key the remote
// control reports, and when to take a screenshot.
//
//   RIGHT LEFT UP DOWN OK HOME HELP RED GREEN YELLOW BLUE MUTE 0 ... 9
//                 the key in one poll, then one poll with no key
//   NAME*N        the key held for N polls: reported in each of them (OK and HOME, which
//                 count once per press, only in the first), then one poll with no key
//   wait:N        N polls with no key
//   shot:FILE     a screenshot of the screen as it is at the next poll
//   moves:MOVES   a move string played turn by turn: each key a tap, each '.' exactly one
//                 idle turn of the level loop (moves:"R R ." may hold spaces)
//   # ...         a comment to the end of the line
//
// Key names are taken in any letter case. The script follows the game's key filter and
// level loop, so a move string gives the game exactly its turns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keyfilter.h"

namespace host {

// The longest key script read from a file or standard input: 1 MiB.
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;

// Reads the text of a key script from the file name, "-" for standard input, at most
// kMaxScriptBytes. False, with a message in error, when it cannot be read or holds more.
bool readScriptFile(const std::string& name, std::string& text, std::string& error);

class KeyScript {
  public:
    // Adds the tokens of text; false, with a message naming the token, when one is
    // unknown or malformed (nothing of text is added then).
    bool add(const std::string& text, std::string& error);

    // The game's rcblk_rep (polls of 10 ms) that the script plays against; 50 unless set.
    void setBlockPolls(std::uint16_t polls) { blockPolls_ = polls; }

    struct Step {
        enum Kind { Poll, Shot, End, Error } kind;
        std::uint16_t key = 238; // Poll: the key reported, 238 for none
        std::string text;        // Shot: the file; Error: the message
    };
    // What happens at the next poll: a screenshot to take first (Shot, then ask again),
    // the poll's key (Poll), the end of the script (End), or a move that cannot be played
    // exactly (Error).
    Step next();

    // Plays a copy of the script to its end: false, with the message, when a move
    // cannot be played exactly against the game's rcblk_rep.
    bool check(std::string& error) const;

    // Polls played so far.
    std::uint64_t polls() const { return polls_; }
    // True when tokens are left.
    bool hasMore() const { return index_ < tokens_.size(); }

  private:
    struct Token {
        enum Kind { Key, Wait, Shot, Moves } kind;
        std::uint16_t key = 238; // Key
        std::uint64_t count = 0; // Key: polls held; Wait: polls
        std::string text;        // Shot: file; Moves: the move keys, spaces removed
    };

    Step poll(std::uint16_t key);
    void nextToken();

    std::vector<Token> tokens_;
    std::size_t index_ = 0;
    std::uint64_t done_ = 0; // polls or moves of the current token done
    std::uint16_t blockPolls_ = 50;
    std::uint64_t polls_ = 0;
    // The game as the script sees it: its key filter and the keyless polls of its level
    // loop since the last turn; turned tells whether the last poll ran a turn.
    KeyFilterState filter_ = {0, 0};
    std::uint16_t idleTicks_ = 0;
    bool turned_ = false;
};

} // namespace host
