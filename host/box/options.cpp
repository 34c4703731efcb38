/*
 * Turns tarvo-box's arguments into Options and builds the --help text. parseOptions walks the
 * arguments once, fills Options as it goes, and checks the rules between options only at the end.
 * helpText joins fixed text with the rows from keyboardRows, so the key table follows kKeyboard.
 */
#include "options.h"

#include <charconv>
#include <cstring>

#include "keyboard.h"

namespace box {
namespace {

constexpr int kLargestScale = 8;

} // namespace

// Options that are not given keep the values already in options; a repeated single-value option
// keeps the last one, while --keys, --keys-file and --param add up.
Parsed parseOptions(int argc, char** argv, Options& options, std::string& error) {
    std::vector<std::string> positional;
    bool optionsEnd = false;
    // i moves on by two when an option's value is taken from the next argument.
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-", or any word not starting with '-', is positional, as is everything after
        // "--".
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        // "--" itself is dropped; only the arguments after it become positional.
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        // Help is returned at once, so errors in later arguments are not reported.
        if (arg == "-h" || arg == "--help") return Parsed::Help;
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg == "--fullscreen") {
            options.fullscreen = true;
            continue;
        }
        if (arg == "--then-keyboard") {
            options.thenKeyboard = true;
            continue;
        }
        // The options with a value: "--name VALUE" or "--name=VALUE".
        std::string name = arg;
        std::string value;
        // Splits at the first '=': "--param=a=b" gives the name "--param" and the value "a=b".
        std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        // The options that take a value; any other argument beginning with '-' is unknown.
        static const char* const kWithValue[] = {"--plugin",    "--root", "--keys",
                                                 "--keys-file", "--shot", "--param",
                                                 "--scale",     "--tv",   "--font"};
        bool known = false;
        // Only exact names count: "--plug" and "--scale2" are unknown.
        for (const char* o : kWithValue) known |= name == o;
        if (!known) {
            error = "unknown option " + arg;
            return Parsed::Error;
        }
        // The next argument is taken whatever it looks like: "--root --headless" sets the root to
        // "--headless".
        if (equals == std::string::npos) {
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return Parsed::Error;
            }
            value = argv[++i];
        }
        // Only --keys may be empty, as in "--keys=" or "--keys ''"; an empty script text is then
        // added.
        if (value.empty() && name != "--keys") {
            error = name + " needs a value";
            return Parsed::Error;
        }
        if (name == "--plugin") {
            options.plugin = value;
        } else if (name == "--root") {
            options.root = value;
        } else if (name == "--keys") {
            // Scripts keep their command-line order, with text and files mixed, as pairs of (is a
            // file, text).
            options.scripts.emplace_back(false, value);
        } else if (name == "--keys-file") {
            options.scripts.emplace_back(true, value);
        } else if (name == "--shot") {
            options.shot = value;
        } else if (name == "--param") {
            // The name ends at the first '=', so the value may hold more: "a=b=c" is name a with
            // value "b=c"; "=x" and "x" are rejected, and "a=" gives an empty value.
            std::size_t at = value.find('=');
            if (at == 0 || at == std::string::npos) {
                error = "--param " + value + ": give NAME=VALUE";
                return Parsed::Error;
            }
            // Kept in order, duplicates included.
            options.params.emplace_back(value.substr(0, at), value.substr(at + 1));
        } else if (name == "--scale") {
            int scale = 0;
            // from_chars takes no sign or blank, and the end check rejects trailing text: "2x",
            // "+2" and "9" all fail, while "3" gives 3.
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), scale);
            if (ec != std::errc() || end != value.data() + value.size() || scale < 1 ||
                scale > kLargestScale) {
                error = "--scale " + value + ": give a whole number from 1 to " +
                        std::to_string(kLargestScale);
                return Parsed::Error;
            }
            options.scale = scale;
        } else if (name == "--tv") {
            options.tv = value;
        } else if (name == "--font") {
            options.font = value;
        }
    }
    // At most one positional argument, and not together with --plugin.
    if (positional.size() > 1 || (positional.size() == 1 && !options.plugin.empty())) {
        error = "more than one plug-in given";
        return Parsed::Error;
    }
    // Without a positional argument, options.plugin stays as --plugin left it, which may be empty.
    if (positional.size() == 1) options.plugin = positional[0];
    // Checked after the loop, so the order of the two flags does not matter.
    if (options.thenKeyboard && options.headless) {
        error = "--then-keyboard hands the keys to the window's keyboard: not with --headless";
        return Parsed::Error;
    }
    // Run may come back with options unchanged, as when there are no arguments at all.
    return Parsed::Run;
}

