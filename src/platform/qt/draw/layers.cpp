// Layers saved as a box of pixels each, written back row by row only where they differ.
#include "platform/qt/draw/layers.h"

#include <QString>
#include <algorithm>
#include <cstring>

#include "platform/qt/draw/pixel_writer.h"
#include "platform/qt/draw/symbols.h"

namespace hoshi {

namespace {

// Copies `from` (whose top-left is at `fromAt` on the image) into `to` (at `toAt`), inside
// `area` of the image. Both are 32-bit images.
void copyArea(QImage& to, QPoint toAt, const QImage& from, QPoint fromAt, const QRect& area) {
    const auto bytes = static_cast<std::size_t>(area.width()) * 4;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(from.constScanLine(y - fromAt.y())) +
                          (area.left() - fromAt.x());
        auto* dst = reinterpret_cast<QRgb*>(to.scanLine(y - toAt.y())) + (area.left() - toAt.x());
        std::memcpy(dst, src, bytes);
    }
}

// Writes `pixels`, saved from `box` of `image`, back where they differ; the box of what changed.
QRect writeBack(QImage& image, const QRect& box, const QImage& pixels) {
    const QRect area = box & image.rect();
    PixelBounds changed;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* saved = reinterpret_cast<const QRgb*>(pixels.constScanLine(y - box.top())) +
                            (area.left() - box.left());
        auto* now = reinterpret_cast<QRgb*>(image.scanLine(y)) + area.left();
        int a = 0, b = area.width() - 1;
        while (a <= b && saved[a] == now[a]) ++a;
        if (a > b) continue;
        while (saved[b] == now[b]) --b;
        std::memcpy(now + a, saved + a, static_cast<std::size_t>(b - a + 1) * 4);
        changed.add(area.left() + a, area.left() + b, y);
    }
    return changed.rect();
}

}  // namespace

QRect printReach(const Face& face, const std::string& utf8, QPoint at) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QRect advance(at.x(), at.y(), face.metrics.horizontalAdvance(text),
                        face.metrics.height());
    const int baseline = at.y() + face.metrics.ascent();
    return (advance | face.metrics.boundingRect(text).translated(at.x(), baseline))
        .adjusted(-2, -2, 2, 2);
}

QRect symbolsReach(const std::string& utf8, QPoint at, int em) {
    QRect reach;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        reach |= symbolBox(at.x() + static_cast<int>(i) * em, at.y(), em);
    return reach;
}

QRect boxReach(const QRect& r, int penWidth) {
    const int m = penWidth / 2 + 1;
    return r.adjusted(-m, -m, m, m);
}

bool Layers::has(int id) const {
    return std::any_of(layers_.begin(), layers_.end(), [id](const Layer& l) { return l.id == id; });
}

void Layers::begin(int id) {
    open_ = true;
    openId_ = id;
    openSaved_ = QRegion();
    openPieces_.clear();
    openPrints_.clear();
}

void Layers::save(const QImage& image, const QRect& reach, const DrawState& state,
                  const std::string& text) {
    if (!open_) return;
    openPrints_.push_back({state, text});
    const QRegion fresh = QRegion(reach & image.rect()) - openSaved_;
    for (const QRect& r : fresh) openPieces_.push_back({r, image.copy(r)});
    openSaved_ += fresh;
}

void Layers::end(const QImage& image) {
    if (!open_) return;
    open_ = false;
    QRect box;
    for (const Piece& p : openPieces_) box |= changedSince(image, p.pixels, p.area.topLeft());
    if (!box.isEmpty()) {
        // Inside the box but outside every piece, the layer drew nothing: the image holds what
        // lies beneath there.
        Layer layer{openId_, box, image.copy(box), std::move(openPrints_)};
        for (const Piece& p : openPieces_)
            if (const QRect part = p.area & box; !part.isEmpty())
                copyArea(layer.pixels, box.topLeft(), p.pixels, p.area.topLeft(), part);
        layers_.push_back(std::move(layer));
    }
    openPieces_.clear();
    openSaved_ = QRegion();
    openPrints_.clear();
}

bool Layers::touchedBy(const Change& drawing) const {
    return std::any_of(layers_.begin(), layers_.end(),
                       [&](const Layer& l) { return drawing.touches(l.box); });
}

std::vector<Layers::Taken> Layers::take(int id, QImage& image, std::vector<QRect>& written) {
    const auto found =
        std::find_if(layers_.begin(), layers_.end(), [id](const Layer& l) { return l.id == id; });
    if (found == layers_.end()) return {};
    std::vector<Taken> taken =
        takeFrom({static_cast<std::size_t>(found - layers_.begin())}, image, written);
    taken.erase(taken.begin());
    return taken;
}

std::vector<Layers::Taken> Layers::takeTouched(const Change& drawing, QImage& image,
                                               std::vector<QRect>& written) {
    std::vector<std::size_t> seeds;
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (drawing.touches(layers_[i].box)) seeds.push_back(i);
    return seeds.empty() ? std::vector<Taken>() : takeFrom(std::move(seeds), image, written);
}

std::vector<Layers::Taken> Layers::takeFrom(std::vector<std::size_t> seeds, QImage& image,
                                            std::vector<QRect>& written) {
    // The seeds, and the later layers that lie on any of those taken, bottom first.
    std::vector<std::size_t> taken;
    QRegion covered;
    std::size_t next = 0;
    for (std::size_t j = seeds.front(); j < layers_.size(); ++j) {
        const bool seed = next < seeds.size() && seeds[next] == j;
        if (seed) ++next;
        if (!seed && !covered.intersects(layers_[j].box)) continue;
        taken.push_back(j);
        covered += layers_[j].box;
    }
    // The top one first: what each saved beneath it holds the ink of those below.
    std::vector<Taken> out(taken.size());
    for (std::size_t k = taken.size(); k-- > 0;) {
        Layer& l = layers_[taken[k]];
        if (const QRect w = writeBack(image, l.box, l.pixels); !w.isEmpty()) written.push_back(w);
        out[k] = Taken{l.id, std::move(l.prints)};
        layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(taken[k]));
    }
    return out;
}

void Layers::clear() {
    layers_.clear();
    open_ = false;
    openSaved_ = QRegion();
    openPieces_.clear();
    openPrints_.clear();
}

}  // namespace hoshi
