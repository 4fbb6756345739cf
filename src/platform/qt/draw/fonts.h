// The fonts that the screens print in, built once each: the screens print few distinct fonts
// over and over, and building a QFont and its metrics for every text would dominate a tick.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <cstddef>
#include <map>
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

class FontTable {
public:
    // The face that texts of this name, pixel size and weight are printed in; a name that the
    // system lacks falls back to the Japanese gothic faces. The reference stays valid.
    Face& face(const std::string& name, int pixels, bool bold);
    std::size_t size() const { return faces_.size(); }

private:
    std::map<std::tuple<std::string, int, bool>, Face> faces_;
};

}  // namespace hoshi
