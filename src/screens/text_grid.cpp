// TODO(stub): placeholder until this file is written (hyouji is final).
#include "app/form1.h"

namespace hoshi {

void Form1::hyouji(int x, int y, const std::string& text, Colour colour, double size) {
    surface.setFontSize(size);
    surface.setForeColour(colour);
    surface.setPen(x, y);
    surface.print(text);
}
int Form1::mJoho(int, int&, int&) const { return 1; }
void Form1::Kihon2H(int) {}
void Form1::KihonH() {}
void Form1::ubsh() {}

}  // namespace hoshi
