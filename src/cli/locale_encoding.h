// Whether the user's locale writes text in UTF-8: a text with a character outside ASCII (the
// degree sign) uses it only then.
#pragma once

namespace selk {

// The locale the environment names (LC_ALL, LC_CTYPE, LANG), adopted for character types unless
// the program has chosen one already.
bool locale_writes_utf8();

}  // namespace selk
