/*
 * Turns a plist-style XML dictionary into a particle description, strictly: one bad entry refuses
 * the whole text. The parser walks the dictionary's elements as alternating keys and values and
 * looks each key up in a table of readers. A reader checks the value's element type and range and
 * writes one field of the description. Values start at the struct's defaults, so a file needs to
 * name just what differs.
 */
#include "engine/particles/ParticleDescription.h"

#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "engine/files/FileLocator.h"

namespace engine {

namespace {

// A value of the dictionary, read by the type its key asks for.
class Value {
 public:
  explicit Value(pugi::xml_node node) : node_(node) {}

  // Accepts both <real> and <integer>, whatever the field's own type; a field that needs a whole
  // number checks that itself.
  std::optional<float> number() const {
    const std::string_view type = node_.name();
    if (type != "real" && type != "integer") return std::nullopt;
    const char* text = node_.child_value();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The whole text must be one finite number: an empty text stops at its start, "12px" leaves
    // "px" over, and "inf" or "nan" is parsed but refused.
    if (end == text || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return static_cast<float>(value);
  }
  // A plist boolean is the element's name, as in <true/>, and has no text.
  std::optional<bool> flag() const {
    const std::string_view type = node_.name();
    if (type == "true") return true;
    if (type == "false") return false;
    return std::nullopt;
  }
  std::optional<std::string> text() const {
    if (std::string_view(node_.name()) != "string") return std::nullopt;
    return std::string(node_.child_value());
  }
  // Gives exactly `count` numbers or nothing; one bad item refuses the whole array.
  std::optional<std::vector<float>> numbers(std::size_t count) const {
    if (std::string_view(node_.name()) != "array") return std::nullopt;
    std::vector<float> values;
    for (pugi::xml_node item : node_.children()) {
      // Steps over comments and other nodes that are not elements.
      if (item.type() != pugi::node_element) continue;
      const auto value = Value(item).number();
      if (!value) return std::nullopt;
      values.push_back(*value);
    }
    if (values.size() != count) return std::nullopt;
    return values;
  }

 private:
  pugi::xml_node node_;
};

using Reader = std::function<bool(const Value&, ParticleDescription&)>;

// Makes a reader for one float field. The field pointer and limits are captured by value, since
// the reader outlives this call. Both limits are allowed values, and the field is written only
// after the checks pass.
Reader number(float ParticleDescription::*field, float minimum, float maximum) {
  return [=](const Value& value, ParticleDescription& description) {
    const auto read = value.number();
    if (!read || *read < minimum || *read > maximum) return false;
    description.*field = *read;
    return true;
  };
}

// Has no range beyond what number() demands: each of the two must be finite.
Reader point(Vec2 ParticleDescription::*field) {
  return [=](const Value& value, ParticleDescription& description) {
    const auto read = value.numbers(2);
    if (!read) return false;
    description.*field = Vec2((*read)[0], (*read)[1]);
    return true;
  };
}

Reader color(ParticleColor ParticleDescription::*field) {
  return [=](const Value& value, ParticleDescription& description) {
    const auto read = value.numbers(4);
    if (!read) return false;
    // All four channels are checked before the field is written. The variances use this reader
    // too, so they can't be negative either.
    for (float channel : *read)
      if (channel < 0 || channel > 1) return false;
    description.*field = {(*read)[0], (*read)[1], (*read)[2], (*read)[3]};
    return true;
  };
}

Reader flag(bool ParticleDescription::*field) {
  return [=](const Value& value, ParticleDescription& description) {
    const auto read = value.flag();
    if (!read) return false;
    description.*field = *read;
    return true;
  };
}

constexpr float kLarge = 1e6f;

// The table is built on the first call and then shared. The parser refuses a key that has no entry
// here, so a new field of the description needs one to be readable from a file.
const std::map<std::string, Reader, std::less<>>& readers() {
  static const std::map<std::string, Reader, std::less<>> table = {
      {"texture",
       [](const Value& value, ParticleDescription& description) {
         const auto read = value.text();
         if (!read) return false;
         description.texture = *read;
         return true;
       }},
      {"maxParticles",
       [](const Value& value, ParticleDescription& description) {
         const auto read = value.number();
         // The floor test lets 100.0 through and refuses 100.5; the range test means the cast
         // below always fits an int.
         if (!read || *read < 1 || *read > 10000 || std::floor(*read) != *read) return false;
         description.maxParticles = static_cast<int>(*read);
         return true;
       }},
      {"duration",
       [](const Value& value, ParticleDescription& description) {
         const auto read = value.number();
         // Below zero only exactly -1 passes, so -0.5 is refused. The comparison is exact because
         // a float holds -1 without rounding.
         if (!read || (*read < 0 && *read != -1) || *read > kLarge) return false;
         description.duration = *read;
         return true;
       }},
      {"positionType",
       [](const Value& value, ParticleDescription& description) {
         // Stays an optional on purpose: an empty one equals neither word, so a value that isn't a
         // <string> ends in the same refusal as an unknown word.
         const auto read = value.text();
         if (read == "free") description.positions = ParticlePositions::Free;
         else if (read == "relative") description.positions = ParticlePositions::Relative;
         else return false;
         return true;
       }},
      {"emissionRate", number(&ParticleDescription::emissionRate, 0, kLarge)},
      {"life", number(&ParticleDescription::life, 0.001f, kLarge)},
      {"lifeVariance", number(&ParticleDescription::lifeVariance, 0, kLarge)},
      {"speed", number(&ParticleDescription::speed, -kLarge, kLarge)},
      {"speedVariance", number(&ParticleDescription::speedVariance, 0, kLarge)},
      {"angle", number(&ParticleDescription::angle, -kLarge, kLarge)},
      {"angleVariance", number(&ParticleDescription::angleVariance, 0, kLarge)},
      {"gravity", point(&ParticleDescription::gravity)},
      {"positionVariance", point(&ParticleDescription::positionVariance)},
      {"startSize", number(&ParticleDescription::startSize, 0, kLarge)},
      {"startSizeVariance", number(&ParticleDescription::startSizeVariance, 0, kLarge)},
      {"endSize", number(&ParticleDescription::endSize, -1, kLarge)},
      {"endSizeVariance", number(&ParticleDescription::endSizeVariance, 0, kLarge)},
      {"spin", number(&ParticleDescription::spin, -kLarge, kLarge)},
      {"spinVariance", number(&ParticleDescription::spinVariance, 0, kLarge)},
      {"startColor", color(&ParticleDescription::startColor)},
      {"startColorVariance", color(&ParticleDescription::startColorVariance)},
      {"endColor", color(&ParticleDescription::endColor)},
      {"endColorVariance", color(&ParticleDescription::endColorVariance)},
      {"additive", flag(&ParticleDescription::additive)},
      {"autoRemove", flag(&ParticleDescription::autoRemove)},
  };
  return table;
}

// Lets each error path be a single return statement; the caller may pass null when the reason
// doesn't matter.
std::optional<ParticleDescription> fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::optional<ParticleDescription> parseParticleDescription(std::string_view text, std::string* error) {
  pugi::xml_document document;
  // The length is passed along, so the text needs no terminating zero.
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  if (!parsed) return fail(error, std::string("not XML: ") + parsed.description());
  // A missing child gives a null node whose own children are null too, so one test covers both
  // levels.
  const pugi::xml_node dictionary = document.child("plist").child("dict");
  if (!dictionary) return fail(error, "no <plist><dict>");
  // Keys absent from the file keep these defaults; when a key appears twice, the later value wins.
  ParticleDescription description;
  // The state of the walk: empty means a key comes next, otherwise the value of this key does. For
  // <key>life</key><real>2</real>, the first element stores "life", the second sets life to 2 and
  // clears it.
  std::string pendingKey;
  for (pugi::xml_node node : dictionary.children()) {
    if (node.type() != pugi::node_element) continue;
    if (pendingKey.empty()) {
      // An empty key is refused as well, because storing it would look like no key at all.
      if (std::string_view(node.name()) != "key" || !*node.child_value())
        return fail(error, std::string("expected a <key>, found <") + node.name() + ">");
      pendingKey = node.child_value();
      continue;
    }
    const auto reader = readers().find(pendingKey);
    if (reader == readers().end()) return fail(error, "unknown key \"" + pendingKey + "\"");
    // Fields already written don't matter on failure, as the half-filled description is dropped.
    if (!reader->second(Value(node), description))
      return fail(error, "bad value for \"" + pendingKey + "\"");
    pendingKey.clear();
  }
  // Catches a dictionary that ends right after a key, which the loop alone would let pass.
  if (!pendingKey.empty()) return fail(error, "key \"" + pendingKey + "\" has no value");
  return description;
}

std::optional<ParticleDescription> loadParticleDescription(std::string_view file, std::string* error) {
  const auto bytes = FileLocator::shared().readFile(file);
  if (!bytes) return fail(error, "file not found");
  // The result owns its strings, so nothing points into the file's bytes after the return. The
  // reason doesn't name the file; a caller that reports it has to add the name.
  return parseParticleDescription(*bytes, error);
}

}  // namespace engine
