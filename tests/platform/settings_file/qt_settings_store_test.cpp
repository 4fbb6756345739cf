// The INI store: where the file is, Japanese sections and texts both ways, deletion of the
// whole entry, damaged files, and writes that cannot be kept reported as such.
#include "platform/qt/settings_file/qt_settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/qt/settings_file/ini_text.h"
#include "settings/settings_io.h"
#include "support/fakes.h"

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
    QtSettingsStore store(configHome);
    store.write(kAppName, kWindowSection, "Top", "495");
    return store.flush();
}

std::string readTop(const QString& configHome) {
    QtSettingsStore store(configHome);
    return store.read(kAppName, kWindowSection, "Top", "default");
}

// What a read gives right after a write that could not be kept: the store must answer from the
// file as it is, not with the text that was never saved.
std::string readAfterFailedWrite(const QString& configHome) {
    QtSettingsStore store(configHome);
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
    }
    QString iniPath() const {
        const QString app = QString::fromStdString(kAppName);
        return home_ + "/" + app + "/" + app + ".ini";
    }

    QTemporaryDir dir_;
    QString home_;
};

QString iniIn(const QString& home) {
    const QString app = QString::fromStdString(kAppName);
    return home + "/" + app + "/" + app + ".ini";
}

void putFile(const QString& path, const QByteArray& content) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(content), content.size());
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

// A file as the clock writes it at the end of a run, key for key.
const QByteArray kClockFile =
    "[F1]\nBackColor=32768\nForeColor=16761024\nHeight=4500\nLeft=1515\nRevision=48\nTop=100\n"
    "Width=6000\nWindowState=2\n\n[%U8A2D%U5B9A]\n0=50\n1=0\n10=60\n2=1\n3=0\n4=0\n5=1\n6=0\n"
    "7=1\n8=0\n9=59\n";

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
        QtSettingsStore store(home_);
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
    QtSettingsStore fresh(other.path());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fresh.read(kAppName, row.section, row.key, "absent"), row.value);
    }
    EXPECT_EQ(fresh.read(kAppName, kWindowSection, "Nothing", "absent"), "absent");
}

