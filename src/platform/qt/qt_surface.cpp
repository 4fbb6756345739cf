// The backing image of the window and every drawing operation of the screens on it.
#include "platform/qt/qt_surface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

#include "base/rounding.h"

namespace hoshi {

namespace {

// The window font and the Japanese gothic faces that stand in for it where it is missing.
const QStringList kGothicFamilies = {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                                     QStringLiteral("IPAGothic"),
                                     QStringLiteral("Noto Sans Mono CJK JP")};

constexpr double kTwipsPerInch = 1440;
constexpr double kPointsPerInch = 72;
// Lines whose box is at most this many pixels are compared with what they covered, so that a
// dial redrawn over itself does not count as changed; the long hands change what they cross.
constexpr int kCompareLimit = 64 * 64;
// Qt keeps the glyphs of smaller fonts in a cache of its own and draws them fast; larger glyphs
// it draws from their outlines every time, and those are the texts that this surface keeps.
constexpr int kSmallestKeptFont = 64;
// The background of the image that a kept text is drawn into once.
constexpr QRgb kMaskEmpty = 0xFF000000;

// A rectangle that grows to take in the pixels added to it.
struct Bounds {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    void add(int x0, int x1, int y) {
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    QRect rect() const {
        return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }
};

// The margin around a line's segment in which a pen `w` device pixels wide can set pixels.
int penMargin(int w) {
    return w / 2 + 2;
}

// The box of every pixel that the pen can set for the line from `a` to `b`.
QRect lineBox(QPoint a, QPoint b, int w) {
    const int m = penMargin(w);
    return QRect(a, b).normalized().adjusted(-m, -m, m, m);
}

// How far from the segment a pixel that the pen changed can reach: the margin, and one pixel more
// for the extent of the pixel itself.
int penReach(int w) {
    return penMargin(w) + 1;
}

}  // namespace

QColor toQColor(Colour c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

Colour fromQColor(const QColor& c) {
    return rgbColour(c.red(), c.green(), c.blue());
}

QtSurface::QtSurface(QSize devicePixels, double logicalDpi, double devicePixelRatio)
    : image_(devicePixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32),
      dpi_(logicalDpi),
      dpr_(devicePixelRatio) {
    image_.fill(toQColor(state_.back));
    allChanged();
}

void QtSurface::setScale(double logicalDpi, double devicePixelRatio) {
    if (logicalDpi > 0) dpi_ = logicalDpi;
    if (devicePixelRatio > 0) dpr_ = devicePixelRatio;
}

void QtSurface::resize(QSize devicePixels) {
    devicePixels = devicePixels.expandedTo(QSize(1, 1));
    otherDrawing();
    if (devicePixels == image_.size()) return;
    takeOver(QImage(devicePixels, QImage::Format_RGB32));
}

void QtSurface::drawOn(QImage& target) {
    otherDrawing();
    // A view of the same pixels: a copy of `target` would share its data and copy it all on the
    // first write.
    QImage view(target.bits(), target.width(), target.height(), target.bytesPerLine(),
                target.format());
    if (view.constBits() == image_.constBits() && view.size() == image_.size() &&
        view.bytesPerLine() == image_.bytesPerLine()) {
        image_ = std::move(view);
        return;
    }
    takeOver(std::move(view));
}

void QtSurface::takeOver(QImage next) {
    writing();
    next.fill(toQColor(state_.back));
    {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(next);
    allChanged();
}

void QtSurface::keepOwnImage() {
    settleAll();
    image_ = image_.copy();
}

QRegion QtSurface::takeDirtyRegion() {
    otherDrawing();
    QRegion r = dirty_ & image_.rect();
    dirty_ = QRegion();
    return r;
}

QRegion QtSurface::takeDirtyLogicalRegion() {
    const QRegion dirty = takeDirtyRegion();
    if (dpr_ == 1) return dirty;
    QRegion logical;
    for (const QRect& r : dirty) {
        logical +=
            QRectF(r.x() / dpr_, r.y() / dpr_, r.width() / dpr_, r.height() / dpr_).toAlignedRect();
    }
    return logical;
}

const QImage& QtSurface::image() {
    settleAll();
    return image_;
}

std::size_t QtSurface::cachedTexts() const {
    std::size_t n = 0;
    for (const auto& [key, f] : fonts_) n += f.texts.size();
    return n;
}

std::size_t QtSurface::cachedGlyphs() const {
    std::size_t n = 0;
    for (const auto& [key, f] : fonts_)
        for (const auto& [c, g] : f.glyphs) n += g.usable ? 1 : 0;
    return n;
}

int QtSurface::toDevice(double twips) const {
    return roundEven(twips * dpr_ * dpi_ / kTwipsPerInch);
}

int QtSurface::fontPixels(double points) const {
    return std::max(1, roundEven(points * dpi_ / kPointsPerInch * dpr_));
}

int QtSurface::devicePen() const {
    return std::max(1, roundEven(state_.penWidth * dpr_));
}

QRect QtSurface::deviceRect(int x, int y, int width, int height) const {
    // Both corners are part of the box, as with the line that draws its outline.
    const int x0 = toDevice(x), x1 = toDevice(static_cast<double>(x) + width);
    const int y0 = toDevice(y), y1 = toDevice(static_cast<double>(y) + height);
    return QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
                 QPoint(std::max(x0, x1), std::max(y0, y1)));
}

namespace {

// The part of the segment from `a` to `b` that passes within `reach` pixels of `box` on both
// axes, as every point within that distance does: the segment clipped to the widened box, as the
// fractions of the way along it where that part starts and ends; nothing when none is left.
std::optional<std::pair<double, double>> clipNear(QPoint a, QPoint b, const QRect& box, int reach) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double lo = 0, hi = 1;
    // Keeps the part of the segment where p * t <= q.
    auto keep = [&lo, &hi](double p, double q) {
        if (p == 0) return q >= 0;
        if (p < 0)
            lo = std::max(lo, q / p);
        else
            hi = std::min(hi, q / p);
        return lo <= hi;
    };
    if (keep(-dx, a.x() - (box.left() - reach)) && keep(dx, box.right() + 1 + reach - a.x()) &&
        keep(-dy, a.y() - (box.top() - reach)) && keep(dy, box.bottom() + 1 + reach - a.y()))
        return std::make_pair(lo, hi);
    return std::nullopt;
}

bool passesNear(QPoint a, QPoint b, const QRect& box, int reach) {
    return clipNear(a, b, box, reach).has_value();
}

// The part of `box` that lies within `reach` pixels of the segment from `a` to `b`, as a box
// around it; empty when the segment passes farther away.
QRect nearSegment(QPoint a, QPoint b, const QRect& box, int reach) {
    const auto part = clipNear(a, b, box, reach);
    if (!part) return QRect();
    const auto [lo, hi] = *part;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // The ends of the part inside, one pixel more each way than the nearest whole pixel.
    const int x0 = roundEven(a.x() + dx * lo), x1 = roundEven(a.x() + dx * hi);
    const int y0 = roundEven(a.y() + dy * lo), y1 = roundEven(a.y() + dy * hi);
    const int r = reach + 1;
    return QRect(QPoint(std::min(x0, x1) - r, std::min(y0, y1) - r),
                 QPoint(std::max(x0, x1) + r, std::max(y0, y1) + r)) &
           box;
}

}  // namespace

void QtSurface::markDirty(const QRect& r, const QLine& path, int reach) {
    if (r.isEmpty()) return;
    dirty_ += r;
    // Every change is tested against all that stands, a few hundred boxes a second: inline.
    auto touched = [&](const QRect& box) {
        const bool meets = !box.isEmpty() && box.left() <= r.right() && r.left() <= box.right() &&
                           box.top() <= r.bottom() && r.top() <= box.bottom();
        return meets && (reach < 0 || passesNear(path.p1(), path.p2(), box, reach));
    };
    // The part of `box` that what changed can have reached.
    auto reached = [&](const QRect& box) {
        return reach < 0 ? r & box : nearSegment(path.p1(), path.p2(), box, reach) & r;
    };
    // A text printed again where it stands needs writing only where it was touched; one touched
    // all over is as good as gone.
    std::erase_if(standing_, [&](Standing& s) {
        if (!touched(s.ink)) return false;
        s.damage.add(reached(s.ink));
        return s.damage.covers(s.ink);
    });
    std::erase_if(standingLines_, [&](StandingLine& s) {
        if (!touched(s.box)) return false;
        if (!s.repairable) return true;
        // A line being mended writes its own pixels again, as drawn.
        if (mending_ && s.is(mending_->a, mending_->b, mending_->width)) return false;
        // A wide line drawn from its runs can be mended where it was touched alone.
        s.damage.add(reached(s.box));
        return false;
    });
    // What touched a pair is wiped and printed over again when its fill comes again.
    for (Pair& p : pairs_)
        if (touched(p.reach)) p.damage |= reached(p.reach);
    for (Uniform& u : uniform_)
        if (touched(u.area)) u.touched |= r & u.area;
}

void QtSurface::allChanged() {
    dirty_ = image_.rect();
    standing_.clear();
    standingLines_.clear();
    uniform_.clear();
    pairs_.clear();
}

std::optional<QRect> QtSurface::settle(const NextPrint* next) {
    if (heldErase_) {
        const HeldErase held = *heldErase_;
        heldErase_.reset();
        strokeNow(held.a, held.b, held.width, held.erase);
    }
    if (pending_ < 0) return std::nullopt;
    Pair pair = pairs_[static_cast<std::size_t>(pending_)];
    const std::size_t k = matched_;
    pending_ = -1;
    // The pixels hold the fill and all the prints of the pair, but where something touched them
    // since; the first k prints came again. Only what the others wrote, and what touched them,
    // differs from the fill and those k: wipe it, and print again whichever of the k has ink
    // there, or on what one printed again covers.
    QRect changed = pair.damage;
    std::size_t gone = k;
    // The next print in place of the first that did not come again, at its place and in its
    // colour, glyph by glyph: of that one, only the glyphs that differ need wiping. The time's
    // line of the analog clock changes its last digit alone most seconds.
    bool glyphwise = false;
    if (next && k < pair.prints.size()) {
        const Printed& was = pair.prints[k];
        glyphwise = was.font == &next->font && was.at == next->at && was.fore == next->fore &&
                    printsGlyphwise(next->font) &&
                    placeGlyphs(next->font, was.text, was.at.x(), formerGlyphs_) &&
                    placeGlyphs(next->font, next->text, next->at.x(), placedGlyphs_);
        if (glyphwise) {
            gone = k + 1;
            for (std::size_t i = 0; i < formerGlyphs_.size(); ++i) {
                const PlacedGlyph& g = formerGlyphs_[i];
                if (i >= placedGlyphs_.size() || !(placedGlyphs_[i] == g))
                    changed |= g.glyph->ink.translated(g.x, was.at.y());
            }
        }
    }
    for (std::size_t i = gone; i < pair.prints.size(); ++i) changed |= pair.prints[i].ink;
    if (!changed.isEmpty()) {
        writing();
        wipe(changed & pair.fill, pair.back);
        for (std::size_t i = 0; i < k; ++i) {
            const Printed& p = pair.prints[i];
            if (!p.ink.intersects(changed)) continue;
            printAt(*p.font, p.text, p.at, p.fore);
            changed |= p.ink;
        }
    }
    std::optional<QRect> printed;
    if (glyphwise) {
        QRect ink;
        printGlyphs(next->font, next->text, next->at.x(), next->at.y(), next->fore, ink,
                    &formerGlyphs_, changed);
        printed = ink;
    }
    pair.prints.resize(k);
    pair.damage = QRect();
    pair.reach = pair.fill;
    for (const Printed& p : pair.prints) pair.reach |= p.ink;
    recording_ = std::move(pair);
    return printed;
}

void QtSurface::endPair() {
    if (!recording_) return;
    Pair pair = std::move(*recording_);
    recording_.reset();
    if (pair.prints.empty()) return;
    std::erase_if(pairs_, [&pair](const Pair& p) { return p.fill == pair.fill; });
    if (pairs_.size() >= kMaxPairs) pairs_.erase(pairs_.begin());
    pairs_.push_back(std::move(pair));
}

void QtSurface::settle() {
    settle(nullptr);
}

void QtSurface::settleAll() {
    drawQueued();
    settle();
}

void QtSurface::fill(QRect r, QRgb value) {
    if (!queuedPrints_.empty()) {
        if (queuedFills_.size() < kMaxQueued) {
            queuedFills_.push_back({r, value});
            return;
        }
        drawQueued();
    }
    r &= image_.rect();
    settle();
    endPair();
    if (r.isEmpty()) return;
    // The same box filled again while the texts printed over it since still stand: whether the
    // fill changes anything depends on what comes next. If that is the same prints again, they
    // leave every pixel as it is.
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        if (pairs_[i].fill == r && pairs_[i].back == value) {
            pending_ = static_cast<int>(i);
            matched_ = 0;
            return;
        }
    }
    fillNow(r, value);
}

void QtSurface::wipe(QRect r, QRgb value) {
    // Only the part of the box that anything drew on since a fill of this colour covered it can
    // hold another colour; of the boxes known to hold it that contain this one (the window's
    // whole area among them), every one must have been drawn on there.
    QRect work = r;
    for (const Uniform& u : uniform_)
        if (u.colour == value && u.area.contains(r)) work &= u.touched;
    if (!work.isEmpty()) markDirty(fillChanged(work, value));
}

void QtSurface::fillNow(QRect r, QRgb value) {
    writing();
    recording_ = Pair{r, value, {}, r, QRect()};
    wipe(r, value);
    for (Uniform& u : uniform_)
        if (u.colour == value && r.contains(u.touched)) u.touched = QRect();
    const bool known = std::any_of(uniform_.begin(), uniform_.end(), [&](const Uniform& u) {
        return u.colour == value && u.touched.isEmpty() && u.area.contains(r);
    });
    if (known) return;
    if (uniform_.size() >= kMaxUniform) uniform_.erase(uniform_.begin());
    uniform_.push_back({r, value, QRect()});
}

namespace {

// True when all `n` pixels from `p` hold `value`. Blocks of eight without an early exit inside
// them let the compiler compare several pixels at a time.
bool allEqual(const QRgb* p, int n, QRgb value) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        QRgb differ = 0;
        for (int k = 0; k < 8; ++k) differ |= p[i + k] ^ value;
        if (differ != 0) return false;
    }
    for (; i < n; ++i)
        if (p[i] != value) return false;
    return true;
}

