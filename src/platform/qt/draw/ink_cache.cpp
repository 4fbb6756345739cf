// Texts and glyphs drawn once by Qt into a mask and kept as the runs of ink found there.
#include "platform/qt/draw/ink_cache.h"

#include <QChar>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <climits>

#include "base/rounding.h"
#include "base/utf8.h"
#include "platform/qt/draw/mask_runs.h"

namespace hoshi {

namespace {

// The pixel size from which Qt draws glyphs from their outlines, at the pen's exact place, rather
// than from images of them placed on whole pixels: only the latter can be put side by side.
int largestCachedGlyph() {
    static const int size = [] {
        const int set = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
        return set > 0 ? std::min(set, InkCache::kSmallestKeptFont) : InkCache::kSmallestKeptFont;
    }();
    return size;
}

// Whether a character is drawn on its own wherever it stands in a left-to-right line: no mark
// that joins the one before, no control, nothing that turns the line around.
bool standsAlone(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
    }
    switch (QChar::direction(c)) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirWS:
        case QChar::DirON:
            return true;
        default:
            return false;
    }
}

}  // namespace

InkCache::OfFace& InkCache::of(const Face& face) {
    if (face.index >= faces_.size()) faces_.resize(face.index + 1);
    return faces_[face.index];
}

std::size_t InkCache::texts() const {
    std::size_t n = 0;
    for (const OfFace& f : faces_)
        for (const auto& [row, texts] : f.texts) n += texts.size();
    return n;
}

std::size_t InkCache::glyphs() const {
    std::size_t n = 0;
    for (const OfFace& f : faces_)
        for (const auto& [c, g] : f.glyphs) n += g.usable ? 1 : 0;
    return n;
}

void InkCache::drop() {
    for (OfFace& f : faces_) {
        f.texts.clear();
        f.glyphs.clear();
    }
    runs_ = 0;
}

const KeptText& InkCache::text(const Face& face, const std::string& utf8, int penY) {
    auto& texts = of(face).texts[penY];
    auto it = texts.find(utf8);
    if (it != texts.end()) return it->second;
    KeptText entry;
    if (!face.composes || !composeText(face, utf8, penY, entry))
        entry =
            inkOf(face, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), penY);
    runs_ += entry.runs.size();
    return texts.emplace(utf8, std::move(entry)).first->second;
}

KeptText InkCache::inkOf(const Face& face, const QString& text, std::optional<int> row,
                         int phase64) {
    KeptText entry;
    const int ascent = face.metrics.ascent();
    // Qt draws the text once into a mask with room to spare around the box that its metrics
    // give; the ink found there is what every later print of it writes. Ink on the edge of the
    // mask means the room was too small, and the mask is drawn again with more.
    const QRect box = QRect(0, 0, face.metrics.horizontalAdvance(text), face.metrics.height()) |
                      face.metrics.boundingRect(text).translated(0, ascent);
    for (int margin = face.font.pixelSize() / 4 + 2;; margin *= 2) {
        const QRect area = box.adjusted(-margin, -margin, margin, margin);
        const int penY = row ? *row : -area.top();
        // The mask's rows are the image's, down to the last the text can reach; above the
        // image, nothing can be seen.
        const int top = std::max(0, penY + area.top()), bottom = penY + area.bottom();
        if (area.left() < INT16_MIN || area.top() < INT16_MIN || area.right() > INT16_MAX ||
            area.bottom() > INT16_MAX || bottom > INT16_MAX ||
            margin > 4 * face.font.pixelSize() + 8) {
            entry.runs.clear();
            entry.direct = true;
            break;
        }
        entry.runs.clear();
        if (bottom < 0) break;
        // An opaque image, not a one-byte mask: Qt spreads the fills of large glyphs into
        // one-byte masks over a pool of threads, and fills opaque pixels on the calling thread.
        // The ink is the same either way, since no glyph pixel is blended. The rows above the
        // text are never touched, and so never given memory by the system.
        QImage mask(area.width(), bottom + 1, QImage::Format_RGB32);
        const QRect rows(0, top, area.width(), bottom - top + 1);
        for (int y = top; y <= bottom; ++y) {
            auto* row = reinterpret_cast<QRgb*>(mask.scanLine(y));
            std::fill(row, row + area.width(), kMaskEmpty);
        }
        {
            QPainter p(&mask);
            p.setClipRect(rows);
            p.setFont(face.font);
            p.setPen(QColor(Qt::white));
            p.drawText(QPointF(-area.left() + phase64 / 64.0, penY + ascent), text);
        }
        const QImage band(mask.constScanLine(top), rows.width(), rows.height(), mask.bytesPerLine(),
                          mask.format());
        runsOf(band, QPoint(area.left(), top - penY), entry.runs);
        // Ink on the mask's edge, but for a top that the image's own cuts.
        const bool onEdge = std::any_of(entry.runs.begin(), entry.runs.end(), [&](const Run& r) {
            return r.x == area.left() || r.x + r.length == area.right() + 1 ||
                   r.y == area.bottom() || (r.y == area.top() && top == penY + area.top());
        });
        if (!onEdge) break;
    }
    entry.runs.shrink_to_fit();
    for (const Run& run : entry.runs) entry.ink |= QRect(run.x, run.y, run.length, 1);
    return entry;
}

