// The settings screen, drawn on the text grid one character per cell: check boxes for the options,
// "[決定]" to save them, and a confirmed button that deletes every stored setting and quits.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/rounding.h"
#include "base/utf8.h"
#include "settings/settings_io.h"
#include "settings/settings_screen.h"

namespace hoshi {

namespace {

constexpr std::int16_t kRedraw = -50;  // paintCount that sends mode 51 back to mode 50
constexpr Colour kShadow = kBlack;
constexpr int kRaiseOffset = 30;  // twips between the glyph of the normal look and its shadow
constexpr int kNormalLook = 1;
constexpr int kPressedLook = 2;

const std::string kOn = "■";
const std::string kOff = "□";

struct RowText {
    int row;
    const char* text;
};

// The spaces are ideographic (U+3000); hyphens and the question mark are half-width.
constexpr std::array<RowText, 7> kRows = {{
    {1, "　　　　--　設定　--"},
    {3, "初期画面　　　文字　　針　　　暦"},
    {5, "サイズ　　　　標準　　最大化"},
    {6, "　　　　　　　終了時のサイズを記憶する。"},
    {8, "色　　　　　　終了時の色を記憶する。"},
    {9, "暦　　　　　　現在の元号と祝日を使う。"},
    {11, "　スクリーンセーバー用設定とする"},
}};
constexpr RowText kQuestion = {15, "宜しいですか?"};

// The items of the screen, in the order they are drawn. The check boxes stand on option bytes;
// the buttons take one cell per character, and the answers stand only while the question is
// shown.
enum Item : int {
    kNoItem = 0,
    kDigitalBox,
    kAnalogBox,
    kCalendarBox,
    kNormalBox,
    kMaximisedBox,
    kAsLeftBox,
    kColoursBox,
    kScreensaverBox,
    kSaveButton,
    kDeleteButton,
    kYesButton,
    kCancelButton,
    kPresentDayBox,
    kLastItem = kPresentDayBox,
};

struct ItemPlace {
    int row;
    int column;          // first cell
    const char* label;   // buttons only
    std::size_t option;  // boxes on an option byte only
};
constexpr std::size_t kNoOption = 0;
constexpr std::array<ItemPlace, kLastItem + 1> kItems = {{
    {0, 0, nullptr, kNoOption},  // kNoItem
    {3, 8, nullptr, kOptionDigitalFirst},
    {3, 12, nullptr, kOptionAnalogFirst},
    {3, 16, nullptr, kOptionCalendarFirst},
    {5, 8, nullptr, kOptionStartNormal},
    {5, 12, nullptr, kOptionStartMaximised},
    {6, 8, nullptr, kOptionStartAsLeft},
    {8, 8, nullptr, kOptionRememberColours},
    {11, 2, nullptr, kOptionScreensaver},
    {14, 2, "[決定]", kNoOption},
    {14, 7, "[レジストリを削除して終了]", kNoOption},
    {15, 10, "[はい]", kNoOption},
    {15, 14, "[キャンセル]", kNoOption},
    {9, 8, nullptr, kNoOption},  // the present-day calendar, kept apart from the option bytes
}};

bool isBox(int item) {
    return item < kSaveButton || item == kPresentDayBox;
}
bool onlyWhileAsking(int item) {
    return item == kYesButton || item == kCancelButton;
}
bool inFirstScreenGroup(int item) {
    return item >= kDigitalBox && item <= kCalendarBox;
}
bool inStartSizeGroup(int item) {
    return item >= kNormalBox && item <= kAsLeftBox;
}

std::size_t cellsOf(int item) {
    return isBox(item) ? 1 : utf8Characters(kItems[item].label).size();
}

// Only an edited store can hold an option byte other than 0 and 1. A box shows what the program
// does with the value: the screensaver byte counts as on when it is not 0 (the command line is
// read then), every other byte only when it is exactly 1. Toggling turns a box that shows on to
// 0 and one that shows off to 1, which for 0 and 1 is the plain 1 - value.
bool isOn(std::size_t option, std::uint8_t value) {
    return option == kOptionScreensaver ? value != 0 : value == 1;
}

}  // namespace

void SettingsScreen::open() {
    ctx_.paintCount = 0;
    SettingsContext io{ctx_.app, store_, &window_, &ctx_.surface};
    settingsIO(SettingsAction::kRead, SettingsGroup::kOptions, io);
    drawSettings();
    ctx_.setMode(kWatchMode);
}

void SettingsScreen::watchRedraw() {
    if (ctx_.paintCount != 0) ctx_.setMode(kDrawMode);
}

void SettingsScreen::drawSettings() {
    ctx_.surface.clear();
    const double size = roundEven(ctx_.geo.fontUnit / 2.0);
    auto printRow = [&](const RowText& row) {
        const auto chars = utf8Characters(row.text);
        for (std::size_t j = 1; j <= chars.size(); ++j) {
            ctx_.printText(ctx_.geo.gridLeft + static_cast<int>(j + 1) * ctx_.geo.cell,
                           ctx_.geo.gridTop + row.row * ctx_.geo.cell, std::string(chars[j - 1]),
                           ctx_.app.curFore, size);
        }
    };
    for (const auto& row : kRows) printRow(row);
    if (unloadAction_ == kAsking) printRow(kQuestion);

    for (int item = kDigitalBox; item <= kLastItem; ++item) {
        if (onlyWhileAsking(item) && unloadAction_ != kAsking) continue;
        pressSettingsItem(ctx_.geo.gridLeft + kItems[item].column * ctx_.geo.cell,
                          ctx_.geo.gridTop + kItems[item].row * ctx_.geo.cell, 1);
    }
}

bool SettingsScreen::pressSettingsItem(double x, double y, int kind) {
    // The screen has no grid before the first lay-out; nothing can be hit then.
    if (ctx_.geo.cell <= 0) return false;
    const int column = roundEven(x - ctx_.geo.gridLeft) / ctx_.geo.cell;
    const int row = roundEven(y - ctx_.geo.gridTop) / ctx_.geo.cell;
    if (column < 0 || column > 255 || row < 0 || row > 255) return false;

    // Cells are matched on row and column together rather than on the key row * 100 + column,
    // which would let column 108 of row 2 of a very wide window answer as row 3, column 8.
    int item = kNoItem;
    for (int i = kDigitalBox; i <= kLastItem; ++i) {
        if (onlyWhileAsking(i) && unloadAction_ != kAsking) continue;
        const auto& it = kItems[i];
        if (row == it.row && column >= it.column &&
            column < it.column + static_cast<int>(cellsOf(i))) {
            item = i;
            break;
        }
    }
    if (item == kNoItem) return false;

    const int x0 = ctx_.geo.gridLeft + kItems[item].column * ctx_.geo.cell;
    const int y0 = ctx_.geo.gridTop + kItems[item].row * ctx_.geo.cell;
    // A press shows the item pressed, the release raised again.
    const int itemLook = kind == kPressKind ? kPressedLook : kNormalLook;
    auto& options = ctx_.app.options;
    auto boxOn = [&](int i) {
        return i == kPresentDayBox ? ctx_.app.presentDay
                                   : isOn(kItems[i].option, options[kItems[i].option]);
    };
    auto drawBox = [&](int i, int look) {
        drawSettingsText(boxOn(i) ? kOn : kOff,
                         ctx_.geo.gridLeft + kItems[i].column * ctx_.geo.cell,
                         ctx_.geo.gridTop + kItems[i].row * ctx_.geo.cell, look);
    };

    if (isBox(item)) {
        const std::string glyph = boxOn(item) ? kOn : kOff;
        if (kind == kPressKind) {
            OptionView view(options);
            const std::size_t option = kItems[item].option;
            if (item == kPresentDayBox) {
                ctx_.app.presentDay = !ctx_.app.presentDay;
            } else if (inFirstScreenGroup(item) || inStartSizeGroup(item)) {
                // A radio group: the pressed box goes on and its two partners off.
                const int first = inFirstScreenGroup(item) ? kDigitalBox : kNormalBox;
                const int chosen = item - first + 1;
                if (first == kDigitalBox) {
                    view.setFirstScreen(static_cast<FirstScreen>(chosen));
                } else {
                    view.setStartSize(static_cast<StartSize>(chosen));
                }
                for (int partner = first; partner < first + 3; ++partner) {
                    if (partner != item) drawBox(partner, kNormalLook);
                }
            } else {
                options[option] = isOn(option, options[option]) ? 0 : 1;
                // Acting as a screensaver goes with a maximised start.
                if (item == kScreensaverBox && options[option] == 1) {
                    view.setStartSize(StartSize::kMaximised);
                    for (int i = kNormalBox; i <= kAsLeftBox; ++i) drawBox(i, kNormalLook);
                }
            }
        }
        // The press shows the state it found; the release that follows shows the new one.
        drawSettingsText(glyph, x0, y0, itemLook);
        return true;
    }

    if (kind == kPressKind) {
        switch (item) {
            case kSaveButton: {
                SettingsContext io{ctx_.app, store_, &window_, &ctx_.surface};
                if (!settingsIO(SettingsAction::kWrite, SettingsGroup::kOptions, io)) {
                    // The options could not be kept. Restarting or quitting now would look
                    // exactly like a successful save, so the screen stays and is drawn again
                    // from the store: the boxes then show what the next start will really use.
                    ctx_.paintCount = kRedraw;
                    break;
                }
                if (opensOnSettings(ctx_.app.launchMode)) {
                    window_.unload();
                    return true;
                }
                ctx_.setMode(0);
                break;
            }
            case kDeleteButton:
                ctx_.paintCount = kRedraw;
                unloadAction_ = kAsking;
                break;
            case kYesButton:
                unloadAction_ = kDeleting;
                window_.unload();
                return true;
            case kCancelButton:
                ctx_.paintCount = kRedraw;
                unloadAction_ = 0;
                break;
            default:
                break;
        }
    }
    drawSettingsText(kItems[item].label, x0, y0, itemLook);
    return true;
}

void SettingsScreen::drawSettingsText(const std::string& text, int x0, int y0, int look) {
    const double size = roundEven(ctx_.geo.fontUnit / 2.0);
    const auto chars = utf8Characters(text);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const int x = x0 + static_cast<int>(i) * ctx_.geo.cell;
        // The outline in the background colour over an interior in the fill colour (which the
        // window keeps equal to it) clears the cell.
        ctx_.surface.box(x, y0, ctx_.geo.cell, ctx_.geo.cell, ctx_.app.curBack);
        if (look == kNormalLook) {
            ctx_.printText(x, y0, std::string(chars[i]), kShadow, size);
            ctx_.printText(x - kRaiseOffset, y0 - kRaiseOffset, std::string(chars[i]),
                           ctx_.app.curFore, size);
        } else if (look == kPressedLook) {
            ctx_.printText(x, y0, std::string(chars[i]), ctx_.app.curFore, size);
        }
    }
}

}  // namespace hoshi