// The first of `n` pixels from `p` that does not hold `value`, or `n`; the same from the end, for
// a row known to hold one.
int firstDiffering(const QRgb* p, int n, QRgb value) {
    int i = 0;
    while (i + 8 <= n && allEqual(p + i, 8, value)) i += 8;
    while (i < n && p[i] == value) ++i;
    return i;
}
int lastDiffering(const QRgb* p, int n, QRgb value) {
    int i = n;
    while (i >= 8 && allEqual(p + i - 8, 8, value)) i -= 8;
    while (p[i - 1] == value) --i;
    return i - 1;
}

// Sets columns [a, b) of image row `y`, which starts at `line`, to `value`, adding what changed
// to `changed`. Reading pixels that already hold the colour costs less than writing them again,
// and only those from the first to the last that differ need writing and showing again.
void setDiffering(QRgb* line, int a, int b, int y, QRgb value, Bounds& changed) {
    QRgb* p = line + a;
    const int n = b - a;
    const int first = firstDiffering(p, n, value);
    if (first == n) return;
    const int last = lastDiffering(p, n, value);
    std::fill(p + first, p + last + 1, value);
    changed.add(a + first, a + last, y);
}

}  // namespace

QRect QtSurface::fillChanged(QRect r, QRgb value) {
    r &= image_.rect();
    if (r.isEmpty()) return {};
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    Bounds changed;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        setDiffering(reinterpret_cast<QRgb*>(bits + y * stride), r.left(), r.right() + 1, y, value,
                     changed);
    }
    return changed.rect();
}