const Glyph& InkCache::glyphFor(const Face& face, char32_t c, int phase64,
                                std::optional<int> penY) {
    auto& glyphs = of(face).glyphs;
    const std::uint64_t key =
        std::uint64_t{c} | std::uint64_t(phase64) << 21 |
        (penY ? std::uint64_t(static_cast<std::uint32_t>(*penY)) << 27 : std::uint64_t{1} << 63);
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    Glyph glyph;
    // Only a glyph of the font itself: Qt lays the ones it borrows from other fonts out in
    // items of their own.
    if (standsAlone(c) && face.metrics.inFontUcs4(c) &&
        QRawFont::fromFont(face.font).supportsCharacter(c)) {
        const QString text = QString::fromUcs4(&c, 1);
        KeptText ink = inkOf(face, text, penY, phase64);
        if (!ink.direct) {
            glyph.runs = std::move(ink.runs);
            glyph.ink = ink.ink;
            glyph.advance64 = roundEven(QFontMetricsF(face.font).horizontalAdvance(text) * 64);
            glyph.usable = true;
            runs_ += glyph.runs.size();
        }
    }
    return glyphs.emplace(key, std::move(glyph)).first->second;
}

bool InkCache::collectGlyphs(const Face& face, const std::string& utf8, std::optional<int> penY) {
    glyphsOfText_.clear();
    std::int64_t pen64 = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        // Malformed text is left to Qt to show in its own way.
        const Utf8Char c = utf8At(utf8, at);
        if (!c.valid) return false;
        at += c.length;
        // Small glyphs are Qt's own images, placed on whole pixels anywhere.
        const Glyph& g = penY ? glyphFor(face, c.code, static_cast<int>(pen64 % 64), penY)
                              : glyphFor(face, c.code, 0, std::nullopt);
        if (!g.usable) return false;
        glyphsOfText_.push_back(&g);
        pen64 += g.advance64;
    }
    return true;
}

bool InkCache::printsGlyphwise(const Face& face) {
    return face.composes && face.font.pixelSize() < largestCachedGlyph();
}

bool InkCache::placeGlyphs(const Face& face, const std::string& utf8, int x,
                           std::vector<PlacedGlyph>& placed) {
    placed.clear();
    if (!collectGlyphs(face, utf8)) return false;
    std::int64_t pen64 = 0;
    for (const Glyph* g : glyphsOfText_) {
        // Qt places an unsmoothed glyph at its pen position rounded down after adding just
        // under half a pixel, so that a pen exactly half-way goes to the left.
        placed.push_back({g, x + static_cast<int>((pen64 + 31) >> 6)});
        pen64 += g->advance64;
    }
    return true;
}

bool InkCache::composeText(const Face& face, const std::string& utf8, int penY, KeptText& entry) {
    // Qt draws large glyphs from their outlines at the pen's exact place: a glyph whose pen falls
    // between pixels is kept as drawn there, once for each such fraction.
    if (!collectGlyphs(face, utf8, penY)) return false;
    entry = KeptText();
    std::int64_t pen64 = 0;
    for (const Glyph* g : glyphsOfText_) {
        const auto dx = static_cast<int>(pen64 / 64);  // the fraction is in the glyph
        if (dx + g->ink.right() > INT16_MAX) return false;
        for (const Run& run : g->runs)
            entry.runs.push_back({run.y, static_cast<std::int16_t>(run.x + dx), run.length});
        entry.ink |= g->ink.translated(dx, 0);
        pen64 += g->advance64;
    }
    // In rows from the top, as a text drawn whole has them: a print then passes down the image
    // once, and one inside a box can start at its first row.
    std::sort(entry.runs.begin(), entry.runs.end(),
              [](const Run& a, const Run& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    entry.runs.shrink_to_fit();
    return true;
}

}  // namespace hoshi
