#pragma once
// Numbers from the texts of table cells and master-data sheets. They never
// throw and never fail: like atoi and strtod, they read the leading number
// of the text (after blanks) and give 0 when there is none, so one bad cell
// can't end the process. An integer beyond the range of int is clamped.

#include <string>
#include <string_view>

namespace cell {

int leadingInt(std::string_view text) noexcept;
double leadingDouble(const std::string& text) noexcept;

}  // namespace cell