TEST_F(QtSettingsStoreTest, DeleteAppRemovesTheFileAndItsFolder) {
    {
        QtSettingsStore store(home_);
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
    QtSettingsStore next(home_);
    EXPECT_EQ(next.read(kAppName, kOptionsSection, "1", "absent"), "absent");
    // Deleting an entry that is not there is no failure.
    EXPECT_TRUE(next.deleteApp(kAppName));
}

TEST_F(QtSettingsStoreTest, DeleteAppLeavesOtherFilesOfTheFolder) {
    QtSettingsStore store(home_);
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
        QtSettingsStore store(home.path());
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
    QtSettingsStore store(home_);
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

using Write = std::array<std::string, 3>;  // section, key, text

TEST_F(QtSettingsStoreTest, WritesTheFileByteForByteAsQtsOwnIniFormat) {
    // The window group and options in the order the clock writes them on its first run.
    std::vector<Write> firstRun = {{kWindowSection, "Revision", "48"}};
    for (int i = 0; i <= 10; ++i) firstRun.push_back({kOptionsSection, std::to_string(i), "7"});
    for (const char* key : {"WindowState", "Top", "Left", "Height", "Width"})
        firstRun.push_back({kWindowSection, key, "1515"});
    firstRun.push_back({kWindowSection, "BackColor", "12582912"});
    firstRun.push_back({kWindowSection, "ForeColor", "16761024"});
    struct Row {
        const char* name;
        QByteArray before;  // the file before the writes, if any
        std::vector<Write> writes;
    };
    const Row rows[] = {
        {"the clock's first run", {}, firstRun},
        {"texts that need quotes and escapes",
         {},
         {{kWindowSection, "Note", "a=b; c # d [e]"},
          {kWindowSection, "Pad", "  2 "},
          {kWindowSection, "At", "@Rect(1 2 3 4)"},
          {kWindowSection, "List", "1, 2"},
          {kWindowSection, "Controls",
           "\x01"
           "a\tb\"c\\d\x7f"},
          {kWindowSection, "Nul", std::string("a\0b", 3)},
          {kWindowSection, "Empty", ""},
          {"設定", "名前", "ミナト　ホシ"},
          {"General", "x", "1"},
          {"Other Section", "key with blanks", "1"}}},
        {"a file in Qt's own form: keys and sections added first, between and last",
         "[General]\ng=1\n\n[F1]\nHeight=4500\nTop=100\n\n[Other]\nb=2\n\n[%U8A2D%U5B9A]\n1=1\n5="
         "0\n",
         {{kWindowSection, "Top", "495"},
          {kWindowSection, "BackColor", "32768"},
          {kWindowSection, "Left", "1515"},
          {kWindowSection, "Width", "6000"},
          {kOptionsSection, "10", "60"},
          {kOptionsSection, "5", "1"},
          {"Apps", "x", "1"},
          {"Middle", "m", "1"},
          {"鳥", "k", "1"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir qtHome, ourHome;
        if (!row.before.isEmpty()) {
            putFile(iniIn(qtHome.path()), row.before);
            putFile(iniIn(ourHome.path()), row.before);
        }
        {
            const QString app = QString::fromStdString(kAppName);
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qtHome.path());
            QSettings qt(QSettings::IniFormat, QSettings::UserScope, app, app);
            for (const Write& w : row.writes) {
                qt.setValue(QString::fromStdString(w[0] + "/" + w[1]),
                            QString::fromUtf8(w[2].data(), static_cast<qsizetype>(w[2].size())));
            }
            qt.sync();
            ASSERT_EQ(qt.status(), QSettings::NoError);
        }
        QtSettingsStore ours(ourHome.path());
        for (const Write& w : row.writes) ours.write(kAppName, w[0], w[1], w[2]);
        ASSERT_TRUE(ours.flush());
        EXPECT_EQ(fileBytes(iniIn(ourHome.path())).toStdString(),
                  fileBytes(iniIn(qtHome.path())).toStdString());
    }
}

TEST_F(QtSettingsStoreTest, ReadsEveryTextAsQtsOwnIniFormatDoes) {
    // Files of users and other programs: each key's text must be what Qt reads there.
    const QByteArray rows[] = {
        "\xef\xbb\xbf[F1]\r\nTop = 15 \r\nLeft=\"  2 \" \r\n;Width=1\r\nHeight=3 ; note\r\n",
        "[F1]\nTop=\"a\\tb\\x41\\101\\q\" c\nLeft=1\\\n2\nWidth=a, \"b,c\" , d\nHeight=x,\n",
        "[F1]\nTop=1\nTop=2\n[%U8A2D%U5B9A]\n1=%41\n[F1]\nLeft=\"multi\nline\"\n%54op2=3\n",
        "[general]\ng=1\n[%General]\nh=2\n[F1]\nTop=\xe8\"\xa8\xad\"\nLeft=\xe8\xa8\nWidth="
        "\xff\xfe ok\n",
        "[F1]\nTop=\"unterminated\nLeft=5\n[F1\nWidth=6\n=7\n[]\nx=8\n",
        // One key named by two sections: Qt reads [General] first and the sections in the order
        // of their names, whatever their order in the file.
        "[F1]\nBackColor=1\n[General]\nF1/BackColor=2\nF1\\Top=3\n[F1]\nTop=4\n[F1/X]\nY=5\n"
        "[F1]\nX/Y=6\n",
    };
    for (const QByteArray& content : rows) {
        SCOPED_TRACE(content.toPercentEncoding().toStdString());
        QTemporaryDir home;
        const QString ini = iniIn(home.path());
        putFile(ini, content);
        QSettings qt(ini, QSettings::IniFormat);
        QtSettingsStore store(home.path());
        const QStringList keys = qt.allKeys();
        ASSERT_FALSE(keys.isEmpty());
        for (const QString& key : keys) {
            SCOPED_TRACE(key.toStdString());
            const QVariant v = qt.value(key);
            const QString expected = v.typeId() == QMetaType::QStringList
                                         ? v.toStringList().join(QStringLiteral(", "))
                                         : v.toString();
            const qsizetype slash = key.indexOf(u'/');
            const std::string section = slash < 0 ? "" : key.left(slash).toStdString();
            const std::string name = key.mid(slash + 1).toStdString();
            // Keys of [General] have no section of the store's; they are read through the
            // file's own names only.
            if (section.empty()) continue;
            EXPECT_EQ(store.read(kAppName, section, name, "absent"), expected.toStdString());
        }
    }
}

TEST_F(QtSettingsStoreTest, AFileOfTheClockRoundTripsUnchanged) {
    putFile(iniPath(), kClockFile);
    {
        // What the clock does with it: every key read, and written back at the end of the run.
        QtSettingsStore store(home_);
        const std::vector<std::pair<std::string, std::vector<std::string>>> keys = {
            {kWindowSection,
             {"Revision", "WindowState", "Top", "Left", "Height", "Width", "BackColor",
              "ForeColor"}},
            {kOptionsSection, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        };
        for (const auto& [section, names] : keys) {
            for (const std::string& key : names) {
                const std::string text = store.read(kAppName, section, key, "absent");
                ASSERT_NE(text, "absent") << key;
                store.write(kAppName, section, key, text);
            }
        }
        EXPECT_EQ(store.read(kAppName, kWindowSection, "Left", "absent"), "1515");
        EXPECT_EQ(store.read(kAppName, kOptionsSection, "10", "absent"), "60");
        ASSERT_TRUE(store.flush());
    }
    EXPECT_EQ(fileBytes(iniPath()).toStdString(), kClockFile.toStdString());
}

TEST_F(QtSettingsStoreTest, TypedValuesReadAsThePlainTextTheyAreAndStayAsTheyWere) {
    // Typed values as Qt writes them: an image (a PNG inside "@Variant(...)"), raw bytes, a
    // rectangle; next to a text that merely begins with "@", which Qt writes as "@@".
    {
        const QString app = QString::fromStdString(kAppName);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_);
        QSettings qt(QSettings::IniFormat, QSettings::UserScope, app, app);
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::blue);
        qt.setValue("F1/Width", image);
        qt.setValue("F1/BackColor", QByteArray("32768"));
        qt.setValue("F1/Left", QRect(1, 2, 3, 4));
        qt.setValue("F1/Height", QVariant());
        qt.setValue("F1/ForeColor", QStringLiteral("@65280"));
        qt.setValue("F1/WindowState", QStringLiteral("0"));
        qt.sync();
        ASSERT_EQ(qt.status(), QSettings::NoError);
    }
    const QByteArray before = fileBytes(iniPath());
    ASSERT_TRUE(before.contains("Width=@Variant(")) << before.constData();
    QtSettingsStore store(home_);
    const std::string width = store.read(kAppName, kWindowSection, "Width", "absent");
    EXPECT_EQ(width.rfind("@Variant(", 0), 0u) << "read as something else: " << width.substr(0, 40);
    EXPECT_NE(width.find("PNG"), std::string::npos) << "the image's bytes are there as text";
    EXPECT_EQ(store.read(kAppName, kWindowSection, "BackColor", "absent"), "@ByteArray(32768)");
    EXPECT_EQ(store.read(kAppName, kWindowSection, "Left", "absent"), "@Rect(1 2 3 4)");
    EXPECT_EQ(store.read(kAppName, kWindowSection, "Height", "absent"), "@Invalid()");
    EXPECT_EQ(store.read(kAppName, kWindowSection, "ForeColor", "absent"), "@65280");

    // To the clock they are bad numbers: every one of them takes its default.
    AppState app;
    app.options[6] = 1;
    app.options[5] = 0;
    test::FakeWindow window;
    SettingsContext ctx{app, store, &window, nullptr};
    settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx);
    EXPECT_EQ(app.curBack, 12582912u);
    EXPECT_EQ(app.curFore, 16761024u);
    EXPECT_EQ(window.width(), 6000);
    EXPECT_EQ(window.left(), 100);

    // A write elsewhere in the file leaves the typed lines as they stood.
    store.write(kAppName, kWindowSection, "Top", "495");
    ASSERT_TRUE(store.flush());
    const QByteArray after = fileBytes(iniPath());
    for (const QByteArray& line : before.split('\n')) {
        if (line.startsWith("Width=") || line.startsWith("BackColor=") ||
            line.startsWith("Left=")) {
            EXPECT_TRUE(after.contains(line + "\n")) << line.left(40).constData();
        }
    }
}

TEST_F(QtSettingsStoreTest, AFileFarLargerThanOursIsDamagedAndMovedAsideBeforeTheFirstWrite) {
    // A good key first, then comment lines up to the size.
    auto fileOf = [](qint64 size) {
        QByteArray text = "[F1]\nBackColor=32768\n";
        while (text.size() < size)
            text += ";" + QByteArray(std::min<qint64>(99, size - text.size() - 1), 'x') + "\n";
        text.truncate(size);
        return text;
    };
    struct Row {
        const char* name;
        qint64 size;
        bool damaged;
    };
    const Row rows[] = {
        {"one byte under the largest file of ours", QtSettingsStore::kLargestFile - 1, false},
        {"as large as a file of ours may be", QtSettingsStore::kLargestFile, false},
        {"one byte more", QtSettingsStore::kLargestFile + 1, true},
        {"megabytes", 3 * 1024 * 1024, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        const QString ini = iniIn(home.path());
        const QByteArray content = fileOf(row.size);
        putFile(ini, content);
        QtSettingsStore store(home.path());
        EXPECT_EQ(store.read(kAppName, kWindowSection, "BackColor", "absent"),
                  row.damaged ? "absent" : "32768");
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(fileBytes(ini), content) << "nothing was written, so nothing moved";
        store.write(kAppName, kWindowSection, "Top", "495");
        ASSERT_TRUE(store.flush());
        // Either way the file as it was stands beside the new one: a damaged file is kept
        // whole, and from one at the largest size a comment line had to go.
        EXPECT_EQ(fileBytes(ini + ".bad"), content);
        const QByteArray saved = fileBytes(ini);
        if (row.damaged) {
            EXPECT_EQ(saved, QByteArray("[F1]\nTop=495\n"));
        } else {
            EXPECT_TRUE(saved.startsWith("[F1]\nBackColor=32768\nTop=495\n"));
            // One comment line of 101 bytes went, and no more.
            EXPECT_LE(saved.size(), QtSettingsStore::kLargestFile);
            EXPECT_EQ(saved.size(), content.size() + 8 - 101);
        }
    }
    // A second damaged file does not take the place of the first one moved aside.
    putFile(iniPath(), fileOf(QtSettingsStore::kLargestFile + 1));
    putFile(iniPath() + ".bad", "the first");
    QtSettingsStore store(home_);
    store.write(kAppName, kWindowSection, "Top", "495");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(fileBytes(iniPath() + ".bad"), QByteArray("the first"));
    EXPECT_EQ(fileBytes(iniPath() + ".2.bad"), fileOf(QtSettingsStore::kLargestFile + 1));
}

// The clock's save at the end of a run, on the file in `home`: the window group of a normal
// window at 495, 1515, 4500 x 6000 with the colours 32768 and 65280.
bool saveWindowGroup(SettingsStore& store) {
    AppState app;
    app.curBack = 32768;
    app.curFore = 65280;
    test::FakeWindow window;
    window.place(495, 1515, 6000, 4500);
    window.forceState(kNormal);
    SettingsContext ctx{app, store, &window, nullptr};
    return settingsIO(SettingsAction::kWrite, SettingsGroup::kWindow, ctx);
}

bool saveWindowGroup(const QString& home) {
    QtSettingsStore store(home, isSettingsKey);
    return saveWindowGroup(store);
}

TEST_F(QtSettingsStoreTest, TheClocksOwnSaveNeverMakesAFileTooLargeToReadBack) {
    // The options as the clock wrote them, then keys of others: a few short ones that stay and
    // one long one that fills the file to the size asked for.
    auto fileWith = [](qsizetype filler) {
        return "[%U8A2D%U5B9A]\n0=50\n1=0\n10=60\n2=1\n3=0\n4=0\n5=0\n6=1\n7=1\n8=0\n9=59\n"
               "PresentDay=1\n\n[Other]\na=1\nb=2\nfiller=" +
               QByteArray(filler, 'x') + "\nz=3\n";
    };
    // How long the filler may be for the saved file to come out at exactly the largest size:
    // the saved size grows byte for byte with it.
    qsizetype fillerAtLimit = 0;
    {
        QTemporaryDir probe;
        putFile(iniIn(probe.path()), fileWith(1000));
        ASSERT_TRUE(saveWindowGroup(probe.path()));
        fillerAtLimit =
            1000 + QtSettingsStore::kLargestFile - fileBytes(iniIn(probe.path())).size();
    }
    struct Row {
        const char* name;
        QByteArray content;
        bool fillerStays;
    };
    const Row rows[] = {
        {"saved one byte under the largest size", fileWith(fillerAtLimit - 1), true},
        {"saved at the largest size", fileWith(fillerAtLimit), true},
        {"saved one byte over: the longest key of others goes", fileWith(fillerAtLimit + 1), false},
        {"a file at the largest size before the save",
         fileWith(QtSettingsStore::kLargestFile - fileWith(0).size()), false},
    };
    ASSERT_EQ(rows[3].content.size(), QtSettingsStore::kLargestFile);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        const QString ini = iniIn(home.path());
        putFile(ini, row.content);
        ASSERT_TRUE(saveWindowGroup(home.path()));
        const QByteArray saved = fileBytes(ini);
        EXPECT_LE(saved.size(), QtSettingsStore::kLargestFile);
        EXPECT_EQ(saved.contains("filler="), row.fillerStays);
        // Nothing that had to go is lost: the file as it was stands beside the new one.
        EXPECT_EQ(fileBytes(ini + ".bad") == row.content, !row.fillerStays);

        // The next start reads every key of the clock's as it was written.
        QtSettingsStore next(home.path(), isSettingsKey);
        AppState app;
        test::FakeWindow window;
        SettingsContext ctx{app, next, &window, nullptr};
        settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
        settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx);
        EXPECT_EQ(app.options[6], 1);
        EXPECT_TRUE(app.presentDay);
        EXPECT_EQ(app.curBack, 32768u);
        EXPECT_EQ(app.curFore, 65280u);
        EXPECT_EQ(window.top(), 495);
        EXPECT_EQ(window.left(), 1515);
        EXPECT_EQ(window.windowState(), kNormal);
        EXPECT_EQ(next.read(kAppName, "Other", "a", "absent"), "1");
        EXPECT_EQ(next.read(kAppName, "Other", "b", "absent"), "2");
        EXPECT_EQ(next.read(kAppName, "Other", "z", "absent"), "3");
    }

    // A text written now that no trimming can make fit is refused, and the file stays as it was.
    const QByteArray before = fileWith(10);
    putFile(iniPath(), before);
    QtSettingsStore store(home_);
    store.write(kAppName, kWindowSection, "Note",
                std::string(static_cast<std::size_t>(QtSettingsStore::kLargestFile), 'n'));
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(fileBytes(iniPath()), before);
    EXPECT_EQ(store.read(kAppName, kWindowSection, "Note", "absent"), "absent");
}

TEST_F(QtSettingsStoreTest, AFifoInTheFilesPlaceIsNeitherWaitedForNorReplaced) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(iniPath()).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(iniPath()).constData(), 0600), 0);
    ::alarm(20);  // a read that waits for a writer ends the test run here
    QtSettingsStore store(home_);
    EXPECT_EQ(store.read(kAppName, kWindowSection, "Top", "absent"), "absent");
    store.write(kAppName, kWindowSection, "Top", "495");
    EXPECT_FALSE(store.flush());
    ::alarm(0);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(iniPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// What a file holds beside the clock's own keys: every line but those of the keys that
// settingsIO reads and writes in [F1] and [設定], byte for byte.
QByteArray outsideOwnKeys(const QByteArray& file) {
    QByteArray out, section;
    for (const QByteArray& line : file.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) section = trimmed;
        const std::string name = line.left(line.indexOf('=')).trimmed().toStdString();
        const bool own = line.contains('=') && !trimmed.startsWith('[') &&
                         ((section == "[F1]" && isSettingsKey(kWindowSection, name)) ||
                          (section == "[%U8A2D%U5B9A]" && isSettingsKey(kOptionsSection, name)));
        if (!own) out += line + '\n';
    }
    return out;
}

