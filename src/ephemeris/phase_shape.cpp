// The phase shape of one evening: the elongation of the Moon from the Sun sorted into new Moon,
// waxing, full Moon and waning, with the terminator at the cosine of the elongation.

#include "ephemeris/phase_shape.h"

#include "calendar/fixed_width.h"
#include "calendar/time_argument.h"
#include "ephemeris/all_years_series.h"
#include "ephemeris/series.h"

namespace selk {

double elongation_degrees(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
                          int16_t seconds, delta_t_model model) {
    // Month, day, hour and minute travel in 8-bit fields and wrap there.
    const astro_date date{year, wrap_to_int8(month), wrap_to_int8(day)};
    const astro_time time{wrap_to_int8(hour), wrap_to_int8(minute), static_cast<float>(seconds)};
    const double t = time_argument_by(model, date, time);
    // The page's own tables where its own models hold; far from them their linear elements drift.
    if (model == delta_t_model::long_term && !own_models_hold(date.year)) return elongation_all_years(t);
    double sun = 0.0;
    double moon = 0.0;
    sun_longitude(t, sun);
    moon_longitude(t, moon);
    return reduce_degrees(moon - sun);
}

phase_shape phase_shape_for_elongation(double elongation) {
    const double e = elongation;
    // A NaN fails every comparison but the negated one, and so counts as new Moon.
    if (!(e >= 1.0 && e <= 359.0)) return {-1.0f, 1.0f, -1.0f, 1.0f};  // new: all dark
    if (e > 179.0 && e < 181.0) return {1.0f, 1.0f, -1.0f, 1.0f};       // full: all lit
    const float c = static_cast<float>(cos_degrees(e));
    if (e < 180.0) return {-1.0f, c, c, 1.0f};  // waxing: dark from the left limb to cos E
    return {-c, 1.0f, -1.0f, -c};               // waning: dark from -cos E to the right limb
}

void compute_phase_shape(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
                         int16_t seconds, phase_shape& shape, delta_t_model model) {
    shape = phase_shape_for_elongation(elongation_degrees(year, month, day, hour, minute, seconds, model));
}

}  // namespace selk
