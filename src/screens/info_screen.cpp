// The info screen: title, version, year, credit and contact address, built up one piece per tick
// on a ten-column grid.
#include <string>
#include <string_view>
#include <vector>

#include "base/rounding.h"
#include "base/utf8.h"
#include "screens/info_screen.h"

namespace hoshi {

namespace {

constexpr std::string_view kTitle = "ミナトホシカゼマル";
// The workshop that makes the clock, one character per step.
constexpr std::string_view kCredit = "星風工房";
// Under the reserved .example domain, so that it can never reach anybody.
constexpr std::string_view kContactAddress = "clock@hoshikaze.example";
static_assert(kContactAddress.size() == 23, "the address fills eleven pieces of two and one");

constexpr int kSteps = 80;

// What step n prints: the empty text outside steps 11 to 52.
std::string stepText(int n) {
    if (n >= 11 && n <= 19) {
        const auto title = utf8Characters(kTitle);
        const std::size_t k = static_cast<std::size_t>(n - 11);
        return k < title.size() ? std::string(title[k]) : std::string();
    }
    if (n >= 34 && n <= 37) {
        const auto credit = utf8Characters(kCredit);
        const std::size_t k = static_cast<std::size_t>(n - 34);
        return k < credit.size() ? std::string(credit[k]) : std::string();
    }
    if (n >= 41 && n <= 52) {
        // Twelve pieces of two characters; the last piece holds the one that is left.
        const std::size_t from = 2 * static_cast<std::size_t>(n - 41);
        return from < kContactAddress.size() ? std::string(kContactAddress.substr(from, 2))
                                             : std::string();
    }
    switch (n) {
        case 20:
            return "　";
        case 21:
            return "Ve";
        case 22:
            return "r ";
        case 23:
            return "1.";
        case 24:
            return "02";
        case 31:
            return "20";
        case 32:
            return "02";
        default:
            return {};
    }
}

}  // namespace

void InfoScreen::buildInfoStep() {
    drawInfoItem(ctx_.buildStep);
    ++ctx_.buildStep;
    if (ctx_.buildStep > kSteps) ctx_.setMode(kIdleMode);
}

void InfoScreen::drawInfoItem(int n) {
    const int c = (n - 1) % 10 + 1;
    const int r = (n - 1) / 10;
    const int x = ctx_.geo.gridLeft + ctx_.geo.cell2 * c;
    const int y = ctx_.geo.gridTop + roundEven((r + 0.5) * ctx_.geo.cell2);
    ctx_.printText(x, y, stepText(n), ctx_.app.curFore, ctx_.geo.fontUnit);
}

}  // namespace hoshi
