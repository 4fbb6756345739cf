// Faces without antialiasing, and whether each lays a text out as its characters side by side.
#include "platform/qt/draw/fonts.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>

#include "platform/surface.h"

namespace hoshi {

namespace {

// The window font, then the Japanese gothic faces that stand in for it, best first: IPAGothic,
// on which the package depends, and its twin TakaoGothic; then the other gothics whose characters
// are all of one width or twice it, as the window font's are; then the proportional ones. Plain
// text, so that it stands before the static initialisers of other files run.
constexpr const char* kGothicFamilies[] = {
    "ＭＳ ゴシック",         "MS Gothic",        "IPAGothic",          "TakaoGothic",
    "Noto Sans Mono CJK JP", "VL Gothic",        "IPAexGothic",        "IPAPGothic",
    "TakaoPGothic",          "Noto Sans CJK JP", "Source Han Sans JP", "VL PGothic"};
// The first three are the faces the clock is drawn in: taking one of them needs no word.
constexpr int kExpectedFamilies = 3;

// A face of a name that says gothic, or sans serif, rather than mincho.
bool namedGothic(const QString& family) {
    for (const char* word : {"Gothic", "ゴシック", "Sans"})
        if (family.contains(QString::fromUtf8(word), Qt::CaseInsensitive)) return true;
    return false;
}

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

QString japaneseGothic() {
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    const auto offered = [&japanese](const QString& family) {
        return japanese.contains(family, Qt::CaseInsensitive);
    };
    for (const char* family : kGothicFamilies)
        if (offered(QString::fromUtf8(family))) return QString::fromUtf8(family);
    // A face the clock does not know: a gothic one if there is any, as the window font is one.
    for (const QString& family : japanese)
        if (namedGothic(family)) return family;
    return japanese.isEmpty() ? QString() : japanese.front();
}

std::string fontNotice(const QString& gothic) {
    if (gothic.isEmpty())
        return "hoshikaze: no installed font writes Japanese, so its characters show as boxes "
               "(the package fonts-ipafont-gothic has the font IPAGothic)";
    for (int i = 0; i < kExpectedFamilies; ++i)
        if (gothic == QString::fromUtf8(kGothicFamilies[i])) return {};
    return "hoshikaze: the font IPAGothic is not installed; Japanese text is printed in " +
           gothic.toStdString();
}

Face& FontTable::face(const std::string& name, int pixels, bool bold) {
    const auto key = std::make_tuple(name, pixels, bold);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    if (!gothic_) gothic_ = japaneseGothic();
    QFont font;
    QStringList families;
    if (name != kGothicFont) families.append(QString::fromStdString(name));
    if (!gothic_->isEmpty()) {
        families.append(*gothic_);
    } else {
        // Without any Japanese face, Qt's choice stays the one it made for the known names.
        for (const char* family : kGothicFamilies) families.append(QString::fromUtf8(family));
    }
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
