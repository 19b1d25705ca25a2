#pragma once
// The game's process-wide data object: the table objects by name,
// the texts and tuning values of the master data, the player's per-stage
// progress, and the flags that screens use to talk across scene changes. It
// also owns the records that the map reader produces and the gameplay uses.
//
// DataManager never talks to SQLite itself; it reads and writes rows through
// the table objects of src/db. Everything runs on the main thread, but for
// the conversion and storing of a master document (setMasterDataInBackground);
// there is no locking.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

class SQLiteDAO;
namespace engine {
class WebFetcher;
struct WebResponse;
}  // namespace engine

class DataManager {
 public:
  // A point in map coordinates: points from the map's bottom-left corner,
  // y upwards.
  using Point = engine::Vec2;

  // The kind of a map object. The values are the physics category bits that
  // the gameplay gives the bodies of these kinds.
  enum Object : int {
    kObjectSliceableCrushableBlock = 1,
    kObjectSliceableBlock = 2,
    kObjectUnSliceableBlock = 4,
    kObjectFloor = 8,
    kObjectEnemy = 16,
    kObjectWall = 32,
    kObjectGondola = 512,
  };

  // One polygonal body from the map. A default block has no kind (0), empty
  // lists and its centre at (0, 0).
  struct block {
    Object type{};
    std::vector<Point> vertices;       // convex, clockwise, map coordinates
    std::vector<Point> localVertices;  // the same corners relative to center
    Point center;                      // mean of vertices
  };

  struct enemy {
    Object type = kObjectEnemy;
    Point position;
    bool move = false;      // map property "move"
    bool onlyJump = false;  // map property "color" equals "onlyJump"
  };

  // A gondola that shuttles between two points.
  struct machine {
    Object type = kObjectGondola;
    Point startPosition;   // where it starts and comes back to
    Point returnPosition;  // where it turns back
    Point speed;           // towards returnPosition, points per second
    bool isReturning = false;
  };

  // Progress of one stage, in memory.
  struct stageDataStruct {
    int playable = 0;   // 1 playable, 0 locked
    int highScore = 0;  // 0 (never cleared) to 3 stars
  };

  // One text advertisement.
  struct textAdString {
    std::string text;
    std::string url;
  };

  // Record lists. A stage starts with up to 100 blocks, 30 enemies and 10
  // gondolas, but cut pieces add blocks during play: these lists grow, so
  // nothing is ever written past their end.
  using blockList = std::vector<block>;
  using enemyList = std::vector<enemy>;
  using machineList = std::vector<machine>;

  static DataManager* getInstance();
  virtual ~DataManager();
  DataManager(const DataManager&) = delete;
  DataManager& operator=(const DataManager&) = delete;

  // Once at launch, before any other use: registers and describes the table
  // objects, learns whether a usable database exists, sets the built-in texts.
  void initialize();
  // When the title scene is built: loads texts, switches, physics tuning and
  // progress from the database, and repairs missed tutorial and area releases.
  void setVariousMessage();

  // The five master tables: each dropped and created empty. Return the last
  // table's SQLite result code.
  static int createTable();
  static int dropTable();
  // The five master tables, in the order they are created and dropped; the
  // player's and the version tables.
  static std::vector<SQLiteDAO*> masterTables();
  static std::vector<SQLiteDAO*> playerAndVersionTables();

  // A start without a usable database: the master and version tables made
  // anew and empty, the player's tables only where they are missing.
  void createTablesForStart();
  // Such a start without an answer: drops what createTablesForStart made,
  // never a player's table that was there before.
  void dropTablesOfStart();

  // "1.2.3" → 123 from the characters at positions 0, 2 and 4; a missing
  // character reads as 0. Only single-digit components are meaningful.
  int appVersionStrToIntger(std::string name);
  // Make the nine stages of area a playable with highScore 0.
  void nextAreaRelease(int area);
  // Make stage s playable with highScore 0.
  void stageRelease(int stage);

  void setPhysicsParameter(std::string name, float value);
  // A name never stored is stored as 0 and reads 0.
  float getPhysicsParameter(std::string name);

  // Completions of the two master-data downloads (the loading scenes).
  void confirmMasterVersion(engine::WebFetcher* client, const engine::WebResponse& response);
  void setMasterData(engine::WebFetcher* client, const engine::WebResponse& response);
  // The same import with the conversion and the writing on a worker thread,
  // so that frames go on (the loading animation plays) while a large
  // document is stored; what follows the import runs on the main thread
  // once it is done, and the request counts as in flight until then. The
  // main thread leaves the database alone meanwhile.
  void setMasterDataInBackground(engine::WebFetcher* client, const engine::WebResponse& response);

  std::map<std::string, SQLiteDAO*> tableMap;
  bool dbExists = false;
  bool forceUpdate = false;
  bool appWeakReqFlag = false;
  bool isFirstAreaCleared = false;
  bool isReviewDone = false;
  bool isTutorialNeeded = false;
  bool isTutorialActive = false;
  bool isNotificationOn = false;
  bool isBonusMode = false;
  bool isResumingFromPause = false;
  bool isBonusReleasePending = false;
  bool nextStagePlayable = false;
  bool isMasterUpdateNeeded = false;
  int stageCount = 0;
  int reviewStageCount = 0;
  int currentStage = 0;
  int lastPlayedStage = 0;
  int displayAdInterval = 0;
  int pauseBackgroundFrame = 0;
  int appVersion = 0;
  int backgroundType = 0;
  std::string reviewStr;
  std::string shareStr;
  std::string imageInsertStr;
  std::string areaAlertStr;
  std::string localPushStr1;
  std::string localPushStr2;
  std::string localPushStr3;
  std::string shareImagePath;
  std::map<std::string, float> physicsParameters;
  std::map<int, int> areaClearCount;
  std::vector<stageDataStruct> stageStates;
  textAdString currentTextAd;
  // A stage that is not in the master data (a designer's map): its row in
  // the stage table's columns, read instead of the table's. Such a stage
  // has no progress, so its result is not stored.
  std::optional<std::vector<std::string>> stageRowOverride;
  // Where such a map's tilesets are; empty for the resource folder's "stages".
  std::string stageMapFolder;

  // Area of stage s: (s - 1) / 9 + 1.
  static constexpr int kStagesPerArea = 9;
  // Rows of stages beyond this are nobody's: no master data has so many.
  static constexpr int kMostStages = 100000;
  static constexpr int areaOfStage(int stage) { return (stage - 1) / kStagesPerArea + 1; }

 private:
  DataManager() = default;
  // The database counts as existing only when its version rows are all
  // there: "masterversion" row 1 and "subversion" rows 1 to 5.
  bool hasCompleteVersionRows();
  // A clear of stage 1, 2 or 3 implies the tutorial's release for it; an
  // earlier version killed between the two left the next stage locked.
  void releaseTutorialStagesMissedAtLoad();
  void releaseAreasMissedAtLoad();

  std::vector<SQLiteDAO*> playerTablesMadeAtStart;

  static DataManager* m_mySingleton;
};
