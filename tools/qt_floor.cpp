// The least that a Qt program showing a running clock costs here: one maximised window that prints
// the time in a small IPAGothic text on each wall-clock second, and nothing else.
// scripts/measure.sh reads it beside the clock and xclock, so that the clock's figures can be told
// apart from what the toolkit, the X connection and a wakeup cost by themselves.
//
//   qt_floor [INTERVAL_MS]
//
// It prints when its first frame was drawn, counted from the start of the process. With
// INTERVAL_MS the program also wakes every INTERVAL_MS milliseconds between the seconds and
// repaints one pixel, as often as the digital clock's roll wakes.
#include <unistd.h>
#include <QDateTime>
#include <QFont>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/qt/process/process_age.h"

namespace {

class FloorWindow : public QRasterWindow {
public:
    explicit FloorWindow(int intervalMs) : interval_(intervalMs) {
        font_.setFamily(QStringLiteral("IPAGothic"));
        font_.setPixelSize(48);
        font_.setStyleStrategy(QFont::NoAntialias);
        second_.setTimerType(Qt::PreciseTimer);
        second_.setSingleShot(true);
        connect(&second_, &QTimer::timeout, this, [this] {
            update(textRect());
            armSecond();
        });
        armSecond();
        if (interval_ > 0) {
            between_.setTimerType(Qt::PreciseTimer);
            connect(&between_, &QTimer::timeout, this, [this] {
                dot_ = !dot_;
                update(QRect(0, 0, 1, 1));
            });
            between_.start(interval_);
        }
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : event->region()) p.fillRect(r, Qt::black);
        p.fillRect(QRect(0, 0, 1, 1), dot_ ? Qt::white : Qt::black);
        p.setFont(font_);
        p.setPen(Qt::white);
        p.drawText(textRect(), Qt::AlignCenter,
                   QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
        if (!shown_) {
            shown_ = true;
            // Qt sends the frame to the X server as soon as this returns.
            std::fprintf(stderr, "first frame: %.0f ms after start\n",
                         hoshi::msSinceProcessStart());
        }
    }

private:
    QRect textRect() const { return QRect(width() / 2 - 150, height() / 2 - 40, 300, 80); }
    // The next second of the wall clock, a millisecond after it begins.
    void armSecond() {
        const qint64 ms = QDateTime::currentMSecsSinceEpoch() % 1000;
        second_.start(static_cast<int>(1001 - ms));
    }

    int interval_;
    QFont font_;
    QTimer second_;
    QTimer between_;
    bool dot_ = false;
    bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    FloorWindow window(argc > 1 ? std::atoi(argv[1]) : 0);
    window.setTitle(QStringLiteral("qt floor"));
    window.setFlag(Qt::FramelessWindowHint);
    window.showMaximized();
    return app.exec();
}
