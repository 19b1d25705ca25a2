#pragma once
// Custom properties of a tile map: the typed list as the editor writes it
// (for tools that must reproduce the document) and the loosely typed value
// that game code reads ("object" as an int, "move" as a bool, whatever type
// the designer picked).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

enum class PropertyType { String, Int, Float, Bool, Color, File, Object, Class };

// The editor's name of a type ("string", "int", ..., "class").
std::string_view propertyTypeName(PropertyType type);
std::optional<PropertyType> propertyTypeFromName(std::string_view name);

struct Property;

// A property value. Conversions never fail: text that is not a number reads
// as 0, as it would in the editor's own scripting.
class PropertyValue {
 public:
  PropertyValue() = default;
  PropertyValue(PropertyType type, std::string text);
  static PropertyValue ofText(std::string text);
  static PropertyValue ofNumber(double number);

  PropertyType type() const { return type_; }
  // The value as written in the document ("true", "3", "#ff102030", ...).
  const std::string& asString() const { return text_; }
  // Leading integer of the text; floats are truncated; a bool is 0 or 1.
  int asInt() const;
  std::int64_t asInt64() const;
  double asDouble() const;
  float asFloat() const { return static_cast<float>(asDouble()); }
  // "true" (any case) or a non-zero number.
  bool asBool() const;
  // "#aarrggbb" or "#rrggbb"; nothing for any other text.
  std::optional<Color4> asColor() const;

  // Members of a class value, in document order.
  const std::vector<Property>& members() const;
  std::vector<Property>& members();

  bool operator==(const PropertyValue& other) const;

 private:
  PropertyType type_ = PropertyType::String;
  std::string text_;
  std::vector<Property> members_;
};

struct Property {
  std::string name;
  PropertyValue value;
  std::string propertyType;  // name of a custom type (class and enum properties)
  bool operator==(const Property&) const = default;
};

using PropertyList = std::vector<Property>;

// Name → value, as game code looks properties up.
using PropertyMap = std::map<std::string, PropertyValue, std::less<>>;

PropertyMap toPropertyMap(const PropertyList& properties);
const Property* findProperty(const PropertyList& properties, std::string_view name);

// Overrides of `top` replace, by name, entries of `base`; the rest are kept.
PropertyList mergeProperties(PropertyList base, const PropertyList& top);

}  // namespace engine
