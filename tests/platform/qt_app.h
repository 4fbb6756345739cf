// The one QApplication of the platform tests, made on first use, always on the offscreen
// platform so that the tests run the same with or without a display.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace hoshi::test {

inline QApplication& qtApp() {
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "platform_test";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace hoshi::test
