// TODO(stub): placeholder until this file is written.
#include "app/form1.h"

namespace hoshi {
void Form1::saiHjk4() {}
void Form1::jHyuuji4(int) {}
}  // namespace hoshi
