// Texts and glyphs drawn once by Qt into a mask and kept as the runs of ink found there.
#include "platform/qt/draw/ink_cache.h"

#include <QChar>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <climits>
#include <cstring>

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
// draws it otherwise than at the places the entry holds for. `alike` gives, where it can tell, the
// ink of the entry that Qt draws there, without making it anew.
template <typename Ink, typename Make, typename Alike>
const Ink& atPlace(ByPlace<Ink>& entry, std::uint64_t place, Make make, Alike alike,
                   std::size_t& runs, bool& grew) {
    if (std::binary_search(entry.alike.begin(), entry.alike.end(), place)) return entry.ink;
    if (auto it = entry.apart.find(place); it != entry.apart.end()) return *it->second;
    const auto join = [&] {
        entry.alike.insert(std::upper_bound(entry.alike.begin(), entry.alike.end(), place), place);
        return &entry.ink;
    };
    if (const Ink* same = alike()) {
        if (same == &entry.ink) return *join();
        return *entry.apart.emplace(place, same).first->second;
    }
    Ink made = make();
    if (made.runs == entry.ink.runs) return *join();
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
    if (entry.unsure)
        n += (entry.unsure->ink.capacity() + entry.unsure->none.capacity()) * sizeof(Run);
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

namespace {

// The room around a text's box in which Qt draws it first.
QRect firstArea(const Face& face, const QString& text) {
    const QRect box = QRect(0, 0, face.metrics.horizontalAdvance(text), face.metrics.height()) |
                      face.metrics.boundingRect(text).translated(0, face.metrics.ascent());
    const int margin = face.font.pixelSize() / 4 + 2;
    return box.adjusted(-margin, -margin, margin, margin);
}

// The part of `area`, around the pen at (penX, penY), that a mask covers on the image: from the
// text's first pixel that can be seen (left of the image and above it, nothing can) to the last
// it can reach. Empty when none can be seen.
QRect maskBand(const QRect& area, int penX, int penY) {
    const int left = std::max(0, penX + area.left()), right = penX + area.right();
    const int top = std::max(0, penY + area.top()), bottom = penY + area.bottom();
    if (bottom < 0 || right < 0) return QRect();
    return QRect(left, top, right - left + 1, bottom - top + 1);
}

// Whether runs from the pen fit the 16 bits of a run, for a mask of `area` at the pen.
bool fitsRuns(const QRect& area, int penX, int penY) {
    return area.left() >= INT16_MIN && area.top() >= INT16_MIN && area.right() <= INT16_MAX &&
           area.bottom() <= INT16_MAX && penY + area.bottom() <= INT16_MAX &&
           penX + area.right() <= INT16_MAX;
}

// Draws `text` as Qt draws it on the image with its pen 64ths of a pixel past (penX, penY), onto
// `mask`, whose top-left corner lies at device pixel `origin`.
void drawInto(QImage& mask, QPoint origin, const Face& face, const QString& text, int penX,
              int penY, int dx64, int dy64) {
    QPainter p(&mask);
    // The text goes where it goes on the image, and the mask is moved under it: Qt lays the
    // outline out at the pen's own place, and a move by whole pixels changes nothing of its
    // rounding, as drawing at another place would.
    p.translate(-origin.x(), -origin.y());
    p.setFont(face.font);
    p.setPen(QColor(Qt::white));
    p.drawText(QPointF(penX + dx64 / 64.0, penY + face.metrics.ascent() + dy64 / 64.0), text);
}

// An opaque mask, not a one-byte one: Qt spreads the fills of large glyphs into one-byte masks
// over a pool of threads, and fills opaque pixels on the calling thread. The ink is the same
// either way, since no glyph pixel is blended.
QImage emptyMask(QSize size) {
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(kMaskEmpty);
    return mask;
}

// The pen nearest to `pen` at which a mask of `area` lies wholly on the image.
InkCache::Pen uncutPen(const QRect& area, InkCache::Pen pen) {
    return {std::max(pen.x, -area.left()), std::max(pen.y, -area.top()), pen.phase64};
}

// Appends the pixels of row `y` in [from, to) that `take` says, as runs.
template <typename Take>
void runsWhere(int y, int from, int to, std::vector<Run>& runs, Take take) {
    for (int x = from; x < to;) {
        if (!take(x)) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < to && take(x)) ++x;
        runs.push_back({static_cast<std::int16_t>(y), static_cast<std::int16_t>(start),
                        static_cast<std::int16_t>(x - start)});
    }
}

}  // namespace

