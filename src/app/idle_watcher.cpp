// The idle watcher: twice a second it refreshes the moment texts, and a rebuild follows a new day,
// a negative redraw counter, or an expose that came since the last watch and none since.
#include "app/idle_watcher.h"

#include "calendar/moment_texts.h"

namespace hoshi {

void IdleWatcher::watchIdleScreen() {
    auto& texts = ctx_.momentTexts;
    // A change of the count since the last watch may have come with a clear of the window, which
    // took the title's time with it.
    if (ctx_.paintCount != lastPaintCount_) calendar_.forgetTitle();
    // Another month keeps the texts of the month it shows.
    if (ctx_.monthOffset == 0) {
        ctx_.refreshMomentTexts();
        // A new second redraws the time items from the first whose text it changed: the hour
        // and the minute stand for many seconds. Each item's box wipes what the one before it
        // reaches into its cell, so the items after a redrawn one are drawn again too.
        if (texts[kSecondText] != lastSecond_) {
            bool redraw = false;
            for (const int n : {8, 9, 10}) {
                redraw = redraw || calendar_.titleItemStale(n);
                if (redraw) calendar_.drawTitleItem(n);
            }
        }
    }
    const bool rebuild = texts[kDayText] != lastDay_ || ctx_.paintCount < 0 ||
                         (ctx_.paintCount > 0 && ctx_.paintCount == lastPaintCount_);
    if (rebuild) {
        ctx_.buildStep = 1;
        ctx_.paintCount = 0;
        ctx_.setMode(buildModeOf(ctx_.mode()));
        ctx_.surface.clear();
        calendar_.forgetTitle();
        chrome_.forgetRaisedItem();
    }
    if (ctx_.monthOffset == 0) {
        lastDay_ = texts[kDayText];
        lastSecond_ = texts[kSecondText];
    }
    lastPaintCount_ = ctx_.paintCount;
}

}  // namespace hoshi
