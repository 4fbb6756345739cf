// The command line kept byte for byte, and the texts of --help and --version.
#include "app/command_line.h"

namespace hoshi {

std::vector<std::string> rawArguments(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
    return args;
}

std::string argumentText(const std::vector<std::string>& args) {
    std::string text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ' ';
        text += args[i];
    }
    return text;
}

TextRequest textRequest(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") return TextRequest::kHelp;
        if (a == "--version") return TextRequest::kVersion;
    }
    return TextRequest::kNone;
}

std::string usageText() {
    return "Usage: hoshikaze [/s | /S | /c | /p [TEXT]]\n"
           "       hoshikaze --root | --window-id ID [--screen digital|analog|calendar]\n"
           "       hoshikaze --help | --version\n"
           "\n"
           "A desk clock and calendar for a Japanese-language desktop; one copy runs at\n"
           "a time. The screensaver switches count only while the screensaver option of\n"
           "the settings screen is on; otherwise every command line opens the clock:\n"
           "  /s, /S          the clock\n"
           "  /c, no switch   the settings screen, as a screensaver's configuration page\n"
           "  /p              nothing: the preview ends at once\n"
           "\n"
           "Screen locker mode, for xscreensaver and xsecurelock:\n"
           "  --root          draw into the window that XSCREENSAVER_WINDOW names, else\n"
           "                  into the root window\n"
           "  --window-id ID  draw into the window ID (decimal, or hexadecimal after 0x)\n"
           "  --screen NAME   digital, analog or calendar (else the settings' first one)\n"
           "\n"
           "  -h, --help      print this text and end\n"
           "  --version       print the version and end\n"
           "\n"
           "See hoshikaze(1).\n";
}

std::string versionText(std::string_view version) {
    return "hoshikaze " + std::string(version) + "\n";
}

}  // namespace hoshi
