// The key wait, delegated to the handler the program installs.

#include "platform/keyboard.h"

namespace selk {

namespace {

key_wait_handler current_handler = nullptr;
void* current_context = nullptr;

}  // namespace

void read_key() {
    if (current_handler != nullptr) current_handler(current_context);
}

void set_key_wait_handler(key_wait_handler handler, void* context) {
    current_handler = handler;
    current_context = context;
}

}  // namespace selk