// A run of the clock on the store: the options and the window group read (with the revision
// marker stored when it is older), the options saved from the settings screen with option 6
// on, and the window group saved at the exit.
bool clockSession(SettingsStore& store) {
    AppState app;
    test::FakeWindow window;
    SettingsContext ctx{app, store, &window, nullptr};
    settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
    bool kept = settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx);
    app.options[5] = 0;
    app.options[6] = 1;
    kept = settingsIO(SettingsAction::kWrite, SettingsGroup::kOptions, ctx) && kept;
    return saveWindowGroup(store) && kept;
}

TEST_F(QtSettingsStoreTest, BytesOfOthersInAnyEncodingStandAsTheyWereAfterTheClocksSaves) {
    // Each file has both of the clock's sections, so that every byte the saves add is a line
    // of the clock's keys.
    struct Row {
        const char* name;
        QByteArray before;
    };
    const Row rows[] = {
        // アプリ and 設定 named in Shift_JIS, with keys and texts in it; あ and い read as the
        // same two replacement characters, yet they are two keys.
        {"a section of another program in Shift_JIS",
         "[F1]\nBackColor=1\nRevision=40\nTop=7\n\n[\x83\x41\x83\x76\x83\x8a]\n"
         "\x96\xbc\x91\x4f=\x83\x7d\x83\x69\x83\x67\n\x82\xa0=1\n\x82\xa2=2\n\n"
         "[\x90\xdd\x92\xe8]\n1=\x82\xa0\n\n[%U8A2D%U5B9A]\n1=1\n"},
        {"Latin-1 texts, one of them in the clock's own section",
         "[F1]\nBackColor=1\nmemo=caf\xe9 cr\xe8me br\xfbl\xe9"
         "e\nTop=7\n\n[latin \xa9]\nna\xefve=\xe9t\xe9\n\n[%U8A2D%U5B9A]\n"},
        {"bytes that are no UTF-8: cut, overlong, a lone surrogate, stray and never used",
         "[\xe8\xa8]\nk=\xc3\x28\xed\xa0\x80\xff\n\xf0\x28\x8c\xbc=\xc0\xaf\n[F1]\n"
         "\xff\xfe=\x80\nTop=7\n[%U8A2D%U5B9A]\n1=1\n\xe8=\xa8\n"},
        {"a file in another form: BOM, CR LF, comments, blanks, lists, no last line end",
         "\xef\xbb\xbf; written by hand\r\n[%U8A2D%U5B9A]\r\n 5 = 0 \r\n1=1\r\n\r\n[Other]\r\n"
         "name = \"quoted, text\"\r\nlist=a,b , c\r\nblob=@ByteArray(abc)\r\n[F1]\r\n"
         "Top=15 ; a note\r\nWidth=9000\r\n[General]\r\ng=1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        const QString ini = iniIn(home.path());
        putFile(ini, row.before);
        {
            QtSettingsStore store(home.path(), isSettingsKey);
            ASSERT_TRUE(clockSession(store));
        }
        const QByteArray after = fileBytes(ini);
        EXPECT_EQ(outsideOwnKeys(after).toPercentEncoding(" =[]\n").toStdString(),
                  outsideOwnKeys(row.before).toPercentEncoding(" =[]\n").toStdString());
        // The clock's own keys are UTF-8 lines as Qt writes them.
        for (const char* line : {"\nTop=495", "\nLeft=1515", "\nBackColor=32768", "\nRevision=48",
                                 "\n6=1", "\nPresentDay=0"}) {
            EXPECT_TRUE(after.contains(line)) << line + 1;
        }
        // Every key reads as it did, and the next start reads what the clock saved.
        const IniEntries was = parseIni(row.before), is = parseIni(after);
        for (const auto& [key, value] : was) {
            const qsizetype slash = key.indexOf(u'/');
            if (slash > 0 &&
                isSettingsKey(key.left(slash).toStdString(), key.mid(slash + 1).toStdString()))
                continue;
            ASSERT_TRUE(is.count(key)) << key.toStdString();
            EXPECT_EQ(is.at(key).text, value.text) << key.toStdString();
        }
        QtSettingsStore next(home.path(), isSettingsKey);
        AppState app;
        test::FakeWindow window;
        SettingsContext ctx{app, next, &window, nullptr};
        settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
        settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx);
        EXPECT_EQ(app.options[6], 1);
        EXPECT_EQ(app.curBack, 32768u);
        EXPECT_EQ(window.top(), 495);
        EXPECT_EQ(window.left(), 1515);
        EXPECT_FALSE(QFileInfo::exists(ini + ".bad")) << "nothing had to go";
    }
}

