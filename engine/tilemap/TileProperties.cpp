/*
 * Turns custom property values, kept as the text they were given, into numbers, booleans and
 * colours when a caller asks. Nothing is cached, so each read parses the text again. Numeric reads
 * rely on leadingNumber, which yields 0 for text it can't parse, and asInt is asInt64 clamped to a
 * narrower range. The free functions at the end index, search and merge property lists by name.
 */
#include "engine/tilemap/TileProperties.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {

// Indexed by PropertyType and searched to get back to it, so the order must match the enumerators.
constexpr std::array<std::string_view, 8> kTypeNames = {"string", "int",  "float",  "bool",
                                                        "color",  "file", "object", "class"};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The size test must come first: std::equal reads as many characters of b as a holds.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// strtod on a bounded copy: the text need not be NUL-terminated.
double leadingNumber(std::string_view text) {
  text = trimmed(text);
  std::string copy(text.substr(0, 64));
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // "1e999" overflows to infinity, and strtod also accepts "inf" and "nan"; these read as 0, as
  // does text with no leading number.
  return std::isfinite(value) ? value : 0.0;
}

// Gives the const members() a lasting empty list to return by reference for values that aren't
// classes.
const std::vector<Property>& noMembers() {
  static const std::vector<Property> none;
  return none;
}

}  // namespace

std::string_view propertyTypeName(PropertyType type) {
  return kTypeNames[static_cast<std::size_t>(type)];
}

std::optional<PropertyType> propertyTypeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kTypeNames.size(); ++i)
    if (kTypeNames[i] == name) return static_cast<PropertyType>(i);
  return std::nullopt;
}

PropertyValue::PropertyValue(PropertyType type, std::string text) : type_(type), text_(std::move(text)) {}

PropertyValue PropertyValue::ofText(std::string text) { return {PropertyType::String, std::move(text)}; }

PropertyValue PropertyValue::ofNumber(double number) {
  char buffer[32];
  // Whole numbers become Int, so 3.0 is stored as "3" and 2.5 as the Float "2.5". The limit keeps
  // the cast to long long in range; infinity fails it and NaN fails the equality, so both end up
  // as Float.
  if (number == std::trunc(number) && std::fabs(number) < 1e15) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(number)).ptr;
    return {PropertyType::Int, std::string(buffer, end)};
  }
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
  return {PropertyType::Float, std::string(buffer, end)};
}

std::int64_t PropertyValue::asInt64() const {
  if (type_ == PropertyType::Bool) return asBool() ? 1 : 0;
  const std::string_view text = trimmed(text_);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Accepts "42" and "42px" as 42, but not a number that goes on as a fraction or exponent. A
  // leading plus sign or an out-of-range integer sets error and also takes the slower path below.
  if (error == std::errc() && (end == text.data() + text.size() || (*end != '.' && *end != 'e' && *end != 'E')))
    return value;
  // "2.7" or "1e3": go through the floating value, clamped to the range.
  const double number = leadingNumber(text);
  // Just under 2^63, so the cast back to an integer can't overflow.
  constexpr double kLimit = 9.2e18;
  return static_cast<std::int64_t>(std::clamp(number, -kLimit, kLimit));
}

int PropertyValue::asInt() const {
  const std::int64_t value = asInt64();
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

double PropertyValue::asDouble() const {
  if (type_ == PropertyType::Bool) return asBool() ? 1.0 : 0.0;
  return leadingNumber(text_);
}

// Any non-zero number counts, so "0.5" is true, while a word such as "yes" reads as 0 and is
// false.
bool PropertyValue::asBool() const {
  const std::string_view text = trimmed(text_);
  if (equalsIgnoringCase(text, "true")) return true;
  if (equalsIgnoringCase(text, "false") || text.empty()) return false;
  return leadingNumber(text) != 0.0;
}

std::optional<Color4> PropertyValue::asColor() const {
  std::string_view text = trimmed(text_);
  if (text.empty() || text.front() != '#') return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  std::uint32_t bits = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bits, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // For "#ff102030" the shifts 16, 8, 0 and 24 give red 16, green 32, blue 48 and alpha 255.
  const auto byte = [&](int shift) { return static_cast<std::uint8_t>((bits >> shift) & 0xFF); };
  if (text.size() == 6) return Color4(byte(16), byte(8), byte(0), 255);
  return Color4(byte(16), byte(8), byte(0), byte(24));
}

const std::vector<Property>& PropertyValue::members() const {
  return type_ == PropertyType::Class ? members_ : noMembers();
}
std::vector<Property>& PropertyValue::members() { return members_; }

bool PropertyValue::operator==(const PropertyValue& other) const {
  return type_ == other.type_ && text_ == other.text_ && members_ == other.members_;
}

// A name that occurs twice keeps its last value here, whereas findProperty stops at the first.
PropertyMap toPropertyMap(const PropertyList& properties) {
  PropertyMap map;
  for (const Property& property : properties) map.insert_or_assign(property.name, property.value);
  return map;
}

const Property* findProperty(const PropertyList& properties, std::string_view name) {
  for (const Property& property : properties)
    if (property.name == name) return &property;
  return nullptr;
}

// Overrides keep the position of the entry they replace; new names go to the end in the order of
// `top`.
PropertyList mergeProperties(PropertyList base, const PropertyList& top) {
  for (const Property& property : top) {
    auto same = std::find_if(base.begin(), base.end(),
                             [&](const Property& p) { return p.name == property.name; });
    if (same != base.end())
      *same = property;
    else
      base.push_back(property);
  }
  return base;
}

}  // namespace engine
