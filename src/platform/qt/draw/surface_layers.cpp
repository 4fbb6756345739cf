// Layers on the surface: what a layer's prints cover is saved first and written back when the
// layer is taken, and a drawing of the screen goes beneath the layers it can touch.
#include "platform/qt/draw/surface.h"

namespace hoshi {

void QtSurface::beginLayer(int id) {
    endLayer();
    otherDrawing();
    if (layers_.has(id)) takeNow(id);
    layers_.begin(id);
}

void QtSurface::endLayer() {
    if (!layers_.isOpen()) return;
    // The layer's prints may wait in the queue; what the layer changed is known once they are
    // drawn.
    otherDrawing();
    layers_.end(image_);
}

bool QtSurface::takeLayer(int id) {
    endLayer();
    if (!layers_.has(id)) return false;
    otherDrawing();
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

std::vector<Layers::Taken> QtSurface::takeTouched(const Change& drawing) {
    // A drawing in the open layer ends it: a layer holds prints alone.
    endLayer();
    if (!layers_.touchedBy(drawing)) return {};
    // What is held came before this drawing, and goes beneath the layers too.
    otherDrawing();
    writing();
    std::vector<QRect> written;
    std::vector<Layers::Taken> taken = layers_.takeTouched(drawing, image_, written);
    for (const QRect& r : written) markDirty(r);
    return taken;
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

QtSurface::Beneath::~Beneath() {
    if (taken_.empty()) return;
    // The screen's drawing is carried out first, so that the layers lie over it.
    s_.otherDrawing();
    s_.printAgain(taken_);
}

}  // namespace hoshi
