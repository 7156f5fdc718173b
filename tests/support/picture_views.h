// Pictures made of others, handed out row by row as picture_rows: an image in memory, a part of
// a picture, a picture enlarged by a whole number.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/picture_rows.h"

namespace selk::test {

struct indexed_image;

// An indexed image in memory (it must outlive the view).
class image_rows final : public picture_rows {
public:
    explicit image_rows(const indexed_image& image) : image_(image) {}
    bool start(std::string& error) override;
    bool next_row(std::string& error) override;
    int width() const override;
    int height() const override;
    bool indexed() const override { return true; }
    std::span<const rgb> palette() const override;
    std::span<const uint8_t> indices() const override { return indices_; }
    std::span<const uint8_t> colours() const override { return colours_; }

private:
    const indexed_image& image_;
    int next_y_ = 0;
    std::span<const uint8_t> indices_;
    std::vector<uint8_t> colours_;
};

// The part of a picture at (left, top), width x height; a part not wholly inside it is an error.
class region_rows final : public picture_rows {
public:
    region_rows(picture_rows& whole, int left, int top, int width, int height)
        : whole_(whole), left_(left), top_(top), width_(width), height_(height) {}
    bool start(std::string& error) override;
    bool next_row(std::string& error) override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool indexed() const override { return whole_.indexed(); }
    std::span<const rgb> palette() const override { return whole_.palette(); }
    std::span<const uint8_t> indices() const override;
    std::span<const uint8_t> colours() const override;

private:
    picture_rows& whole_;
    int left_, top_, width_, height_;
};

// A picture enlarged by a whole number: each pixel a square of scale x scale.
class enlarged_rows final : public picture_rows {
public:
    enlarged_rows(picture_rows& picture, int scale) : picture_(picture), scale_(scale) {}
    bool start(std::string& error) override;
    bool next_row(std::string& error) override;
    int width() const override { return picture_.width() * scale_; }
    int height() const override { return picture_.height() * scale_; }
    bool indexed() const override { return picture_.indexed(); }
    std::span<const rgb> palette() const override { return picture_.palette(); }
    std::span<const uint8_t> indices() const override { return indices_; }
    std::span<const uint8_t> colours() const override { return colours_; }

private:
    picture_rows& picture_;
    int scale_;
    int repeats_left_ = 0;  // how many more times the current source row is handed out
    std::vector<uint8_t> indices_, colours_;
};

}  // namespace selk::test
