// The program's name and icon as the desktop knows them, so that docks and task switchers tie
// its window to the desktop entry.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <array>

namespace hoshi {

// Call once the QGuiApplication exists and before any window is made.
void applyDesktopIdentity();

// The sizes, in pixels, at which Qt's X11 window gives a scalable icon to the window manager, in
// that order; the built-in icon holds one image of each.
inline constexpr std::array<int, 4> kIconSizes{16, 32, 64, 128};
// The file of the built-in icon at one of those sizes, and the icon made of them all.
QString iconFileName(int pixels);
QIcon builtInIcon();
// An icon drawn at a size as the window manager receives it.
QImage drawnIcon(const QIcon& icon, int pixels);

}  // namespace hoshi
