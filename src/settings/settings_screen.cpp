// TODO(stub): placeholder until this file is written.
#include "app/form1.h"

namespace hoshi {
void Form1::setteih() {}
void Form1::setteim(double, double, int) {}
void Form1::setteibh(const std::string&, int, int, int) {}
}  // namespace hoshi
