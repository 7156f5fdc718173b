// The search: the Moon's place is computed once a day (TT) and interpolated between (six-point
// Lagrange, under 1" against the series); the height above the horizon is then sampled with
// steps no longer than the height can fall to zero in, given its rate now and the most its rate
// can change, so no crossing between two samples is missed; each sign change is then narrowed to
// a second by Newton's steps.

#include "ephemeris/rise_set.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "ephemeris/moon_horizon.h"
#include "ephemeris/moon_position.h"

namespace selk {
namespace {

constexpr double sidereal_degrees_per_day = 360.98564736629;
constexpr double second_in_days = 1.0 / 86400;
constexpr int interpolation_points = 6;
// 1 / the product of (j - k) over k != j, for nodes 0-5.
constexpr std::array<double, interpolation_points> lagrange_scale{-1.0 / 120, 1.0 / 24, -1.0 / 12, 1.0 / 12,
                                                                  -1.0 / 24, 1.0 / 120};
// Nodes before the first day and after the last that six-point interpolation reaches.
constexpr int node_margin = interpolation_points / 2 + 1;

// The height h is a difference of sines: h = sin(phi) sin(dec) + cos(phi) cos(dec) cos(H) - c.
// Its rate is taken as the Earth's turn under the Moon alone (H' about 6.1 radians a day); the
// Moon's motion in declination and the rest add at most rate_margin to it, and the rate changes
// by at most most_acceleration(latitude) a day.
constexpr double hour_angle_rate = 2 * 3.14159265358979323846 * (1.00273790935 - 1.0 / 27.32);
constexpr double rate_margin = 0.2;
double most_acceleration(const observer& o) { return 37.5 * o.cos_latitude + 1.5; }

// The longest step from a height f with the estimated rate that cannot reach zero:
// |f| - a d - m d^2 / 2 > 0, a the fastest approach to zero the rate allows.
double safe_step(double f, double rate, double m) {
    const double towards_zero = (f > 0.0 ? -rate : rate) + rate_margin;
    const double g = std::abs(f);
    return (-towards_zero + std::sqrt(towards_zero * towards_zero + 2 * m * g)) / m;
}

class moon_sky_search {
public:
    moon_sky_search(const geographic_place& place, double jd_ut_from, double jd_ut_to)
        : observer_(observer_at(place)) {
        const double jd_tt = terrestrial_time_of(jd_ut_from);
        tt_minus_ut_ = jd_tt - jd_ut_from;
        // Delta T drifts by up to a minute a year in the last millennia: taken as linear over the span.
        if (jd_ut_to > jd_ut_from)
            tt_drift_ = (terrestrial_time_of(jd_ut_to) - jd_ut_to - tt_minus_ut_) / (jd_ut_to - jd_ut_from);
        sidereal_at_from_ = apparent_sidereal_time_degrees(jd_ut_from, jd_tt) + observer_.longitude_degrees;
        from_ = jd_ut_from;
        first_node_ = std::floor(jd_tt) - node_margin;
        const auto count =
            static_cast<std::size_t>(std::ceil(jd_ut_to + tt_minus_ut_ + std::max(0.0, tt_drift_) * (jd_ut_to - jd_ut_from)) -
                                     first_node_) +
            node_margin + 1;
        nodes_.reserve(count);
        double previous_ra = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            horizon_terms terms = horizon_terms_of(observer_, moon_apparent_place(first_node_ + static_cast<double>(i)));
            // Right ascension made continuous, so that it interpolates across 0h.
            if (i > 0) terms.right_ascension_degrees += 360.0 * std::round((previous_ra - terms.right_ascension_degrees) / 360.0);
            previous_ra = terms.right_ascension_degrees;
            nodes_.push_back(terms);
        }
    }

    const observer& observer_here() const { return observer_; }

    // The height above the horizon (moon_horizon.h) at the UT instant.
    double height(double jd_ut) const { return height_and_rate(jd_ut, nullptr); }

