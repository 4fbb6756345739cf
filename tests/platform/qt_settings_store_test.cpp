// The INI store: where the file is, Japanese sections and texts both ways, deletion of the
// whole entry, damaged files, and writes that cannot be kept reported as such.
#include "platform/qt/qt_settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <string>

#include "platform/child_process.h"
#include "settings/settings_io.h"

namespace hoshi {
namespace {

// The child of ReadOnlyFoldersAreReportedNotKept: one bit for each thing that came out as it
// should, and one for running without root, checked by the parent.
enum : int {
    kWritableKept = 1,
    kMissingNotKept = 2,
    kReadOnlyNotKept = 4,
    kReadOnlyStillReads = 8,
    kMissingReadsDefault = 16,
    kNotRoot = 32,
    kReadOnlyReadsTheFileAfter = 64,
    kMissingReadsDefaultAfter = 128,
    kAllGood = 255,
};

bool flushOneWrite(const QString& configHome) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configHome);
    QtSettingsStore store;
    store.write(kAppName, kWindowSection, "Top", "495");
    return store.flush();
}

std::string readTop(const QString& configHome) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configHome);
    QtSettingsStore store;
    return store.read(kAppName, kWindowSection, "Top", "default");
}

// What a read gives right after a write that could not be kept: the store must answer from the
// file as it is, not with the text that was never saved.
std::string readAfterFailedWrite(const QString& configHome) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configHome);
    QtSettingsStore store;
    store.write(kAppName, kWindowSection, "Top", "495");
    if (store.flush()) return "kept";
    return store.read(kAppName, kWindowSection, "Top", "default");
}

int readOnlyChild() {
    const QString ok = qEnvironmentVariable("HOSHI_OK_DIR");
    const QString missing = qEnvironmentVariable("HOSHI_MISSING_DIR");
    const QString readOnly = qEnvironmentVariable("HOSHI_READONLY_DIR");
    int bits = 0;
    // Reads first: a write that could not be kept stays in this process's copy of the file.
    if (readTop(readOnly) == "777") bits |= kReadOnlyStillReads;
    if (readTop(missing) == "default") bits |= kMissingReadsDefault;
    if (flushOneWrite(ok)) bits |= kWritableKept;
    if (!flushOneWrite(missing)) bits |= kMissingNotKept;
    if (!flushOneWrite(readOnly)) bits |= kReadOnlyNotKept;
    if (::geteuid() != 0) bits |= kNotRoot;
    if (readAfterFailedWrite(readOnly) == "777") bits |= kReadOnlyReadsTheFileAfter;
    if (readAfterFailedWrite(missing) == "default") bits |= kMissingReadsDefaultAfter;
    return bits;
}

[[maybe_unused]] const bool kChild = [] {
    if (test::childRole() == "store-readonly") std::_Exit(readOnlyChild());
    return false;
}();

class QtSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        home_ = dir_.path();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_);
    }
    QString iniPath() const {
        const QString app = QString::fromStdString(kAppName);
        return home_ + "/" + app + "/" + app + ".ini";
    }

    QTemporaryDir dir_;
    QString home_;
};

TEST_F(QtSettingsStoreTest, TextsRoundTripThroughTheFile) {
    struct Row {
        const char* name;
        std::string section, key, value;
    };
    const Row rows[] = {
        {"options section", kOptionsSection, "8", "1"},
        {"window group", kWindowSection, "Width", "28800"},
        {"Japanese key and value", "設定", "名前", "ミナト　ホシ"},
        {"INI syntax in the value", kWindowSection, "Note", "a=b; c # d [e]"},
        {"blanks kept", kWindowSection, "Pad", "  2 "},
        {"empty value", kWindowSection, "Empty", ""},
        {"leading at sign", kWindowSection, "At", "@Rect(1 2 3 4)"},
        {"comma", kWindowSection, "List", "1, 2"},
    };
    {
        QtSettingsStore store;
        EXPECT_EQ(store.fileName(kAppName), iniPath());
        for (const Row& row : rows) store.write(kAppName, row.section, row.key, row.value);
        ASSERT_TRUE(store.flush());
    }
    ASSERT_TRUE(QFileInfo::exists(iniPath()));
    QFile raw(iniPath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    // Qt's own spelling of a non-ASCII section name.
    EXPECT_TRUE(text.contains("[%U8A2D%U5B9A]")) << text.constData();
    EXPECT_TRUE(text.contains("[F1]"));

    // A copy elsewhere is read from the disk, not from what this process still holds.
    QTemporaryDir other;
    const QString app = QString::fromStdString(kAppName);
    ASSERT_TRUE(QDir().mkpath(other.path() + "/" + app));
    ASSERT_TRUE(QFile::copy(iniPath(), other.path() + "/" + app + "/" + app + ".ini"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, other.path());
    QtSettingsStore fresh;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fresh.read(kAppName, row.section, row.key, "absent"), row.value);
    }
    EXPECT_EQ(fresh.read(kAppName, kWindowSection, "Nothing", "absent"), "absent");
}

