// TODO(stub): placeholder until this file is written.
#include "app/form1.h"

namespace hoshi {
void Form1::saiHjk6() {}
void Form1::jHyuuji6(int) {}
void Form1::kHyuuji() {}
}  // namespace hoshi
