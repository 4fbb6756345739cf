// TODO(stub): placeholder until this file is written.
#include "app/form1.h"

namespace hoshi {
void Form1::onMouseMove(int, int, double, double) {}
void Form1::onMouseDown(int, int, double, double) {}
void Form1::onMouseUp(int, int, double, double) {}
void Form1::monthShift(int) {}
}  // namespace hoshi
