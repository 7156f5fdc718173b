// A file written whole in one go (the iCalendar file), by the same road as the PNG: where
// output_file.h says and as it says, under output_signals.h.
#pragma once

#include <string>
#include <string_view>

#include "output/output_file.h"

namespace selk {

struct whole_output_result {
    bool written = false;
    int signal_number = 0;  // a signal noted while writing: nothing was left behind
    std::string error;      // why it was not written, when it was not and no signal came
};

whole_output_result write_whole_output(const std::string& path, const output_content& content,
                                       std::string_view bytes);

}  // namespace selk
