// settingsIO on an in-memory store: defaults, the window-state rules, the revision marker, the
// number texts, damaged data and writes that cannot be kept.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "settings/settings_io.h"
#include "support/fakes.h"

namespace hoshi::test {
namespace {

// A store and a window that log what settingsIO does to them, in one shared order.
struct Log {
    std::vector<std::string> lines;
};

class LoggingStore : public MemoryStore {
public:
    explicit LoggingStore(Log& log) : log_(log) {}
    std::string read(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& fallback) override {
        log_.lines.push_back("read " + key);
        return MemoryStore::read(app, section, key, fallback);
    }
    void write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override {
        log_.lines.push_back("write " + key + "=" + value);
        MemoryStore::write(app, section, key, value);
    }
    bool flush() override {
        log_.lines.push_back("flush");
        return MemoryStore::flush();
    }

private:
    Log& log_;
};

class LoggingWindow : public FakeWindow {
public:
    explicit LoggingWindow(Log& log) : log_(log) {}
    void setTop(double v) override {
        log_.lines.push_back("setTop " + std::to_string(static_cast<int>(v)));
        FakeWindow::setTop(v);
    }
    void setLeft(double v) override {
        log_.lines.push_back("setLeft " + std::to_string(static_cast<int>(v)));
        FakeWindow::setLeft(v);
    }
    void setHeight(double v) override {
        log_.lines.push_back("setHeight " + std::to_string(static_cast<int>(v)));
        FakeWindow::setHeight(v);
    }
    void setWidth(double v) override {
        log_.lines.push_back("setWidth " + std::to_string(static_cast<int>(v)));
        FakeWindow::setWidth(v);
    }
    void setWindowState(int s) override {
        log_.lines.push_back("setWindowState " + std::to_string(s));
        FakeWindow::setWindowState(s);
    }

private:
    Log& log_;
};

SettingsContext contextOf(Rig& rig) {
    return SettingsContext{rig.app, rig.store, &rig.window, &rig.surface};
}

// What a start makes of the store: Main reads the options, Load the window group.
void startUp(Rig& rig) {
    SettingsContext ctx = contextOf(rig);
    settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
    settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx);
}

struct Bounds {
    double top, left, height, width;
};
// The normal window's bounds, whatever state the window is in.
Bounds normalBounds(FakeWindow& window) {
    const int state = window.windowState();
    window.forceState(kNormal);
    Bounds b{window.top(), window.left(), window.height(), window.width()};
    window.forceState(state);
    return b;
}

void putOptions(MemoryStore& store, const std::map<int, std::string>& values) {
    for (const auto& [i, text] : values) store.put(kOptionsSection, std::to_string(i), text);
}

TEST(SettingsIO, EmptyStoreGivesDefaultsAndTheFirstExitWritesTheWindowGroup) {
    Rig rig;
    rig.window.forceState(kNormal);
    startUp(rig);

    EXPECT_EQ(rig.app.options, kOptionDefaults);
    EXPECT_EQ(rig.store.get(kWindowSection, "Revision"), "48");
    EXPECT_EQ(rig.window.windowState(), kMaximised);
    EXPECT_EQ(rig.app.curBack, 0x00C00000u);
    EXPECT_EQ(rig.app.curFore, 0x00FFC0C0u);
    // Reading wrote nothing but the marker; the options are never written by a start.
    EXPECT_EQ(rig.store.data.at(kAppName).size(), 1u);
    EXPECT_EQ(rig.store.data.at(kAppName).at(kWindowSection).size(), 1u);

    SettingsContext ctx = contextOf(rig);
    EXPECT_TRUE(settingsIO(SettingsAction::kWrite, SettingsGroup::kWindow, ctx));
    const std::map<std::string, std::string> expected = {
        {"Revision", "48"},        {"WindowState", "2"},      {"Top", "495"},
        {"Left", "495"},           {"Height", "4500"},        {"Width", "6000"},
        {"BackColor", "12582912"}, {"ForeColor", "16761024"},
    };
    EXPECT_EQ(rig.store.data.at(kAppName).at(kWindowSection), expected);
    EXPECT_EQ(rig.window.windowState(), kNormal);
}

TEST(SettingsIO, WindowGroupIsWrittenInOrderWithTheStateFirstAndTheWindowMadeNormal) {
    Log log;
    Rig rig;
    LoggingStore store(log);
    LoggingWindow window(log);
    window.desk = &rig.desk;
    window.place(300, 200, 7000.5f, 5000);
    window.forceState(kMaximised);
    rig.app.curBack = 0x008000;
    rig.app.curFore = 0xC0FFC0;
    SettingsContext ctx{rig.app, store, &window, &rig.surface};
    EXPECT_TRUE(settingsIO(SettingsAction::kWrite, SettingsGroup::kWindow, ctx));
    const std::vector<std::string> expected = {
        "write WindowState=2",   "setWindowState 0",         "write Top=300",
        "write Left=200",        "write Height=5000",        "write Width=7000.5",
        "write BackColor=32768", "write ForeColor=12648384", "flush",
    };
    EXPECT_EQ(log.lines, expected);
}

TEST(SettingsIO, StoredStateAndBoundsWithOption6) {
    struct Row {
        const char* name;
        std::map<std::string, std::string> f1;
        int state;
        Bounds bounds;
    };
    const Row rows[] = {
        {"no bounds stored: defaults, then maximised", {}, kMaximised, {100, 100, 4500, 6000}},
        {"minimised at exit opens minimised",
         {{"WindowState", "1"},
          {"Top", "-200"},
          {"Left", "30"},
          {"Height", "3000"},
          {"Width", "5000"}},
         kMinimised,
         {-200, 30, 3000, 5000}},
        {"normal at exit, fractional bounds",
         {{"WindowState", "0"},
          {"Top", "10.5"},
          {"Left", "20.25"},
          {"Height", "3000"},
          {"Width", "5000"}},
         kNormal,
         {10.5, 20.25, 3000, 5000}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Log log;
        Rig rig;
        LoggingWindow window(log);
        window.desk = &rig.desk;
        for (const auto& [k, v] : row.f1) rig.store.put(kWindowSection, k, v);
        putOptions(rig.store, {{5, "0"}, {6, "1"}});
        SettingsContext ctx{rig.app, rig.store, &window, &rig.surface};
        settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
        settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx);
        EXPECT_EQ(window.windowState(), row.state);
        const Bounds b = normalBounds(window);
        EXPECT_DOUBLE_EQ(b.top, row.bounds.top);
        EXPECT_DOUBLE_EQ(b.left, row.bounds.left);
        EXPECT_DOUBLE_EQ(b.height, row.bounds.height);
        EXPECT_DOUBLE_EQ(b.width, row.bounds.width);
        // Top, Left, Height and Width in that order, and the state last.
        std::vector<std::string> calls;
        for (const auto& line : log.lines)
            if (line.rfind("set", 0) == 0) calls.push_back(line.substr(0, line.find(' ')));
        const std::vector<std::string> order = {"setTop", "setLeft", "setHeight", "setWidth",
                                                "setWindowState"};
        EXPECT_EQ(calls, order);
    }
}

TEST(SettingsIO, WindowStateRulesInOrder) {
    struct Row {
        const char* name;
        int launchMode;
        std::map<int, std::string> options;
        int state;
        bool boundsRead;
    };
    const Row rows[] = {
        {"configuration launch 50 opens normal", 50, {{5, "0"}, {6, "1"}}, kNormal, false},
        {"configuration launch 51 opens normal", 51, {{4, "0"}, {5, "1"}}, kNormal, false},
        {"screensaver run 10 follows the options", 10, {}, kMaximised, false},
        {"option 4 before 5", 0, {{4, "1"}, {5, "1"}}, kNormal, false},
        {"option 5 before 6", 0, {{5, "1"}, {6, "1"}}, kMaximised, false},
        {"option 6 alone reads the store", 0, {{5, "0"}, {6, "1"}}, kMinimised, true},
        {"none of them: the window keeps its state", 0, {{5, "0"}}, kNormal, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Log log;
        Rig rig;
        LoggingStore store(log);
        store.put(kWindowSection, "WindowState", "1");
        store.put(kWindowSection, "Top", "7");
        store.put(kWindowSection, "Height", "3000");
        putOptions(store, row.options);
        rig.window.forceState(kNormal);
        rig.app.launchMode = static_cast<std::uint8_t>(row.launchMode);
        SettingsContext ctx{rig.app, store, &rig.window, &rig.surface};
        settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
        settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx);
        EXPECT_EQ(rig.window.windowState(), row.state);
        bool read = false;
        for (const auto& key :
             {"read Top", "read Left", "read Height", "read Width", "read WindowState"}) {
            for (const auto& line : log.lines) read = read || line == key;
        }
        EXPECT_EQ(read, row.boundsRead);
        const Bounds b = normalBounds(rig.window);
        EXPECT_EQ(b.top, row.boundsRead ? 7 : 495);
        EXPECT_EQ(b.height, row.boundsRead ? 3000 : 4500);
    }
}

TEST(SettingsIO, RevisionMarker) {
    struct Row {
        const char* name;
        const char* stored;  // nullptr: absent
        std::string after;
        bool written;
    };
    const Row rows[] = {
        {"absent", nullptr, "48", true},
        {"older", "47", "48", true},
        {"older by a fraction", "47.9", "48", true},
        {"damaged counts as absent", "abc", "48", true},
        {"the same", "48", "48", false},
        {"newer", "120", "120", false},
        {"newer with a fraction, text kept", " 48.5 ", " 48.5 ", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Log log;
        Rig rig;
        LoggingStore store(log);
        if (row.stored) store.put(kWindowSection, "Revision", row.stored);
        SettingsContext ctx{rig.app, store, &rig.window, &rig.surface};
        EXPECT_TRUE(settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx));
        EXPECT_EQ(store.get(kWindowSection, "Revision"), row.after);
        EXPECT_EQ(store.writes, row.written ? 1 : 0);
    }
}

TEST(SettingsIO, ColoursFromTheStoreOnlyWithOption7AndThePalettesAlwaysAsked) {
    struct Row {
        const char* name;
        const char* option7;
        Colour back, fore;
    };
    const Row rows[] = {
        {"option 7 on: stored colours", "1", 0x000000FF, 0x0000FF00},
        {"option 7 off: pair 5", "0", 0x00C00000, 0x00FFC0C0},
        {"option 7 of 2 is not on", "2", 0x00C00000, 0x00FFC0C0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.store.put(kWindowSection, "BackColor", "255");
        rig.store.put(kWindowSection, "ForeColor", "65280");
        putOptions(rig.store, {{7, row.option7}});
        startUp(rig);
        EXPECT_EQ(rig.app.curBack, row.back);
        EXPECT_EQ(rig.app.curFore, row.fore);
        // Both palette procedures wrote the desktop colour to the probe pixel.
        int probes = 0;
        for (const auto& op : rig.surface.ofKind(DrawOp::kSetPixel)) {
            EXPECT_EQ(op.x, 100);
            EXPECT_EQ(op.y, 100);
            if (op.colour == rig.window.desktop) ++probes;
        }
        EXPECT_EQ(probes, 2);
    }
}

// Each row damages one key of an otherwise good store; that key takes its default, the others
// keep their stored values.
TEST(SettingsIO, DamagedOptionTakesItsDefault) {
    const std::map<int, std::string> good = {{0, "7"}, {1, "0"}, {2, "1"}, {3, "0"},
                                             {4, "1"}, {5, "0"}, {6, "0"}, {7, "0"},
                                             {8, "1"}, {9, "3"}, {10, "4"}};
    struct Row {
        const char* name;
        int key;
        const char* text;
        int expected;
    };
    const Row rows[] = {
        {"not a number", 0, "abc", 50},
        {"trailing letters", 2, "1x", 0},
        {"empty", 1, "", 1},
        {"above a byte", 9, "256", 59},
        {"negative", 10, "-1", 60},
        {"hexadecimal", 0, "0x10", 50},
        {"infinity", 9, "inf", 59},
        {"not-a-number", 10, "nan", 60},
        {"two numbers", 0, "1 2", 50},
        {"blanks around are fine", 2, " 1\t", 1},
        {"plus sign is fine", 4, "+1", 1},
        {"the largest byte", 0, "255", 255},
        {"a fraction rounds to even", 0, "2.5", 2},
        {"a fraction just above a byte", 9, "255.5", 59},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        putOptions(rig.store, good);
        rig.store.put(kOptionsSection, std::to_string(row.key), row.text);
        SettingsContext ctx = contextOf(rig);
        settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
        for (int i = 0; i < kOptionCount; ++i) {
            SCOPED_TRACE(i);
            const int want = i == row.key ? row.expected : std::stoi(good.at(i));
            EXPECT_EQ(rig.app.options[i], want);
        }
    }
}

TEST(SettingsIO, DamagedWindowKeyTakesItsDefault) {
    const std::map<std::string, std::string> goodText = {
        {"WindowState", "0"}, {"Top", "200"},       {"Left", "-300"},      {"Height", "5000.5"},
        {"Width", "7000"},    {"BackColor", "255"}, {"ForeColor", "65280"}};
    const std::map<std::string, double> goodValue = {
        {"WindowState", 0}, {"Top", 200},       {"Left", -300},      {"Height", 5000.5},
        {"Width", 7000},    {"BackColor", 255}, {"ForeColor", 65280}};
    struct Row {
        const char* name;
        const char* key;
        const char* text;
        double expected;
    };
    const Row rows[] = {
        {"state 3", "WindowState", "3", kMaximised},
        {"state -1", "WindowState", "-1", kMaximised},
        {"state not a number", "WindowState", "max", kMaximised},
        {"height nan", "Height", "nan", 4500},
        {"width 1e30", "Width", "1e30", 6000},
        {"width beyond single precision", "Width", "1e40", 6000},
        {"top not a number", "Top", "abc", 100},
        {"left infinite", "Left", "-inf", 100},
        {"negative height", "Height", "-5", 4500},
        {"top two million twips away", "Top", "-2e6", 100},
        {"background negative", "BackColor", "-5", 0xC00000},
        {"background above 24 bits", "BackColor", "16777216", 0xC00000},
        {"text colour in hexadecimal", "ForeColor", "0x1000000", 0xFFC0C0},
        {"the largest colour is fine", "ForeColor", "16777215", 0xFFFFFF},
        {"a negative top is a real place", "Top", "-1000", -1000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        for (const auto& [k, v] : goodText) rig.store.put(kWindowSection, k, v);
        rig.store.put(kWindowSection, row.key, row.text);
        putOptions(rig.store, {{5, "0"}, {6, "1"}, {7, "1"}});
        startUp(rig);
        const Bounds b = normalBounds(rig.window);
        const std::map<std::string, double> actual = {{"WindowState", rig.window.windowState()},
                                                      {"Top", b.top},
                                                      {"Left", b.left},
                                                      {"Height", b.height},
                                                      {"Width", b.width},
                                                      {"BackColor", rig.app.curBack},
                                                      {"ForeColor", rig.app.curFore}};
        for (const auto& [key, value] : actual) {
            SCOPED_TRACE(key);
            EXPECT_EQ(value, key == row.key ? row.expected : goodValue.at(key));
        }
    }
}

TEST(SettingsIO, BoundsAreWrittenInShortestPlainForm) {
    struct Row {
        const char* name;
        double value;
        std::string text;
    };
    const Row rows[] = {
        {"whole twips, no decimal point", 6000, "6000"},
        {"a large whole number stays plain", 100000, "100000"},
        {"negative", -15, "-15"},
        {"quarter twip", 4500.25, "4500.25"},
        {"shortest single-precision form", 0.1, "0.1"},
        {"negative zero", -0.0, "0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.window.place(row.value, 100, 6000, 4500);
        rig.window.forceState(kNormal);
        SettingsContext ctx = contextOf(rig);
        settingsIO(SettingsAction::kWrite, SettingsGroup::kWindow, ctx);
        EXPECT_EQ(rig.store.get(kWindowSection, "Top"), row.text);
        // And it reads back as the same single-precision number.
        putOptions(rig.store, {{5, "0"}, {6, "1"}});
        Rig next;
        next.store.data = rig.store.data;
        startUp(next);
        EXPECT_EQ(normalBounds(next.window).top,
                  static_cast<double>(static_cast<float>(row.value)));
    }
}

TEST(SettingsIO, ConfigurationRunWritesItsNormalWindowAtExit) {
    Rig rig;
    rig.app.launchMode = 51;
    startUp(rig);
    ASSERT_EQ(rig.window.windowState(), kNormal);
    SettingsContext ctx = contextOf(rig);
    settingsIO(SettingsAction::kWrite, SettingsGroup::kWindow, ctx);
    EXPECT_EQ(rig.store.get(kWindowSection, "WindowState"), "0");
    EXPECT_EQ(rig.store.get(kWindowSection, "Width"), "6000");
}

TEST(SettingsIO, PresentDayCalendarIsOnOnlyForOne) {
    const struct {
        const char* name;
        const char* stored;  // nullptr: no key, as in every file written before it existed
        bool on;
    } rows[] = {
        {"no key", nullptr, false}, {"1", "1", true},         {"0", "0", false},
        {"2", "2", false},          {"a word", "yes", false}, {"blanks around", " 1 ", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.app.presentDay = !row.on;
        if (row.stored != nullptr) rig.store.put(kOptionsSection, "PresentDay", row.stored);
        SettingsContext ctx = contextOf(rig);
        settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
        EXPECT_EQ(rig.app.presentDay, row.on);
    }
}

TEST(SettingsIO, OptionsRoundTripWithTheReservedBytes) {
    Rig rig;
    rig.app.options = {0, 0, 1, 0, 0, 0, 1, 0, 1, 255, 17};
    rig.app.presentDay = true;
    SettingsContext ctx = contextOf(rig);
    EXPECT_TRUE(settingsIO(SettingsAction::kWrite, SettingsGroup::kOptions, ctx));
    EXPECT_EQ(rig.store.get(kOptionsSection, "9"), "255");
    EXPECT_EQ(rig.store.get(kOptionsSection, "10"), "17");
    EXPECT_EQ(rig.store.get(kOptionsSection, "PresentDay"), "1");
    EXPECT_EQ(rig.store.data.at(kAppName).at(kOptionsSection).size(), 12u);
    Rig next;
    next.store.data = rig.store.data;
    SettingsContext nextCtx = contextOf(next);
    settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, nextCtx);
    EXPECT_EQ(next.app.options, rig.app.options);
    EXPECT_TRUE(next.app.presentDay);
}

TEST(SettingsIO, WritesThatCannotBeKeptAreReported) {
    Rig rig;
    rig.store.failWrites = true;
    SettingsContext ctx = contextOf(rig);
    EXPECT_FALSE(settingsIO(SettingsAction::kWrite, SettingsGroup::kOptions, ctx));
    EXPECT_FALSE(settingsIO(SettingsAction::kWrite, SettingsGroup::kWindow, ctx));
    EXPECT_FALSE(settingsIO(SettingsAction::kRead, SettingsGroup::kWindow,
                            ctx));  // the revision marker could not be written
    EXPECT_TRUE(settingsIO(SettingsAction::kRead, SettingsGroup::kOptions,
                           ctx));  // reading alone writes nothing
    rig.store.failWrites = false;
    EXPECT_TRUE(settingsIO(SettingsAction::kWrite, SettingsGroup::kOptions, ctx));
    EXPECT_TRUE(settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx));
    EXPECT_TRUE(settingsIO(SettingsAction::kRead, SettingsGroup::kWindow,
                           ctx));  // marker already current: nothing to keep
}

TEST(SettingsIO, NoWindowYet) {
    // Main reads the options before the window exists.
    Rig rig;
    putOptions(rig.store, {{8, "1"}, {7, "1"}});
    rig.store.put(kWindowSection, "BackColor", "255");
    SettingsContext ctx{rig.app, rig.store, nullptr, nullptr};
    settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
    EXPECT_EQ(rig.app.options[8], 1);
    settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx);
    EXPECT_EQ(rig.app.curBack, 255u);
    EXPECT_EQ(rig.app.curFore, 0xFFC0C0u);
    EXPECT_TRUE(settingsIO(SettingsAction::kWrite, SettingsGroup::kWindow, ctx));
    EXPECT_FALSE(rig.store.has(kWindowSection, "WindowState"));
}

}  // namespace
}  // namespace hoshi::test
