// Layers on the surface: what a layer's prints cover is saved first and written back when the
// layer is taken, and a drawing of the screen goes beneath the layers it can touch.
#include "platform/qt/draw/surface.h"

namespace hoshi {

void QtSurface::beginLayer(int id) {
    endLayer();
    if (layers_.has(id)) takeNow(id);
    layers_.begin(id);
}

void QtSurface::endLayer() {
    if (layers_.isOpen()) layers_.end(image_);
}

bool QtSurface::takeLayer(int id) {
    endLayer();
    if (!layers_.has(id)) return false;
    takeNow(id);
    return true;
}

void QtSurface::takeNow(int id) {
    writing();
    std::vector<QRect> written;
    const std::vector<Layers::Taken> above = layers_.take(id, image_, written);
    for (const QRect& r : written) markDirty(r);
    printAgain(above);
}

QtSurface::Beneath::Beneath(QtSurface& s, const Change& drawing) : s_(s) {
    // A drawing in the open layer ends it: a layer holds prints alone.
    s_.endLayer();
    if (!s_.layers_.touchedBy(drawing)) return;
    s_.writing();
    std::vector<QRect> written;
    taken_ = s_.layers_.takeTouched(drawing, s_.image_, written);
    for (const QRect& r : written) s_.markDirty(r);
}

void QtSurface::printAgain(const std::vector<Layers::Taken>& layers) {
    if (layers.empty()) return;
    const DrawState state = state_;
    for (const Layers::Taken& layer : layers) {
        beginLayer(layer.id);
        for (const Layers::Print& p : layer.prints) {
            state_ = p.state;
            print(p.text);
        }
        endLayer();
    }
    state_ = state;
}

}  // namespace hoshi
