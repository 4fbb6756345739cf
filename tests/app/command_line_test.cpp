// The command line reaches the launch decisions byte for byte: Qt's options, byte-order marks
// and bytes that are not UTF-8 are the clock's text like any other.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/launch.h"

namespace hoshi {
namespace {

TEST(CommandLine, EveryArgumentAsTypedJoinedByOneBlank) {
    struct Row {
        const char* name;
        std::vector<const char*> argv;  // after the program's name
        std::string text;
        int launchMode;
    } rows[] = {
        {"nothing", {}, "", 50},
        {"a switch", {"/s"}, "/s", 11},
        {"byte-order mark before a switch", {"\xEF\xBB\xBF/s"}, "\xEF\xBB\xBF/s", 40},
        {"Qt's platform option", {"-platform", "nosuch"}, "-platform nosuch", 40},
        {"Qt's style sheet option", {"-stylesheet", "x.qss"}, "-stylesheet x.qss", 40},
        {"Qt's -reverse", {"-reverse"}, "-reverse", 40},
        {"a switch and a window number", {"/c", "1234"}, "/c 1234", 51},
        {"blanks inside an argument stay", {"/p  4", " x "}, "/p  4  x ", 100},
        {"empty arguments count", {"", ""}, " ", 40},
        {"bytes that are not UTF-8", {"\xFF/p", "\xC3\x28"}, "\xFF/p \xC3\x28", 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<const char*> argv{"hoshikaze"};
        argv.insert(argv.end(), row.argv.begin(), row.argv.end());
        argv.push_back(nullptr);
        const std::vector<std::string> args =
            rawArguments(static_cast<int>(argv.size()) - 1, argv.data());
        ASSERT_EQ(args.size(), row.argv.size());
        const std::string text = argumentText(args);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(launchModeFor(text), row.launchMode);
    }
}

// Only the exact words ask for a text; near misses keep their meaning for the clock, where the
// screensaver switches and the message box read them.
TEST(CommandLine, HelpAndVersionAreExactWordsAndTheFirstOneCounts) {
    struct Row {
        std::vector<std::string> args;
        TextRequest want;
    } rows[] = {
        {{}, TextRequest::kNone},
        {{"--help"}, TextRequest::kHelp},
        {{"-h"}, TextRequest::kHelp},
        {{"--version"}, TextRequest::kVersion},
        {{"/c", "--help"}, TextRequest::kHelp},
        {{"--root", "--window-id", "12", "--version"}, TextRequest::kVersion},
        {{"--version", "-h"}, TextRequest::kVersion},
        {{"-h", "--version"}, TextRequest::kHelp},
        {{"-help"}, TextRequest::kNone},
        {{"--Help"}, TextRequest::kNone},
        {{"--help=all"}, TextRequest::kNone},
        {{"/h"}, TextRequest::kNone},
        {{"-V"}, TextRequest::kNone},
        {{"/s --help"}, TextRequest::kNone},  // one argument with a blank inside
        {{"/?"}, TextRequest::kNone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(argumentText(row.args));
        EXPECT_EQ(textRequest(row.args), row.want);
    }
}

}  // namespace
}  // namespace hoshi
