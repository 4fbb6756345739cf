// What Main needs beyond the window: the single-instance check and the one message box.
#pragma once

#include <string>

namespace hoshi {

class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // True when no other copy of the program runs; the lock is then held until exit.
    virtual bool acquire() = 0;
};

class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Modal, one OK button; the text is shown as plain text, never as markup.
    virtual void show(const std::string& text, const std::string& caption) = 0;
};

}  // namespace hoshi
