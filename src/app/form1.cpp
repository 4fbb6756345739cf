// Form1's construction: the window starts with every field zero and every text empty.
#include "app/form1.h"

namespace hoshi {

Form1::Form1(AppState& appState, Surface& s, WindowHost& w, Timer& t, Clock& c, SettingsStore& st)
    : app(appState), surface(s), window(w), timer(t), clock(c), store(st) {}

}  // namespace hoshi
