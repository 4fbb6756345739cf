// The shared helpers of the screens: the redraw counter, the moment texts and the print primitive.
#include "core/screen_context.h"

#include "calendar/moment_texts.h"

namespace hoshi {

void ScreenContext::bumpPaintCount() {
    const int next = paintCount + 1;
    paintCount = static_cast<std::int16_t>(next > 20000 ? 1 : next);
}

void ScreenContext::refreshMomentTexts() {
    const LocalTime now = clock.now();
    for (int i = 0; i < kMomentTextCount; ++i)
        momentTexts[i] = momentText(i, now, app.calendarRules());
}

void ScreenContext::printText(int x, int y, const std::string& text, Colour colour, double size) {
    surface.setFontSize(size);
    surface.setForeColour(colour);
    surface.setPen(x, y);
    surface.print(text);
}

}  // namespace hoshi
