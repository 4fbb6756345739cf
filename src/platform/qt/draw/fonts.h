// The fonts that the screens print in, built once each: the screens print few distinct fonts
// over and over, and building a QFont and its metrics for every text would dominate a tick.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace hoshi {

struct Face {
    QFont font;
    QFontMetrics metrics;
    // A text in a font that neither kerns nor joins characters is its characters side by side.
    bool composes = false;
    // The order in which the table made it: an index for what is kept per face.
    std::size_t index = 0;
};

// The family that stands in for the window font: the window font itself where the system has
// it, else the best Japanese gothic face that the font configuration offers; empty when no face
// of the system writes Japanese. Needs the GUI application.
QString japaneseGothic();

// The one line that says on stderr what a user without the window font and IPAGothic sees instead:
// the face taken for them, or that there is no Japanese face at all. Empty when nothing is
// missing.
std::string fontNotice(const QString& gothic);

class FontTable {
public:
    // The face that texts of this name, pixel size and weight are printed in; a name that the
    // system lacks falls back to the Japanese gothic face. The reference stays valid.
    Face& face(const std::string& name, int pixels, bool bold);
    std::size_t size() const { return faces_.size(); }

private:
    std::map<std::tuple<std::string, int, bool>, Face> faces_;
    std::optional<QString> gothic_;  // chosen at the first face, since the choice asks fontconfig
};

}  // namespace hoshi
