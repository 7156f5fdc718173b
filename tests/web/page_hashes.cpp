// selk-web-page-hashes FIRST_YEAR LAST_YEAR: the hash of every month's page of those years, the
// northern and the southern view, drawn natively by the web page's own code, one line each:
// "YYYY-MM n|s HASH". The web page's test prints the same from the WebAssembly build.
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "process/console_output.h"
#include "web_picture.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: selk-web-page-hashes FIRST_YEAR LAST_YEAR\n");
        return 2;
    }
    const int first = std::atoi(argv[1]);
    const int last = std::atoi(argv[2]);
    selk::console_write_to_standard_error(true);  // the pages' display-mode bytes
    for (int year = first; year <= last; ++year)
        for (int month = 1; month <= 12; ++month)
            for (const bool south : {false, true}) {
                if (selk::render_web_picture({year, month, 1, south, -1, "", std::nullopt}) !=
                    selk::web_shown) {
                    std::fprintf(stderr, "selk-web-page-hashes: %04d-%02d not drawn\n", year, month);
                    return 1;
                }
                std::printf("%04d-%02d %c %016llx\n", year, month, south ? 's' : 'n',
                            static_cast<unsigned long long>(selk::last_web_picture_hash()));
            }
    return 0;
}
