// TODO(stub): placeholder until this file is written.
#include "app/form1.h"

namespace hoshi {
void Form1::bSyuryou(int, int, int) {}
}  // namespace hoshi
