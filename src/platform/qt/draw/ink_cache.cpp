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

namespace {

// A pen's row and column as one key.
std::uint64_t placeOf(int x, int y) {
    return std::uint64_t{static_cast<std::uint32_t>(y)} << 32 | static_cast<std::uint32_t>(x);
}

// The ink kept for `place`: made there on its first use, and kept as another copy only where Qt
// draws it otherwise than at the places the entry holds for.
template <typename Ink, typename Make>
const Ink& atPlace(ByPlace<Ink>& entry, std::uint64_t place, Make make, std::size_t& runs,
                   bool& grew) {
    if (std::binary_search(entry.alike.begin(), entry.alike.end(), place)) return entry.ink;
    if (auto it = entry.apart.find(place); it != entry.apart.end()) return *it->second;
    Ink made = make();
    if (made.runs == entry.ink.runs) {
        entry.alike.insert(std::upper_bound(entry.alike.begin(), entry.alike.end(), place), place);
        return entry.ink;
    }
    for (const Ink& other : entry.others)
        if (made.runs == other.runs) return *entry.apart.emplace(place, &other).first->second;
    runs += made.runs.size();
    grew = true;
    entry.others.push_back(std::move(made));
    return *entry.apart.emplace(place, &entry.others.back()).first->second;
}

}  // namespace

InkCache::InkCache(Now now) : now_(std::move(now)), daySince_(now_()) {}

InkCache::OfFace& InkCache::of(const Face& face) {
    if (face.index >= faces_.size()) faces_.resize(face.index + 1);
    return faces_[face.index];
}

std::size_t InkCache::texts() const {
    std::size_t n = 0;
    for (const OfFace& f : faces_)
        for (const auto& [text, entry] : f.texts) n += 1 + entry.others.size();
    return n;
}

std::size_t InkCache::glyphs() const {
    std::size_t n = 0;
    for (const OfFace& f : faces_)
        for (const auto& [c, g] : f.glyphs) {
            n += g.ink.usable ? 1 : 0;
            for (const Glyph& other : g.others) n += other.usable ? 1 : 0;
        }
    return n;
}

namespace {

// A node of a hash map, about: the value, the link to the next node and the cached hash.
template <typename Value>
constexpr std::size_t kNodeBytes = sizeof(Value) + 2 * sizeof(void*);

template <typename Ink>
std::size_t bytesOf(const ByPlace<Ink>& entry) {
    std::size_t n = entry.ink.runs.capacity() * sizeof(Run) +
                    entry.alike.capacity() * sizeof(std::uint64_t) +
                    entry.apart.size() * kNodeBytes<std::pair<const std::uint64_t, const Ink*>> +
                    entry.apart.bucket_count() * sizeof(void*);
    for (const Ink& other : entry.others) n += sizeof(Ink) + other.runs.capacity() * sizeof(Run);
    return n;
}

}  // namespace

std::size_t InkCache::bytes() const {
    std::size_t n = 0;
    for (const OfFace& f : faces_) {
        n += f.texts.bucket_count() * sizeof(void*);
        for (const auto& [text, entry] : f.texts)
            n += kNodeBytes<std::pair<const std::string, ByPlace<KeptText>>> +
                 (text.capacity() > 15 ? text.capacity() + 1 : 0) + bytesOf(entry);
        n += f.glyphs.bucket_count() * sizeof(void*);
        for (const auto& [key, entry] : f.glyphs)
            n += kNodeBytes<std::pair<const std::uint64_t, ByPlace<Glyph>>> + bytesOf(entry);
    }
    return n;
}

void InkCache::sweep() {
    // An entry's runs and those of its other inks, as counted when they were kept.
    auto runsOfEntry = [](const auto& entry) {
        std::size_t n = entry.ink.runs.size();
        for (const auto& other : entry.others) n += other.runs.size();
        return n;
    };
    for (OfFace& f : faces_) {
        std::erase_if(f.texts, [&](const auto& kept) {
            if (kept.second.usedIn == day_) return false;
            runs_ -= runsOfEntry(kept.second);
            return true;
        });
        // Small glyphs stay: the surface compares what it printed by them, and they are few.
        std::erase_if(f.glyphs, [&](const auto& kept) {
            if (kept.second.usedIn == day_ || kept.first >> 63) return false;
            runs_ -= runsOfEntry(kept.second);
            return true;
        });
    }
    ++day_;
    daySince_ = now_();
}

void InkCache::drop() {
    for (OfFace& f : faces_) {
        f.texts.clear();
        f.glyphs.clear();
    }
    runs_ = 0;
}

const KeptText& InkCache::text(const Face& face, const std::string& utf8, int penX, int penY) {
    auto& texts = of(face).texts;
    auto it = texts.find(utf8);
    if (it == texts.end()) {
        ByPlace<KeptText> entry{
            makeText(face, utf8, penX, penY), day_, {placeOf(penX, penY)}, {}, {}};
        runs_ += entry.ink.runs.size();
        grew_ = true;
        return texts.emplace(utf8, std::move(entry)).first->second.ink;
    }
    it->second.usedIn = day_;
    return atPlace(
        it->second, placeOf(penX, penY), [&] { return makeText(face, utf8, penX, penY); }, runs_,
        grew_);
}

KeptText InkCache::makeText(const Face& face, const std::string& utf8, int penX, int penY) {
    KeptText entry;
    if (face.composes && composeText(face, utf8, penX, penY, entry)) return entry;
    return inkOf(face, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                 Pen{penX, penY, 0});
}

