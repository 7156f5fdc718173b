/*
 * Carries bytes already in memory through planning, beginning, writing and finishing an output
 * file, with signals held from before the file is begun until it is finished or abandoned.
 */
#include "output/whole_output.h"

#include <cstdint>

#include "output/output_signals.h"

namespace selk {

whole_output_result write_whole_output(const std::string& path, const output_content& content,
                                       std::string_view bytes) {
    whole_output_result result;
    output_plan plan;
    if (!plan_output(path, plan, result.error, content)) return result;
    output_signals signals;
    signals.hold();
    {
        // The block ends the life of file while the signals are still held.
        output_file file;
        file.interrupted = output_signals::pending_flag();
        // The first step that fails ends the chain, and a signal noted before finish_output counts
        // as a failure too.
        const bool done = begin_output(plan, file, result.error) && output_signals::pending() == 0 &&
                          write_output(plan, file, reinterpret_cast<const uint8_t*>(bytes.data()),
                                       bytes.size(), result.error) &&
                          output_signals::pending() == 0 && finish_output(plan, file, result.error);
        if (!done) abandon_output(file);
        result.written = done;
    }
    result.signal_number = output_signals::pending();
    signals.release();
    if (result.signal_number != 0) result.error.clear();
    return result;
}

}  // namespace selk
