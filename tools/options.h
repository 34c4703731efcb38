// The command line of a tarvo-pack command: options declared by the command, parsed in
// one way for every command.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// An option a command takes.
struct Option {
    const char* name;  // "--map", "-o"
    const char* value; // what its value is ("a map number"), or nullptr for a flag
};

struct ParsedArgs {
    std::vector<std::string> positional;      // the words that are no options, in order
    std::map<std::string, std::string> given; // options given, with their values

    bool has(const std::string& name) const { return given.count(name) != 0; }
    // The value of an option, "" when it is not given.
    std::string value(const std::string& name) const;
};

// Parses the arguments of command against its options: "--name VALUE", "--name=VALUE" or
// a flag "--name"; any other word is positional, at most maxPositional of them. An unknown
// option, a missing value, an option given twice and one positional word too many are
// errors: the message goes to standard error and the result is false.
bool parseArgs(const char* command, const std::vector<std::string>& args,
               std::initializer_list<Option> options, std::size_t maxPositional,
               ParsedArgs& parsed);
