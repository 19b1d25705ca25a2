/*
 * Reads the leading number of a text without throwing: leadingInt handles blanks and sign itself
 * around from_chars and clamps to int, while leadingDouble leaves it all to strtod.
 */
#include "db/CellText.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace cell {

int leadingInt(std::string_view text) noexcept {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r'))) ++start;
  bool negative = false;
  if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
    negative = text[start] == '-';
    ++start;
  }
  long long value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(first, last, value);
  // No digits, as in "abc", gives 0; "12px" gives 12.
  if (end == first) return 0;
  // 2147483648 passes here because "-2147483648" reaches this point without its sign; the positive
  // form is clamped after the negation.
  if (error == std::errc::result_out_of_range || value > std::numeric_limits<int>::max() + 1LL)
    return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

double leadingDouble(const std::string& text) noexcept {
  // The game never changes the C locale, so strtod reads a '.' decimal point.
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace cell