QRect QtSurface::drawRuns(const std::vector<Run>& runs, int x, int y, QRgb value,
                          const QRect& within, const std::vector<QRect>* hidden) {
    Bounds changed;
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const QRect clip = within.isNull() ? image_.rect() : within & image_.rect();
    if (clip.isEmpty()) return {};
    const int top = clip.top(), bottom = clip.bottom(), left = clip.left(), end = clip.right() + 1;
    const bool inRows = !within.isNull();
    // A line is mended inside a small box, most of the time a few of its rows: start at the first
    // of them and stop after the last.
    auto from = inRows ? std::partition_point(runs.begin(), runs.end(),
                                              [&](const Run& r) { return y + r.y < top; })
                       : runs.begin();
    QRgb* line = nullptr;
    int row = 0;
    // Columns [a, b) of the row, but for what the boxes from `i` on hide.
    auto put = [&](auto& self, int a, int b, std::size_t i) -> void {
        for (; hidden && i < hidden->size(); ++i) {
            const QRect& h = (*hidden)[i];
            if (row < h.top() || row > h.bottom() || b <= h.left() || a > h.right()) continue;
            if (a < h.left()) self(self, a, h.left(), i + 1);
            a = h.right() + 1;
            if (a >= b) return;
        }
        // A text printed over itself, as the screens do all the time, changes nothing.
        setDiffering(line, a, b, row, value, changed);
    };
    for (auto it = from; it != runs.end(); ++it) {
        const Run& run = *it;
        row = y + run.y;
        if (row > bottom && inRows) break;
        if (row < top || row > bottom) continue;
        const int a = std::max(left, x + run.x), b = std::min(end, x + run.x + run.length);
        if (a >= b) continue;
        line = reinterpret_cast<QRgb*>(bits + row * stride);
        put(put, a, b, 0);
    }
    return changed.rect();
}

