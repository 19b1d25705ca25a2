/*
 * Builds map objects from XML elements, with a template's values underneath where an object names
 * one. readObject copies the template's object, moves its tile id into the map's numbering and
 * then lets applyElement write the element's own attributes and children over it. Parsed templates
 * and the first gids of their tilesets are kept in the LoadContext, so later objects reuse them.
 * Reading an object can therefore also add a tileset to the map.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/tilemap/LoadContext.h"

namespace engine::tilemap_detail {
namespace {

// Reads pairs such as "0,0 16,0 16,16" and stops at the first malformed one, keeping those before
// it: "0,0 16" gives one point. The comma must follow x directly.
std::vector<Vec2> readPoints(const char* text) {
  std::vector<Vec2> points;
  const char* cursor = text;
  while (*cursor) {
    char* end = nullptr;
    const float x = std::strtof(cursor, &end);
    if (end == cursor || *end != ',') break;
    cursor = end + 1;
    const float y = std::strtof(cursor, &end);
    if (end == cursor) break;
    points.emplace_back(x, y);
    cursor = end;
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '\n' || *cursor == '\r') ++cursor;
  }
  return points;
}

// Each attribute falls back to what `text` already holds, so a template's font or colour survives
// when the element doesn't mention it.
void readText(const pugi::xml_node& element, MapObjectText& text) {
  // Unlike the attributes, the string is replaced even when the element is empty.
  text.text = element.text().get();
  text.fontFamily = element.attribute("fontfamily").as_string(text.fontFamily.c_str());
  text.pixelSize = intOr(element, "pixelsize", text.pixelSize);
  text.wrap = flagOr(element, "wrap", text.wrap);
  text.bold = flagOr(element, "bold", text.bold);
  text.italic = flagOr(element, "italic", text.italic);
  text.underline = flagOr(element, "underline", text.underline);
  text.strikeout = flagOr(element, "strikeout", text.strikeout);
  text.kerning = flagOr(element, "kerning", text.kerning);
  text.color = element.attribute("color").as_string(text.color.c_str());
  text.horizontalAlign = element.attribute("halign").as_string(text.horizontalAlign.c_str());
  text.verticalAlign = element.attribute("valign").as_string(text.verticalAlign.c_str());
}

// The editor writes most coordinates as whole numbers; those are read by
// hand (exactly as strtod would), anything else by strtod.
double numberOf(const pugi::xml_attribute& attribute, double fallback) {
  const char* const text = attribute.value();
  const bool negative = *text == '-';
  const char* cursor = text + negative;
  // The loop below takes at most 16 characters, sign included, so the sum stays far below the
  // 64-bit limit.
  std::int64_t whole = 0;
  while (*cursor >= '0' && *cursor <= '9' && cursor - text < 16) whole = whole * 10 + (*cursor++ - '0');
  // Accepted only if the digits reach the end of the text and there is at least one: "12.5", "-"
  // and an empty value go on to strtod. Negating after the conversion keeps "-0" a negative zero,
  // as strtod has it.
  if (*cursor == '\0' && cursor > text + negative) return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  return end == text || !std::isfinite(value) ? fallback : value;
}

// Applies what the element says over what `object` holds already (a
// template's values, or the defaults). One pass over the attributes: maps
// carry many objects.
void applyElement(const pugi::xml_node& element, MapObject& object) {
  // "class" wins over "type" in either order: it overwrites an earlier "type" and makes a later
  // one be skipped.
  bool hasClass = false;
  for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
    const std::string_view name = attribute.name();
    if (name == "id") object.id = attribute.as_int(object.id);
    else if (name == "name") object.name = attribute.value();
    else if (name == "class") object.className = attribute.value(), hasClass = true;
    else if (name == "type" && !hasClass) object.className = attribute.value();
    else if (name == "x") object.x = numberOf(attribute, object.x);
    else if (name == "y") object.y = numberOf(attribute, object.y);
    else if (name == "width") object.width = numberOf(attribute, object.width);
    else if (name == "height") object.height = numberOf(attribute, object.height);
    else if (name == "rotation") object.rotation = numberOf(attribute, object.rotation);
    else if (name == "visible") object.visible = std::string_view(attribute.value()) == "1" || std::string_view(attribute.value()) == "true";
    else if (name == "gid") {
      char* end = nullptr;
      const unsigned long long gid = std::strtoull(attribute.value(), &end, 10);
      // A gid that isn't a number or doesn't fit 32 bits leaves the object's gid, flips and shape
      // as they were.
      if (end == attribute.value() || gid > 0xFFFFFFFFull) continue;
      // Splits off the flip bits: 2147483653 (0x80000005) becomes gid 5 with flips 0x8.
      const TileCell cell = TileCell::fromRaw(static_cast<std::uint32_t>(gid));
      object.gid = cell.gid;
      object.flips = cell.flips;
      object.shape = MapObjectShape::Tile;
    }
  }
  // Runs after the attributes, so a shape given by a child replaces the Tile shape that a gid set.
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    const std::string_view tag = child.name();
    if (tag == "ellipse") object.shape = MapObjectShape::Ellipse;
    else if (tag == "point") object.shape = MapObjectShape::Point;
    else if (tag == "polygon" || tag == "polyline") {
      object.shape = tag == "polygon" ? MapObjectShape::Polygon : MapObjectShape::Polyline;
      object.points = readPoints(child.attribute("points").value());
    } else if (tag == "text") {
      object.shape = MapObjectShape::Text;
      readText(child, object.text);
    } else if (tag == "properties") {
      // Only an object from a template has properties to merge with.
      PropertyList own = readProperties(element);
      object.properties = object.properties.empty() ? std::move(own)
                                                    : mergeProperties(std::move(object.properties), own);
    }
  }
}

// Returns null with the failure recorded. Otherwise the template belongs to context.templates, and
// the pointer stays good while that entry exists, since the map holds it through a unique_ptr.
const ObjectTemplate* loadTemplate(const std::string& source, LoadContext& context) {
  const std::filesystem::path path = context.resolve(source, context.mapFolder());
  if (auto known = context.templates.find(path); known != context.templates.end()) return known->second.get();

  std::filesystem::path resolved;
  const std::optional<std::string> text = context.readReferenced(source, context.mapFolder(), resolved);
  if (!text) return nullptr;
  pugi::xml_document document;
  if (!document.load_buffer(text->data(), text->size())) {
    context.fail(TileMapErrorCode::BadTemplate, "\"" + source + "\" is not XML");
    return nullptr;
  }
  // Must come before applyElement, whose readProperties recurses into nested class properties.
  if (!nestsWithinLimit(document, "\"" + source + "\"", context)) return nullptr;
  const pugi::xml_node root = document.child("template");
  const pugi::xml_node element = root.child("object");
  if (!element) {
    context.fail(TileMapErrorCode::BadTemplate, "\"" + source + "\" holds no template object");
    return nullptr;
  }
  auto parsed = std::make_unique<ObjectTemplate>();
  applyElement(element, parsed->object);
  parsed->hasGid = parsed->object.shape == MapObjectShape::Tile;
  if (const pugi::xml_node tileset = root.child("tileset")) {
    parsed->tilesetSource = tileset.attribute("source").value();
    parsed->tilesetFirstGid = static_cast<std::uint32_t>(std::max(1, intOr(tileset, "firstgid", 1)));
    // The tileset's path is relative to the template's own folder, not to the map's.
    parsed->tilesetPath = context.resolve(parsed->tilesetSource, resolved.parent_path());
  }
  // Without a tileset there is no first gid in the map to translate the tile's id to.
  if (parsed->hasGid && parsed->tilesetSource.empty()) {
    context.fail(TileMapErrorCode::BadTemplate, "\"" + source + "\" has a tile but no tileset");
    return nullptr;
  }
  return context.templates.emplace(path, std::move(parsed)).first->second.get();
}

// The map's first gid of the template's tileset; a tileset the map doesn't
// list yet is added after the others, as the editor does.
std::optional<std::uint32_t> mapFirstGid(const ObjectTemplate& objectTemplate, const std::string& templateSource,
                                         LoadContext& context, TileMap& map) {
  if (auto known = context.tilesetFirstGids.find(objectTemplate.tilesetPath); known != context.tilesetFirstGids.end())
    return known->second;
  Tileset tileset;
  tileset.firstGid = 1;
  // Takes the highest endGid of the tilesets listed so far, or 1 when there are none, so the new
  // ids overlap no listed tileset.
  for (const Tileset& other : map.tilesets) tileset.firstGid = std::max(tileset.firstGid, other.endGid());
  const std::filesystem::path templateFolder = context.resolve(templateSource, context.mapFolder()).parent_path();
  if (!readExternalTileset(objectTemplate.tilesetSource, templateFolder, context, tileset)) return std::nullopt;
  // The map names the tileset relative to itself.
  tileset.source = objectTemplate.tilesetPath.lexically_relative(context.mapFolder()).generic_string();
  // Later templates with the same tileset find it here and don't add it twice.
  context.tilesetFirstGids[objectTemplate.tilesetPath] = tileset.firstGid;
  map.tilesets.push_back(std::move(tileset));
  return map.tilesets.back().firstGid;
}

}  // namespace

bool readObject(const pugi::xml_node& element, LoadContext& context, TileMap& map, MapObject& object) {
  if (const pugi::xml_attribute source = element.attribute("template")) {
    const ObjectTemplate* objectTemplate = loadTemplate(source.value(), context);
    if (!objectTemplate) return false;
    object = objectTemplate->object;
    // A gid on the element itself is already in the map's numbering and must not be shifted.
    if (objectTemplate->hasGid && !element.attribute("gid")) {
      const std::optional<std::uint32_t> firstGid = mapFirstGid(*objectTemplate, source.value(), context, map);
      if (!firstGid) return false;
      // Keeps the tile's place in its tileset: gid 5 with a template first gid of 1 and a map
      // first gid of 101 gives 101 + (5 - 1) = 105. The min stops the unsigned subtraction from
      // wrapping when the gid is below the template's first gid.
      object.gid = *firstGid + (object.gid - std::min(object.gid, objectTemplate->tilesetFirstGid));
    }
    object.templateSource = source.value();
  }
  // Comes last, so that the element's own values win over the template's.
  applyElement(element, object);
  return true;
}

}  // namespace engine::tilemap_detail