KeptText InkCache::inkOf(const Face& face, const QString& text, std::optional<Pen> pen) {
    KeptText entry;
    const int ascent = face.metrics.ascent();
    // Qt draws the text once into a mask with room to spare around the box that its metrics
    // give; the ink found there is what every later print of it writes. Ink on the edge of the
    // mask means the room was too small, and the mask is drawn again with more.
    const QRect box = QRect(0, 0, face.metrics.horizontalAdvance(text), face.metrics.height()) |
                      face.metrics.boundingRect(text).translated(0, ascent);
    for (int margin = face.font.pixelSize() / 4 + 2;; margin *= 2) {
        const QRect area = box.adjusted(-margin, -margin, margin, margin);
        const int penX = pen ? pen->x : -area.left();
        const int penY = pen ? pen->y : -area.top();
        // The mask covers the image's pixels from the text's first that can be seen (left of the
        // image and above it, nothing can) to the last it can reach.
        const int left = std::max(0, penX + area.left()), right = penX + area.right();
        const int top = std::max(0, penY + area.top()), bottom = penY + area.bottom();
        if (area.left() < INT16_MIN || area.top() < INT16_MIN || area.right() > INT16_MAX ||
            area.bottom() > INT16_MAX || bottom > INT16_MAX || right > INT16_MAX ||
            margin > 4 * face.font.pixelSize() + 8) {
            entry.runs.clear();
            entry.direct = true;
            break;
        }
        entry.runs.clear();
        if (bottom < 0 || right < 0) break;
        // An opaque image, not a one-byte mask: Qt spreads the fills of large glyphs into
        // one-byte masks over a pool of threads, and fills opaque pixels on the calling thread.
        // The ink is the same either way, since no glyph pixel is blended.
        const QRect band(left, top, right - left + 1, bottom - top + 1);
        QImage mask(band.size(), QImage::Format_RGB32);
        mask.fill(kMaskEmpty);
        {
            QPainter p(&mask);
            // The text goes where it goes on the image, and the mask is moved under it: Qt lays
            // the outline out at the pen's own place, and a move by whole pixels changes nothing
            // of its rounding, as drawing at another place would.
            p.translate(-left, -top);
            p.setFont(face.font);
            p.setPen(QColor(Qt::white));
            const int phase64 = pen ? pen->phase64 : 0;
            p.drawText(QPointF(penX + phase64 / 64.0, penY + ascent), text);
        }
        runsOf(mask, QPoint(left - penX, top - penY), entry.runs);
        // Ink on the mask's edge, but for a side that the image's own cuts.
        const bool onEdge = std::any_of(entry.runs.begin(), entry.runs.end(), [&](const Run& r) {
            return (r.x == area.left() && left == penX + area.left()) ||
                   r.x + r.length == area.right() + 1 || r.y == area.bottom() ||
                   (r.y == area.top() && top == penY + area.top());
        });
        if (!onEdge) break;
    }
    entry.runs.shrink_to_fit();
    for (const Run& run : entry.runs) entry.ink |= QRect(run.x, run.y, run.length, 1);
    return entry;
}

Glyph InkCache::makeGlyph(const Face& face, char32_t c, std::optional<Pen> pen) {
    Glyph glyph;
    // Only a glyph of the font itself: Qt lays the ones it borrows from other fonts out in
    // items of their own.
    if (standsAlone(c) && face.metrics.inFontUcs4(c) &&
        QRawFont::fromFont(face.font).supportsCharacter(c)) {
        const QString text = QString::fromUcs4(&c, 1);
        KeptText ink = inkOf(face, text, pen);
        if (!ink.direct) {
            glyph.runs = std::move(ink.runs);
            glyph.ink = ink.ink;
            glyph.advance64 = roundEven(QFontMetricsF(face.font).horizontalAdvance(text) * 64);
            glyph.usable = true;
        }
    }
    return glyph;
}

const Glyph& InkCache::glyphFor(const Face& face, char32_t c, std::optional<Pen> pen) {
    auto& glyphs = of(face).glyphs;
    const std::uint64_t key = pen ? std::uint64_t{c} | std::uint64_t(pen->phase64) << 21
                                  : std::uint64_t{c} | std::uint64_t{1} << 63;
    const std::uint64_t place = pen ? placeOf(pen->x, pen->y) : 0;
    auto it = glyphs.find(key);
    if (it == glyphs.end()) {
        ByPlace<Glyph> entry{makeGlyph(face, c, pen), day_, {place}, {}, {}};
        runs_ += entry.ink.runs.size();
        grew_ = true;
        return glyphs.emplace(key, std::move(entry)).first->second.ink;
    }
    it->second.usedIn = day_;
    // Small glyphs are Qt's own images, placed on whole pixels anywhere.
    if (!pen) return it->second.ink;
    return atPlace(
        it->second, place, [&] { return makeGlyph(face, c, pen); }, runs_, grew_);
}

bool InkCache::collectGlyphs(const Face& face, const std::string& utf8, std::optional<Pen> pen) {
    glyphsOfText_.clear();
    std::int64_t pen64 = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        // Malformed text is left to Qt to show in its own way.
        const Utf8Char c = utf8At(utf8, at);
        if (!c.valid) return false;
        at += c.length;
        const Glyph& g = pen ? glyphFor(face, c.code,
                                        Pen{pen->x + static_cast<int>(pen64 / 64), pen->y,
                                            static_cast<int>(pen64 % 64)})
                             : glyphFor(face, c.code, std::nullopt);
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

bool InkCache::composeText(const Face& face, const std::string& utf8, int penX, int penY,
                           KeptText& entry) {
    // Qt draws large glyphs from their outlines at the pen's exact place: a glyph whose pen falls
    // between pixels is kept as drawn there, once for each such fraction.
    if (!collectGlyphs(face, utf8, Pen{penX, penY, 0})) return false;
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
