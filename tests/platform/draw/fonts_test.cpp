// The face that Japanese texts are printed in, under a font configuration of a few real font
// folders: the best Japanese gothic there is, with the one line that says so at the start, or one
// line that says there is none and a start that goes on.
#include "platform/qt/draw/fonts.h"

#include <gtest/gtest.h>

#include <QRawFont>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/qt/process/gui_start.h"
#include "platform/surface.h"

namespace hoshi {
namespace {

// Characters of every kind that the screens print.
const char32_t kJapanese[] = U"午前後時分秒年月日曜平成令和情報設定ミナトホシカゼマル";

// The child starts the GUI as the program does, with its stderr in the file that
// HOSHI_TEST_STDERR names, and writes to HOSHI_TEST_RESULT the family that the window font's
// texts resolve to and whether that face itself has every character above.
int reportFace() {
    if (std::freopen(std::getenv("HOSHI_TEST_STDERR"), "w", stderr) == nullptr) return 20;
    static int argc = 1;
    static char name[] = "platform_test";
    static char* argv[] = {name, nullptr};
    const auto app = startGui(argc, argv);
    FontTable table;
    const QRawFont raw = QRawFont::fromFont(table.face(kGothicFont, 32, true).font);
    bool all = raw.isValid();
    for (const char32_t* c = kJapanese; *c != 0; ++c) all = all && raw.supportsCharacter(*c);
    std::ofstream(std::getenv("HOSHI_TEST_RESULT")) << raw.familyName().toStdString() << '\n'
                                                    << (all ? "glyphs" : "boxes") << '\n';
    std::fflush(stderr);
    return 0;
}

[[maybe_unused]] const bool kChild = [] {
    if (test::childRole() == "report-face") std::_Exit(reportFace());
    return false;
}();

std::string readAll(const std::filesystem::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// The lines of the program's own, apart from whatever Qt says.
std::vector<std::string> ownLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("hoshikaze:", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(Fonts, TheBestJapaneseGothicOfTheConfigurationIsTakenAndNamedOnceOrItsAbsenceSaid) {
    const std::filesystem::path kVl = "/usr/share/fonts/truetype/vlgothic";
    const std::filesystem::path kIpa = "/usr/share/fonts/opentype/ipafont-gothic";
    const std::filesystem::path kLatin = "/usr/share/fonts/truetype/dejavu";
    struct Row {
        const char* name;
        std::vector<std::filesystem::path> folders;
        const char* family;  // the face taken, or null where none writes Japanese
        const char* line;    // the one line said, or null for none
    } rows[] = {
        // VL Gothic comes with its proportional twin; the clock's fixed widths want the first.
        {"VL Gothic beside a Latin face",
         {kVl, kLatin},
         "VL Gothic",
         "hoshikaze: the font IPAGothic is not installed; Japanese text is printed in VL Gothic"},
        {"IPAGothic, as the package has it", {kIpa, kLatin}, "IPAGothic", nullptr},
        {"a Latin face alone",
         {kLatin},
         nullptr,
         "hoshikaze: no installed font writes Japanese, so its characters show as boxes (the "
         "package fonts-ipafont-gothic has the font IPAGothic)"},
    };
    for (const auto& folder : {kVl, kIpa, kLatin})
        ASSERT_TRUE(std::filesystem::is_directory(folder))
            << folder << " is missing: the packages fonts-vlgothic, fonts-ipafont-gothic and "
            << "fonts-dejavu-core hold the faces of this test";

    std::string pattern = (std::filesystem::temp_directory_path() / "hoshi-fonts-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The system's rules, so that the faces are matched as on a desktop, over these folders
        // only.
        std::ofstream conf(dir / "fonts.conf");
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
                "\"fonts.dtd\">\n<fontconfig>\n";
        for (const auto& folder : row.folders) conf << "  <dir>" << folder.string() << "</dir>\n";
        conf << "  <cachedir>" << (dir / "cache").string() << "</cachedir>\n"
             << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n";
        conf.close();
        std::filesystem::remove(dir / "result");
        const test::ChildResult r =
            test::runSelf("report-face", {{"FONTCONFIG_FILE", (dir / "fonts.conf").string()},
                                          {"QT_QPA_PLATFORM", "offscreen"},
                                          {"HOSHI_TEST_STDERR", (dir / "stderr").string()},
                                          {"HOSHI_TEST_RESULT", (dir / "result").string()}});
        ASSERT_TRUE(r.exited) << "the child died of signal " << r.signal;
        ASSERT_EQ(r.code, 0);
        std::istringstream result(readAll(dir / "result"));
        std::string family, drawn;
        std::getline(result, family);
        std::getline(result, drawn);
        if (row.family != nullptr) {
            EXPECT_EQ(family, row.family);
            EXPECT_EQ(drawn, "glyphs");
        } else {
            EXPECT_EQ(drawn, "boxes") << "in " << family;
        }
        const std::vector<std::string> said = ownLines(readAll(dir / "stderr"));
        if (row.line == nullptr) {
            EXPECT_TRUE(said.empty()) << said.front();
        } else {
            ASSERT_EQ(said.size(), 1u) << readAll(dir / "stderr");
            EXPECT_EQ(said.front(), row.line);
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hoshi
