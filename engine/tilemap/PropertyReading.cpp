#include <iterator>

#include "engine/tilemap/LoadContext.h"

namespace engine::tilemap_detail {

// One pass over each <property>'s attributes: every tile and object of a
// map has a few properties, and looking attributes up by name walks them
// again for each name.
PropertyList readProperties(const pugi::xml_node& owner) {
  PropertyList list;
  const auto elements = owner.child("properties").children("property");
  list.reserve(static_cast<std::size_t>(std::distance(elements.begin(), elements.end())));
  for (const pugi::xml_node element : elements) {
    Property& property = list.emplace_back();
    std::string_view typeName = "string";
    pugi::xml_attribute value;
    for (const pugi::xml_attribute attribute : element.attributes()) {
      const std::string_view name = attribute.name();
      if (name == "name") property.name = attribute.value();
      else if (name == "value") value = attribute;
      else if (name == "type") typeName = attribute.value();
      else if (name == "propertytype") property.propertyType = attribute.value();
    }
    // A type this reader doesn't know stays readable as text.
    const PropertyType type = propertyTypeFromName(typeName).value_or(PropertyType::String);
    // Multi-line strings are written as the element's text instead.
    property.value = PropertyValue(type, value ? value.value() : element.text().get());
    if (type == PropertyType::Class) property.value.members() = readProperties(element);
  }
  return list;
}

std::optional<TileMapImage> readImage(const pugi::xml_node& owner) {
  const pugi::xml_node element = owner.child("image");
  if (!element) return std::nullopt;
  TileMapImage image;
  image.source = element.attribute("source").value();
  image.width = intOr(element, "width", 0);
  image.height = intOr(element, "height", 0);
  if (const pugi::xml_attribute trans = element.attribute("trans")) {
    const std::optional<Color4> color = PropertyValue(PropertyType::Color, std::string("#") + trans.value()).asColor();
    if (color) image.transparentColor = color->rgb();
  }
  return image;
}

}  // namespace engine::tilemap_detail
