#include <string_view>

#include "engine/tilemap/LoadContext.h"

namespace engine::tilemap_detail {

// One pass over each <property>'s attributes: every tile and object of a
// map has a few properties, and looking attributes up by name walks them
// again for each name.
PropertyList readProperties(const pugi::xml_node& owner) {
  PropertyList list;
  const pugi::xml_node properties = owner.child("properties");
  if (!properties) return list;
  list.reserve(countChildrenNamed(properties, "property"));
  for (pugi::xml_node element = properties.first_child(); element; element = element.next_sibling()) {
    if (!isNamed(element, "property")) continue;
    Property& property = list.emplace_back();
    PropertyType type = PropertyType::String;
    const char* value = nullptr;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
      const std::string_view name = attribute.name();
      if (name == "name") property.name = attribute.value();
      else if (name == "value") value = attribute.value();
      // A type this reader doesn't know stays readable as text.
      else if (name == "type") type = propertyTypeFromName(attribute.value()).value_or(PropertyType::String);
      else if (name == "propertytype") property.propertyType = attribute.value();
    }
    // Multi-line strings are written as the element's text instead.
    property.value = PropertyValue(type, value ? value : element.text().get());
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
