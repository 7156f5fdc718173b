#include "process/user_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace selk {

void adopt_users_character_types() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (current == nullptr || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)
        std::setlocale(LC_CTYPE, "");
}

bool is_utf8_codeset(const char* codeset) {
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

bool locale_writes_utf8() {
    // (newlocale does not read a locale's codeset in a statically linked program; setlocale does.)
    adopt_users_character_types();
    return is_utf8_codeset(nl_langinfo(CODESET));
}

}  // namespace selk
