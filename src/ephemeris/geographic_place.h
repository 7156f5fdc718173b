// A place on the Earth, as --place names it.
#pragma once

namespace selk {

inline constexpr double max_latitude_degrees = 90.0;
inline constexpr double max_longitude_degrees = 180.0;

// Geodetic latitude and longitude on the WGS 84 ellipsoid, at sea level.
struct geographic_place {
    double latitude_degrees = 0.0;   // -90 (south) to +90 (north)
    double longitude_degrees = 0.0;  // -180 (west) to +180 (east)
};

}  // namespace selk
