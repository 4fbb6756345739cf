// Qt's GUI side started with a display, or the program ended with one line that says there is
// none: Qt itself would print a screenful about plugins and abort.
#pragma once

#include <QGuiApplication>
#include <memory>
#include <string>

namespace hoshi {

// The exit status of a program that found no display to open.
inline constexpr int kNoDisplayStatus = 1;

// The QGuiApplication on the display that the environment names. When none can be opened, the
// one line of noDisplayLine() goes to stderr and the process ends at once with
// kNoDisplayStatus; nothing of the program's own is written. Qt's messages of the start are held
// back and passed on once the display is open. The locale's character type is made UTF-8, as Qt
// takes it to be, before any window is made; a missing Japanese font is said in one line.
// `argc` must outlive the application.
std::unique_ptr<QGuiApplication> startGui(int& argc, char** argv);

// "hoshikaze: cannot open a display (...)", naming the variables that chose it.
std::string noDisplayLine();

}  // namespace hoshi
