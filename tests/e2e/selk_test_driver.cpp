// The program with test seams: selk_test_driver [--date=YYYY-MM-DD] [--time=SECONDS]
// [--refuse-allocation=N] -- [selk arguments...]. The seams fix the system date, the time now (in
// seconds from 1970-01-01 0h UT) and make the N-th allocation (from 0) refuse.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cli/entry.h"
#include "platform/machine.h"

namespace {

selk::system_date fixed_date{};
int64_t fixed_time = 0;
int refused_allocation = -1;
selk::machine_desc seams{};

}  // namespace

int main(int argc, char** argv) {
    int i = 1;
    for (; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view seam = argv[i];
        if (seam.starts_with("--date=")) {
            int year = 0, month = 0, day = 0;
            if (std::sscanf(argv[i] + 7, "%d-%d-%d", &year, &month, &day) != 3) return 99;
            fixed_date = {static_cast<int16_t>(year), static_cast<int16_t>(month), static_cast<int16_t>(day)};
            seams.date = [] { return fixed_date; };
        } else if (seam.starts_with("--time=")) {
            fixed_time = std::atoll(argv[i] + 7);
            seams.clock = [] { return fixed_time; };
        } else if (seam.starts_with("--refuse-allocation=")) {
            refused_allocation = std::atoi(argv[i] + 20);
            seams.gate = [](int ordinal) { return ordinal != refused_allocation; };
        } else {
            return 99;
        }
    }
    std::vector<const char*> arguments{argv[0]};
    for (++i; i < argc; ++i) arguments.push_back(argv[i]);
    return selk::selk_main(static_cast<int>(arguments.size()), arguments.data(), selk::open_module_in_process, seams);
}
