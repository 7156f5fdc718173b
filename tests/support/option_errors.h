// Command lines with an unusable option value, an unknown option or options that exclude each
// other, and the message each must give. The option parser's tests read them as units; the
// command-line and hostile tests run the program on each, in their scratch directory, and see
// status 2, the message on stderr, nothing on stdout and no file. File names are plain names.
#pragma once

#include <string>
#include <vector>

namespace selk::test {

// A row is filled by position in aggregate form, as {{words}, text} or {{words}, text, true}, so
// the order of the three fields is part of the table's format. A row of two items leaves `whole`
// at its default. A new field belongs after `whole` with a default of its own: then the existing
// rows keep their meaning and still compile as they stand.
struct option_error_case {
    // Each string is one finished word of the command line, with no shell splitting or quoting to
    // come. "--place=35 68,1" is a single word with a space in it, and {"-o", ""} passes a second
    // word that is empty, which is a different case from {"-o"} with no second word. The order
    // counts too: in {"--scale", "--south"} the second word is taken as the value of the first,
    // and in {"--scale=0", "--months=0", "--phases"} the scale is the error expected although the
    // number of months is also unusable.
    std::vector<std::string> arguments;  // after the program path
    // The text as it must be printed, with control bytes of the argument spelled out. For the
    // value "\x1b[5m" the argument holds the single byte 0x1B, while the message, written with a
    // doubled backslash, holds the four characters \x1b, so an error that echoes the raw byte does
    // not match. The closing quote in a part such as "invalid place '35.68,'" also checks the end
    // of the value: a message that dropped the comma would fail. The text does not identify a row,
    // since six rows share "--output needs a file name"; a failure report needs the arguments as
    // well.
    std::string message;                 // a part of the message, or all of it when `whole`
    // Set it where extra words would be wrong, since a search for a part cannot notice them.
    // "unknown option '--word'" is also the beginning of a message that goes on with a suggestion;
    // only the whole comparison shows that no "did you mean" follows. In the same way the row for
    // "--p" fixes that exactly two options are named, and in which order.
    bool whole = false;                  // the message is the whole error, "selk: " and the line end aside
};

// An inline function in a header, so every source file that includes it shares one table. The
// table is a local static: it is built on the first call, under the language's guard against two
// threads building it at once, and it can therefore be used even while other static objects are
// still being initialised, for example when a list of test cases is made before main.
inline const std::vector<option_error_case>& option_error_cases() {
    // Numeric rows sit just outside a limit: scales 0 and 33 around 1 to 32, months 0 and 13
    // around 1 to 12, latitude 90.01. 2147483648 is one more than a signed 32-bit number holds,
    // and the scale of twenty nines exceeds 64 bits as well. The months rows with --phases before
    // and after expect one text, so the wording depends on the whole command line, not on the
    // words read so far. When adding control bytes, remember that a \x escape takes in every hex
    // digit that follows: "\x1b[5m" works because '[' is not one, but a letter from a to f there
    // would need a split literal.
    static const std::vector<option_error_case> cases{
        // clang-format off
        {{"--output="}, "--output needs a file name"},
        {{"--output"}, "--output needs a file name"},
        {{"9305", "--output"}, "--output needs a file name"},
        {{"--output", "", "9305"}, "--output needs a file name"},
        {{"-o"}, "--output needs a file name"},
        {{"-o", ""}, "--output needs a file name"},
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
        {{"-o", "page.png", "--scale=\x1b[5m"}, "invalid scale '\\x1b[5m': use a whole number from 1 to 32", true},
        {{"--display=other", "9305"}, "unknown display 'other'"},
        {{"--display=", "9305"}, "unknown display ''"},
        {{"--display"}, "--display needs a value"},
        {{"--display", "9305"}, "unknown display '9305'"},
        {{"--month=1993-13"}, "invalid month '1993-13': use YYYY-MM, for example 1993-05", true},
        {{"-o", "page.png", "--month=93-05"}, "invalid month '93-05': use YYYY-MM, for example 1993-05", true},
        {{"-o", "page.png", "--month=May"}, "invalid month 'May': use YYYY-MM, for example 1993-05", true},
        {{"--month=0000-01"}, "invalid month '0000-01'"},
        {{"--month=1993-00"}, "invalid month '1993-00'"},
        {{"--month=1993-5"}, "invalid month '1993-5'"},
        {{"--month=+993-05"}, "invalid month '+993-05'"},
        {{"--month=1993-05x"}, "invalid month '1993-05x'"},
        {{"--month="}, "invalid month ''"},
        {{"--month"}, "--month needs a value"},
        {{"--month=\x1b]0;t\x07"}, "invalid month '\\x1b]0;t\\x07'"},
        {{"--at=25:00"}, "invalid time '25:00': use HH:MM, for example 20:00", true},
        {{"-o", "page.png", "--at=8"}, "invalid time '8': use HH:MM, for example 20:00", true},
        {{"-o", "page.png", "--at=20:61"}, "invalid time '20:61': use HH:MM, for example 20:00", true},
        {{"--at=8:00"}, "invalid time '8:00'"},
        {{"--at", "21"}, "invalid time '21'"},
        {{"--at"}, "--at needs a value"},
        {{"9305", "--at"}, "--at needs a value"},
        {{"--months=0"}, "invalid number of months '0'"},
        {{"--months=13"}, "invalid number of months '13': use a whole number from 1 to 12 (any number with --phases or --ics)", true},
        {{"--months=13", "--browse"}, "invalid number of months '13'"},
        // With a list the pictures' limit is not named, whichever comes first.
        {{"--months=0", "--phases"}, "invalid number of months '0': use a whole number of 1 or more", true},
        {{"--phases", "--months=0"}, "invalid number of months '0': use a whole number of 1 or more", true},
        {{"--months=-1", "--ics=a.ics"}, "invalid number of months '-1': use a whole number of 1 or more", true},
        {{"--months=2147483648", "--phases"}, "invalid number of months '2147483648': use a whole number of 1 or more", true},
        {{"--months=0", "--rise-set", "--place=1,1"},
         "invalid number of months '0': use a whole number from 1 to 12 (any number with --phases or --ics)", true},
        {{"--scale=0", "--months=0", "--phases"}, "invalid scale '0'"},  // the first error is the one said
        {{"--months=x"}, "invalid number of months 'x'"},
        {{"--months"}, "--months needs a value"},
        {{"--months", "--south"}, "invalid number of months '--south'"},
        {{"--reform=1583"}, "unknown calendar reform '1583': use 1582, 1752, gregorian, julian", true},
        {{"--reform=Julian", "--phases"}, "unknown calendar reform 'Julian'"},
        {{"--reform="}, "unknown calendar reform ''"},
        {{"--reform"}, "--reform needs a value"},
        {{"--now", "-o", "page.png"}, "--now prints the Moon of today in one line: it cannot be used with --output", true},
        {{"--now", "--month=1993-05"}, "--now prints the Moon of today in one line: it cannot be used with --month", true},
        {{"--phases", "--now"}, "it cannot be used with --phases"},
        {{"--now", "--ics=a.ics"}, "it cannot be used with --ics"},
        {{"--now", "--months=3"}, "it cannot be used with --months"},
        {{"--now", "--south"}, "it cannot be used with --south"},
        {{"--now", "--browse"}, "it cannot be used with --browse"},
        {{"--now=yes"}, "option --now takes no value", true},
        {{"--browse=yes"}, "option --browse takes no value"},
        {{"--help=x", "9305"}, "option --help takes no value"},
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
        {{"--browse", "-o", "page.png"}, "--browse needs a window or a terminal: it cannot be used with --output", true},
        {{"--outpt=page.png", "9305"}, "unknown option '--outpt=page.png'; did you mean '--output'?", true},
        {{"--ouput", "page.png"}, "unknown option '--ouput'; did you mean '--output'?", true},
        {{"-o", "page.png", "--scal=2"}, "unknown option '--scal=2'; did you mean '--scale'?", true},
        {{"--brwose"}, "did you mean '--browse'?"},
        {{"--mnth=1993-05"}, "did you mean '--month'?"},
        {{"--refrom=1752"}, "did you mean '--reform'?"},
        // The beginning of one option is suggested, of several they are named; still an error.
        {{"--out=page.png", "9305"}, "unknown option '--out=page.png'; did you mean '--output'?", true},
        {{"--ver"}, "unknown option '--ver'; did you mean '--version'?", true},
        {{"--rise", "--place=1,1"}, "unknown option '--rise'; did you mean '--rise-set'?", true},
        {{"--pla=1,1", "--rise-set"}, "unknown option '--pla=1,1'; did you mean '--place'?", true},
        {{"--disp=window"}, "unknown option '--disp=window'; did you mean '--display'?", true},
        {{"--DISP=window"}, "unknown option '--DISP=window'; did you mean '--display'?", true},
        {{"--p"}, "unknown option '--p'; did you mean '--phases' or '--place'?", true},
        {{"--r"}, "unknown option '--r'; did you mean '--rise-set' or '--reform'?", true},
        {{"--mont=1993-05"}, "unknown option '--mont=1993-05'; did you mean '--month' or '--months'?", true},
        {{"--=x"}, "unknown option '--=x'", true},
        {{"--word"}, "unknown option '--word'", true},
        {{"-o", "page.png", "--x\x1b[2J\x1b]0;owned\x07"}, "unknown option '--x\\x1b[2J\\x1b]0;owned\\x07'", true},
        // clang-format on
    };
    // The caller gets the static object itself, not a copy, so references and iterators to its
    // rows stay valid after the call and through the run of the tests. It is const because the
    // callers in a program share it: a test that needs a changed command line has to copy the
    // row's arguments first. Binding the result to a plain `auto` copies the whole table; `const
    // auto&` does not.
    return cases;
}

}  // namespace selk::test
