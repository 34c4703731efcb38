// The commands of tarvo-pack, each in a file of its own.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* help;
    int (*run)(const Args& args); // exit status
};

// Every command, in the order of the usage text.
const std::vector<Command>& commands();

// Shared by the commands: a message to standard error, exit status 1.
int fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The map number of --map: 0 (the first map chunk) to 255 in decimal digits, spaces
// before and after it allowed. False, with the message on standard error, for anything
// else.
bool parseMapNumber(const std::string& text, long& number);

int runInfo(const Args& args);
int runExport(const Args& args);
int runSim(const Args& args);
int runRender(const Args& args);
int runCompile(const Args& args);
int runDecompile(const Args& args);
int runCheck(const Args& args);
int runVerify(const Args& args);
int runSolve(const Args& args);
int runImport(const Args& args);
int runGenerate(const Args& args);
extern const char* const kInfoHelp;
extern const char* const kExportHelp;
extern const char* const kSimHelp;
extern const char* const kRenderHelp;
extern const char* const kCompileHelp;
extern const char* const kDecompileHelp;
extern const char* const kCheckHelp;
extern const char* const kVerifyHelp;
extern const char* const kSolveHelp;
extern const char* const kImportHelp;
extern const char* const kGenerateHelp;
