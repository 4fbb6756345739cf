// Layers kept as a box of pixels each, written back row by row only where they differ.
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

// Writes `pixels`, kept from `box` of `image`, back where they differ; the box of what changed.
QRect writeBack(QImage& image, const QRect& box, const QImage& pixels) {
    const QRect area = box & image.rect();
    PixelBounds changed;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* kept = reinterpret_cast<const QRgb*>(pixels.constScanLine(y - box.top())) +
                           (area.left() - box.left());
        auto* now = reinterpret_cast<QRgb*>(image.scanLine(y)) + area.left();
        int a = 0, b = area.width() - 1;
        while (a <= b && kept[a] == now[a]) ++a;
        if (a > b) continue;
        while (kept[b] == now[b]) --b;
        std::memcpy(now + a, kept + a, static_cast<std::size_t>(b - a + 1) * 4);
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
    openKept_ = QRegion();
    openPieces_.clear();
}

void Layers::keep(const QImage& image, const QRect& reach) {
    if (!open_) return;
    const QRegion fresh = QRegion(reach & image.rect()) - openKept_;
    for (const QRect& r : fresh) openPieces_.push_back({r, image.copy(r)});
    openKept_ += fresh;
}

void Layers::end(const QImage& image) {
    if (!open_) return;
    open_ = false;
    QRect box;
    for (const Piece& p : openPieces_) box |= changedSince(image, p.pixels, p.area.topLeft());
    if (!box.isEmpty()) {
        // Inside the box but outside every piece, the layer drew nothing: the image holds what
        // lies beneath there.
        Layer layer{openId_, box, image.copy(box)};
        for (const Piece& p : openPieces_)
            if (const QRect part = p.area & box; !part.isEmpty())
                copyArea(layer.pixels, box.topLeft(), p.pixels, p.area.topLeft(), part);
        layers_.push_back(std::move(layer));
    }
    openPieces_.clear();
    openKept_ = QRegion();
}

int Layers::touchedBy(const Change& drawing) const {
    for (const Layer& l : layers_)
        if (drawing.touches(l.box)) return l.id;
    return -1;
}

std::vector<QRect> Layers::take(int id, QImage& image) {
    const auto found =
        std::find_if(layers_.begin(), layers_.end(), [id](const Layer& l) { return l.id == id; });
    if (found == layers_.end()) return {};
    // The later layers that lie on any of those taken, the taken one first.
    std::vector<std::size_t> taken{static_cast<std::size_t>(found - layers_.begin())};
    QRegion covered(found->box);
    for (std::size_t j = taken.front() + 1; j < layers_.size(); ++j) {
        if (!covered.intersects(layers_[j].box)) continue;
        taken.push_back(j);
        covered += layers_[j].box;
    }
    std::vector<QRect> written;
    // The top one first: what each kept beneath it holds the ink of those below.
    for (auto k = taken.rbegin(); k != taken.rend(); ++k) {
        const Layer& l = layers_[*k];
        if (const QRect w = writeBack(image, l.box, l.pixels); !w.isEmpty()) written.push_back(w);
        layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(*k));
    }
    return written;
}

void Layers::clear() {
    layers_.clear();
    open_ = false;
    openKept_ = QRegion();
    openPieces_.clear();
}

}  // namespace hoshi