std::string helpText() {
    std::string text = R"(usage: tarvo-box [OPTIONS] [PLUGIN]

The receiver on a PC: loads a receiver plug-in (by default tarvo.so next to tarvo-box),
hands it the start parameters a receiver passes, and runs it in a window or headless.
Standard output is the plug-in's own; tarvo-box's messages go to standard error.

Options:
  --plugin FILE       the plug-in to load (or give it as the last argument)
  --headless          no window: the plug-in's waits cost no time (a virtual clock)
                      and keys come from a script only
  --root DIR          the receiver's "/" as the plug-in sees it: /lib/quorin/plugins/x
                      is DIR/lib/quorin/plugins/x, a relative path is taken from DIR.
                      Default: $XDG_DATA_HOME/tarvo/box (else ~/.local/share/tarvo/box),
                      set up on first use with lib/quorin/plugins/tarvo.cfg; a DIR that
                      does not exist yet, or is empty, is set up the same way
  --keys SCRIPT       scripted keys (below), in place of the keyboard; may be repeated
  --keys-file FILE    scripted keys from a file ("-" for standard input), at most 1 MiB
  --then-keyboard     in the window: when the key scripts are played, the keyboard takes
                      over (the game starts where the scripts lead it)
  --shot FILE.png     a screenshot when the plug-in returns: 720 x 576, 8-bit indexed,
                      pixel values are the palette indices
  --param NAME=VALUE  one more start parameter after the receiver's own; a later one
                      with the same name counts. The receiver's own: fd_framebuffer,
                      fd_rcinput, off_x=40, off_y=20, end_x=680, end_y=556,
                      rcblk_anf=500, rcblk_rep=500 (milliseconds)
  --scale N           the window is N times 720 x 576 (1 to 8, default 1)
  --fullscreen        the window fills the screen
  --tv IMAGE          the TV picture behind palette index 0 (PNG or BMP, scaled to
                      720 x 576); default: a built-in test card
  --font FILE         the font of the plug-in's texts (default: Liberation Sans Narrow,
                      else DejaVu Sans, each scaled to fit the screens); builtin: the
                      built-in bitmap font, as on the receiver's build and the web page
  -h, --help          this text

Keys in the window (a key held down is reported at every poll, a tap once; OK and HOME
are reported once per press, however long they are held):
  remote      keyboard
)";
    // Pads the remote's name to 12 columns: "OK" gets 10 spaces, so the keys line up under
    // "keyboard".
    for (const KeyboardRow& row : keyboardRows())
        text += "  " + row.remote + std::string(12 - row.remote.size(), ' ') + row.keys + "\n";
    // The screenshot key is not in kKeyboard, so its row is added by hand.
    text += std::string("  screenshot  ") + kScreenshotKey +
            ", into the current directory: tarvo-001.png, tarvo-002.png ...\n";
    // The text after the key table: the window title, what the window needs, the script tokens and
    // the exit status.
    text += R"text(
The window's title is Tarvo and the plug-in's file name, as "Tarvo (tarvo.so)". It needs
a display ($DISPLAY or $WAYLAND_DISPLAY, or a driver named in $SDL_VIDEODRIVER): without
one, tarvo-box says what to do instead and exits with status 2.

Scripted keys (--keys, --keys-file), one token after another; # comments to the line's end:
  RIGHT LEFT UP DOWN OK HOME HELP RED GREEN YELLOW BLUE MUTE 0 ... 9
                 the key in one poll, then one poll with no key
  NAME*N         the key held down for N polls: reported in each (OK and HOME only in
                 the first, as a held key of the window), then one poll with no key
  wait:N         N polls with no key
  shot:FILE.png  a screenshot of the screen as it is now
  moves:MOVES    a move string (R L U D steps, r g y b colour keys, . an idle turn,
                 z HELP, o OK, h HOME, digits) played turn by turn: each key a tap,
                 each . exactly one idle turn; moves:"R R ." may hold spaces
When the script runs out while the plug-in still polls, tarvo-box says so, writes the
--shot screenshot of the screen as it is, and exits with status 2. Headless without a
script, the script is empty and runs out at the first poll.

Exit status: 0 when the plug-in returned 0, 1 when it returned anything else, 2 when
tarvo-box failed (bad options, a plug-in that does not load, no display for the window,
a script that ran out).
)text";
    return text;
}

} // namespace box
