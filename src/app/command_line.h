// The command line as the user typed it: the arguments after the program's name, byte for byte,
// the one text that the launch decisions read, and the two words that only ask for a text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hoshi {

// argv[1] to argv[argc - 1] as they are; nothing is decoded, dropped or taken out.
std::vector<std::string> rawArguments(int argc, const char* const* argv);

// The arguments joined with one blank between them, the way the command-line argument text of
// the launch decisions reads them.
std::string argumentText(const std::vector<std::string>& args);

// What a user who types --help or --version wants: a text on stdout and the end, before the
// lock, the settings or a display are looked at.
enum class TextRequest { kNone, kHelp, kVersion };

// The first of "--help", "-h" and "--version" among the arguments, wherever it stands; kNone
// when there is none, and the arguments keep their meaning for the clock.
TextRequest textRequest(const std::vector<std::string>& args);

// The texts themselves, each ending in a newline. `version` is the program's version number.
std::string usageText();
std::string versionText(std::string_view version);

}  // namespace hoshi