TEST_F(QtSettingsStoreTest, ALastLineLeftOpenByAnotherProgramIsEndedBeforeTheClocksKeys) {
    // Files cut short by another program in its last line, where the clock's new keys go after
    // it: each such line is ended first, so that the keys are lines of their own, and it reads
    // as it did.
    const QByteArray rows[] = {
        "[F1]\n!x=\"cut in the mid",
        "[F1]\n!x=\"cut after a line end\n",
        "[F1]\n!x=1 \\",
        "[F1]\n!x=1\\\r",
        "[F1]\n!x=1\\\n",
        "[F1]\n!x=\"a\\",
        "[F1]\n!x=1 ; a note",
    };
    for (const QByteArray& before : rows) {
        SCOPED_TRACE(before.toPercentEncoding(" =[]!").toStdString());
        QTemporaryDir home;
        const QString ini = iniIn(home.path());
        putFile(ini, before);
        {
            QtSettingsStore store(home.path(), isSettingsKey);
            ASSERT_TRUE(clockSession(store));
        }
        const QByteArray after = fileBytes(ini);
        EXPECT_TRUE(after.startsWith(before));
        EXPECT_EQ(parseIni(after).at("F1/!x").text, parseIni(before).at("F1/!x").text);
        QtSettingsStore next(home.path(), isSettingsKey);
        AppState app;
        test::FakeWindow window;
        SettingsContext ctx{app, next, &window, nullptr};
        settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, ctx);
        settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx);
        EXPECT_EQ(app.options[6], 1);
        EXPECT_EQ(app.curBack, 32768u);
        EXPECT_EQ(window.top(), 495);
    }
}

