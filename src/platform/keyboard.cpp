// The key wait, delegated to the service the program installs.

#include "platform/keyboard.h"

namespace selk {

namespace {

key_wait_service current_service = nullptr;
void* current_context = nullptr;

}  // namespace

key_wait_result read_key() {
    if (current_service != nullptr) return current_service(current_context);
    return {};
}

void set_key_wait_service(key_wait_service service, void* context) {
    current_service = service;
    current_context = context;
}

}  // namespace selk