KeptText InkCache::inkOf(const Face& face, const QString& text, std::optional<Pen> pen) {
    KeptText entry;
    // Qt draws the text once into a mask with room to spare around the box that its metrics
    // give; the ink found there is what every later print of it writes. Ink on the edge of the
    // mask means the room was too small, and the mask is drawn again with more.
    const QRect first = firstArea(face, text);
    const int margin = face.font.pixelSize() / 4 + 2;
    for (int grown = 0;; grown = 2 * grown + margin) {
        const QRect area = first.adjusted(-grown, -grown, grown, grown);
        const int penX = pen ? pen->x : -area.left();
        const int penY = pen ? pen->y : -area.top();
        if (!fitsRuns(area, penX, penY) || margin + grown > 4 * face.font.pixelSize() + 8) {
            entry.runs.clear();
            entry.direct = true;
            break;
        }
        entry.runs.clear();
        const QRect band = maskBand(area, penX, penY);
        if (band.isEmpty()) break;
        QImage mask = emptyMask(band.size());
        drawInto(mask, band.topLeft(), face, text, penX, penY, pen ? pen->phase64 : 0, 0);
        runsOf(mask, QPoint(band.left() - penX, band.top() - penY), entry.runs);
        // Ink on the mask's edge, but for a side that the image's own cuts.
        const bool onEdge = std::any_of(entry.runs.begin(), entry.runs.end(), [&](const Run& r) {
            return (r.x == area.left() && band.left() == penX + area.left()) ||
                   r.x + r.length == area.right() + 1 || r.y == area.bottom() ||
                   (r.y == area.top() && band.top() == penY + area.top());
        });
        if (!onEdge) break;
    }
    entry.runs.shrink_to_fit();
    for (const Run& run : entry.runs) entry.ink |= QRect(run.x, run.y, run.length, 1);
    return entry;
}

