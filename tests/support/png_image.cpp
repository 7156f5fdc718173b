/*
 * Moves whole indexed pictures between PNG data and memory, on top of the row-by-row reader and
 * writer. The two decoding functions differ only in the source they give the png_reader;
 * read_whole then gathers its rows into one array of palette indices. Writing goes the other way,
 * cutting that array into rows for png_writer.
 */
#include "support/png_image.h"

#include <fstream>
#include <iterator>

#include "support/png_reader.h"
#include "support/png_writer.h"

namespace selk::test {
namespace {

bool read_whole(png_reader& reader, indexed_image& image, std::string& error) {
    if (!reader.start(error)) return false;
    image.width = reader.width();
    image.height = reader.height();
    image.bit_depth = reader.bit_depth();
    image.colour_type = reader.colour_type();
    image.palette.assign(reader.palette().begin(), reader.palette().end());
    image.pixels.clear();
    // Checked after the size, type and palette are stored, so a refused RGB file still shows its
    // size and type in image, with pixels empty.
    if (!reader.indexed()) {
        error = reader.source_name() + ": not an indexed-colour PNG";
        return false;
    }
    image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // A failure here leaves the rows above in pixels; only a true result means a whole image.
        if (!reader.next_row(error)) return false;
        image.pixels.insert(image.pixels.end(), reader.indices().begin(), reader.indices().end());
    }
    return true;
}

}  // namespace

// A file that cannot be opened gives an empty vector, with no error reported.
std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool decode_indexed_png(const std::vector<uint8_t>& bytes, indexed_image& image, std::string& error) {
    png_reader reader{std::span<const uint8_t>(bytes)};
    return read_whole(reader, image, error);
}

bool read_indexed_png(const std::string& path, indexed_image& image, std::string& error) {
    png_reader reader{path};
    return read_whole(reader, image, error);
}

bool write_indexed_png(const std::string& path, const indexed_image& image, std::string& error) {
    // The exact count keeps each row cut below inside pixels, and a bad image is refused before
    // the writer is given the path.
    if (image.width <= 0 || image.height <= 0 || image.palette.empty() ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        error = "not a whole indexed image";
        return false;
    }
    png_writer writer;
    if (!writer.open(path, image.width, image.height, image.palette, error)) return false;
    const auto width = static_cast<std::size_t>(image.width);
    for (int y = 0; y < image.height; ++y)
        if (!writer.write_row(
                std::span<const uint8_t>(image.pixels).subspan(static_cast<std::size_t>(y) * width, width),
                error))
            return false;
    return writer.finish(error);
}

}  // namespace selk::test
