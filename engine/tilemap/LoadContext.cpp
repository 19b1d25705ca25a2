/*
 * Finds and reads the files that a map's documents name, reads XML attributes as numbers and
 * flags, and holds the limits on nesting and tile count. A reference is joined to its folder,
 * checked against options_.confineTo and only then handed to options_.readFile. Failures end up in
 * error_, which the calls of one load share, while the attribute helpers record nothing and answer
 * with nullopt or the caller's fallback.
 */
#include "engine/tilemap/LoadContext.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine::tilemap_detail {
namespace {

// An empty file gives an empty string, not nullopt: copying no characters sets the fail bit of
// `content`, and only `in` is checked.
std::optional<std::string> readLocalFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(content).str();
}

// Compares the paths by their text alone, so both must be normalized first. For the folder "res",
// "res/a/b.tsx" becomes "a/b.tsx" and passes, while "other/b.tsx" becomes "../other/b.tsx" and is
// refused. An empty result means that no relative path exists, as between an absolute and a
// relative one.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path relative = path.lexically_relative(folder);
  if (relative.empty()) return false;
  const std::string first = relative.begin()->string();
  return first != ".." && !relative.is_absolute();
}

}  // namespace

LoadContext::LoadContext(TileMapLoadOptions options, std::filesystem::path mapFolder)
    : options_(std::move(options)), mapFolder_(std::move(mapFolder)) {
  if (!options_.readFile) options_.readFile = readLocalFile;
}

bool LoadContext::fail(TileMapErrorCode code, std::string message) {
  if (!failed()) error_ = {code, std::move(message)};
  return false;
}

std::filesystem::path LoadContext::resolve(const std::string& reference,
                                           const std::filesystem::path& folder) const {
  // An absolute reference replaces the folder. Normalizing lets "a/../b.tx" and "b.tx" share one
  // key in the maps by path.
  return (folder / std::filesystem::path(reference)).lexically_normal();
}

std::optional<std::string> LoadContext::readReferenced(const std::string& reference,
                                                       const std::filesystem::path& folder,
                                                       std::filesystem::path& resolved) {
  if (reference.empty()) {
    fail(TileMapErrorCode::MissingFile, "an external reference is empty");
    return std::nullopt;
  }
  resolved = resolve(reference, folder);
  if (options_.confineTo) {
    const std::filesystem::path root = options_.confineTo->lexically_normal();
    // An absolute reference is refused even when it points into the root.
    if (std::filesystem::path(reference).is_absolute() || !isInside(resolved, root)) {
      fail(TileMapErrorCode::PathOutsideFolder,
           "\"" + reference + "\" lies outside the resource folder \"" + root.string() + "\"");
      return std::nullopt;
    }
  }
  std::optional<std::string> content = options_.readFile(resolved);
  if (!content) fail(TileMapErrorCode::MissingFile, "can't read \"" + resolved.string() + "\"");
  return content;
}

std::optional<long long> integerAttribute(const pugi::xml_node& node, const char* name) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return std::nullopt;
  const char* text = attribute.value();
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  // Text after the digits is ignored: "12px" reads as 12.
  if (end == text || errno == ERANGE) return std::nullopt;
  return value;
}

std::optional<double> numberAttribute(const pugi::xml_node& node, const char* name) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return std::nullopt;
  const char* text = attribute.value();
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // strtod also accepts "inf" and "nan", and turns "1e999" into infinity; these count as bad
  // values.
  if (end == text || !std::isfinite(value)) return std::nullopt;
  return value;
}

int intOr(const pugi::xml_node& node, const char* name, int fallback) {
  const std::optional<long long> value = integerAttribute(node, name);
  // The range is symmetric, so -2147483648 gives the fallback too.
  if (!value || *value < -2147483647LL || *value > 2147483647LL) return fallback;
  return static_cast<int>(*value);
}

double numberOr(const pugi::xml_node& node, const char* name, double fallback) {
  return numberAttribute(node, name).value_or(fallback);
}

bool flagOr(const pugi::xml_node& node, const char* name, bool fallback) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  const std::string_view text = attribute.value();
  // Only a missing attribute gives the fallback; a value other than these two is false.
  return text == "1" || text == "true";
}

}  // namespace engine::tilemap_detail

namespace engine::tilemap_detail {

bool nestsWithinLimit(const pugi::xml_document& document, const std::string& what, LoadContext& context) {
  int depth = 0;
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.first_child()) {
      if (++depth > kMaxElementDepth)
        return context.fail(TileMapErrorCode::TooLarge,
                            what + " has elements nested deeper than " + std::to_string(kMaxElementDepth) + " levels");
      node = node.first_child();
      continue;
    }
    // Climbs until an ancestor has a next sibling, undoing one level of depth per step. Reaching
    // the document itself means that all nodes were visited.
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node == document) return true;
    }
    if (node) node = node.next_sibling();
  }
  return true;
}

}  // namespace engine::tilemap_detail

namespace engine::tilemap_detail {

bool LoadContext::spendTiles(std::size_t count, const std::string& where) {
  // tilesSpent_ never exceeds the maximum, so the subtraction can't wrap as a sum with a huge
  // `count` could. With 90 of 100 spent, 10 more fit and 11 fail, leaving the budget as it was.
  if (count > options_.maxTilesInMap - tilesSpent_)
    return fail(TileMapErrorCode::TooLarge, where + ": the map's layers would hold more than " +
                                                std::to_string(options_.maxTilesInMap) + " tiles in all");
  tilesSpent_ += count;
  return true;
}

}  // namespace engine::tilemap_detail
