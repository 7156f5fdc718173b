#include "cli/locale_encoding.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace selk {

bool locale_writes_utf8() {
    // The user's locale adopted for character types as the console's text adopts it: newlocale
    // does not read the locale's codeset in a statically linked program, setlocale does.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (current == nullptr || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)
        std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace selk
