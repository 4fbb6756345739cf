// What stands, what touched it, and what makes way when the set is full.
#include "platform/qt/draw/standing.h"

namespace hoshi {

void Damage::add(const QRect& r) {
    if (r.isEmpty()) return;
    for (int i = 0; i < count; ++i) {
        if (boxes[i].intersects(r)) {
            boxes[i] |= r;
            return;
        }
    }
    if (count < static_cast<int>(boxes.size()))
        boxes[count++] = r;
    else
        boxes[count - 1] |= r;
}

void Damage::remove(const QRect& r) {
    for (int i = 0; i < count; ++i) {
        if (boxes[i] == r) {
            boxes[i] = boxes[--count];
            return;
        }
    }
}

void StandingSet::touch(const Change& change, const StandingLine* mending) {
    // A text printed again where it stands needs writing only where it was touched.
    std::erase_if(texts, [&](StandingText& s) {
        if (!change.touches(s.ink)) return false;
        s.damage.add(change.reached(s.ink));
        return s.damage.covers(s.ink);
    });
    std::erase_if(lines, [&](StandingLine& s) {
        if (!change.touches(s.box)) return false;
        if (!s.repairable) return true;
        if (mending && s.is(mending->a, mending->b, mending->width)) return false;
        s.damage.add(change.reached(s.box));
        return false;
    });
    for (Uniform& u : uniform)
        if (change.touches(u.area)) u.touched |= change.box & u.area;
}

void StandingSet::keep(const StandingText& text) {
    if (texts.size() >= kMaxTexts) {
        // The rolling texts leave many behind that something has touched since: those make way
        // first, the longest unprinted of them.
        const auto touchedSince = std::find_if(
            texts.begin(), texts.end(), [](const StandingText& s) { return !s.damage.empty(); });
        texts.erase(touchedSince != texts.end() ? touchedSince : texts.begin());
    }
    texts.push_back(text);
}

void StandingSet::keep(const StandingLine& line) {
    std::erase_if(lines,
                  [&line](const StandingLine& s) { return s.is(line.a, line.b, line.width); });
    if (lines.size() >= kMaxLines) lines.erase(lines.begin());
    lines.push_back(line);
}

void StandingSet::filled(const QRect& r, QRgb value) {
    for (Uniform& u : uniform)
        if (u.colour == value && r.contains(u.touched)) u.touched = QRect();
    const bool known = std::any_of(uniform.begin(), uniform.end(), [&](const Uniform& u) {
        return u.colour == value && u.touched.isEmpty() && u.area.contains(r);
    });
    if (known) return;
    if (uniform.size() >= kMaxUniform) uniform.erase(uniform.begin());
    uniform.push_back({r, value, QRect()});
}

QRect StandingSet::mayDiffer(const QRect& r, QRgb value) const {
    QRect work = r;
    for (const Uniform& u : uniform)
        if (u.colour == value && u.area.contains(r)) work &= u.touched;
    return work;
}

void StandingSet::clear() {
    texts.clear();
    lines.clear();
    uniform.clear();
}

}  // namespace hoshi
