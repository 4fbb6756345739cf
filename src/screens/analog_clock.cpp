// TODO(stub): placeholder until this file is written.
#include "app/form1.h"

namespace hoshi {
void Form1::analogTick() {}
void Form1::harihyouji(int&, int) {}
void Form1::mojiban() {}
void Form1::haritukihi() {}
}  // namespace hoshi
