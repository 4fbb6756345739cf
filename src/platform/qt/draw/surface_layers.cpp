// Layers on the surface: what one is drawn over is kept first, it is written back when the layer
// is taken, and a drawing outside every layer takes those it can touch before it draws.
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
    for (const QRect& r : layers_.take(id, image_)) markDirty(r);
}

void QtSurface::layersBefore(const Change& drawing) {
    if (layers_.isOpen()) {
        // Nothing is held from before the layer began. A print of the layer still in the queue
        // writes only where the layer has kept the pixels already, which is left out here.
        layers_.keep(image_, drawing.box);
        return;
    }
    int id = layers_.touchedBy(drawing);
    if (id < 0) return;
    // What is held came before this drawing, and before the layer goes.
    otherDrawing();
    for (; id >= 0; id = layers_.touchedBy(drawing)) takeNow(id);
}

}  // namespace hoshi
