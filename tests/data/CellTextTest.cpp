// Numbers from cell texts: leading digits as atoi reads them, never a throw.

#include "db/CellText.h"

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// Pins how numbers are read from a cell's text. The first table takes whole numbers: "3.000000"
// stops at the point, "0x10" stops at the x and gives 0, and values outside int, even 23 digits
// long, clamp to INT_MAX or INT_MIN.
TEST(CellText, LeadingInt) {
  const std::pair<const char*, int> cases[] = {
      {"0", 0},           {"1", 1},           {"42", 42},         {"-7", -7},
      {"+5", 5},          {"  12", 12},       {"\t\n3", 3},       {"3.000000", 3},
      {"1.5", 1},         {"12abc", 12},      {"abc", 0},         {"", 0},
      {"-", 0},           {"+", 0},           {" - 4", 0},        {"0x10", 0},
      {"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN}, {"99999999999999999999999", INT_MAX}, {"-99999999999999999999999", INT_MIN},
  };
  for (auto [text, value] : cases) EXPECT_EQ(cell::leadingInt(text), value) << '"' << text << '"';
}

TEST(CellText, LeadingDouble) {
  const std::pair<const char*, double> cases[] = {
      {"1", 1.0}, {"0.35", 0.35}, {"3.000000", 3.0}, {"-2.5e1", -25.0}, {" 4x", 4.0},
      {"1.2.3", 1.2}, {"abc", 0.0}, {"", 0.0},
  };
  // Compared exactly, not within a tolerance, so a parser that rounds 0.35 differently from the
  // compiler's literal fails here.
  for (auto [text, value] : cases) EXPECT_EQ(cell::leadingDouble(text), value) << '"' << text << '"';
}

}  // namespace