Unsure InkCache::unsureOf(const Face& face, const QString& text, Pen pen,
                          const std::vector<Run>& ink, const QRect& inkBox) {
    Unsure unsure;
    // Masks around the ink with a pixel to spare beyond what a pen moved by a 64th can reach,
    // on the image as a whole: they hold all of the outline, as the mask it was made in did. A
    // text without ink, as a space, is looked for in the room it was made in.
    const QRect area = inkBox.isEmpty() ? firstArea(face, text) : inkBox.adjusted(-2, -2, 2, 2);
    if (!fitsRuns(area, pen.x, pen.y)) return unsure;
    const QRect band = maskBand(area, pen.x, pen.y);
    if (band.topLeft() != QPoint(pen.x, pen.y) + area.topLeft()) return unsure;
    const QPoint origin = area.topLeft();
    QImage at = emptyMask(band.size());
    drawInto(at, band.topLeft(), face, text, pen.x, pen.y, pen.phase64, 0);
    std::vector<Run> again;
    runsOf(at, origin, again);
    if (again != ink) return unsure;
    QImage moved(band.size(), QImage::Format_RGB32);
    std::vector<std::pair<int, int>> turned;  // (row, column) in the mask
    const auto rowBytes = static_cast<std::size_t>(band.width()) * sizeof(QRgb);
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        moved.fill(kMaskEmpty);
        drawInto(moved, band.topLeft(), face, text, pen.x, pen.y, pen.phase64 + dx, dy);
        for (int y = 0; y < band.height(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(at.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(moved.constScanLine(y));
            if (std::memcmp(a, b, rowBytes) == 0) continue;
            for (int x = 0; x < band.width(); ++x)
                if (a[x] != b[x]) turned.emplace_back(y, x);
        }
    }
    std::sort(turned.begin(), turned.end());
    turned.erase(std::unique(turned.begin(), turned.end()), turned.end());
    for (const auto& [y, x] : turned) {
        std::vector<Run>& runs = reinterpret_cast<const QRgb*>(at.constScanLine(y))[x] != kMaskEmpty
                                     ? unsure.ink
                                     : unsure.none;
        const auto rx = static_cast<std::int16_t>(x + origin.x());
        const auto ry = static_cast<std::int16_t>(y + origin.y());
        if (!runs.empty() && runs.back().y == ry && runs.back().x + runs.back().length == rx)
            ++runs.back().length;
        else
            runs.push_back({ry, rx, 1});
    }
    unsure.ink.shrink_to_fit();
    unsure.none.shrink_to_fit();
    unsure.area = area;
    return unsure;
}

bool InkCache::fillsAlike(const Face& face, const QString& text, Pen pen, const Unsure& unsure) {
    if (unsure.area.isEmpty() || !fitsRuns(unsure.area, pen.x, pen.y)) return false;
    // The mask is cut where the image's edge cuts it, as Qt's drawing on the image is; what lies
    // beyond the edge is never seen.
    const QRect band = maskBand(unsure.area, pen.x, pen.y);
    if (band.isEmpty() || (unsure.ink.empty() && unsure.none.empty())) return true;
    const QRect seen = band.translated(-pen.x, -pen.y);
    // Only the unsure pixels are read, and only they need to start empty: Qt writes ink without
    // reading what lies under it.
    QImage mask(band.size(), QImage::Format_RGB32);
    const auto eachPixel = [&](const std::vector<Run>& runs, auto visit) {
        for (const Run& r : runs) {
            if (r.y < seen.top()) continue;
            QRgb* row = reinterpret_cast<QRgb*>(mask.scanLine(r.y - seen.top()));
            for (int x = std::max<int>(r.x, seen.left()); x < r.x + r.length; ++x)
                if (!visit(row[x - seen.left()])) return false;
        }
        return true;
    };
    for (const std::vector<Run>* runs : {&unsure.ink, &unsure.none})
        eachPixel(*runs, [](QRgb& p) {
            p = kMaskEmpty;
            return true;
        });
    drawInto(mask, band.topLeft(), face, text, pen.x, pen.y, pen.phase64, 0);
    return eachPixel(unsure.ink, [](QRgb& p) { return p != kMaskEmpty; }) &&
           eachPixel(unsure.none, [](QRgb& p) { return p == kMaskEmpty; });
}

template <typename Ink, typename Make>
const Ink* InkCache::fillsAlikeAt(ByPlace<Ink>& entry, const Face& face, const QString& text,
                                  Pen pen, Make make) {
    if (!entry.unsure) {
        // The ink's own fill once more and four with the pen moved, once for each ink.
        wholeFills_ += 5;
        const Pen made{entry.madeX, entry.madeY, pen.phase64};
        entry.unsure = unsureOf(face, text, made, entry.ink.runs, entry.ink.ink);
        entry.reference = &entry.ink;
        if (entry.unsure->area.isEmpty()) {
            // Made where the image's edge cut it: the pixels are found on ink made where it lies
            // wholly on the image, nearest to that place, which prints cut there write in part.
            const Pen whole = uncutPen(firstArea(face, text), made);
            Ink ink = make(whole);
            ++wholeFills_;
            entry.unsure = unsureOf(face, text, whole, ink.runs, ink.ink);
            if (entry.unsure->area.isEmpty()) return nullptr;
            if (ink.runs != entry.ink.runs) {
                runs_ += ink.runs.size();
                grew_ = true;
                entry.others.push_back(std::move(ink));
                entry.reference = &entry.others.back();
            }
        }
    }
    if (entry.unsure->area.isEmpty()) return nullptr;
    ++looks_;
    return fillsAlike(face, text, pen, *entry.unsure) ? entry.reference : nullptr;
}

template <typename Ink, typename Make>
ByPlace<Ink> InkCache::firstInk(Pen pen, bool whole, Make make) {
    ByPlace<Ink> entry{make(pen), day_,        {placeOf(pen.x, pen.y)}, {}, {}, pen.x,
                       pen.y,     std::nullopt};
    if (!whole) entry.unsure = Unsure{};
    runs_ += entry.ink.runs.size();
    grew_ = true;
    return entry;
}

const KeptText& InkCache::text(const Face& face, const std::string& utf8, int penX, int penY) {
    auto& texts = of(face).texts;
    auto it = texts.find(utf8);
    // Made only when Qt is asked, as a print of a text at a place it knows makes none.
    const auto asQString = [&] {
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    };
    const auto makeAt = [&](Pen at) { return makeText(face, utf8, at.x, at.y); };
    if (it == texts.end()) {
        // A text put together from glyphs is looked at glyph by glyph.
        const bool whole = !face.composes || !composes(face, utf8);
        it = texts.emplace(utf8, firstInk<KeptText>(Pen{penX, penY, 0}, whole, makeAt)).first;
    }
    ByPlace<KeptText>& entry = it->second;
    entry.usedIn = day_;
    if (entry.ink.direct) return entry.ink;
    return atPlace(
        entry, placeOf(penX, penY), [&] { return makeText(face, utf8, penX, penY); },
        [&] {
            return fillsAlikeAt(entry, face, asQString(), Pen{penX, penY, 0}, makeAt);
        },
        runs_, grew_);
}

KeptText InkCache::makeText(const Face& face, const std::string& utf8, int penX, int penY) {
    KeptText entry;
    if (face.composes && composeText(face, utf8, penX, penY, entry)) return entry;
    ++wholeFills_;
    return inkOf(face, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                 Pen{penX, penY, 0});
}

bool InkCache::composes(const Face& face, const std::string& utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Char c = utf8At(utf8, at);
        if (!c.valid || !drawsAlone(face, c.code)) return false;
        at += c.length;
    }
    return true;
}