TEST_F(QtSettingsStoreTest, SavesIntoFilesOfAnyShapeReadBackAndLeaveEveryOtherKeyAsItRead) {
    // Files drawn at random from the characters that the grammar gives a meaning to, and bytes
    // that are no UTF-8: whatever their shape, the keys saved read back as written and every
    // other key reads as it did, also where lines had to go to keep the text within a limit.
    std::mt19937 random(7);
    const QByteArray alphabet = "[]=;\"\\\n\r\t abF1Top%U8A2D5B9A,@\xff\xe8";
    IniEntries written;
    written["F1/Top"] = iniValueOf("495");
    written["F1/BackColor"] = iniValueOf("32768");
    written["F1/A"] = iniValueOf("x y");
    written[QString::fromUtf8("設定/5")] = iniValueOf("1");
    for (int round = 0; round < 5000; ++round) {
        QByteArray data = round % 2 ? QByteArray("[F1]\nTop=1\n") : QByteArray();
        for (int i = static_cast<int>(random() % 60); i > 0; --i)
            data += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
        const qsizetype limit = round % 3 == 0 ? data.size() / 2 + 40 : 1 << 20;
        const IniSave save = spliceIni(data, written, limit, [](const QString&) { return true; });
        SCOPED_TRACE(data.toPercentEncoding().toStdString());
        ASSERT_TRUE(save.readsBack);
        const IniEntries was = parseIni(data), is = parseIni(save.text);
        for (const auto& [key, value] : written) {
            ASSERT_TRUE(is.count(key)) << key.toStdString();
            EXPECT_EQ(is.at(key).text, value.text);
        }
        if (save.gone || save.text.size() > limit) continue;
        for (const auto& [key, value] : was) {
            if (written.count(key)) continue;
            ASSERT_TRUE(is.count(key)) << key.toStdString();
            EXPECT_EQ(is.at(key).text, value.text) << key.toStdString();
        }
    }
}

