// The user's locale, as the program's texts and the window's title take it: adopted for
// character types only, and only where the program has not chosen one already.
#pragma once

namespace selk {

// setlocale(LC_CTYPE, "") unless the locale in force is one other than "C" (or "POSIX").
void adopt_users_character_types();

// True for the names the C library gives UTF-8's codeset.
bool is_utf8_codeset(const char* codeset);

// Adopts the user's character types as above; true when their text is UTF-8.
bool locale_writes_utf8();

}  // namespace selk
