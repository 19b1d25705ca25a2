#include "engine/tilemap/LoadContext.h"

namespace engine::tilemap_detail {

PropertyList readProperties(const pugi::xml_node& owner) {
  PropertyList list;
  for (const pugi::xml_node element : owner.child("properties").children("property")) {
    Property property;
    property.name = element.attribute("name").value();
    property.propertyType = element.attribute("propertytype").value();
    // A type this reader doesn't know stays readable as text.
    const PropertyType type = propertyTypeFromName(element.attribute("type").as_string("string"))
                                  .value_or(PropertyType::String);
    // Multi-line strings are written as the element's text instead.
    const pugi::xml_attribute value = element.attribute("value");
    property.value = PropertyValue(type, value ? value.value() : element.text().get());
    if (type == PropertyType::Class) property.value.members() = readProperties(element);
    list.push_back(std::move(property));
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
