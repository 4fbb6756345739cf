// Main's decisions: the single instance, the screensaver switches and the message box.
#include <gtest/gtest.h>

#include <vector>

#include "app/launch.h"
#include "support/fakes.h"

namespace hoshi::test {
namespace {

struct FakeLock : InstanceLock {
    bool free = true;
    bool acquire() override { return free; }
};

struct FakeBox : MessageBox {
    std::vector<std::pair<std::string, std::string>> shown;
    void show(const std::string& text, const std::string& caption) override {
        shown.emplace_back(text, caption);
    }
};

TEST(Launch, CommandLineChoosesTheLaunchModeWhenTheScreensaverOptionIsOn) {
    struct Row {
        const char* name;
        std::string args;
        int launchMode;
        LaunchOutcome outcome;
        bool message;
    } rows[] = {
        {"empty: configuration", "", 50, LaunchOutcome::kShowWindow, false},
        {"/c", "/c", 51, LaunchOutcome::kShowWindow, false},
        {"/c with a window number", "/c:1234", 51, LaunchOutcome::kShowWindow, false},
        {"/c blank number", "/c 1234", 51, LaunchOutcome::kShowWindow, false},
        {"/S", "/S", 10, LaunchOutcome::kShowWindow, false},
        {"/s", "/s", 11, LaunchOutcome::kShowWindow, false},
        {"/p with a number: no window", "/p 4242", 100, LaunchOutcome::kNoWindow, false},
        {"/P is unknown", "/P 4242", 40, LaunchOutcome::kShowWindow, true},
        {"/C is unknown", "/C", 40, LaunchOutcome::kShowWindow, true},
        {"single character", "/", 40, LaunchOutcome::kShowWindow, true},
        {"leading blank", " /s", 40, LaunchOutcome::kShowWindow, true},
        {"full-width start", "／ｓ", 40, LaunchOutcome::kShowWindow, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeLock lock;
        FakeBox box;
        MemoryStore store;
        store.put("設定", "8", "1");
        AppState app;
        EXPECT_EQ(prepareLaunch(app, lock, store, box, row.args), row.outcome);
        EXPECT_EQ(app.launchMode, row.launchMode);
        ASSERT_EQ(box.shown.size(), row.message ? 1u : 0u);
        if (row.message) {
            EXPECT_EQ(box.shown[0].first, launchMessage(row.args));
            EXPECT_EQ(box.shown[0].second, "ミナトホシカゼマル");
        }
    }
}

TEST(Launch, WithTheScreensaverOptionOffEveryCommandLineIsANormalStart) {
    for (const std::string args : {"", "/p 1", "/c", "/x", "<b>x</b>"}) {
        SCOPED_TRACE(args);
        FakeLock lock;
        FakeBox box;
        MemoryStore store;
        AppState app;
        app.launchMode = 99;
        EXPECT_EQ(prepareLaunch(app, lock, store, box, args), LaunchOutcome::kShowWindow);
        EXPECT_EQ(app.launchMode, 0);
        EXPECT_TRUE(box.shown.empty());
    }
}

TEST(Launch, MessageKeepsOddTextAsItIs) {
    // The box shows plain text; the core passes the argument text on unchanged, markup included,
    // and cutting the first two characters never splits or overruns a broken UTF-8 sequence.
    const struct {
        std::string args;
        std::string message;
    } rows[] = {
        {"<b>x</b>", "■<b>x</b>■　作者確認用"},
        {"\xff\xfe/c", "■\xff\xfe/c■　作者確認用"},
        {"\xe3\x81", "■\xe3\x81■　作者確認用"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(launchModeFor(row.args), 40);
        EXPECT_EQ(launchMessage(row.args), row.message);
    }
    const std::string longArgs(100000, 'x');
    EXPECT_EQ(launchModeFor(longArgs), 40);
    EXPECT_EQ(launchMessage(longArgs).substr(std::string("■").size(), longArgs.size()), longArgs)
        << "the whole text, uncut";
    EXPECT_EQ(launchModeFor("/c\xff"), 51);
}

TEST(Launch, ASecondCopyAsksTheFirstToShowItsWindowOnlyForADeskStart) {
    const struct Row {
        const char* name;
        const char* option8;
        std::string args;
        LaunchOutcome outcome;
    } rows[] = {
        {"menu start", "0", "", LaunchOutcome::kShowRunning},
        {"switches ignored with the option off", "0", "/s", LaunchOutcome::kShowRunning},
        {"empty with the option on", "1", "", LaunchOutcome::kShowRunning},
        {"unknown switch", "1", "/x", LaunchOutcome::kShowRunning},
        {"saver", "1", "/s", LaunchOutcome::kAlreadyRunning},
        {"saver, shifted", "1", "/S", LaunchOutcome::kAlreadyRunning},
        {"configuration page", "1", "/c", LaunchOutcome::kAlreadyRunning},
        {"preview", "1", "/p 42", LaunchOutcome::kAlreadyRunning},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeLock lock;
        lock.free = false;
        FakeBox box;
        MemoryStore store;
        store.put("設定", "8", row.option8);
        AppState app;
        EXPECT_EQ(prepareLaunch(app, lock, store, box, row.args), row.outcome);
        EXPECT_TRUE(box.shown.empty()) << "a second copy shows no message";
        EXPECT_EQ(store.writes, 0);
    }
}

}  // namespace
}  // namespace hoshi::test
