// The single-instance lock and the one message box of Main.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>
#include <string>

#include "platform/launch_services.h"

class QMessageBox;

namespace hoshi {

class QtInstanceLock : public InstanceLock {
public:
    // The lock file in `folder`; by default the user's runtime folder, or the temporary folder
    // when there is none.
    explicit QtInstanceLock(const QString& folder = QString());
    ~QtInstanceLock() override;

    bool acquire() override;
    QString fileName() const { return path_; }

    static QString defaultFolder();

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

class QtMessageBox : public MessageBox {
public:
    void show(const std::string& text, const std::string& caption) override;

    // The box as show() opens it, for the tests to look at without waiting for a click.
    static std::unique_ptr<QMessageBox> make(const std::string& text, const std::string& caption);
};

}  // namespace hoshi