    // The same, and its rate per day from the turn of the Earth alone into *rate.
    double height_and_rate(double jd_ut, double* rate) const {
        const double x = jd_ut + tt_minus_ut_ + tt_drift_ * (jd_ut - from_) - first_node_;
        const auto base = static_cast<std::ptrdiff_t>(std::floor(x)) - (interpolation_points / 2 - 1);
        const double u = x - static_cast<double>(base);
        // Lagrange weights: the product of (u - k) over the other nodes k, by prefix and suffix
        // products, over the constant product of (j - k).
        std::array<double, interpolation_points> before{}, after{}, weight{};
        before[0] = 1.0;
        after[interpolation_points - 1] = 1.0;
        for (std::size_t k = 1; k < interpolation_points; ++k) {
            before[k] = before[k - 1] * (u - static_cast<double>(k - 1));
            after[interpolation_points - 1 - k] =
                after[interpolation_points - k] * (u - static_cast<double>(interpolation_points - k));
        }
        for (std::size_t j = 0; j < interpolation_points; ++j) weight[j] = before[j] * after[j] * lagrange_scale[j];
        horizon_terms moon{0.0, 0.0, 0.0, 0.0};
        for (int j = 0; j < interpolation_points; ++j) {
            const horizon_terms& n = nodes_[static_cast<std::size_t>(base + j)];
            const double w = weight[static_cast<std::size_t>(j)];
            moon.right_ascension_degrees += w * n.right_ascension_degrees;
            moon.sin_declination += w * n.sin_declination;
            moon.cos_declination += w * n.cos_declination;
            moon.sin_horizon_altitude += w * n.sin_horizon_altitude;
        }
        const double sidereal = sidereal_at_from_ + sidereal_degrees_per_day * (jd_ut - from_);
        if (rate != nullptr)
            *rate = -observer_.cos_latitude * moon.cos_declination * hour_angle_rate *
                    std::sin((sidereal - moon.right_ascension_degrees) * (3.14159265358979323846 / 180));
        return height_above_horizon(observer_, moon, sidereal);
    }

private:
    observer observer_;
    double tt_minus_ut_ = 0.0;  // TT - UT at from_, days
    double tt_drift_ = 0.0;     // its change per day
    double sidereal_at_from_ = 0.0;  // local apparent sidereal time at from_, degrees
    double from_ = 0.0;
    double first_node_ = 0.0;  // TT Julian date of nodes_[0]
    std::vector<horizon_terms> nodes_;
};

// The crossing in [a, b], where the height changes sign: Newton's steps on the estimated rate
// (the rate leaves out only the Moon's own motion, a few hundredths of it, so each step gains
// more than a digit), kept inside the bracket, falling back to the secant of the bracket.
double crossing_between(const moon_sky_search& sky, double a, double fa, double b, double fb) {
    const auto secant = [&] { return (a * fb - b * fa) / (fb - fa); };
    double x = secant();
    for (int i = 0; i < 30; ++i) {
        double rate = 0.0;
        const double fx = sky.height_and_rate(x, &rate);
        if ((fx > 0.0) == (fb > 0.0)) {
            b = x;
            fb = fx;
        } else {
            a = x;
            fa = fx;
        }
        double next = rate != 0.0 ? x - fx / rate : secant();
        if (!(next > a && next < b)) next = secant();
        if (std::abs(next - x) < second_in_days / 2) return next;
        x = next;
    }
    return x;
}

}  // namespace

horizon_events moon_rises_and_sets(const geographic_place& place, double jd_ut_from, double jd_ut_to) {
    horizon_events found;
    if (!(jd_ut_to > jd_ut_from)) return found;
    const moon_sky_search sky(place, jd_ut_from, jd_ut_to);
    const double m = most_acceleration(sky.observer_here());
    double t = jd_ut_from;
    double rate = 0.0;
    double f = sky.height_and_rate(t, &rate);
    found.up_at_start = f > 0.0;
    while (t < jd_ut_to) {
        const double next = std::min(jd_ut_to, t + std::max(safe_step(f, rate, m), min_search_step_days));
        const double f_next = sky.height_and_rate(next, &rate);
        if ((f > 0.0) != (f_next > 0.0)) {
            const double at = crossing_between(sky, t, f, next, f_next);
            if (at >= jd_ut_from && at < jd_ut_to)
                found.events.push_back({at, f_next > 0.0 ? horizon_crossing::rise : horizon_crossing::set});
        }
        t = next;
        f = f_next;
    }
    return found;
}

}  // namespace selk
