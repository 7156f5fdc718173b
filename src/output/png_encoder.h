// The PNG file of a frame, written by the program itself: a standard 4-bit indexed PNG with the
// frame's 16-entry palette, each frame pixel a scale x scale square, square pixels (pHYs) and
// the title in a tEXt chunk.
//
// The zlib stream is a run-length deflate: every byte is a literal or part of a run of the byte
// before it (matches at distance 1 only), coded with Huffman codes made for each block of up to
// 8,192 symbols. Rows are unfiltered; a row that repeats the one above it (the scale's copies)
// is stored with the Up filter, which makes it a run of zeros. Adler-32 and CRC-32 are the
// program's own (png_checksums.h), with no code chosen by the processor's features. Nothing
// depends on the processor: the same frame gives the same bytes on every machine and every run.
//
// Memory is a few rows and about 100 KiB of buffers whatever the size or scale; the bytes go to
// the sink in pieces of about 64 KiB (a page at scale 1 in one piece, the whole file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/display.h"

namespace selk {

inline constexpr int png_max_scale = 32;

struct png_settings {
    int scale = 1;           // 1-32; 0 is taken as 1
    std::string_view title;  // the tEXt Title; none when empty
};

// Where the bytes go, in order. write returns false to stop the encoding; the sink keeps its
// own reason.
struct png_sink {
    void* context;
    bool (*write)(void* context, const uint8_t* bytes, size_t size);
};

enum class png_status {
    written,
    sink_stopped,    // the sink refused bytes
    out_of_memory,   // the buffers could not be had
    frame_unusable,  // no pixels, rows too short, a plane missing, a scale out of range, too large
};

struct png_result {
    png_status status;
    const char* reason;  // for out_of_memory and frame_unusable; nullptr otherwise
};

// Encodes the frame and hands the bytes to the sink.
png_result write_png(const selk_frame& frame, const png_settings& settings, const png_sink& sink);

// The whole file in memory (for tests and benchmarks); false with the reason otherwise.
bool encode_frame_png(const selk_frame& frame, const png_settings& settings, std::vector<uint8_t>& png,
                      std::string& error);

// The tEXt text for a title: printable ASCII kept, each other character (a UTF-8 sequence, or a
// byte that is not one) becomes '?'; at most png_max_title_bytes.
inline constexpr size_t png_max_title_bytes = 1024;
std::string png_title_text(std::string_view title);

}  // namespace selk
