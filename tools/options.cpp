/*
 * Splits a command's argument words into positional words and named options, checked against the
 * options the command declares; each error is reported through fail and ends the parse.
 * ParsedArgs::value then reads an option back.
 */
#include "options.h"

#include "commands.h"

std::string ParsedArgs::value(const std::string& name) const {
    auto found = given.find(name);
    return found == given.end() ? std::string() : found->second;
}

bool parseArgs(const char* command, const std::vector<std::string>& args,
               std::initializer_list<Option> options, std::size_t maxPositional,
               ParsedArgs& parsed) {
    // Cleared first, so nothing from an earlier parse stays in the result, even when this one
    // fails.
    parsed = ParsedArgs{};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // A lone "-" is shorter than two characters, so it counts as a positional word, not an
        // option.
        if (word.size() < 2 || word[0] != '-') {
            // With maxPositional 0, any positional word is an error.
            if (parsed.positional.size() == maxPositional) {
                fail("%s: unexpected '%s' (see 'tarvo-pack %s --help')", command, word.c_str(),
                     command);
                return false;
            }
            parsed.positional.push_back(word);
            continue;
        }
        // For "--map=3" the name is "--map" and the value "3"; without '=', substr with npos keeps
        // the whole word as the name.
        std::size_t equals = word.find('=');
        std::string name = word.substr(0, equals);
        const Option* option = nullptr;
        for (const Option& o : options) {
            if (name == o.name) option = &o;
        }
        // A flag given with "=" is refused: "--json=1" fails because --json takes no value.
        if (option == nullptr || (equals != std::string::npos && option->value == nullptr)) {
            fail("%s: unexpected '%s' (see 'tarvo-pack %s --help')", command, word.c_str(),
                 command);
            return false;
        }
        // Given twice is an error even when both values are the same.
        if (parsed.has(name)) {
            fail("%s: %s is given twice", command, name.c_str());
            return false;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (option->value != nullptr) {
            // The next word is always taken as the value, even one starting with '-': "--map -o"
            // gives --map the value "-o".
            if (i + 1 == args.size()) {
                fail("%s needs %s", name.c_str(), option->value);
                return false;
            }
            value = args[++i];
        }
        // A flag is stored with an empty value, so has() tells it apart from an option that was
        // not given.
        parsed.given[name] = value;
    }
    return true;
}
