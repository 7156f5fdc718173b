// A display module built for an interface version the program does not know: the loader must
// refuse it rather than call into it.
#include "frame/display.h"

namespace {

constexpr selk_display_ops old_ops = {
    SELK_DISPLAY_ABI_VERSION + 1, "oldabi", nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const selk_display_ops* selk_display_module_v1(void)
{
    return &old_ops;
}