bool InkCache::drawsAlone(const Face& face, char32_t c) {
    // Only a glyph of the font itself: Qt lays the ones it borrows from other fonts out in
    // items of their own.
    return standsAlone(c) && face.metrics.inFontUcs4(c) &&
           QRawFont::fromFont(face.font).supportsCharacter(c);
}

Glyph InkCache::makeGlyph(const Face& face, char32_t c, std::optional<Pen> pen) {
    Glyph glyph;
    if (drawsAlone(face, c)) {
        const QString text = QString::fromUcs4(&c, 1);
        ++wholeFills_;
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
    auto it = glyphs.find(key);
    const auto makeAt = [&](Pen at) { return makeGlyph(face, c, at); };
    if (it == glyphs.end()) {
        // Small glyphs are Qt's own images, placed on whole pixels anywhere.
        ByPlace<Glyph> entry =
            pen ? firstInk<Glyph>(*pen, drawsAlone(face, c), makeAt)
                : ByPlace<Glyph>{
                      makeGlyph(face, c, std::nullopt), day_, {}, {}, {}, 0, 0, Unsure{}};
        if (!pen) {
            runs_ += entry.ink.runs.size();
            grew_ = true;
        }
        it = glyphs.emplace(key, std::move(entry)).first;
    }
    ByPlace<Glyph>& entry = it->second;
    entry.usedIn = day_;
    if (!pen || !entry.ink.usable) return entry.ink;
    return atPlace(
        entry, placeOf(pen->x, pen->y), [&] { return makeGlyph(face, c, pen); },
        [&] { return fillsAlikeAt(entry, face, QString::fromUcs4(&c, 1), *pen, makeAt); }, runs_,
        grew_);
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
