/*
 * Turns a JSON body into rows of text cells in two steps. Parsing checks the shape of the named
 * container once and moves its sheets into the document; later reads rely on that check and fetch
 * arrays and objects without testing types again. The sheets sit in picojson's ordered map, so
 * their names come out sorted, not in the body's order.
 */
#include "data/MasterSheets.h"

#include <cstdio>

#include "engine/files/JsonText.h"

namespace master_sheets {

struct Document::Content {
  picojson::object sheets;  // name → array of objects, checked at parse
};

Document::Document() : content_(std::make_unique<Content>()) {}
// Defaulted here because unique_ptr needs the complete Content to destroy it. A moved-from
// document has no content left and must not be read.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

std::optional<Document> Document::parse(std::string_view body, const char* containerName) {
  std::optional<picojson::value> root = engine::parseJsonText(body);
  if (!root || !root->is<picojson::object>()) return std::nullopt;
  picojson::object& top = root->get<picojson::object>();
  auto container = top.find(containerName);
  if (container == top.end() || !container->second.is<picojson::object>()) return std::nullopt;
  for (const auto& [name, sheet] : container->second.get<picojson::object>()) {
    if (!sheet.is<picojson::array>()) return std::nullopt;
    for (const picojson::value& row : sheet.get<picojson::array>())
      if (!row.is<picojson::object>()) return std::nullopt;
  }
  Document document;
  document.content_->sheets = std::move(container->second.get<picojson::object>());
  return document;
}

std::vector<std::string> Document::sheetNames() const {
  std::vector<std::string> names;
  for (const auto& entry : content_->sheets) names.push_back(entry.first);
  return names;
}

bool Document::hasSheet(const std::string& name) const { return content_->sheets.count(name) > 0; }

Rows Document::convertedRows(const std::string& sheet, const std::vector<std::string>& columnNames) const {
  Rows rows;
  auto found = content_->sheets.find(sheet);
  if (found == content_->sheets.end()) return rows;
  const picojson::array& objects = found->second.get<picojson::array>();
  rows.reserve(objects.size());
  for (const picojson::value& value : objects) {
    const picojson::object& object = value.get<picojson::object>();
    SQLiteDAO::Row& row = rows.emplace_back();
    row.reserve(columnNames.size());
    for (const std::string& column : columnNames) {
      auto member = object.find(column);
      // Later cells close up over a gap: columns a, b, c without b give {a, c}, so a row's size
      // must be checked before it is indexed.
      if (member == object.end()) continue;
      if (member->second.is<std::string>()) {
        row.push_back(member->second.get<std::string>());
      } else if (member->second.is<double>()) {
        // The largest double takes 309 digits, and with sign, point, six decimals and terminator
        // 318 characters.
        char text[400];
        std::snprintf(text, sizeof text, "%f", member->second.get<double>());
        row.emplace_back(text);
      }
    }
  }
  return rows;
}

// True for no rows at all, so an empty sheet passes.
bool allRowsComplete(const Rows& rows, std::size_t columns) {
  for (const SQLiteDAO::Row& row : rows)
    if (row.size() != columns) return false;
  return true;
}

}  // namespace master_sheets
