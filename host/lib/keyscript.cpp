/*
 * Reads key scripts and plays them as a sequence of 10 ms remote polls, showing each key through
 * the same filter the game uses. add parses the words into tokens: named keys with an optional
 * *count, wait:N, shot:file and moves:. It is all or nothing, so a bad word leaves earlier tokens
 * untouched. next walks those tokens one poll at a time. index_ and done_ give the position, and
 * filter_, idleTicks_ and turned_ mirror the game's key filter and idle turns. check plays a copy
 * to the end, so a script that cannot be played is caught before it runs.
 */
#include "keyscript.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "heldkeys.h"
#include "keyfilter.h"
#include "keys.h"

namespace host {
namespace {

// The upper bound for every count and wait.
constexpr std::uint64_t kMostPolls = 100'000'000; // over 11 days of polls

struct KeyName {
    const char* name;
    std::uint16_t key;
};
constexpr KeyName kKeyNames[] = {
    {"RIGHT", KeyRight}, {"LEFT", KeyLeft},     {"UP", KeyUp},     {"DOWN", KeyDown},
    {"OK", KeyOk},       {"HOME", KeyHome},     {"HELP", KeyHelp}, {"RED", KeyRed},
    {"GREEN", KeyGreen}, {"YELLOW", KeyYellow}, {"BLUE", KeyBlue}, {"MUTE", KeyMute},
};

// Names are matched without regard to case. A single digit 0 to 9 stands for the key code of the
// same value.
bool keyByName(std::string name, std::uint16_t& key) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        key = std::uint16_t(name[0] - '0');
        return true;
    }
    for (const KeyName& k : kKeyNames)
        if (name == k.name) {
            key = k.key;
            return true;
        }
    return false;
}

bool count(const std::string& text, std::uint64_t least, std::uint64_t& value) {
    // The whole text must be digits: a sign, a trailing character or a value outside
    // least..kMostPolls fails.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= least &&
           value <= kMostPolls;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

// "-" reads standard input, which is read but never closed.
bool readScriptFile(const std::string& name, std::string& text, std::string& error) {
    bool standardInput = name == "-";
    int fd = standardInput ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the key script " + name + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    char buffer[65536];
    int failure = 0;
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failure = errno;
        // The loop stops at end of file, on an error, or before the text would grow past
        // kMaxScriptBytes. So the text never holds more than the limit, and failure -1 marks the
        // oversize case.
        if (got <= 0 || text.size() + std::size_t(got) > kMaxScriptBytes) {
            if (got > 0) failure = -1;
            break;
        }
        text.append(buffer, std::size_t(got));
    }
    if (!standardInput) ::close(fd);
    std::string what =
        standardInput ? "the key script on standard input" : "the key script " + name;
    if (failure > 0) error = "cannot read " + what + ": " + std::strerror(failure);
    if (failure < 0)
        error = what + " is over " + std::to_string(kMaxScriptBytes) + " bytes (1 MiB): not read";
    return failure == 0;
}

// Words are parsed into added and only appended once every word is valid, so an error leaves
// tokens_ as it was.
bool KeyScript::add(const std::string& text, std::string& error) {
    std::vector<Token> added;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = text[i];
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        std::size_t start = i;
        bool quoted = false;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
            // moves:"..." runs to the closing quote, spaces and all.
            if (text[i] == '"' && i == start + 6 && text.compare(start, 6, "moves:") == 0) {
                std::size_t close = text.find('"', i + 1);
                if (close == std::string::npos) {
                    error = "unclosed quote in " + text.substr(start, 20);
                    return false;
                }
                i = close + 1;
                quoted = true;
                break;
            }
            ++i;
        }
        std::string word = text.substr(start, i - start);
        Token token;
        std::size_t star = word.find('*');
        if (startsWith(word, "wait:")) {
            token.kind = Token::Wait;
            if (!count(word.substr(5), 0, token.count)) {
                error = "bad count in " + word + " (0 to 100000000 polls)";
                return false;
            }
        } else if (startsWith(word, "shot:")) {
            token.kind = Token::Shot;
            token.text = word.substr(5);
            if (token.text.empty()) {
                error = "shot: needs a file name";
                return false;
            }
        } else if (startsWith(word, "moves:")) {
            token.kind = Token::Moves;
            // A quoted word drops the seven-character moves:" prefix and the closing quote. For
            // example, moves:"L R" (11 characters) gives substr(7, 3) = L R.
            std::string moves = quoted ? word.substr(7, word.size() - 8) : word.substr(6);
            for (char m : moves) {
                std::uint16_t key;
                // Spaces only separate moves; they are not kept in the token.
                if (m == ' ') continue;
                if (!keyFromMoveChar(m, key)) {
                    error = std::string("unknown move '") + m + "' in " + word;
                    return false;
                }
                token.text += m;
            }
        } else {
            token.kind = Token::Key;
            // Without *N a key is one poll long. wait:0 is allowed, but a key needs at least one
            // poll.
            token.count = 1;
            std::string name = star == std::string::npos ? word : word.substr(0, star);
            if (!keyByName(name, token.key)) {
                error = "unknown key " + word;
                return false;
            }
            if (star != std::string::npos && !count(word.substr(star + 1), 1, token.count)) {
                error = "bad count in " + word + " (1 to 100000000 polls)";
                return false;
            }
        }
        added.push_back(std::move(token));
    }
    tokens_.insert(tokens_.end(), added.begin(), added.end());
    return true;
}

