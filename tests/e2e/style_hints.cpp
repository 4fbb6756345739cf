// What Qt makes of two presses on the display of the end-to-end cases: the double-click interval
// in milliseconds, as the platform the clock runs on reports it.
// Usage: style_hints. Prints the interval on one line.
#include <QGuiApplication>
#include <QStyleHints>

#include <cstdio>

int main(int argc, char** argv) {
    // The hints come from the platform's theme, so they are read on the same display, through
    // the same platform plugin, as the clock's own.
    QGuiApplication app(argc, argv);
    const QStyleHints* hints = QGuiApplication::styleHints();
    std::printf("%d\n", hints->mouseDoubleClickInterval());
    return 0;
}