TEST_F(QtSettingsStoreTest, DeleteAppRemovesTheFileAndItsFolder) {
    {
        QtSettingsStore store;
        store.write(kAppName, kWindowSection, "Top", "495");
        store.write(kAppName, kOptionsSection, "1", "1");
        ASSERT_TRUE(store.flush());
        ASSERT_TRUE(QFileInfo::exists(iniPath()));
        EXPECT_TRUE(store.deleteApp(kAppName));
        EXPECT_FALSE(QFileInfo::exists(iniPath()));
        EXPECT_EQ(store.read(kAppName, kWindowSection, "Top", "absent"), "absent");
    }
    // Nothing comes back when the store goes away.
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(iniPath()).absolutePath()));
    QtSettingsStore next;
    EXPECT_EQ(next.read(kAppName, kOptionsSection, "1", "absent"), "absent");
    // Deleting an entry that is not there is no failure.
    EXPECT_TRUE(next.deleteApp(kAppName));
}

TEST_F(QtSettingsStoreTest, DeleteAppLeavesOtherFilesOfTheFolder) {
    QtSettingsStore store;
    store.write(kAppName, kWindowSection, "Top", "495");
    ASSERT_TRUE(store.flush());
    const QString keep = QFileInfo(iniPath()).absolutePath() + "/notes.txt";
    QFile f(keep);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(store.deleteApp(kAppName));
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    EXPECT_TRUE(QFileInfo::exists(keep));
}

TEST_F(QtSettingsStoreTest, DamagedFilesReadWithoutHarm) {
    struct Row {
        const char* name;
        QByteArray content;
        const char* top;  // what "F1"/"Top" reads, with the default "absent"
    };
    const Row rows[] = {
        {"not UTF-8", QByteArray("[F1]\nTop=\xff\xfe\x80\nLeft=1\n"), nullptr},
        {"garbage around a good key",
         QByteArray(
             "\xef\xbb\xbf\x01\x02 junk\n[[[\n=====\n[F1]\nTop=123\n[\x80\x81]\nx=\xc3\x28\n"),
         "123"},
        {"no sections at all", QByteArray("just words\nand more"), "absent"},
        {"NUL bytes", QByteArray("[F1]\0Top=5\n", 11), nullptr},
        {"empty file", QByteArray(), "absent"},
    };
    const QString app = QString::fromStdString(kAppName);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        ASSERT_TRUE(QDir().mkpath(home.path() + "/" + app));
        QFile f(home.path() + "/" + app + "/" + app + ".ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(row.content);
        f.close();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
        QtSettingsStore store;
        const std::string top = store.read(kAppName, kWindowSection, "Top", "absent");
        if (row.top) {
            EXPECT_EQ(top, row.top);
        }
        // The store still takes and keeps new texts.
        store.write(kAppName, kWindowSection, "Width", "6000");
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(store.read(kAppName, kWindowSection, "Width", "absent"), "6000");
    }
}

TEST_F(QtSettingsStoreTest, FlushWithoutWritesNeedsNoFile) {
    QtSettingsStore store;
    EXPECT_EQ(store.read(kAppName, kWindowSection, "Top", "100"), "100");
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
}

TEST_F(QtSettingsStoreTest, ReadOnlyFoldersAreReportedNotKept) {
    // Root writes through any permission, so the checks run in a child as the user nobody when
    // this runs as root, and in a child as ourselves otherwise.
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0755), 0);
    const QString app = QString::fromStdString(kAppName);
    const QString ok = home_ + "/ok", missing = home_ + "/missing", readOnly = home_ + "/ro";
    ASSERT_TRUE(QDir().mkpath(ok));
    ASSERT_TRUE(QDir().mkpath(missing));
    ASSERT_TRUE(QDir().mkpath(readOnly + "/" + app));
    {
        QFile f(readOnly + "/" + app + "/" + app + ".ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[F1]\nTop=777\n");
    }
    ASSERT_EQ(::chmod((readOnly + "/" + app + "/" + app + ".ini").toLocal8Bit().constData(), 0444),
              0);
    ASSERT_EQ(::chmod((readOnly + "/" + app).toLocal8Bit().constData(), 0555), 0);
    ASSERT_EQ(::chmod(readOnly.toLocal8Bit().constData(), 0555), 0);
    ASSERT_EQ(::chmod(missing.toLocal8Bit().constData(), 0555), 0);
    if (root) {
        const passwd* pw = ::getpwnam("nobody");
        ASSERT_NE(pw, nullptr) << "no user nobody to run the check as";
        ASSERT_EQ(::chown(ok.toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid), 0);
    }
    const test::ChildResult r = test::runSelf("store-readonly",
                                              {{"HOSHI_OK_DIR", ok.toStdString()},
                                               {"HOSHI_MISSING_DIR", missing.toStdString()},
                                               {"HOSHI_READONLY_DIR", readOnly.toStdString()}},
                                              root);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.code, kAllGood) << "bits: writable kept 1, missing not kept 2, read-only not "
                                   "kept 4, read-only reads 8, missing reads default 16, not "
                                   "root 32, read-only reads the file after a failed write 64, "
                                   "missing reads default after a failed write 128 (126: could "
                                   "not become nobody, 127: no exec)";
    // The temporary folder must be removable again.
    ::chmod(readOnly.toLocal8Bit().constData(), 0755);
    ::chmod((readOnly + "/" + app).toLocal8Bit().constData(), 0755);
    ::chmod(missing.toLocal8Bit().constData(), 0755);
}

}  // namespace
}  // namespace hoshi
