// TODO(stub): placeholder until this file is written.
#include "app/form1.h"

namespace hoshi {
void Form1::tokei() {}
void Form1::jikokuH() {}
}  // namespace hoshi