QRect QtSurface::changedSince(const QImage& before, QPoint at) const {
    Bounds changed;
    for (int y = 0; y < before.height(); ++y) {
        const QRgb* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const QRgb* now = reinterpret_cast<const QRgb*>(image_.constScanLine(at.y() + y)) + at.x();
        int a = 0, b = before.width() - 1;
        while (a <= b && was[a] == now[a]) ++a;
        if (a > b) continue;
        while (was[b] == now[b]) --b;
        changed.add(at.x() + a, at.x() + b, at.y() + y);
    }
    return changed.rect();
}

bool QtSurface::runsOf(const QImage& mask, QPoint origin, std::vector<Run>& runs,
                       const std::vector<Span>* band) {
    bool onEdge = false;
    const int w = mask.width(), h = mask.height();
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        const int end = band ? (*band)[static_cast<std::size_t>(y)].end : w;
        for (int x = band ? (*band)[static_cast<std::size_t>(y)].begin : 0; x < end;) {
            // Most of a mask is empty: step over it eight pixels at a time.
            if (x + 8 <= end && allEqual(row + x, 8, kMaskEmpty)) {
                x += 8;
                continue;
            }
            if (row[x] == kMaskEmpty) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < end && row[x] != kMaskEmpty) ++x;
            onEdge = onEdge || start == 0 || x == w || y == 0 || y == h - 1;
            runs.push_back({static_cast<std::int16_t>(y + origin.y()),
                            static_cast<std::int16_t>(start + origin.x()),
                            static_cast<std::int16_t>(x - start)});
        }
    }
    return onEdge;
}

