#include "ephemeris/phase_shape.h"

#include "ephemeris/series.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

namespace selk {

std::ostream& operator<<(std::ostream& out, const phase_shape& s) {
    return out << "(" << s.dark_from << ", " << s.dark_to << ", " << s.edge_left << ", "
               << s.edge_right << ")";
}

namespace {

bool same_bits(const phase_shape& a, const phase_shape& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

constexpr phase_shape new_moon{-1.0f, 1.0f, -1.0f, 1.0f};
constexpr phase_shape full_moon{1.0f, 1.0f, -1.0f, 1.0f};

TEST(PhaseShape, CasesOfTheElongation) {
    const float cos_1 = static_cast<float>(cos_degrees(1.0));
    const float cos_179 = static_cast<float>(cos_degrees(179.0));
    const float cos_181 = static_cast<float>(cos_degrees(181.0));
    const float cos_359 = static_cast<float>(cos_degrees(359.0));
    const float cos_90 = static_cast<float>(cos_degrees(90.0));
    const float cos_270 = static_cast<float>(cos_degrees(270.0));
    struct row {
        double e;
        phase_shape expected;
    };
    const row rows[] = {
        {0.0, new_moon},
        {0.5, new_moon},
        {359.5, new_moon},
        {360.0, new_moon},
        {std::numeric_limits<double>::quiet_NaN(), new_moon},
        {1.0, {-1.0f, cos_1, cos_1, 1.0f}},  // waxing: a lit sliver at the right limb
        {60.0, {-1.0f, 0.5f, 0.5f, 1.0f}},
        {90.0, {-1.0f, cos_90, cos_90, 1.0f}},
        {179.0, {-1.0f, cos_179, cos_179, 1.0f}},
        {179.5, full_moon},
        {180.0, full_moon},
        {180.9, full_moon},
        {181.0, {-cos_181, 1.0f, -1.0f, -cos_181}},  // waning: a dark sliver at the right limb
        {270.0, {-cos_270, 1.0f, -1.0f, -cos_270}},
        {359.0, {-cos_359, 1.0f, -1.0f, -cos_359}},
    };
    for (const row& r : rows) {
        const phase_shape shape = phase_shape_for_elongation(r.e);
        EXPECT_TRUE(same_bits(shape, r.expected)) << r.e << ": " << shape << ", expected "
                                                  << r.expected;
    }
    EXPECT_NEAR(cos_1, 0.99984771f, 1e-7f);
    EXPECT_NEAR(cos_179, -0.99984771f, 1e-7f);
    // A right angle puts the terminator on the centre column of the widest row.
    EXPECT_EQ(static_cast<int>(27.5f * cos_90), 0);
    EXPECT_EQ(static_cast<int>(27.5f * -cos_270), 0);
    // E = 60 on a row 22 pixels wide each side: the terminator 11 columns right of the centre.
    EXPECT_EQ(static_cast<int>(22.0f * phase_shape_for_elongation(60.0).dark_to), 11);
}

TEST(PhaseShape, PositionsStayInsideTheDisc) {
    for (double e = -1.0; e <= 361.0; e += 0.001) {
        const phase_shape s = phase_shape_for_elongation(e);
        for (const float f : {s.dark_from, s.dark_to, s.edge_left, s.edge_right})
            ASSERT_TRUE(f >= -1.0f && f <= 1.0f) << e << ": " << s;
        ASSERT_LE(s.dark_from, s.dark_to) << e << ": " << s;
    }
}

TEST(PhaseShape, ComputedFromTheDateAndTime) {
    // 2000-01-01 11:00 UT: Moon 222.770948 less Sun 280.339652, a waning crescent.
    const double e = elongation_degrees(2000, 1, 1, 11, 0, 0);
    EXPECT_NEAR(e, 302.431296, 1e-6);
    phase_shape shape{};
    compute_phase_shape(2000, 1, 1, 11, 0, 0, shape);
    EXPECT_TRUE(same_bits(shape, phase_shape_for_elongation(e))) << shape;

    // Day, hour and minute travel in 8-bit fields: day 257 is day 1, hour 267 is hour 11.
    EXPECT_EQ(elongation_degrees(2000, 1, 257, 267, 256, 0), e);
    // Hours before 0 and from 24 on, as a local evening in UT has them, carry into the day before
    // or after (in 1976 and later Delta T stays the same across the day).
    EXPECT_NEAR(elongation_degrees(2000, 1, 1, 35, 0, 0), elongation_degrees(2000, 1, 2, 11, 0, 0), 1e-9);
    EXPECT_NEAR(elongation_degrees(2000, 1, 2, -13, 0, 0), elongation_degrees(2000, 1, 1, 11, 0, 0), 1e-9);
    // Two calls for the same input give the same bits.
    phase_shape again{};
    compute_phase_shape(2000, 1, 1, 11, 0, 0, again);
    EXPECT_TRUE(same_bits(shape, again));
}

// Any input the 16-bit calendar quantities can hold yields a shape inside the disc.
TEST(PhaseShape, ExtremeInputsStayInsideTheDisc) {
    const int16_t months[] = {-99, -1, 0, 2, 13, 99, INT16_MAX};
    const int16_t days[] = {1, 300, INT16_MIN};
    int64_t failures = 0;
    for (int32_t y = INT16_MIN; y <= INT16_MAX; ++y) {
        for (const int16_t month : months) {
            for (const int16_t day : days) {
                phase_shape s{};
                compute_phase_shape(static_cast<int16_t>(y), month, day, INT16_MAX, -300,
                                    INT16_MIN, s);
                bool ok = s.dark_from <= s.dark_to;
                for (const float f : {s.dark_from, s.dark_to, s.edge_left, s.edge_right})
                    ok = ok && f >= -1.0f && f <= 1.0f;
                if (!ok && ++failures < 10) ADD_FAILURE() << y << "-" << month << ": " << s;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// FNV-1a over the bytes of the shapes of every day of 1950 to 2049 at 11:00 UT. The constant
// pins the pictures: it must be the same in every build, with or without sanitizers.
TEST(PhaseShape, EveryDayOfTheCalendarYearsHashesTheSame) {
    namespace chr = std::chrono;
    uint64_t hash = 14695981039346656037u;
    for (int16_t y = 1950; y <= 2049; ++y) {
        for (int16_t m = 1; m <= 12; ++m) {
            const chr::year_month ym{chr::year{y}, chr::month{static_cast<unsigned>(m)}};
            const auto last = static_cast<int16_t>(unsigned{(ym / chr::last).day()});
            for (int16_t d = 1; d <= last; ++d) {
                phase_shape s{};
                compute_phase_shape(y, m, d, 11, 0, 0, s);
                unsigned char bytes[sizeof s];
                std::memcpy(bytes, &s, sizeof s);
                for (const unsigned char b : bytes) hash = (hash ^ b) * 1099511628211u;
            }
        }
    }
    EXPECT_EQ(hash, 0x5db88619d3cd2545u) << std::hex << "0x" << hash;
}

}  // namespace
}  // namespace selk