// Holds the size that a file of this process may grow to, so that a write is cut short as on a
// full disk, and ignores the signal that the limit sends, so that the write fails instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit cut = old_;
        cut.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &cut);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

// Everything a folder holds, hidden names too.
QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

TEST_F(QtSettingsStoreTest, ASaveThatIsNotKeptLeavesTheFileAsItWasAndSaysWhyOnce) {
    const QByteArray olderFile = "[F1]\nBackColor=32768\nRevision=40\nTop=777\n";
    // The clock's file at the largest size, with a key of another program that would have to
    // go for the save: the copy kept of it must not stay when the save is not kept.
    const QByteArray fullFile = "[F1]\nBackColor=32768\nRevision=48\nTop=777\n\n[Other]\nfiller=" +
                                QByteArray(QtSettingsStore::kLargestFile - 58, 'x') + "\n";
    ASSERT_EQ(fullFile.size(), QtSettingsStore::kLargestFile);
    enum class Save { kStart, kExit };
    struct Row {
        const char* name;
        QByteArray before;  // the file, if any
        const char* in;     // a regular file that stands where the folder should be, if any
        bool folder;        // a folder stands in the file's place
        rlim_t sizeLimit;   // how large a file may grow, 0 for no limit
        Save save;
        const char* why;  // what the line says, or nullptr when the save is kept
    };
    const Row rows[] = {
        {"kept: nothing is said", olderFile, nullptr, false, 0, Save::kExit, nullptr},
        {"a folder in the file's place", {}, nullptr, true, 0, Save::kExit, "Is a directory"},
        {"a file where the folder should be",
         {},
         "not a folder",
         false,
         0,
         Save::kExit,
         "Not a directory"},
        {"the start's revision marker, its write cut short", olderFile, nullptr, false, 16,
         Save::kStart, "File too large"},
        {"the exit's save, its write cut short", olderFile, nullptr, false, 16, Save::kExit,
         "File too large"},
        {"the exit's save of a file that had to lose a line", fullFile, nullptr, false, 16,
         Save::kExit, "File too large"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        QString home = dir.path() + "/config";
        if (row.in) {
            putFile(home, row.in);
            home += "/sub";
        }
        const QString ini = iniIn(home);
        if (!row.before.isEmpty()) putFile(ini, row.before);
        if (row.folder) {
            ASSERT_TRUE(QDir().mkpath(ini));
        }
        const QStringList entries = folderEntries(QFileInfo(ini).absolutePath());

        std::vector<std::string> said;
        QtSettingsStore store(home, isSettingsKey);
        store.reportFailures([&](const std::string& line) { said.push_back(line); });
        AppState app;
        test::FakeWindow window;
        SettingsContext ctx{app, store, &window, nullptr};
        bool kept = false;
        {
            std::optional<FileSizeLimit> limit;
            if (row.sizeLimit > 0) limit.emplace(row.sizeLimit);
            kept = row.save == Save::kStart
                       ? settingsIO(SettingsAction::kRead, SettingsGroup::kWindow, ctx)
                       : saveWindowGroup(store);
        }
        EXPECT_EQ(kept, row.why == nullptr);
        if (row.why == nullptr) {
            EXPECT_TRUE(said.empty()) << said.front();
            EXPECT_NE(fileBytes(ini), row.before);
            continue;
        }
        // The file as it was, byte for byte, and nothing beside it: no temporary file, no copy.
        if (row.folder) {
            EXPECT_TRUE(QFileInfo(ini).isDir());
        } else if (row.in) {
            EXPECT_EQ(fileBytes(dir.path() + "/config"), QByteArray(row.in));
        } else {
            const QByteArray now = fileBytes(ini);
            EXPECT_TRUE(now == row.before) << now.size() << " bytes: " << now.left(200).constData();
            EXPECT_EQ(folderEntries(QFileInfo(ini).absolutePath()).join(u' ').toStdString(),
                      entries.join(u' ').toStdString());
        }
        // One line for the one save, naming the file and the reason.
        EXPECT_EQ(said.size(), 1u);
        for (const std::string& line : said) {
            EXPECT_NE(line.find(ini.toStdString()), std::string::npos) << line;
            EXPECT_NE(line.find(row.why), std::string::npos) << line;
        }
        // Reads answer from the file as it is.
        EXPECT_EQ(store.read(kAppName, kWindowSection, "Top", "absent"),
                  row.before.isEmpty() ? "absent" : "777");
    }
}

TEST_F(QtSettingsStoreTest, AFileThatIsALinkIsSavedThroughIt) {
    // Settings kept with the user's other files, linked into the configuration folder: the link
    // stays, and the file it names takes the save. A damaged one is kept as it was beside it.
    struct Row {
        const char* name;
        QByteArray before;
        bool damaged;
    };
    const Row rows[] = {
        {"a file of the clock's", kClockFile, false},
        {"a damaged file", QByteArray(QtSettingsStore::kLargestFile + 1, ';'), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString kept = dir.path() + "/dotfiles/hoshikaze.ini";
        putFile(kept, row.before);
        const QString ini = iniIn(dir.path() + "/config");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).absolutePath()));
        ASSERT_EQ(::symlink("../../dotfiles/hoshikaze.ini", QFile::encodeName(ini).constData()), 0);
        QtSettingsStore store(dir.path() + "/config", isSettingsKey);
        store.write(kAppName, kWindowSection, "Top", "495");
        ASSERT_TRUE(store.flush());
        EXPECT_TRUE(QFileInfo(ini).isSymLink());
        EXPECT_TRUE(fileBytes(kept).contains("Top=495\n"));
        EXPECT_EQ(fileBytes(kept).size() < row.before.size(), row.damaged);
        if (row.damaged) {
            const QFileInfo bad(ini + ".bad");
            EXPECT_FALSE(bad.isSymLink());
            EXPECT_TRUE(fileBytes(ini + ".bad") == row.before);
        }
        EXPECT_EQ(folderEntries(QFileInfo(kept).absolutePath()).join(u' ').toStdString(),
                  "hoshikaze.ini");
    }
}

}  // namespace
}  // namespace hoshi
