// The instants of the Moon's principal phases (new Moon, first quarter, full Moon, last quarter):
// the mean phases with their periodic and planetary corrections (J. Meeus, Astronomical
// Algorithms, 2nd ed., ch. 49), good to well under a minute of Terrestrial Time over 1900-2100.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace selk {

// In the order of a lunation; the value is the quarter of the lunation the phase falls on.
enum class lunar_phase : uint8_t { new_moon = 0, first_quarter = 1, full_moon = 2, last_quarter = 3 };

// "new Moon", "first quarter", "full Moon", "last quarter".
std::string_view phase_name(lunar_phase phase);

struct phase_event {
    int32_t lunation = 0;  // 0: the lunation that begins with the new Moon of 2000-01-06
    lunar_phase phase = lunar_phase::new_moon;
    double jde = 0.0;  // the instant as a Julian Ephemeris Day (TT)
};

// The instant (JDE, TT) of one phase of one lunation.
double phase_instant_tt(int32_t lunation, lunar_phase phase);

// Every principal phase whose instant lies in [jde_from, jde_to) (TT), in time order.
std::vector<phase_event> phases_between_tt(double jde_from, double jde_to);

}  // namespace selk
