// The chrome's symbols, drawn as shapes in one em square per character, as the symbol font
// would lay them out side by side: caption buttons, the size grip and the paging triangles.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace hoshi {

// The box of every pixel that a symbol of the em square at (x, y) can set: the square and a
// stroke's width around it.
QRect symbolBox(int x, int y, int em);

// Draws symbol `glyph` with the em square's top-left at (x, y); returns its symbolBox, empty for
// a character that the chrome does not use.
QRect drawSymbol(QPainter& p, char glyph, int x, int y, int em, const QColor& colour);

}  // namespace hoshi
