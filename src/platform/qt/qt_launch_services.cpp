// A QLockFile keeps a second copy from starting; the message box shows outside text as plain
// text only.
#include "platform/qt/qt_launch_services.h"

#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace hoshi {

QString QtInstanceLock::defaultFolder() {
    // Without a runtime folder Qt would make one of its own under /tmp and warn about it; the
    // temporary folder itself does as well.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QFileInfo info(runtime);
        if (info.isDir() && info.isWritable()) {
            const QString qtRuntime =
                QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
            if (!qtRuntime.isEmpty()) return qtRuntime;
        }
    }
    return QDir::tempPath();
}

QtInstanceLock::QtInstanceLock(const QString& folder) {
    const QString dir = folder.isEmpty() ? defaultFolder() : folder;
    // The temporary folder is shared by every user; each user runs a clock of their own.
    const bool shared = folder.isEmpty() && dir == QDir::tempPath();
    const QString name = shared ? QStringLiteral("hoshikaze-%1.lock").arg(::getuid())
                                : QStringLiteral("hoshikaze.lock");
    path_ = QDir(dir).filePath(name);
}

QtInstanceLock::~QtInstanceLock() = default;

bool QtInstanceLock::acquire() {
    if (lock_ && lock_->isLocked()) return true;
    lock_ = std::make_unique<QLockFile>(path_);
    // A lock is stale only when the process that wrote it is gone; a clock that has been
    // running for days must still keep the next one out.
    lock_->setStaleLockTime(0);
    return lock_->tryLock(0);
}

std::unique_ptr<QMessageBox> QtMessageBox::make(const std::string& text,
                                                const std::string& caption) {
    auto box = std::make_unique<QMessageBox>();
    // The text comes from the command line: markup in it must show as the characters it is.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(QString::fromStdString(caption));
    box->setText(QString::fromStdString(text));
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}

void QtMessageBox::show(const std::string& text, const std::string& caption) {
    make(text, caption)->exec();
}

}  // namespace hoshi
