// Faces without antialiasing, and whether each lays a text out as its characters side by side.
#include "platform/qt/draw/fonts.h"

#include <QByteArray>
#include <QRawFont>
#include <QStringList>

#include "platform/surface.h"

namespace hoshi {

namespace {

// The window font and the Japanese gothic faces that stand in for it where it is missing.
const QStringList kGothicFamilies = {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                                     QStringLiteral("IPAGothic"),
                                     QStringLiteral("Noto Sans Mono CJK JP")};

// Whether Qt lays any text of the font out as its characters side by side, each at the pen
// that the advances before it give: true when the face has nothing that moves or joins
// neighbouring glyphs in a line of text (no kerning, no positioning, no ligatures).
bool composesCharacters(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return false;
    if (!raw.fontTable("kern").isEmpty() || !raw.fontTable("GPOS").isEmpty() ||
        !raw.fontTable("morx").isEmpty() || !raw.fontTable("mort").isEmpty())
        return false;
    // The substitutions that a horizontal line of text gets by default, apart from the
    // composition of marks, which no kept glyph is.
    const QByteArray gsub = raw.fontTable("GSUB");
    if (gsub.isEmpty()) return true;
    auto u16 = [&gsub](qsizetype at) -> int {
        if (at < 0 || at + 2 > gsub.size()) return -1;
        return static_cast<unsigned char>(gsub[at]) << 8 | static_cast<unsigned char>(gsub[at + 1]);
    };
    const int list = u16(6);
    const int count = u16(list);
    if (list < 0 || count < 0 || list + 2 + 6 * qsizetype{count} > gsub.size()) return false;
    for (int i = 0; i < count; ++i) {
        const QByteArray tag = gsub.mid(list + 2 + 6 * i, 4);
        for (const char* joining : {"liga", "clig", "calt", "rlig", "rclt", "locl", "dlig"})
            if (tag == joining) return false;
    }
    return true;
}

}  // namespace

Face& FontTable::face(const std::string& name, int pixels, bool bold) {
    const auto key = std::make_tuple(name, pixels, bold);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    QFont font;
    QStringList families = kGothicFamilies;
    if (name != kGothicFont) families.prepend(QString::fromStdString(name));
    font.setFamilies(families);
    font.setPixelSize(pixels);
    font.setBold(bold);
    // The screens erase a text by printing it again in the background colour; that only leaves
    // nothing behind when every pixel of a glyph is either fully ink or fully untouched.
    font.setStyleStrategy(QFont::NoAntialias);
    Face entry{font, QFontMetrics(font), composesCharacters(font), faces_.size()};
    return faces_.emplace(key, std::move(entry)).first->second;
}

}  // namespace hoshi
