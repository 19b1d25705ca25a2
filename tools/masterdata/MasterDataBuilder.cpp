/*
 * Builds the game's two master data documents from tab-separated sheets, and refuses the build at
 * the first mistake it finds. buildMasterData sets up the output folder and runs a Builder, whose
 * steps return a Refusal or nothing. The list of known failing maps has to be read before the
 * sheets, because reading a map cell looks the map up there and marks it as used. The documents
 * are written only after the sheets, maps and sub-versions have passed, since the last build's
 * game-master.json is needed for comparison until then.
 */
#include "MasterDataBuilder.h"

#include <picojson.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "MapCheck.h"
#include "PlanHeader.h"
#include "SheetFile.h"
#include "db/AdTextDAO.h"
#include "db/MasterDataDAO.h"
#include "db/PhysicsSettingDAO.h"
#include "db/ReviewStageDAO.h"
#include "db/StageDAO.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/FileLocator.h"
#include "engine/tilemap/TileMapLoader.h"

namespace fs = std::filesystem;

namespace {

// Decides how readSheet checks a cell and what goes into the document. A MapFile cell names a
// file, and the file's content is stored instead of the name.
enum class CellType { Integer, Real, Text, VersionName, MapFile };

struct Column {
  std::string name;      // in the source sheet
  std::string jsonName;  // in the document
  CellType type;
};

// Refusal with the file and the reason.
struct Refusal {
  std::string file;
  std::string reason;
};

// The number must use up the whole cell: "12x" stops at the x and is refused. The empty cell needs
// its own test, since strtoll would stop at its end and look successful. errno catches values
// beyond 64 bits, such as 9223372036854775808.
bool isInteger(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

// Works like isInteger: "1.5" is read to its end, "1,5" stops at the comma and is refused.
bool isReal(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return *end == '\0';
}

// The form that the game compares: digit, point, digit, point, digit.
bool isVersionName(const std::string& text) {
  // Every part is a single digit, so "1.10.0" is refused for its six characters. The casts matter
  // because isdigit is undefined for negative chars.
  return text.size() == 5 && std::isdigit(static_cast<unsigned char>(text[0])) && text[1] == '.' &&
         std::isdigit(static_cast<unsigned char>(text[2])) && text[3] == '.' &&
         std::isdigit(static_cast<unsigned char>(text[4]));
}

// The columns of a master table as its table object describes them; the
// map text of a stage comes from the file named in the "map" column.
std::vector<Column> tableColumns(const SQLiteDAO& table) {
  std::vector<Column> columns;
  for (size_t i = 0; i < table.columnNames.size(); ++i) {
    const std::string& name = table.columnNames[i];
    const std::string& type = table.columnTypes[i];
    // Tested before the type, so this column becomes a MapFile whatever type the table gives it.
    // It is the one column whose name differs between sheet and document.
    if (name == "mapData") {
      columns.push_back({"map", name, CellType::MapFile});
    } else if (type == SQLiteDAO::kReal) {
      columns.push_back({name, name, CellType::Real});
    } else if (type == SQLiteDAO::kText) {
      columns.push_back({name, name, CellType::Text});
    } else {
      // Any type other than real and text counts as an integer.
      columns.push_back({name, name, CellType::Integer});
    }
  }
  return columns;
}

class Builder {
 public:
  Builder(fs::path source, fs::path output, PlayedMapCheck played)
      : source_(std::move(source)), output_(std::move(output)), played_(std::move(played)) {}

  std::optional<Refusal> run(MasterDataBuildResult& result) {
    // Has to come first: readCheckedMap consults the list while the sheets are read.
    if (auto refusal = readKnownFailing()) return refusal;
    picojson::object content;
    const std::vector<std::pair<std::string, std::vector<Column>>> masterSheets = {
        {"adtext", tableColumns(describe<AdTextDAO>())},
        {"gamemaster", tableColumns(describe<MasterDataDAO>())},
        {"physicssetting", tableColumns(describe<PhysicsSettingDAO>())},
        {"reviewstage", tableColumns(describe<ReviewStageDAO>())},
        {"stage", tableColumns(describe<StageDAO>())},
    };
    // A refusal ends the run at once, so the counts in the result may be filled in even though the
    // build failed.
    for (const auto& [name, columns] : masterSheets) {
      picojson::array rows;
      if (auto refusal = readSheet(name, columns, rows)) return refusal;
      if (name == "stage") result.stages = static_cast<int>(rows.size());
      if (name == "reviewstage") result.bonusStages = static_cast<int>(rows.size());
      content[name] = picojson::value(std::move(rows));
    }

    picojson::array masterVersions, subVersions;
    if (auto refusal = readSheet("masterversion",
                                 {{"id", "id", CellType::Integer},
                                  {"version", "version", CellType::VersionName},
                                  {"appWeakReqFlag", "appWeakReqFlag", CellType::Integer},
                                  {"appStrongReqFlag", "appStrongReqFlag", CellType::Integer},
                                  {"forceUpdate", "forceUpdate", CellType::Integer}},
                                 masterVersions))
      return refusal;
    if (auto refusal = readSheet("subversion",
                                 {{"id", "id", CellType::Integer},
                                  {"tablename", "tablename", CellType::Text},
                                  {"version", "version", CellType::Real}},
                                 subVersions))
      return refusal;
    // Can be tested only now, when the sheets have been read and readCheckedMap has marked the
    // entries it met. An entry left unmarked is a wrong path or a stage that is gone.
    for (const auto& [map, known] : knownFailing_)
      if (!known.used)
        return Refusal{knownFailingPath(), "line " + std::to_string(known.line) + ": \"" + map +
                                               "\" is not the map of any stage in the sheets"};
    // Notes reach the caller only if the run gets this far; an earlier refusal drops them.
    result.notes = std::move(notes_);
    if (subVersions.size() < 5) return Refusal{sheetPath("subversion"), "needs a row for each of the five master sheets"};
    // Must stay ahead of the writing below, which replaces the file that this check reads.
    if (auto refusal = checkSubVersionsDidNotGoDown(subVersions)) return refusal;

    picojson::object versionSheets;
    versionSheets["masterversion"] = picojson::value(std::move(masterVersions));
    versionSheets["subversion"] = picojson::value(std::move(subVersions));
    picojson::object versionDocument, masterDocument;
    versionDocument["VERSION_SHEET"] = picojson::value(std::move(versionSheets));
    // The sheets' content goes into setting-master.json and the versions into game-master.json, as
    // the pairs in the loop below show.
    masterDocument["v_0"] = picojson::value(std::move(content));

    std::error_code error;
    // The error code isn't looked at, because a folder that couldn't be made shows up as a failed
    // write just below.
    fs::create_directories(output_ / "json", error);
    std::string why;
    for (const auto& [file, document] : {std::pair{"setting-master.json", &masterDocument},
                                         std::pair{"game-master.json", &versionDocument}}) {
      // setting-master.json comes first, so if it can't be written the old game-master.json, with
      // its old versions, is left alone.
      const fs::path path = output_ / "json" / file;
      if (!engine::writeFileAtomically(path.string(), picojson::value(*document).serialize(), &why))
        return Refusal{path.string(), "cannot be written: " + why};
      // Static web servers read them as another user.
      fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read, error);
    }
    return std::nullopt;
  }

 private:
  template <typename Table>
  static const Table& describe() {
    // The table is a shared instance, and initParam runs on it before tableColumns reads its
    // column names and types.
    Table& table = *Table::getInstance();
    table.initParam();
    return table;
  }

  std::string sheetPath(const std::string& name) const { return (source_ / "sheets" / (name + ".tsv")).string(); }

  std::optional<Refusal> readSheet(const std::string& name, const std::vector<Column>& columns,
                                   picojson::array& rows) {
    const std::string path = sheetPath(name);
    SheetReadResult read = readSheetFile(path);
    if (!read.sheet) return Refusal{path, read.error};
    const SheetFile& sheet = *read.sheet;
    // Maps a column's name to its place in this sheet, so the columns may stand in any order.
    std::map<std::string, size_t> positions;
    for (size_t i = 0; i < sheet.columns.size(); ++i) {
      if (!positions.emplace(sheet.columns[i], i).second)
        return Refusal{path, "column \"" + sheet.columns[i] + "\" appears twice"};
    }
    // The header must match the expected columns both ways. A misspelt name is reported here as
    // unknown, and the loop after it makes sure that positions.at() finds each expected column.
    for (const std::string& present : sheet.columns) {
      bool known = false;
      for (const Column& column : columns) known = known || column.name == present;
      if (!known) return Refusal{path, "unknown column \"" + present + "\""};
    }
    for (const Column& column : columns)
      if (!positions.count(column.name)) return Refusal{path, "missing column \"" + column.name + "\""};

    std::set<long long> ids;
    for (const SheetLine& line : sheet.rows) {
      picojson::object row;
      for (const Column& column : columns) {
        // The index comes from the header, so a line needs as many cells as the header has
        // columns; that is left to readSheetFile.
        const std::string& text = line.cells[positions.at(column.name)];
        std::string where = "line " + std::to_string(line.number) + ", column \"" + column.name + "\": ";
        switch (column.type) {
          case CellType::Integer:
            if (!isInteger(text)) return Refusal{path, where + "\"" + text + "\" is not a whole number"};
            // JSON numbers are doubles in picojson, hence the cast. The text has passed isInteger,
            // so the result needs no further check.
            row[column.jsonName] = picojson::value(static_cast<double>(std::strtoll(text.c_str(), nullptr, 10)));
            break;
          case CellType::Real:
            if (!isReal(text)) return Refusal{path, where + "\"" + text + "\" is not a number"};
            row[column.jsonName] = picojson::value(std::strtod(text.c_str(), nullptr));
            break;
          case CellType::VersionName:
            if (!isVersionName(text)) return Refusal{path, where + "\"" + text + "\" is not a version such as 1.2.3"};
            row[column.jsonName] = picojson::value(text);
            break;
          case CellType::Text:
            row[column.jsonName] = picojson::value(text);
            break;
          case CellType::MapFile: {
            std::string mapText;
            // The path in the cell is relative to the sheets folder, so a map in the stages folder
            // beside it is written as ../stages/stage06.tmx.
            if (auto refusal = readCheckedMap(fs::path(path).parent_path() / text, mapText)) return refusal;
            row[column.jsonName] = picojson::value(std::move(mapText));
            break;
          }
        }
      }
      // Every sheet needs an id column, or at() throws. Ids are compared as numbers, so "7" and
      // "07" count as duplicates.
      const long long id = std::strtoll(line.cells[positions.at("id")].c_str(), nullptr, 10);
      if (!ids.insert(id).second)
        return Refusal{path, "line " + std::to_string(line.number) + ": duplicate id " + std::to_string(id)};
      rows.push_back(picojson::value(std::move(row)));
    }
    return std::nullopt;
  }

  std::string knownFailingPath() const { return (source_ / "known-failing-stages.txt").string(); }

  // "stages/stage06.tmx  why it fails", a map a line; # starts a comment.
  std::optional<Refusal> readKnownFailing() {
    // The list is optional: if the file is missing, getline fails at once and no map is known to
    // fail.
    std::ifstream in(knownFailingPath());
    std::string line;
    // Blank lines and comments are counted too, so the number matches what an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
      const std::size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos || line[start] == '#') continue;
      // For "stages/stage06.tmx  why it fails" start is 0, end is 18 and reason is 20, so the map
      // is the first 18 characters and the rest is the reason. A path therefore can't contain
      // spaces.
      const std::size_t end = line.find_first_of(" \t", start);
      const std::size_t reason = end == std::string::npos ? end : line.find_first_not_of(" \t\r", end);
      if (reason == std::string::npos)
        return Refusal{knownFailingPath(), "line " + std::to_string(number) + ": the map's file needs its reason after it"};
      const std::string map = line.substr(start, end - start);
      std::string why = line.substr(reason);
      while (!why.empty() && (why.back() == '\r' || why.back() == ' ')) why.pop_back();
      if (!knownFailing_.emplace(map, KnownFailing{why, number, false}).second)
        return Refusal{knownFailingPath(), "line " + std::to_string(number) + ": \"" + map + "\" is listed twice"};
    }
    return std::nullopt;
  }

  // Loads a stage map, checks it and hands back its text. A map that isn't on the list must have
  // no errors, and a map on the list must have at least one.
  std::optional<Refusal> readCheckedMap(const fs::path& file, std::string& text) {
    const std::string name = file.lexically_normal().string();
    std::ifstream in(file, std::ios::binary);
    if (!in) return Refusal{name, "the stage map cannot be read"};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Takes the bytes exactly as they are in the file; the loaded map below serves only the
    // checks.
    text = bytes.str();
    engine::TileMapLoadResult loaded = engine::loadTileMapFile(file);
    if (!loaded) return Refusal{name, loaded.error.message};
    // Gives the map the form used in the list: with the source masterdata,
    // masterdata/sheets/../stages/stage06.tmx becomes stages/stage06.tmx, with forward slashes on
    // every platform.
    const std::string listed = file.lexically_normal().lexically_relative(source_.lexically_normal()).generic_string();
    auto known = knownFailing_.find(listed);
    std::vector<std::string> errors;
    std::vector<MapFinding> findings = checkStageMap(*loaded.map);
    // The caller may pass no played check, and then only the map itself and its plan are examined.
    if (played_) {
      std::vector<MapFinding> inPlay = played_(file.string());
      findings.insert(findings.end(), inPlay.begin(), inPlay.end());
    }
    for (const MapFinding& finding : findings) {
      // Only errors can refuse a map; the other findings are kept as notes.
      if (finding.severity == MapFinding::Severity::Error) errors.push_back(describeFinding(finding));
      else notes_.push_back(name + ": " + describeFinding(finding));
    }
    // Added last, so a refusal names a mistake in the map before a problem with its plan.
    if (std::optional<std::string> problem = planProblem(file)) errors.push_back(*problem);
    if (known == knownFailing_.end()) {
      if (!errors.empty()) return Refusal{name, errors.front()};
      return std::nullopt;
    }
    // A listed map without errors also stops the build, which keeps the list from covering up a
    // later mistake in that map.
    if (errors.empty())
      return Refusal{knownFailingPath(), "line " + std::to_string(known->second.line) + ": \"" + listed +
                                             "\" passes the check now: take it off the list"};
    // Several stages may share a map, so it is noted just the first time.
    if (!known->second.used)
      notes_.push_back("known failing: " + listed + ", " + std::to_string(errors.size()) +
                       " error(s): " + known->second.reason);
    known->second.used = true;
    return std::nullopt;
  }

  // A stage ships with the solver's plan beside its map (stageNN.plan):
  // three stars, and not by luck. The replay tests prove that it plays so.
  static std::optional<std::string> planProblem(const fs::path& map) {
    // Swaps the extension only: stage06.tmx looks for stage06.plan in the same folder.
    fs::path planFile = map;
    planFile.replace_extension(".plan");
    std::ifstream in(planFile, std::ios::binary);
    if (!in) return "no plan beside the map (" + planFile.filename().string() + "): run cleavix-solve with --plan";
    std::string first;
    // The first line holds what is judged here; the moves of the plan aren't read.
    std::getline(in, first);
    const std::optional<PlanHeader> header = parsePlanHeader(first);
    if (!header) return planFile.filename().string() + ": the first line is not the solver's";
    if (header->stars < 3)
      return planFile.filename().string() + ": the plan reaches " + std::to_string(header->stars) + " stars, not 3";
    // A plan exactly at the limit passes.
    if (header->robustness < kLuckBelowPercent)
      return planFile.filename().string() + ": the plan is luck (robustness " + std::to_string(header->robustness) +
             "%, below " + std::to_string(kLuckBelowPercent) + "%)";
    return std::nullopt;
  }

  // The sub-versions already built (and so perhaps deployed) in OUT.
  std::optional<Refusal> checkSubVersionsDidNotGoDown(const picojson::array& rows) const {
    const fs::path previousPath = output_ / "json" / "game-master.json";
    std::ifstream in(previousPath, std::ios::binary);
    // Without an earlier build there is nothing to compare with. An earlier file that doesn't
    // parse, or has another shape, is passed over in the same way.
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    picojson::value previous;
    const std::string text = bytes.str();
    if (!picojson::parse(previous, text).empty() || !previous.is<picojson::object>()) return std::nullopt;
    // A missing key gives a null value, which the type tests below then reject; get() may be
    // called only on an object, hence the order of the tests.
    const picojson::value& sheets = previous.get("VERSION_SHEET");
    if (!sheets.is<picojson::object>() || !sheets.get("subversion").is<picojson::array>()) return std::nullopt;
    const picojson::array& old = sheets.get("subversion").get<picojson::array>();
    // Rows are matched by position, not by id or table name, so reordering the sheet changes what
    // is compared. Rows that only one side has are skipped.
    for (size_t k = 0; k < rows.size() && k < old.size(); ++k) {
      if (!old[k].is<picojson::object>() || !old[k].get("version").is<double>()) continue;
      const double before = old[k].get("version").get<double>();
      const double now = rows[k].get("version").get<double>();
      // An unchanged version passes. After a build with 1.3 in a row, 1.2 is refused and 1.3 or
      // 1.4 goes through.
      if (now < before) {
        std::ostringstream reason;
        reason << "row " << k + 1 << ": version " << now << " is below " << before << " of the last build ("
               << previousPath.string() << ")";
        return Refusal{sheetPath("subversion"), reason.str()};
      }
    }
    return std::nullopt;
  }

  // An entry of the list. The line is kept for messages, and readCheckedMap sets used when a sheet
  // names the map.
  struct KnownFailing {
    std::string reason;
    int line = 0;
    bool used = false;
  };

  fs::path source_;
  fs::path output_;
  PlayedMapCheck played_;
  // Looked up with the path that readCheckedMap works out, so the spelling has to match exactly,
  // including upper and lower case.
  std::map<std::string, KnownFailing> knownFailing_;  // by the map's file, from masterdata/
  std::vector<std::string> notes_;
};

}  // namespace

MasterDataBuildResult buildMasterData(const std::string& sourceDirectory, const std::string& outputDirectory,
                                      const PlayedMapCheck& played) {
  // The table objects only describe their columns here; they never open a
  // database, but their file path must not point at the user's folder.
  std::error_code ignored;
  fs::create_directories(outputDirectory, ignored);
  // Has to happen before the run, because run() is where the table objects are first asked for.
  engine::FileLocator::shared().setWritableDirectory(outputDirectory);
  MasterDataBuildResult result;
  Builder builder(sourceDirectory, outputDirectory, played);
  if (std::optional<Refusal> refusal = builder.run(result)) {
    // ok isn't set on this path; the caller gets the file and the reason as one message.
    result.error = refusal->file + ": " + refusal->reason;
    return result;
  }
  result.ok = true;
  return result;
}
