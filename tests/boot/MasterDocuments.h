/*
 * Builds JSON text by plain string concatenation, with no shared state, so equal options give
 * equal documents. Both document functions take an options struct whose defaults already give a
 * complete document, and a caller changes just the fields it cares about. Map and push texts pass
 * through jsonQuote, since a map is XML full of double quotes; the app version goes in as it is
 * and must hold no character that JSON escapes.
 */
#pragma once
// Master-data documents as the server sends them, for the tests and the
// benchmark: a version document with chosen sub-versions and flags, and a
// master document with a chosen number of stages.

#include <string>
#include <vector>

namespace master_documents {

struct VersionOptions {
  std::string appVersion = "1.0.0";
  int weakFlag = 0;
  int strongFlag = 0;
  int forceUpdate = 0;
  // Entry k becomes the row with id k + 1 and the table name at index k. std::to_string writes a
  // double with six decimals, so 1.5 is sent as 1.500000.
  std::vector<double> subVersions = {1, 1, 1, 1, 1};
};

inline std::string versionDocument(const VersionOptions& options = {}) {
  std::string rows;
  // Older app versions first; the row of this app version last.
  rows += R"({"id":1,"version":"0.9.0","appWeakReqFlag":0,"appStrongReqFlag":0,"forceUpdate":1},)";
  rows += R"({"id":2,"version":")" + options.appVersion + R"(","appWeakReqFlag":)" +
          std::to_string(options.weakFlag) + R"(,"appStrongReqFlag":)" + std::to_string(options.strongFlag) +
          R"(,"forceUpdate":)" + std::to_string(options.forceUpdate) + "}";
  static const char* names[] = {"gamemaster", "stage", "reviewstage", "adtext", "physicssetting"};
  std::string sub;
  for (size_t k = 0; k < options.subVersions.size(); ++k) {
    if (k) sub += ",";
    // Entries past the five known names are called "extra": a sixth gives id 6 with that name, and
    // names is not read beyond its end.
    sub += R"({"id":)" + std::to_string(k + 1) + R"(,"tablename":")" + (k < 5 ? names[k] : "extra") +
           R"(","version":)" + std::to_string(options.subVersions[k]) + "}";
  }
  return R"({"VERSION_SHEET":{"masterversion":[)" + rows + R"(],"subversion":[)" + sub + "]}}";
}

// A small stage map; `filler` makes it as long as a real one.
inline std::string stageMap(int stage, std::size_t filler = 0) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><map version=\"1.8\" orientation=\"orthogonal\" width=\"2\" "
         "height=\"2\" tilewidth=\"40\" tileheight=\"40\"><!-- stage " +
         std::to_string(stage) + " " + std::string(filler, 'x') + " --></map>";
}

inline std::string jsonQuote(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // A quote or backslash gets its escape here and is itself added below; a newline is replaced
    // whole, hence the continue. Other bytes are copied unchanged.
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '\n') {
      quoted += "\\n";
      continue;
    }
    quoted += c;
  }
  return quoted + "\"";
}

struct MasterOptions {
  int stages = 9;
  int bonusStages = 3;
  std::size_t mapFiller = 0;
  std::vector<std::string> maps;  // real map texts, used in turn when given
  std::string pushText = "come back";
  bool duplicateStageId = false;
};

inline std::string masterDocument(const MasterOptions& options = {}) {
  auto stageRows = [&](int count) {
    std::string rows;
    for (int id = 1; id <= count; ++id) {
      if (id > 1) rows += ",";
      // With nine stages and duplicateStageId set, the ids run 1 to 8 and then 1 again, while the
      // last row keeps its own map. A single stage has id 1 either way.
      int rowId = options.duplicateStageId && id == count ? 1 : id;
      // Given maps repeat in order: with two, stages 1, 2 and 3 take the first, the second and the
      // first. The filler then has no effect.
      std::string map = options.maps.empty() ? stageMap(id, options.mapFiller)
                                             : options.maps[static_cast<size_t>(id - 1) % options.maps.size()];
      rows += R"({"id":)" + std::to_string(rowId) + R"(,"level":"easy","cutLimit":3,"crushRate2str":"80","crushRate1str":50,"mapData":)" +
              jsonQuote(map) + "}";
    }
    return rows;
  };
  std::string reviewRows;
  for (int id = 1; id <= options.bonusStages; ++id) {
    if (id > 1) reviewRows += ",";
    // Bonus maps are numbered from 101, which tells them apart from those of the first hundred
    // stages.
    reviewRows += R"({"id":)" + std::to_string(id) + R"(,"level":"hard","cutLimit":2,"crushRate2str":90,"crushRate1str":60,"mapData":)" +
                  jsonQuote(stageMap(100 + id)) + "}";
  }
  return R"({"v_0":{)"
         R"("adtext":[{"id":1,"adText":"play more","adUrl":"https://example.invalid/a","adUrlAndroid":"https://example.invalid/b"}],)"
         R"("gamemaster":[{"id":1,"TWITTER_APP_ID":"tw","FACEBOOK_APP_ID":"fb","reviewStr":"review","shareStr":"share",)"
         R"("imageInsertStr":"cut","areaAlertStr":"area","localPushStr1":)" + jsonQuote(options.pushText + " 1") +
         R"(,"localPushStr2":)" + jsonQuote(options.pushText + " 2") + R"(,"localPushStr3":)" +
         jsonQuote(options.pushText + " 3") + R"(,"displayAdInterval":3}],)"
         R"("physicssetting":[{"id":1,"enemyFriction":0.5,"enemyRestitution":0.2,"enemyDensity":1,"enemyLongitudinalMovement":300,)"
         R"("enemyCrosswiseMovement":100,"floorFriction":0.8,"floorRestitution":0.1,"blockFriction":0.6,"blockRestitution":0.1,)"
         R"("blockDensity":1,"worldSpeed":1.2,"cutEffect":40}],)"
         R"("reviewstage":[)" + reviewRows + R"(],"stage":[)" + stageRows(options.stages) + "]}}";
}

}  // namespace master_documents
