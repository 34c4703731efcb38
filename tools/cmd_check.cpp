// tarvo-pack check: what a level designer should look at, map by map and cell by cell.
#include <cstdio>
#include <string>

#include "check.h"
#include "commands.h"
#include "options.h"
#include "packinput.h"

// Help for check. The exit status it promises matches runCheck: 1 for unreadable input, a text
// pack that does not compile, or any error in the report; warnings never change it.
const char* const kCheckHelp =
    "usage: tarvo-pack check PACK|FILE.txt\n"
    "\n"
    "Warns, for each map and cell (column, row from 0; for a text pack also as\n"
    "FILE:LINE:COL), about what keeps a map from playing as meant:\n"
    "  cells off the screen that are never drawn, a name cut in the header (texts\n"
    "  measured in the built-in font of the web page and the receiver's build),\n"
    "  no exit, closed exits that never open (fewer boxes than targets) or open at once,\n"
    "  doors of a colour without a key of that colour, keys without a door,\n"
    "  conveyors that point off the board or lead round a ring, a box on a conveyor\n"
    "  pointing off the board, a player starting on a conveyor,\n"
    "  what no game can ever reach: a box that never reaches a target (nor a hole it\n"
    "  might fill), a target that no box reaches, an exit, key or diamond that no player\n"
    "  reaches, a player walled in, away from every exit,\n"
    "  a box or player that starts on a target (the game counts only the targets that\n"
    "  start empty toward opening the exits),\n"
    "  a second map of the same number, map numbers that the level screen does not offer\n"
    "  (it offers 1 to the number of maps) or offers without a map, and a stored solution\n"
    "  that does not solve its map.\n"
    "A map that the game does not load is an error, as is a text pack that does not\n"
    "compile (its errors go to standard error, as compile gives them). A warning is\n"
    "never an error. The exit status is 1 when there is an error, 0 otherwise.\n"
    "\n"
    "PACK is a pack file or the word builtin; FILE.txt a text pack.\n";

// Builds one Report from either a text pack or pack bytes and prints each diagnostic as
// NAME:LINE:COL: severity: message. A summary line of maps, warnings and errors follows.
int runCheck(const Args& args) {
    ParsedArgs parsed;
    // No options are declared and one positional name is taken.
    if (!parseArgs("check", args, {}, 1, parsed)) return 1;
    if (parsed.positional.empty())
        return fail("check needs PACK or FILE.txt (see 'tarvo-pack check --help')");
    const std::string& name = parsed.positional[0];
    check::Report report;
    // A text pack is checked from its source, so diagnostics can carry line and column; other
    // inputs are checked as bytes.
    if (isTextPack(name)) {
        std::string text;
        if (!readTextFile(name, text)) return 1;
        report = check::checkText(text);
        // On a failed compile, the diagnostics are turned back into textpack's form so they print
        // exactly as compile prints them. No warnings are listed and nothing else is checked.
        if (!report.compiled) {
            // The compiler's errors alone, as compile gives them.
            std::vector<textpack::Diagnostic> errors;
            for (const check::Diagnostic& d : report.diagnostics)
                errors.push_back({{d.line, d.column}, d.message});
            printTextErrors(name, text, errors);
            return 1;
        }
    } else {
        PackInput input;
        if (!readPackInput(name, input)) return 1;
        report = check::checkBytes(input.bytes.data(), input.bytes.size());
    }
    for (const check::Diagnostic& d : report.diagnostics) {
        std::string where = name + ":";
        // A line of 0 marks a diagnostic with no text position, such as one from pack bytes; only
        // NAME: is printed then.
        if (d.line > 0) where += std::to_string(d.line) + ":" + std::to_string(d.column) + ":";
        std::printf("%s %s: %s\n", where.c_str(),
                    d.severity == check::Severity::Error ? "error" : "warning", d.message.c_str());
    }
    int errors = report.count(check::Severity::Error);
    std::printf("%s: %zu maps, %d warnings, %d errors\n", name.c_str(), report.maps,
                report.count(check::Severity::Warning), errors);
    // Only errors set the status; a report full of warnings still exits 0.
    return errors > 0 ? 1 : 0;
}
