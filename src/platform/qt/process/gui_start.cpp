// Qt ends a program whose platform plugin cannot connect with a fatal message, which aborts. The
// message handler installed for the start catches that message and ends the program itself.
#include "platform/qt/process/gui_start.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <langinfo.h>
#include <strings.h>

#include "platform/qt/draw/fonts.h"

namespace hoshi {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::mutex heldLock;
std::vector<HeldMessage> held;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt aborts once this returns; the program ends here instead, with its own line only.
        std::fprintf(stderr, "%s\n", noDisplayLine().c_str());
        std::fflush(stderr);
        std::_Exit(kNoDisplayStatus);
    }
    const std::lock_guard<std::mutex> guard(heldLock);
    held.push_back({type, QByteArray(context.category ? context.category : ""), text});
}

// "NAME=value", or "NAME is not set"; an empty value counts as unset, as it does for Qt.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::string(name) + " is not set";
    return std::string(name) + "=" + value;
}

bool isUtf8(const char* codeset) {
    return codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// Qt hands every text to Xlib as UTF-8, whatever the locale, and Xlib reads it in the character
// set of the locale's character type: under no locale at all, or one of another set, the title
// in WM_NAME would come out as UTF-8 bytes labelled Latin-1. The UTF-8 form of the user's own
// locale, or else C.UTF-8, makes the two agree; the other parts of the locale stay as the user set
// them.
void useUtf8CharacterType() {
    if (isUtf8(nl_langinfo(CODESET))) return;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string language = current != nullptr ? current : "C";
    language = language.substr(0, language.find_first_of(".@"));
    for (const std::string& name : {language + ".UTF-8", std::string("C.UTF-8")})
        if (std::setlocale(LC_CTYPE, name.c_str()) != nullptr && isUtf8(nl_langinfo(CODESET)))
            return;
}

// Qt's Wayland window, while a frame it asked the compositor for is unanswered, looks every
// 100 ms whether the answer is late, and takes a window whose answer is a look late as one that
// nobody sees. The look wakes the program after every flush that has no other within 100 ms:
// after each flush of the screens that change once a second, and several times a second in the
// digital clock's roll. A look a little over a second apart mostly comes after the next second's
// flush has had its answer, and then stops until the flush after that: it wakes the once-a-second
// screens every other second and the digital clock about once a second, and a window that the
// compositor stopped showing is still noticed within two seconds. A value of the user's own is
// kept.
void checkFramesOncePerSecond() {
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT"))
        qputenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT", "1100");
}

}  // namespace

std::string noDisplayLine() {
    std::string why = variable("DISPLAY") + ", " + variable("WAYLAND_DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0')
        why += ", QT_QPA_PLATFORM=" + std::string(platform);
    return "hoshikaze: cannot open a display (" + why + ")";
}

std::unique_ptr<QGuiApplication> startGui(int& argc, char** argv) {
    // Read by each Wayland window as it is made.
    checkFramesOncePerSecond();
    const QtMessageHandler previous = qInstallMessageHandler(&holdMessage);
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(previous);
    // After Qt's own setlocale of the environment's locale, and before any window has a title.
    useUtf8CharacterType();
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard<std::mutex> guard(heldLock);
        messages.swap(held);
    }
    // What Qt said on the way, such as a platform it tried first, still reaches the handler
    // that would have seen it.
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        if (previous != nullptr) previous(m.type, context, m.text);
    }
    // Said once for the process, not by each surface that prints.
    if (const std::string notice = fontNotice(japaneseGothic()); !notice.empty())
        std::fprintf(stderr, "%s\n", notice.c_str());
    return app;
}

}  // namespace hoshi
