// The drawing surface of the window, in twips from its top-left corner, with the window's drawing
// state. Screens draw through it and nothing else; QtSurface and RecordingSurface implement it.
#pragma once

#include <string>

#include "base/colour.h"

namespace hoshi {

// Font names as the screens ask for them; the surface maps them to real fonts.
inline const std::string kGothicFont = "ＭＳ ゴシック";
// The symbol font of the chrome: "r" close cross, "1" maximise box, "2" restore, "o" size grip,
// "3" left triangle, "4" right triangle. Surfaces draw these glyphs themselves.
inline const std::string kSymbolFont = "Marlett";

// A box in twips that drawing is kept inside while `on`.
struct ClipBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool on = false;
};

// What the next drawing operation uses. Setting a field never draws.
struct DrawState {
    Colour fore = 0xFFC0C0;  // text and default line colour
    Colour back = 0xC00000;  // what clear() fills with
    Colour fill = 0xFFFF00;  // interior of box(); the window keeps it equal to the back colour
    std::string fontName = kGothicFont;
    double fontSize = 14.25;  // points
    bool fontBold = true;
    int penWidth = 1;  // pixels, for lines
    int penX = 0;      // twips: where print() puts the text's top-left corner
    int penY = 0;
    // While on, print, line, box, filledBox and setPixel change only the pixels that
    // filledBox(clip.x, clip.y, clip.width, clip.height) would cover; clear() ignores it.
    ClipBox clip;
};

class Surface {
public:
    virtual ~Surface() = default;

    DrawState& state() { return state_; }
    const DrawState& state() const { return state_; }

    void setForeColour(Colour c) { state_.fore = c; }
    void setBackColour(Colour c) { state_.back = c; }
    void setFillColour(Colour c) { state_.fill = c; }
    void setFontName(const std::string& name) { state_.fontName = name; }
    void setFontSize(double points) { state_.fontSize = points; }
    void setFontBold(bool bold) { state_.fontBold = bold; }
    void setPenWidth(int pixels) { state_.penWidth = pixels; }
    void setPen(int x, int y) {
        state_.penX = x;
        state_.penY = y;
    }
    void setClip(int x, int y, int width, int height) { state_.clip = {x, y, width, height, true}; }
    void clearClip() { state_.clip.on = false; }

    // Fill everything with the back colour; the pen goes to 0, 0.
    virtual void clear() = 0;
    // Print at the pen (top-left of the text) in the fore colour; the background stays untouched.
    virtual void print(const std::string& utf8) = 0;
    // A line of the pen width from (x1, y1) to (x2, y2).
    virtual void line(int x1, int y1, int x2, int y2, Colour colour) = 0;
    void lineRelative(int x, int y, int dx, int dy, Colour colour) {
        line(x, y, x + dx, y + dy, colour);
    }
    // Outline in `outline`, interior in the fill colour.
    virtual void box(int x, int y, int width, int height, Colour outline) = 0;
    // Entirely in one colour.
    virtual void filledBox(int x, int y, int width, int height, Colour colour) = 0;
    virtual void setPixel(int x, int y, Colour colour) = 0;
    // Not const: a surface that holds drawing back carries it out before the pixel is read.
    virtual Colour pixel(int x, int y) = 0;
    // Whether the current font has a glyph for every character of the text.
    virtual bool hasGlyphs(const std::string& utf8) = 0;

    // Layers, for what shows over the screen for a while, such as a chrome item. The prints
    // between beginLayer(id) and endLayer() form layer `id`, over the screen and over the layers
    // drawn before; a layer begun again replaces the one of the same id, and any other drawing
    // ends the layer open. Every drawing outside a layer goes beneath the layers, which stay
    // whole over it. takeLayer(id) takes the layer away: what it covered shows again as the
    // screen has it, and the answer is true. It is false when there is no such layer to take:
    // it was never drawn or changed no pixel, it was taken already, or the surface was cleared or
    // resized since.
    virtual void beginLayer(int id) = 0;
    virtual void endLayer() = 0;
    virtual bool takeLayer(int id) = 0;

protected:
    DrawState state_;
};

}  // namespace hoshi
