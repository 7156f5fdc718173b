// Reading fuzz input: fixed-size values from the front, the rest as bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace selk::fuzz {

// Takes values from the front of the input; past its end every value reads as 0.
class input_reader {
public:
    input_reader(const uint8_t* data, std::size_t size) : rest_(data, size) {}

    // The next sizeof(T) bytes as a T (native byte order), zero-filled where the input ends.
    template <typename T>
    T take() {
        T value{};
        const std::size_t n = sizeof(T) < rest_.size() ? sizeof(T) : rest_.size();
        std::memcpy(&value, rest_.data(), n);
        rest_ = rest_.subspan(n);
        return value;
    }

    // Everything not taken yet.
    std::span<const uint8_t> rest() const { return rest_; }

private:
    std::span<const uint8_t> rest_;
};

}  // namespace selk::fuzz
