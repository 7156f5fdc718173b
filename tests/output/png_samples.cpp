// Writes PNGs of synthetic frames into a directory, for comparing the encoder's bytes between
// processors (same_bytes_on_every_cpu.sh): noise (literals, several blocks and IDAT chunks),
// sizes that are not multiples of 8 at several scales, and a poster of 3 x 4 pages at scale 2.
//
//   selk-png-samples DIR
#include <cstdio>
#include <string>
#include <vector>

#include "output/png_encoder.h"
#include "support/frame_builder.h"

namespace {

struct sample {
    std::string name;
    int width, height, scale;
    unsigned (*colour_at)(int x, int y);
};

unsigned noise(int x, int y) {
    uint32_t state = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
    state ^= state >> 13;
    state *= 0x5bd1e995u;
    return (state >> 24) % 16;
}

// Black with white discs and a grey frame line: long runs and short ones, as on a poster.
unsigned discs(int x, int y) {
    if (x % 640 == 0 || y % 400 == 0) return 8;
    const int dx = x % 80 - 40, dy = y % 64 - 32;
    return dx * dx + dy * dy < 28 * 28 ? 7 : 0;
}

unsigned stripes(int x, int y) { return static_cast<unsigned>((x / 3 + 5 * (y / 2) + (x * y) % 7) % 16); }

bool write_sample(const sample& s, const std::string& directory) {
    const selk::test::test_frame built(s.width, s.height, s.colour_at, 0);
    const selk_frame& frame = built.frame;
    std::vector<uint8_t> png;
    std::string error;
    if (!selk::encode_frame_png(frame, {s.scale, "selk sample " + s.name}, png, error)) {
        std::fprintf(stderr, "%s: %s\n", s.name.c_str(), error.c_str());
        return false;
    }
    const std::string path = directory + "/" + s.name + ".png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    if (file != nullptr && std::fclose(file) != 0) return false;
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: selk-png-samples DIR\n");
        return 2;
    }
    const std::vector<sample> samples{
        {"noise", 640, 400, 1, noise},   {"odd-1", 13, 5, 1, stripes},   {"odd-3", 13, 5, 3, stripes},
        {"odd-32", 37, 11, 32, stripes}, {"wide-7", 641, 9, 7, stripes}, {"poster-2", 1920, 1600, 2, discs},
    };
    for (const sample& s : samples)
        if (!write_sample(s, argv[1])) return 1;
    return 0;
}
