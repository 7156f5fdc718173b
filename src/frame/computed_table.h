// A table the code computes, from its constexpr function: a constant in the program; in the web
// page (SELK_TABLES_AT_START) filled as the page starts, where the code that fills it is smaller
// than the table would be in the page.
//
//   constexpr std::array<uint32_t, 256> make_crc_table() { ... }
//   ... computed_table<make_crc_table>[byte] ...
#pragma once

namespace selk {

#if SELK_TABLES_AT_START
// (Not constexpr, so the table is no constant: it is filled by the page's start-up code.)
template <auto compute>
auto fill_table_at_start() {
    return compute();
}
template <auto compute>
const auto computed_table = fill_table_at_start<compute>();
#else
template <auto compute>
constexpr auto computed_table = compute();
#endif

}  // namespace selk