void KeyScript::nextToken() {
    ++index_;
    done_ = 0;
}

KeyScript::Step KeyScript::poll(std::uint16_t key) {
    ++polls_;
    // The script's key is passed through filter_ as the game would filter it. The step still
    // reports the unfiltered key as sent.
    std::uint16_t code = filterKey(filter_, key, key, blockPolls_);
    // The level loop: a key runs a turn, and so do rcblk_rep keyless polls in a row.
    turned_ = code != KeyNone || ++idleTicks_ >= blockPolls_;
    // ++idleTicks_ only runs on keyless polls, because of the short-circuit. Any turn starts the
    // idle count again.
    if (turned_) idleTicks_ = 0;
    return Step{Step::Poll, key, {}};
}

KeyScript::Step KeyScript::next() {
    while (index_ < tokens_.size()) {
        const Token& token = tokens_[index_];
        switch (token.kind) {
        // A screenshot takes no poll.
        case Token::Shot: nextToken(); return Step{Step::Shot, KeyNone, token.text};
        case Token::Wait:
            if (done_ < token.count) {
                ++done_;
                return poll(KeyNone);
            }
            break;
        case Token::Key:
            // A key token takes count + 1 polls, and the last one is always keyless, as the key's
            // release. For example, X*3 gives X, X, X, none when X repeats when held, and X, none,
            // none, none otherwise.
            if (done_ < token.count + 1) {
                ++done_;
                // A held OK or HOME is one press, as the keyboard reports it.
                bool reported = done_ == 1 || (done_ <= token.count && repeatsWhenHeld(token.key));
                return poll(reported ? token.key : std::uint16_t(KeyNone));
            }
            break;
        case Token::Moves:
            if (done_ < token.text.size()) {
                std::uint16_t key = KeyNone;
                keyFromMoveChar(token.text[done_], key);
                // done_ advances only on the poll that makes a turn, so this move lasts until the
                // next idle turn.
                if (key == KeyNone) { // keyless polls until the idle turn
                    Step step = poll(KeyNone);
                    if (turned_) ++done_;
                    return step;
                }
                // Would the filter pass the key at this poll? Asked of a copy of it.
                KeyFilterState filter = filter_;
                // The copy is thrown away, so the real filter_ only changes through poll.
                if (filterKey(filter, key, key, blockPolls_) == key) {
                    ++done_;
                    return poll(key);
                }
                // The same key again: one keyless poll ends the filter's hold on it, as
                // long as that poll does not make an idle turn of its own.
                if (std::uint16_t(idleTicks_ + 1) >= blockPolls_)
                    return Step{Step::Error, KeyNone,
                                "move " + std::to_string(done_ + 1) + " of moves:" + token.text +
                                    " cannot be played without an extra " +
                                    "idle turn (rcblk_rep " + std::to_string(blockPolls_) +
                                    " polls)"};
                return poll(KeyNone);
            }
            break;
        }
        // A finished token moves to the next one with done_ reset, and the loop looks at that
        // token within the same call.
        nextToken();
    }
    return Step{Step::End, KeyNone, {}};
}

bool KeyScript::check(std::string& error) const {
    // The copy is played step by step, so this object's position and filter state stay unchanged.
    // The cost grows with the total number of polls in the script.
    KeyScript copy = *this;
    for (;;) {
        Step step = copy.next();
        if (step.kind == Step::End) return true;
        if (step.kind == Step::Error) {
            error = step.text;
            return false;
        }
    }
}

} // namespace host
