// Records the drawing of the core for the tests.
#include "support/recording_surface.h"

#include <cstdio>
#include <sstream>

namespace hoshi::test {

namespace {
std::string hex6(Colour c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
    return buf;
}
std::string num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

void RecordingSurface::forward(const std::function<void(Surface&)>& call) {
    if (drawOn == nullptr) return;
    drawOn->state() = state_;
    call(*drawOn);
}

std::string DrawOp::str() const {
    std::string clipped;
    if (clip.on)
        clipped = " clip=" + std::to_string(clip.x) + "," + std::to_string(clip.y) + "," +
                  std::to_string(clip.width) + "," + std::to_string(clip.height);
    return body() + clipped;
}

std::string DrawOp::body() const {
    switch (kind) {
        case kClear:
            return "clear colour=" + hex6(colour);
        case kPrint:
            return "print x=" + std::to_string(x) + " y=" + std::to_string(y) +
                   " size=" + num(size) + " colour=" + hex6(colour) + " font=" + font +
                   (bold ? " bold" : "") + " \"" + text + "\"";
        case kLine:
            return "line " + std::to_string(x) + "," + std::to_string(y) + " -> " +
                   std::to_string(x2) + "," + std::to_string(y2) + " colour=" + hex6(colour) +
                   " width=" + std::to_string(penWidth);
        case kBox:
            return "box x=" + std::to_string(x) + " y=" + std::to_string(y) +
                   " w=" + std::to_string(width) + " h=" + std::to_string(height) +
                   " colour=" + hex6(colour) + " fill=" + hex6(fill);
        case kFilledBox:
            return "filledbox x=" + std::to_string(x) + " y=" + std::to_string(y) +
                   " w=" + std::to_string(width) + " h=" + std::to_string(height) +
                   " colour=" + hex6(colour);
        case kSetPixel:
            return "pixel x=" + std::to_string(x) + " y=" + std::to_string(y) +
                   " colour=" + hex6(colour);
        case kBeginLayer:
            return "begin layer " + std::to_string(layer);
        case kEndLayer:
            return "end layer";
        case kTakeLayer:
            return "take layer " + std::to_string(layer) + (taken ? " kept" : " none");
    }
    return "?";
}

void RecordingSurface::clear() {
    DrawOp op;
    op.kind = DrawOp::kClear;
    op.colour = state_.back;
    ops.push_back(op);
    pixels.clear();
    keptLayers.clear();
    forward([](Surface& s) { s.clear(); });
    setPen(0, 0);
}

void RecordingSurface::print(const std::string& utf8) {
    DrawOp op;
    op.kind = DrawOp::kPrint;
    op.x = state_.penX;
    op.y = state_.penY;
    op.size = state_.fontSize;
    op.colour = state_.fore;
    op.font = state_.fontName;
    op.bold = state_.fontBold;
    op.text = utf8;
    op.clip = state_.clip;
    ops.push_back(op);
    forward([&](Surface& s) { s.print(utf8); });
}

void RecordingSurface::line(int x1, int y1, int x2, int y2, Colour colour) {
    DrawOp op;
    op.kind = DrawOp::kLine;
    op.x = x1;
    op.y = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.colour = colour;
    op.penWidth = state_.penWidth;
    op.clip = state_.clip;
    ops.push_back(op);
    forward([&](Surface& s) { s.line(x1, y1, x2, y2, colour); });
}

void RecordingSurface::box(int x, int y, int width, int height, Colour outline) {
    DrawOp op;
    op.kind = DrawOp::kBox;
    op.x = x;
    op.y = y;
    op.width = width;
    op.height = height;
    op.colour = outline;
    op.fill = state_.fill;
    op.penWidth = state_.penWidth;
    op.clip = state_.clip;
    ops.push_back(op);
    forward([&](Surface& s) { s.box(x, y, width, height, outline); });
}

void RecordingSurface::filledBox(int x, int y, int width, int height, Colour colour) {
    DrawOp op;
    op.kind = DrawOp::kFilledBox;
    op.x = x;
    op.y = y;
    op.width = width;
    op.height = height;
    op.colour = colour;
    op.clip = state_.clip;
    ops.push_back(op);
    forward([&](Surface& s) { s.filledBox(x, y, width, height, colour); });
}

void RecordingSurface::setPixel(int x, int y, Colour colour) {
    DrawOp op;
    op.kind = DrawOp::kSetPixel;
    op.x = x;
    op.y = y;
    op.colour = colour;
    op.clip = state_.clip;
    ops.push_back(op);
    pixels[{x, y}] = colour;
    forward([&](Surface& s) { s.setPixel(x, y, colour); });
}

Colour RecordingSurface::pixel(int x, int y) {
    if (forcePixel) return forcedPixel;
    if (drawOn != nullptr) {
        drawOn->state() = state_;
        return drawOn->pixel(x, y);
    }
    auto it = pixels.find({x, y});
    return it == pixels.end() ? state_.back : it->second;
}

void RecordingSurface::beginLayer(int id) {
    DrawOp op;
    op.kind = DrawOp::kBeginLayer;
    op.layer = id;
    ops.push_back(op);
    keptLayers.insert(id);
    forward([&](Surface& s) { s.beginLayer(id); });
}

void RecordingSurface::endLayer() {
    DrawOp op;
    op.kind = DrawOp::kEndLayer;
    ops.push_back(op);
    forward([](Surface& s) { s.endLayer(); });
}

bool RecordingSurface::takeLayer(int id) {
    DrawOp op;
    op.kind = DrawOp::kTakeLayer;
    op.layer = id;
    op.taken = keptLayers.erase(id) > 0;
    if (drawOn != nullptr) {
        drawOn->state() = state_;
        op.taken = drawOn->takeLayer(id);
    }
    ops.push_back(op);
    return op.taken;
}

std::vector<DrawOp> RecordingSurface::ofKind(DrawOp::Kind kind) const {
    std::vector<DrawOp> out;
    for (const auto& op : ops)
        if (op.kind == kind) out.push_back(op);
    return out;
}

std::vector<DrawOp> RecordingSurface::prints() const {
    return ofKind(DrawOp::kPrint);
}

std::vector<DrawOp> RecordingSurface::visiblePrints() const {
    std::vector<DrawOp> out;
    for (const auto& op : ops)
        if (op.kind == DrawOp::kPrint && !op.text.empty()) out.push_back(op);
    return out;
}

std::string RecordingSurface::dump() const {
    std::string s;
    for (const auto& op : ops) s += op.str() + "\n";
    return s;
}

bool RecordingSurface::hasGlyphs(const std::string& utf8) {
    if (drawOn != nullptr) {
        drawOn->state() = state_;
        return drawOn->hasGlyphs(utf8);
    }
    for (const auto& missing : missingGlyphs) {
        if (utf8.find(missing) != std::string::npos) return false;
    }
    return true;
}

}  // namespace hoshi::test
