// The pairs kept, the one being recorded and the one whose fill is held back.
#include "platform/qt/draw/pairs.h"

#include <algorithm>
#include <utility>

namespace hoshi {

void Pairs::recordPrint(Printed print, const std::vector<QRect>* hidden) {
    recording_->reach |= print.ink;
    // The pair holds this print as if all of it were there; where a box hid it, it is not.
    if (hidden)
        for (const QRect& h : *hidden) recording_->damage |= print.ink & h;
    recording_->prints.push_back(std::move(print));
}

void Pairs::end() {
    if (!recording_) return;
    Pair pair = std::move(*recording_);
    recording_.reset();
    if (pair.prints.empty()) return;
    std::erase_if(pairs_, [&pair](const Pair& p) { return p.fill == pair.fill; });
    if (pairs_.size() >= kMax) pairs_.erase(pairs_.begin());
    pairs_.push_back(std::move(pair));
}

bool Pairs::hold(const QRect& r, QRgb value) {
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        if (pairs_[i].fill == r && pairs_[i].back == value) {
            pending_ = static_cast<int>(i);
            matched_ = 0;
            return true;
        }
    }
    return false;
}

bool Pairs::comesAgain(const Face* face, const std::string& text, QPoint at, QRgb colour) {
    if (pending_ < 0) return false;
    const Pair& pair = pairs_[static_cast<std::size_t>(pending_)];
    if (matched_ < pair.prints.size() && pair.prints[matched_].is(face, text, at, colour)) {
        ++matched_;
        return true;
    }
    return false;
}

std::optional<Pairs::Held> Pairs::takeHeld() {
    if (pending_ < 0) return std::nullopt;
    Held held{pairs_[static_cast<std::size_t>(pending_)], matched_};
    pending_ = -1;
    return held;
}

void Pairs::touch(const Change& change) {
    for (Pair& p : pairs_)
        if (change.touches(p.reach)) p.damage |= change.reached(p.reach);
}

}  // namespace hoshi
