#pragma once
// The two master-data documents, read into rows of texts for the table
// objects. Every level is type-checked: a document whose root, sheet
// container, sheet or row has the wrong JSON type reads as no document at
// all, because picojson's typed accessors would otherwise throw on it.
//
// A cell is a JSON string taken unchanged or a JSON number written with six
// decimals ("%f": 3 → "3.000000"); a missing member or one of another type
// gives no cell, so such a row comes out shorter than the table's columns.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/SQLiteDAO.h"

namespace master_sheets {


// Rows of one sheet converted along a table's columns.
using Rows = std::vector<SQLiteDAO::Row>;

// The sheets under `containerName` ("VERSION_SHEET" or "v_0") of a whole
// document, or nothing when the body is empty, is not JSON, or has the
// wrong shape anywhere.
class Document {
 public:
  static std::optional<Document> parse(std::string_view body, const char* containerName);

  std::vector<std::string> sheetNames() const;
  bool hasSheet(const std::string& name) const;
  // The sheet's rows converted along `columnNames`; rows may be short.
  Rows convertedRows(const std::string& sheet, const std::vector<std::string>& columnNames) const;

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

 private:
  Document();
  struct Content;
  std::unique_ptr<Content> content_;
};

// Whether every row has exactly `columns` cells.
bool allRowsComplete(const Rows& rows, std::size_t columns);

}  // namespace master_sheets
