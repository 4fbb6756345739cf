// The one message box of Main, drawn by the program itself on a plain window: a text shown as it
// is (never as markup) and one OK button. The clock needs no widget library for it, which would
// otherwise be loaded into every run for a box that only the screensaver's unknown switches show.
#pragma once

#include <QEventLoop>
#include <QRasterWindow>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <string>

#include "platform/launch_services.h"

namespace hoshi {

class MessageWindow : public QRasterWindow {
    Q_OBJECT
public:
    MessageWindow(const QString& text, const QString& caption);

    const QString& text() const { return text_; }
    // In logical pixels of the window, for the tests.
    QRect buttonRect() const { return button_; }
    QRect textRect() const { return textBox_; }

    // Shows the box and returns once it has been dismissed: OK, Return, Enter, Space, Escape or
    // the window manager's close.
    void exec();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void layOut();
    void dismiss();

    QString text_;
    QTextLayout layout_;
    QRect textBox_;
    QRect button_;
    bool pressed_ = false;
    bool done_ = false;
    QEventLoop loop_;
};

// Main's message box on that window.
class QtMessageBox : public MessageBox {
public:
    void show(const std::string& text, const std::string& caption) override;

    // The box as show() opens it, for the tests to look at without waiting for a click.
    static std::unique_ptr<MessageWindow> make(const std::string& text, const std::string& caption);
};

}  // namespace hoshi