const QtSurface::TextEntry& QtSurface::textFor(FontEntry& f, const std::string& utf8) {
    auto it = f.texts.find(utf8);
    if (it != f.texts.end()) return it->second;
    TextEntry entry;
    if (!f.composes || !composeText(f, utf8, entry))
        entry = inkOf(f, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    cachedRuns_ += entry.runs.size();
    return f.texts.emplace(utf8, std::move(entry)).first->second;
}

QtSurface::TextEntry QtSurface::inkOf(const FontEntry& f, const QString& text, int phase64) {
    TextEntry entry;
    const int ascent = f.metrics.ascent();
    // Qt draws the text once into a mask with room to spare around the box that its metrics
    // give; the ink found there is what every later print of it writes. Ink on the edge of the
    // mask means the room was too small, and the mask is drawn again with more.
    const QRect box = QRect(0, 0, f.metrics.horizontalAdvance(text), f.metrics.height()) |
                      f.metrics.boundingRect(text).translated(0, ascent);
    for (int margin = f.font.pixelSize() / 4 + 2;; margin *= 2) {
        const QRect area = box.adjusted(-margin, -margin, margin, margin);
        if (area.left() < INT16_MIN || area.top() < INT16_MIN || area.right() > INT16_MAX ||
            area.bottom() > INT16_MAX || margin > 4 * f.font.pixelSize() + 8) {
            entry.runs.clear();
            entry.direct = true;
            break;
        }
        // An opaque image, not a one-byte mask: Qt spreads the fills of large glyphs into
        // one-byte masks over a pool of threads, and fills opaque pixels on the calling thread.
        // The ink is the same either way, since no glyph pixel is blended.
        QImage mask(area.size(), QImage::Format_RGB32);
        mask.fill(kMaskEmpty);
        {
            QPainter p(&mask);
            p.setFont(f.font);
            p.setPen(QColor(Qt::white));
            p.drawText(QPointF(-area.left() + phase64 / 64.0, ascent - area.top()), text);
        }
        entry.runs.clear();
        if (!runsOf(mask, area.topLeft(), entry.runs)) break;
    }
    entry.runs.shrink_to_fit();
    for (const Run& run : entry.runs) entry.ink |= QRect(run.x, run.y, run.length, 1);
    return entry;
}

namespace {

// The pixel size from which Qt draws glyphs from their outlines, at the pen's exact place, rather
// than from images of them placed on whole pixels: only the latter can be put side by side.
int largestCachedGlyph() {
    static const int size = [] {
        const int set = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
        return set > 0 ? std::min(set, kSmallestKeptFont) : kSmallestKeptFont;
    }();
    return size;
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

// The next character of well-formed UTF-8 from `at`, which moves past it; false at the end or
// on anything malformed, which Qt is left to show in its own way.
bool nextCharacter(const std::string& s, std::size_t& at, char32_t& c) {
    if (at >= s.size()) return false;
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(at);
    int extra = 0;
    if (b0 < 0x80) {
        c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        c = b0 & 0x1Fu;
        extra = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
        c = b0 & 0x0Fu;
        extra = 2;
    } else if ((b0 & 0xF8) == 0xF0) {
        c = b0 & 0x07u;
        extra = 3;
    } else {
        return false;
    }
    if (at + static_cast<std::size_t>(extra) >= s.size()) return false;
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(at + i);
        if ((b & 0xC0) != 0x80) return false;
        c = (c << 6) | (b & 0x3Fu);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    at += static_cast<std::size_t>(extra) + 1;
    return true;
}

}  // namespace

const QtSurface::Glyph& QtSurface::glyphFor(FontEntry& f, char32_t c, int phase64) {
    const std::uint32_t key = static_cast<std::uint32_t>(c) | static_cast<std::uint32_t>(phase64)
                                                                  << 21;
    auto it = f.glyphs.find(key);
    if (it != f.glyphs.end()) return it->second;
    Glyph glyph;
    // Only a glyph of the font itself: Qt lays the ones it borrows from other fonts out in
    // items of their own.
    if (standsAlone(c) && f.metrics.inFontUcs4(c) &&
        QRawFont::fromFont(f.font).supportsCharacter(c)) {
        const QString text = QString::fromUcs4(&c, 1);
        TextEntry ink = inkOf(f, text, phase64);
        if (!ink.direct) {
            glyph.runs = std::move(ink.runs);
            glyph.ink = ink.ink;
            glyph.advance64 = roundEven(QFontMetricsF(f.font).horizontalAdvance(text) * 64);
            glyph.usable = true;
            cachedRuns_ += glyph.runs.size();
        }
    }
    return f.glyphs.emplace(key, std::move(glyph)).first->second;
}

bool QtSurface::collectGlyphs(FontEntry& f, const std::string& utf8, bool fractions) {
    glyphsOfText_.clear();
    std::size_t at = 0;
    char32_t c = 0;
    std::int64_t pen64 = 0;
    while (at < utf8.size()) {
        if (!nextCharacter(utf8, at, c)) return false;
        const Glyph& g = glyphFor(f, c, fractions ? static_cast<int>(pen64 % 64) : 0);
        if (!g.usable) return false;
        glyphsOfText_.push_back(&g);
        pen64 += g.advance64;
    }
    return true;
}

bool QtSurface::printsGlyphwise(const FontEntry& f) {
    return f.composes && f.font.pixelSize() < largestCachedGlyph();
}

bool QtSurface::placeGlyphs(FontEntry& f, const std::string& utf8, int x,
                            std::vector<PlacedGlyph>& placed) {
    placed.clear();
    if (!collectGlyphs(f, utf8, false)) return false;
    std::int64_t pen64 = 0;
    for (const Glyph* g : glyphsOfText_) {
        // Qt places an unsmoothed glyph at its pen position rounded down after adding just
        // under half a pixel, so that a pen exactly half-way goes to the left.
        placed.push_back({g, x + static_cast<int>((pen64 + 31) >> 6)});
        pen64 += g->advance64;
    }
    return true;
}

bool QtSurface::printGlyphs(FontEntry& f, const std::string& utf8, int x, int y, QRgb colour,
                            QRect& ink, const std::vector<PlacedGlyph>* before,
                            const QRect& wiped) {
    if (!placeGlyphs(f, utf8, x, placedGlyphs_)) return false;
    QRect area;
    for (const PlacedGlyph& p : placedGlyphs_) area |= p.glyph->ink.translated(p.x, y);
    ink |= area;
    writing();
    QRect changed;
    for (std::size_t i = 0; i < placedGlyphs_.size(); ++i) {
        const PlacedGlyph& p = placedGlyphs_[i];
        const QRect box = p.glyph->ink.translated(p.x, y);
        // The same glyph where the text printed there before had it, in the same colour, still
        // holds its pixels, unless they were wiped since.
        if (before && i < before->size() && (*before)[i] == p && !box.intersects(wiped)) continue;
        changed |= drawRuns(p.glyph->runs, p.x, y, colour);
    }
    markDirty(changed);
    return true;
}

bool QtSurface::composeText(FontEntry& f, const std::string& utf8, TextEntry& entry) {
    // Qt draws large glyphs from their outlines at the pen's exact place: a glyph whose pen falls
    // between pixels is kept as drawn there, once for each such fraction.
    if (!collectGlyphs(f, utf8, true)) return false;
    entry = TextEntry();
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

void QtSurface::dropKeptTexts() {
    for (auto& [key, font] : fonts_) {
        font.texts.clear();
        font.glyphs.clear();
    }
    cachedRuns_ = 0;
    standing_.clear();
}

QtSurface::FontEntry& QtSurface::fontFor(const std::string& name, int pixels, bool bold) {
    const auto key = std::make_tuple(name, pixels, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    QFont font;
    QStringList families = kGothicFamilies;
    if (name != kGothicFont) families.prepend(QString::fromStdString(name));
    font.setFamilies(families);
    font.setPixelSize(pixels);
    font.setBold(bold);
    // The screens erase a text by printing it again in the background colour; that only leaves
    // nothing behind when every pixel of a glyph is either fully ink or fully untouched.
    font.setStyleStrategy(QFont::NoAntialias);
    FontEntry entry{font, QFontMetrics(font), {}, false, {}};
    entry.composes = composesCharacters(font);
    return fonts_.emplace(key, std::move(entry)).first->second;
}

void QtSurface::clear() {
    otherDrawing();
    writing();
    image_.fill(toQColor(state_.back));
    setPen(0, 0);
    allChanged();
    uniform_.push_back({image_.rect(), toQColor(state_.back).rgb(), QRect()});
}

void QtSurface::print(const std::string& utf8) {
    if (utf8.empty()) return;
    const int x = toDevice(state_.penX);
    const int y = toDevice(state_.penY);
    const int pixels = fontPixels(state_.fontSize);
    if (state_.fontName == kSymbolFont) {
        otherDrawing();
        writing();
        QPainter p(&image_);
        // The chrome's symbols are drawn here, one em square per character, as the symbol font
        // would lay them out side by side.
        for (std::size_t i = 0; i < utf8.size(); ++i)
            drawSymbol(p, utf8[i], x + static_cast<int>(i) * pixels, y, pixels,
                       toQColor(state_.fore));
        return;
    }
    // A long run of new texts (a clock left on for days sees few): start again.
    if (cachedRuns_ > kMaxCachedRuns) {
        drawQueued();
        dropKeptTexts();
    }
    FontEntry& f = fontFor(state_.fontName, pixels, state_.fontBold);
    const QRgb colour = toQColor(state_.fore).rgb();
    const QPoint at(x, y);
    if (!printsGlyphwise(f) && pixels >= kSmallestKeptFont && !textFor(f, utf8).direct) {
        // A kept text waits for what comes next: a box filled over part of it right after hides
        // that part, which then need not be printed.
        if (!queuedFills_.empty() || queuedPrints_.size() >= kMaxQueued) drawQueued();
        queuedPrints_.push_back({&f, utf8, at, colour});
        return;
    }
    drawQueued();
    printNow(f, utf8, at, colour, nullptr);
}

void QtSurface::printNow(FontEntry& f, const std::string& utf8, QPoint at, QRgb colour,
                         const std::vector<QRect>* hidden) {
    if (pending_ >= 0) {
        // The fill held back, and its prints coming again one by one, still change nothing.
        const Pair& pair = pairs_[static_cast<std::size_t>(pending_)];
        if (matched_ < pair.prints.size() && pair.prints[matched_].is(&f, utf8, at, colour)) {
            ++matched_;
            return;
        }
    }
    const NextPrint next{f, utf8, at, colour};
    std::optional<QRect> ink = settle(&next);
    if (!ink) ink = printAt(f, utf8, at, colour, hidden);
    if (!recording_) return;
    if (!ink) {
        // Drawn by Qt: what it wrote is not known well enough to undo.
        recording_.reset();
        return;
    }
    recording_->prints.push_back({&f, utf8, at, colour, *ink});
    recording_->reach |= *ink;
    // The pair holds this print as if all of it were there; where a box hid it, it is not.
    if (hidden)
        for (const QRect& h : *hidden) recording_->damage |= *ink & h;
}

void QtSurface::drawQueued() {
    if (queuedPrints_.empty()) return;
    // Taken out first: what is drawn here comes back through the calls that queue.
    std::swap(queuedPrints_, drawingPrints_);
    std::swap(queuedFills_, drawingFills_);
    hidden_.clear();
    for (const auto& [r, value] : drawingFills_)
        if (const QRect visible = r & image_.rect(); !visible.isEmpty()) hidden_.push_back(visible);
    for (const QueuedPrint& p : drawingPrints_)
        printNow(*p.font, p.text, p.at, p.colour, hidden_.empty() ? nullptr : &hidden_);
    for (const auto& [r, value] : drawingFills_) fill(r, value);
    drawingPrints_.clear();
    drawingFills_.clear();
}

std::optional<QRect> QtSurface::printAt(FontEntry& f, const std::string& utf8, QPoint at,
                                        QRgb colour, const std::vector<QRect>* hidden) {
    const int x = at.x(), y = at.y();
    const int pixels = f.font.pixelSize();
    QRect ink;
    if (printsGlyphwise(f) && printGlyphs(f, utf8, x, y, colour, ink)) return ink;
    if (pixels >= kSmallestKeptFont) {
        const TextEntry& kept = textFor(f, utf8);
        if (!kept.direct) {
            ink = kept.ink.translated(at);
            const auto stood =
                std::find_if(standing_.begin(), standing_.end(), [&](const Standing& s) {
                    return s.text == &kept && s.at == at && s.colour == colour;
                });
            if (stood != standing_.end() && stood->damage.empty()) {
                // Printed again: the last of them to make way for another.
                std::rotate(stood, stood + 1, standing_.end());
                return ink;
            }
            writing();
            if (stood != standing_.end()) {
                // Outside what touched it since, every pixel holds what this print writes.
                const Damage damage = stood->damage;
                standing_.erase(stood);
                for (int i = 0; i < damage.count; ++i)
                    markDirty(drawRuns(kept.runs, x, y, colour, damage.boxes[i], hidden));
            } else {
                markDirty(drawRuns(kept.runs, x, y, colour, QRect(), hidden));
            }
            const QRect stands = ink & image_.rect();
            if (stands.isEmpty()) return ink;
            Standing printed{&kept, at, colour, stands};
            // The boxes filled after it hide what was not printed.
            if (hidden)
                for (const QRect& h : *hidden) printed.damage.add(h & stands);
            if (standing_.size() >= kMaxStanding) {
                // The rolling texts leave many behind that something has touched since: those
                // make way first, the longest unprinted of them.
                const auto touchedSince =
                    std::find_if(standing_.begin(), standing_.end(),
                                 [](const Standing& s) { return !s.damage.empty(); });
                standing_.erase(touchedSince != standing_.end() ? touchedSince : standing_.begin());
            }
            standing_.push_back(printed);
            return ink;
        }
    }
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    writing();
    QPainter p(&image_);
    p.setFont(f.font);
    p.setPen(QColor::fromRgb(colour));
    const int baseline = y + f.metrics.ascent();
    p.drawText(QPoint(x, baseline), text);
    const QRect advance(x, y, f.metrics.horizontalAdvance(text), f.metrics.height());
    markDirty(
        (advance | f.metrics.boundingRect(text).translated(x, baseline)).adjusted(-2, -2, 2, 2));
    return std::nullopt;
}

void QtSurface::drawSymbol(QPainter& p, char glyph, int x, int y, int em, const QColor& colour) {
    const int t = std::max(1, roundEven(em / 12.0));  // stroke width
    auto at = [em](double f) { return roundEven(f * em); };
    // A box outline as the caption buttons show it: a heavier top edge, like a title bar.
    auto frame = [&](double l, double tp, double r, double b) {
        const int x0 = x + at(l), x1 = x + at(r), y0 = y + at(tp), y1 = y + at(b);
        p.fillRect(QRect(x0, y0, x1 - x0 + 1, 2 * t), colour);
        p.fillRect(QRect(x0, y1 - t + 1, x1 - x0 + 1, t), colour);
        p.fillRect(QRect(x0, y0, t, y1 - y0 + 1), colour);
        p.fillRect(QRect(x1 - t + 1, y0, t, y1 - y0 + 1), colour);
    };
    auto stroke = [&](double x0, double y0, double x1, double y1) {
        p.setPen(QPen(colour, t, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPoint(x + at(x0), y + at(y0)), QPoint(x + at(x1), y + at(y1)));
    };
    auto triangle = [&](double tipX, double baseX) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(
            QPolygon({QPoint(x + at(baseX), y + at(0.25)), QPoint(x + at(baseX), y + at(0.75)),
                      QPoint(x + at(tipX), y + at(0.5))}));
    };
    switch (glyph) {
        case 'r':  // close: a diagonal cross
            stroke(0.25, 0.25, 0.75, 0.75);
            stroke(0.75, 0.25, 0.25, 0.75);
            break;
        case '1':  // maximise: one box
            frame(0.2, 0.2, 0.8, 0.8);
            break;
        case '2': {  // restore: a box in front of another, the one behind hidden where they meet
            const int bx0 = x + at(0.35), bx1 = x + at(0.8), by0 = y + at(0.2), by1 = y + at(0.55);
            const int fx1 = x + at(0.65), fy0 = y + at(0.4);
            p.fillRect(QRect(bx0, by0, bx1 - bx0 + 1, 2 * t), colour);
            p.fillRect(QRect(bx1 - t + 1, by0, t, by1 - by0 + 1), colour);
            p.fillRect(QRect(bx0, by0, t, fy0 - by0), colour);
            p.fillRect(QRect(fx1 + 1, by1 - t + 1, bx1 - fx1, t), colour);
            frame(0.2, 0.4, 0.65, 0.8);
            break;
        }
        case 'o':  // size grip: three diagonal ridges in the bottom-right corner
            for (double k : {0.35, 0.6, 0.85}) stroke(k, 0.95, 0.95, k);
            break;
        case '3':  // previous: a triangle pointing left
            triangle(0.375, 0.625);
            break;
        case '4':  // next: a triangle pointing right
            triangle(0.625, 0.375);
            break;
        default:
            return;  // the symbol font has nothing else that the chrome uses
    }
    markDirty(QRect(x - t, y - t, em + 2 * t, em + 2 * t));
}

void QtSurface::strokeLine(QPainter& p, QPoint a, QPoint b, int width, const QColor& colour) {
    QPen pen(colour);
    pen.setWidth(width);
    // One device pixel exactly, both ends included, for the thin pen; round ends for the wide
    // pens of the analog hands.
    pen.setCosmetic(width == 1);
    pen.setCapStyle(width == 1 ? Qt::SquareCap : Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(a, b);
}

const std::vector<QtSurface::Run>& QtSurface::lineInkFor(QPoint a, QPoint b, int width,
                                                         const QRect& bound) {
    for (auto it = lineInks_.end(); it != lineInks_.begin();) {
        --it;
        if (it->a == a && it->b == b && it->width == width) {
            // The most recent last: the ones drawn a second ago are the ones drawn again.
            std::rotate(it, it + 1, lineInks_.end());
            return lineInks_.back().runs;
        }
    }
    // Qt draws the line once into a mask of its box, at the same place on the device as on the
    // image; every pixel it sets there is one that it sets on the image. The pen sets none
    // farther from the segment than the margin of the box, so only the band of the mask along
    // the segment is cleared and read: a long hand's box is mostly far from it.
    const int reach = penReach(width);
    const double dx = b.x() - a.x();
    band_.clear();
    for (int y = bound.top(); y <= bound.bottom(); ++y) {
        const auto part = clipNear(a, b, QRect(bound.left(), y, bound.width(), 1), reach);
        if (!part) {
            band_.push_back({0, 0});
            continue;
        }
        const double x0 = a.x() + dx * part->first, x1 = a.x() + dx * part->second;
        // One pixel more each way than the nearest whole pixel, as for the part touched.
        const int from = roundEven(std::min(x0, x1)) - reach - 1;
        const int to = roundEven(std::max(x0, x1)) + reach + 2;
        band_.push_back({std::clamp(from - bound.left(), 0, bound.width()),
                         std::clamp(to - bound.left(), 0, bound.width())});
    }
    QImage mask(bound.size(), QImage::Format_RGB32);
    for (int y = 0; y < bound.height(); ++y) {
        const Span& span = band_[static_cast<std::size_t>(y)];
        QRgb* row = reinterpret_cast<QRgb*>(mask.scanLine(y));
        std::fill(row + span.begin, row + span.end, kMaskEmpty);
    }
    {
        QPainter p(&mask);
        p.translate(-bound.topLeft());
        strokeLine(p, a, b, width, QColor(Qt::white));
    }
    LineInk ink{a, b, width, {}};
    runsOf(mask, bound.topLeft(), ink.runs, &band_);
    if (lineInks_.size() >= kMaxLineInks) lineInks_.erase(lineInks_.begin());
    lineInks_.push_back(std::move(ink));
    return lineInks_.back().runs;
}

void QtSurface::line(int x1, int y1, int x2, int y2, Colour colour) {
    // Everything here is in device pixels, so a change of scale that moves the line or widens the
    // pen makes it another line.
    const QPoint a(toDevice(x1), toDevice(y1)), b(toDevice(x2), toDevice(y2));
    const int w = devicePen();
    const QRgb value = toQColor(colour).rgb();
    // A print held back comes before the line, and before a line erased just before it counts as
    // drawn again.
    drawQueued();
    // The line erased just before, drawn again where it stood: the two leave every pixel as it is.
    // Where something touched it since, the line is mended there.
    if (heldErase_ && heldErase_->a == a && heldErase_->b == b && heldErase_->width == w &&
        heldErase_->colour == value) {
        heldErase_.reset();
        endPair();
        mend(a, b, w);
        return;
    }
    otherDrawing();
    if (!lineBox(a, b, w).intersects(image_.rect())) return;
    auto same = [&](const StandingLine& s) { return s.is(a, b, w); };
    // The dial draws its sixty ticks in the same order every second: the line after the one
    // found last is most often the one drawn next.
    std::size_t i = lineHint_;
    if (i >= standingLines_.size() || !same(standingLines_[i]))
        i = static_cast<std::size_t>(
            std::find_if(standingLines_.begin(), standingLines_.end(), same) -
            standingLines_.begin());
    if (i < standingLines_.size()) {
        lineHint_ = i + 1;
        const StandingLine& s = standingLines_[i];
        if (s.colour == value) {
            // The dial's ticks, drawn over themselves every second, untouched most of the time.
            if (!s.damage.empty()) mend(a, b, w);
            return;
        }
        // The analog clock erases each hand and draws it again every second, most of the time
        // where it was: whether the erase changes anything depends on what comes next.
        heldErase_ = HeldErase{a, b, w, s.colour, value};
        return;
    }
    strokeNow(a, b, w, value);
}

void QtSurface::strokeNow(QPoint a, QPoint b, int w, QRgb value) {
    const QRect whole = lineBox(a, b, w);
    const QRect bound = whole & image_.rect();
    const int reach = penReach(w);
    if (w > 1 && whole == bound && bound.right() <= INT16_MAX && bound.bottom() <= INT16_MAX) {
        // A wide line wholly on the image is drawn from the pixels that Qt gave it the last time:
        // the analog clock erases its minute and hour hands and draws them again every second,
        // where they were, and Qt strokes a wide line with round ends at many times the cost of
        // writing its pixels. Only pixels that change count as drawn.
        writing();
        const std::vector<Run>& runs = lineInkFor(a, b, w, bound);
        markDirty(drawRuns(runs, 0, 0, value), QLine(a, b), reach);
        stands({a, b, w, value, bound, true, {}});
        return;
    }
    writing();
    const bool compare = bound.width() * bound.height() <= kCompareLimit;
    const QImage before = compare ? image_.copy(bound) : QImage();
    {
        QPainter p(&image_);
        strokeLine(p, a, b, w, QColor::fromRgb(value));
    }
    // A long hand's box holds much of the dial that its pen never comes near.
    markDirty(compare ? changedSince(before, bound.topLeft()) : bound, QLine(a, b), reach);
    stands({a, b, w, value, bound, false, {}});
}

void QtSurface::stands(const StandingLine& line) {
    // One entry for each line: the same line drawn in another colour no longer stands.
    std::erase_if(standingLines_,
                  [&line](const StandingLine& s) { return s.is(line.a, line.b, line.width); });
    if (standingLines_.size() >= kMaxStandingLines) standingLines_.erase(standingLines_.begin());
    standingLines_.push_back(line);
}

void QtSurface::mend(QPoint a, QPoint b, int w) {
    auto it = std::find_if(standingLines_.begin(), standingLines_.end(),
                           [&](const StandingLine& s) { return s.is(a, b, w); });
    if (it == standingLines_.end() || it->damage.empty()) return;
    const StandingLine line = *it;
    for (int i = 0; i < line.damage.count; ++i)
        mendNow({a, b, w, line.colour, line.box, line.damage.boxes[i]});
}

void QtSurface::mendNow(const Mend& mend) {
    writing();
    const std::vector<Run>& runs = lineInkFor(mend.a, mend.b, mend.width, mend.box);
    const QRect changed = drawRuns(runs, 0, 0, mend.colour, mend.within);
    mending_ = &mend;
    markDirty(changed, QLine(mend.a, mend.b), penReach(mend.width));
    mending_ = nullptr;
    // Its own pixels, written again as drawn, stand there again.
    for (StandingLine& s : standingLines_)
        if (s.is(mend.a, mend.b, mend.width)) s.damage.remove(mend.within);
}

void QtSurface::box(int x, int y, int width, int height, Colour outline) {
    const QRect r = deviceRect(x, y, width, height);
    const int w = devicePen();
    if (w == 1 && outline == state_.fill) {
        // The masks of the digital clock: a thin outline in the colour of the fill is one
        // filled rectangle, most of it over pixels that already hold that colour.
        fill(r, toQColor(outline).rgb());
        return;
    }
    otherDrawing();
    writing();
    QPainter p(&image_);
    p.fillRect(r, toQColor(state_.fill));
    QPen pen(toQColor(outline));
    pen.setWidth(w);
    pen.setCosmetic(w == 1);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A stroked QRect covers its width plus the pen, which puts the outline on the corners.
    p.drawRect(QRect(r.topLeft(), r.size() - QSize(1, 1)));
    const int m = w / 2 + 1;
    markDirty(r.adjusted(-m, -m, m, m));
}

void QtSurface::filledBox(int x, int y, int width, int height, Colour colour) {
    fill(deviceRect(x, y, width, height), toQColor(colour).rgb());
}

void QtSurface::setPixel(int x, int y, Colour colour) {
    otherDrawing();
    writing();
    const int px = toDevice(x), py = toDevice(y);
    if (!image_.valid(px, py)) return;
    const QRgb v = toQColor(colour).rgb();
    if (image_.pixel(px, py) == v) return;
    image_.setPixel(px, py, v);
    markDirty(QRect(px, py, 1, 1));
}

Colour QtSurface::pixel(int x, int y) {
    settleAll();
    const int px = toDevice(x), py = toDevice(y);
    // Outside the window there is nothing but the background to read.
    if (!image_.valid(px, py)) return state_.back;
    const QRgb v = image_.pixel(px, py);
    return rgbColour(qRed(v), qGreen(v), qBlue(v));
}

bool QtSurface::hasGlyphs(const std::string& utf8) {
    // The font itself, not the fallbacks Qt would borrow a missing glyph from: a borrowed glyph
    // would not match the text around it.
    const FontEntry& f =
        fontFor(state_.fontName, std::max(1, fontPixels(state_.fontSize)), state_.fontBold);
    for (const char32_t c : QString::fromStdString(utf8).toUcs4()) {
        if (!f.metrics.inFontUcs4(c)) return false;
    }
    return true;
}

}  // namespace hoshi
