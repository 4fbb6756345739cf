// A surface that records every drawing operation with the state it used, for tests to compare.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/surface.h"

namespace hoshi::test {

struct DrawOp {
    enum Kind {
        kClear,
        kPrint,
        kLine,
        kBox,
        kFilledBox,
        kSetPixel,
        kBeginLayer,
        kEndLayer,
        kTakeLayer
    };
    Kind kind = kClear;
    int x = 0, y = 0;           // print: the pen; line: start; boxes: corner
    int x2 = 0, y2 = 0;         // line end
    int width = 0, height = 0;  // boxes
    Colour colour = 0;          // print: fore; line and box outline; filled box; pixel
    Colour fill = 0;            // box interior
    double size = 0;            // print: font size in points
    std::string font;           // print
    bool bold = false;          // print
    int penWidth = 0;           // line and box
    std::string text;           // print
    int layer = 0;              // layer calls: the id
    bool taken = false;         // takeLayer: what it answered
    ClipBox clip;               // drawings: the clip box they were kept inside, when on

    // One line, e.g. `print x=4870 y=953 size=188 colour=FFC0C0 "14"` or `take layer 37 kept`;
    // a drawing kept inside a clip box ends in ` clip=x,y,w,h`.
    std::string str() const;

private:
    std::string body() const;
};

class RecordingSurface : public Surface {
public:
    void clear() override;
    void print(const std::string& utf8) override;
    void line(int x1, int y1, int x2, int y2, Colour colour) override;
    void box(int x, int y, int width, int height, Colour outline) override;
    void filledBox(int x, int y, int width, int height, Colour colour) override;
    void setPixel(int x, int y, Colour colour) override;
    Colour pixel(int x, int y) override;
    bool hasGlyphs(const std::string& utf8) override;
    // Layers are kept by id alone: begun and not taken or cleared since.
    void beginLayer(int id) override;
    void endLayer() override;
    bool takeLayer(int id) override;

    std::vector<DrawOp> ops;
    // When set, every call is also made on this surface, with the same state, and the pixels,
    // glyphs and layers are its own: what a real surface answers, as a frozen stream needs.
    Surface* drawOn = nullptr;
    std::set<int> keptLayers;
    // Characters the font is to lack; every other one it has.
    std::vector<std::string> missingGlyphs;
    // Pixels written with setPixel since the last clear; unwritten pixels read as the back colour.
    std::map<std::pair<int, int>, Colour> pixels;
    // When set, pixel() answers this instead (a display that shows colours differently).
    bool forcePixel = false;
    Colour forcedPixel = 0;

    void reset() { ops.clear(); }
    std::vector<DrawOp> prints() const;
    std::vector<DrawOp> ofKind(DrawOp::Kind kind) const;
    // Prints with non-empty text, in order.
    std::vector<DrawOp> visiblePrints() const;
    std::string dump() const;  // all ops, one per line, for failure messages

private:
    void forward(const std::function<void(Surface&)>& call);
};

}  // namespace hoshi::test
