// Command lines with an unusable option value, and the part of the message each must give. The
// option parser's test reads them as units; the hostile test runs the program on each and sees
// status 2, the message on stderr, nothing on stdout and no file. File names are plain names:
// the program test places them in its scratch directory.
#pragma once

#include <string>
#include <vector>

namespace selk::test {

struct option_error_case {
    std::vector<std::string> arguments;  // after the program path
    std::string message;
};

inline const std::vector<option_error_case>& option_error_cases() {
    static const std::vector<option_error_case> cases{
        {{"--output="}, "--output needs a file name"},
        {{"--output"}, "--output needs a file name"},
        {{"9305", "--output"}, "--output needs a file name"},
        {{"--output", "", "9305"}, "--output needs a file name"},
        {{"--scale=0", "--output=page.png", "9305"}, "invalid scale '0'"},
        {{"--scale=x", "--output=page.png", "9305"}, "invalid scale 'x'"},
        {{"--scale=", "--output=page.png"}, "invalid scale ''"},
        {{"--scale=33", "--output=page.png"}, "invalid scale '33'"},
        {{"--scale=-1", "--output=page.png"}, "invalid scale '-1'"},
        {{"--scale=2x", "--output=page.png"}, "invalid scale '2x'"},
        {{"--scale=99999999999999", "--output=page.png"}, "invalid scale '99999999999999'"},  // > 32 bits
        {{"--scale=99999999999999999999", "--output=page.png"}, "invalid scale '99999999999999999999'"},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "--south"}, "invalid scale '--south'"},  // the next word is its value
        {{"--display=other", "9305"}, "unknown display 'other'"},
        {{"--display=", "9305"}, "unknown display ''"},
        {{"--display"}, "--display needs a value"},
        {{"--display", "9305"}, "unknown display '9305'"},
        {{"--months", "--south"}, "invalid number of months '--south'"},
        {{"--at", "21"}, "invalid time '21'"},
        {{"9305", "--at"}, "--at needs a value"},
        {{"--output=page.png", "--display=window"}, "cannot be used together"},
        {{"--output=page.png", "--display=terminal"}, "cannot be used together"},
        // Places: malformed or out of range, each refused with the forms it takes.
        {{"--place=", "--output=page.png"}, "invalid place '': use LAT,LON"},
        {{"--place=35.68", "--output=page.png"}, "invalid place '35.68': use LAT,LON"},
        {{"--place=35.68,", "--output=page.png"}, "invalid place '35.68,'"},
        {{"--place=,139.69", "--output=page.png"}, "invalid place ',139.69'"},
        {{"--place=35.68,139.69,10", "--output=page.png"}, "invalid place '35.68,139.69,10'"},
        {{"--place=90.01,0", "--output=page.png"}, "invalid place '90.01,0'"},
        {{"--place=-91,0", "--output=page.png"}, "invalid place '-91,0'"},
        {{"--place=0,180.5", "--output=page.png"}, "invalid place '0,180.5'"},
        {{"--place=0,-181", "--output=page.png"}, "invalid place '0,-181'"},
        {{"--place=91N,0E", "--output=page.png"}, "invalid place '91N,0E'"},
        {{"--place=35.68E,139.69N", "--output=page.png"}, "invalid place '35.68E,139.69N'"},
        {{"--place=-33.87S,151.21E", "--output=page.png"}, "invalid place '-33.87S,151.21E'"},
        {{"--place=1e1,20", "--output=page.png"}, "invalid place '1e1,20'"},
        {{"--place=nan,0", "--output=page.png"}, "invalid place 'nan,0'"},
        {{"--place=inf,0", "--output=page.png"}, "invalid place 'inf,0'"},
        {{"--place=35..6,1", "--output=page.png"}, "invalid place '35..6,1'"},
        {{"--place=.,.", "--output=page.png"}, "invalid place '.,.'"},
        {{"--place=N,E", "--output=page.png"}, "invalid place 'N,E'"},
        {{"--place=35 68,1", "--output=page.png"}, "invalid place '35 68,1'"},
        {{"--place=35.68;139.69", "--output=page.png"}, "latitude -90 to 90, longitude -180 to 180"},
        {{"--place"}, "--place needs a value"},
        // What --place and --rise-set cannot go with.
        {{"--rise-set"}, "--rise-set needs the place: --place=LAT,LON"},
        {{"--rise-set", "--place=35,139", "--output=page.png"}, "it cannot be used with --output"},
        {{"--rise-set", "--place=35,139", "--browse"}, "it cannot be used with --browse"},
        {{"--rise-set", "--place=35,139", "--at=20:00"}, "it cannot be used with --at"},
        {{"--rise-set", "--place=35,139", "--phases"}, "--rise-set cannot be used with --phases"},
        {{"--rise-set", "--place=35,139", "--ics=moon.ics"}, "--rise-set cannot be used with --ics"},
        {{"--place=35,139", "--south", "--output=page.png"}, "--south cannot be used with --place"},
        {{"--place=35,139", "--phases"}, "--phases lists instants that are the same everywhere"},
        {{"--place=35,139", "--ics=moon.ics"}, "--ics lists instants that are the same everywhere"},
    };
    return cases;
}

}  // namespace selk::test
