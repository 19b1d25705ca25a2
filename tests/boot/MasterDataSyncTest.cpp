// The version check and the master import against a real encrypted
// database, fed with documents in memory; the routes record where each
// handler would go next.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DataManagerTestSupport.h"
#include "FileSyncCounter.h"
#include "MasterDocuments.h"
#include "data/ApiAccessor.h"
#include "data/MasterSyncRoutes.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/net/WebFetcher.h"

namespace {

using master_documents::masterDocument;
using master_documents::MasterOptions;
using master_documents::versionDocument;
using master_documents::VersionOptions;

// The two answers the handlers are fed. The failed one carries an HTML body, so a handler that
// parsed it despite the failure would find no JSON; status 0 is used for a request that got no
// response at all.
engine::WebResponse ok(std::string body) { return {true, 200, std::move(body), ""}; }
engine::WebResponse failed(long status) { return {false, status, "<html>error</html>", "HTTP error"}; }

// Calls the handlers directly with finished responses and records the route each takes instead of
// changing scenes. A test reads as a series of launches on one database file, checked through the
// tables and the recorded routes.
class MasterDataSyncTest : public data_test::DataManagerTest {
 public:
  void SetUp() override {
    DataManagerTest::SetUp();
    // The functions are matched by position: title, update, load, title after an import, exit.
    // "title" and "push-title" are kept apart because a failed download takes the first and a
    // finished or refused import the second.
    setMasterSyncRoutes({[this] { routes.push_back("title"); }, [this] { routes.push_back("update"); },
                         [this] { routes.push_back("load"); }, [this] { routes.push_back("push-title"); },
                         [this](int status) { routes.push_back("exit " + std::to_string(status)); }});
  }
  void TearDown() override {
    // The lambdas hold this fixture's pointer, so they are replaced before the fixture goes away.
    setMasterSyncRoutes({});
    DataManagerTest::TearDown();
  }

  // A launch as GameApplication makes it: tables on a first start.
  void launch() {
    // Dropping the instance clears what the last launch held in memory, while the database file
    // stays. A second launch() in a test is thus a later start on the data the first one stored.
    delete DataManager::getInstance();
    data().initialize();
    data().appVersion = data().appVersionStrToIntger("1.0.0");
    // dbExists can be false although tables with rows are there, when the version rows are
    // incomplete; the tables are then made again over the player's progress, which must survive.
    if (!data().dbExists) data().createTablesForStart();
  }

  // Leaves a complete installation with all five sub-versions at 1.0. The version check has to
  // come before the import, because the import stores the versions that check has read. Clearing
  // the routes lets a test compare only what its own launches add.
  void firstStart(int stages = 9) {
    launch();
    data().confirmMasterVersion(nullptr, ok(versionDocument()));
    MasterOptions master;
    master.stages = stages;
    data().setMasterData(nullptr, ok(masterDocument(master)));
    routes.clear();
  }

  std::vector<std::string> subVersions() {
    std::vector<std::string> versions;
    // Column 2 is the version, after the id and the table name. It comes back as text, so 1 reads
    // "1.0".
    for (auto& row : SubVersionDAO::getInstance()->getAllDBData()) versions.push_back(row.at(2));
    return versions;
  }

  // What the frame loop does for a background import: runs what is posted
  // to the main thread until a handler has taken a route.
  void runMainThreadUntilARoute() {
    // The time limit turns an import that never finishes into a failed check on the routes instead
    // of a test that hangs.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (routes.empty() && std::chrono::steady_clock::now() < giveUp) {
      // The test's thread plays the main thread here: what the import posts runs inside this call,
      // so the handlers touch `routes` from one thread only.
      engine::main_thread::drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Grows in call order until a test clears it, so after two launches without a clear it holds the
  // routes of both.
  std::vector<std::string> routes;
};

TEST_F(MasterDataSyncTest, FirstStartStoresTheVersionsOnlyAfterTheImportAndWritesThePlayersRows) {
  launch();
  ASSERT_FALSE(data().dbExists);
  // The version check alone must store the master version row but no sub-versions. If they were
  // written now and the import were then cut off, the next start would find them current and skip
  // the download.
  data().confirmMasterVersion(nullptr, ok(versionDocument()));
  EXPECT_EQ(routes, std::vector<std::string>{"load"});
  EXPECT_EQ(MasterVersionDAO::getInstance()->getDataById(1),
            (SQLiteDAO::Row{"1", "1.0", "0", "0", "0"}));  // the last row, id 1
  EXPECT_EQ(SubVersionDAO::getInstance()->countAllData(), 0) << "written before the master data arrived";

  data().setMasterData(nullptr, ok(masterDocument()));
  EXPECT_EQ(routes, (std::vector<std::string>{"load", "push-title"}));
  EXPECT_EQ(subVersions(), std::vector<std::string>(5, "1.0"));
  EXPECT_EQ(StageDAO::getInstance()->countAllData(), 9);
  EXPECT_EQ(ReviewStageDAO::getInstance()->countAllData(), 3);
  EXPECT_EQ(data().stageCount, 9);
  auto states = UserStateDAO::getInstance()->getAllDBData();
  ASSERT_EQ(states.size(), 9u);
  // Column 1 is "playable": a new player starts with stage 1 open and the others locked.
  EXPECT_EQ(states[0][1], "1");
  for (size_t i = 1; i < states.size(); ++i) EXPECT_EQ(states[i][1], "0") << "stage " << i + 1;
  EXPECT_EQ(UserReviewStateDAO::getInstance()->countAllData(), 3);
  EXPECT_EQ(UserSettingDAO::getInstance()->countAllData(), 1);
  EXPECT_EQ(GameSettingDAO::getInstance()->countAllData(), 1);
  EXPECT_EQ(StageDAO::getInstance()->getOneDataById(1, "cutLimit"), "3");
}

// One later start after an installation whose sub-versions are all 1.0: what the server offers,
// the route that must follow, and the rows expected after an import. The last field is read only
// where the route is "load".
struct LaterStart {
  const char* name;
  std::vector<double> server;
  std::string nextScene;
  std::vector<std::string> storedAfterImport;
  // Makes GoogleTest print the case's name in its messages instead of the raw bytes of the struct.
  friend void PrintTo(const LaterStart& start, std::ostream* out) { *out << start.name; }
};

class LaterStartTest : public MasterDataSyncTest, public ::testing::WithParamInterface<LaterStart> {};

TEST_P(LaterStartTest, SubVersionsDecideTheDownloadAndAreWrittenAfterTheImport) {
  firstStart();
  launch();
  ASSERT_TRUE(data().dbExists);
  VersionOptions version;
  version.subVersions = GetParam().server;
  data().confirmMasterVersion(nullptr, ok(versionDocument(version)));
  ASSERT_EQ(routes, std::vector<std::string>{GetParam().nextScene});
  // Still the old versions, even where a download was just decided; they may change only once the
  // import below has gone through.
  EXPECT_EQ(subVersions(), std::vector<std::string>(5, "1.0"));
  if (GetParam().nextScene == "load") {
    data().setMasterData(nullptr, ok(masterDocument()));
    EXPECT_EQ(subVersions(), GetParam().storedAfterImport);
  }
}

// One newer row is enough to download: in FourthNewer 3 is above the stored 1, and only that row
// changes. In Older, 0.5 and 0 are below 1 and are ignored. A sixth row of 9 counts for nothing.
// FewerThanFive sends two rows, so the first becomes 2.0 and rows three to five keep 1.0.
INSTANTIATE_TEST_SUITE_P(
    Versions, LaterStartTest,
    ::testing::Values(LaterStart{"Equal", {1, 1, 1, 1, 1}, "title", {}},
                      LaterStart{"FourthNewer", {1, 1, 1, 3, 1}, "load", {"1.0", "1.0", "1.0", "3.0", "1.0"}},
                      LaterStart{"Older", {0.5, 1, 0, 1, 1}, "title", {}},
                      LaterStart{"SixthRowIgnored", {1, 1, 1, 1, 1, 9}, "title", {}},
                      LaterStart{"FewerThanFive", {2, 1}, "load", {"2.0", "1.0", "1.0", "1.0", "1.0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MasterDataSyncTest, AFailedMasterDownloadLeavesTheOldVersionsSoTheNextStartFetchesAgain) {
  firstStart();
  // The rounds build on each other: the second sub-version stays at 1.0 after each failure, so the
  // offered 2 is newer again and "load" comes back in the next round. That repeated "load" is the
  // renewed fetch.
  for (long status : {404L, 500L, 0L}) {
    launch();
    VersionOptions version;
    version.subVersions = {1, 2, 1, 1, 1};
    data().confirmMasterVersion(nullptr, ok(versionDocument(version)));
    data().setMasterData(nullptr, failed(status));
    EXPECT_EQ(routes, (std::vector<std::string>{"load", "title"})) << status;
    EXPECT_EQ(subVersions(), std::vector<std::string>(5, "1.0")) << status;
    EXPECT_EQ(StageDAO::getInstance()->countAllData(), 9);
    routes.clear();
  }
}

TEST_F(MasterDataSyncTest, AnImportThatFailsKeepsTheOldMasterDataAndThePlayersRows) {
  firstStart();
  // Progress that differs from a fresh row, so that rewriting the player's rows with starting
  // values would show.
  UserStateDAO::getInstance()->updateData("playable = 1, cleared = 1, highScore = 3", "id = 1");
  const auto statesBefore = UserStateDAO::getInstance()->getAllDBData();
  const auto stageBefore = StageDAO::getInstance()->getAllDBData();
  const auto textsBefore = MasterDataDAO::getInstance()->getAllDBData();

  struct Case {
    const char* name;
    std::string body;
  };
  // The parser accepts this document and the database has to refuse it. The twelve stages and the
  // new text would both be visible if any part of the import stayed behind.
  MasterOptions duplicate;
  duplicate.stages = 12;
  duplicate.duplicateStageId = true;
  duplicate.pushText = "new texts";
  std::string shortRow = masterDocument();
  // Takes out the 13 characters of the first match only, so one bad row among good ones must be
  // enough to refuse the whole sheet. The next body changes a single cell in the same way.
  shortRow.replace(shortRow.find("\"cutLimit\":3,"), 13, "");
  std::string wrongType = masterDocument();
  wrongType.replace(wrongType.find("\"cutLimit\":3"), 12, "\"cutLimit\":[3]");
  // The bodies fail at different depths: a constraint of the database, a missing or mistyped cell,
  // a sheet, row or container of the wrong kind, and text that is no complete JSON.
  const Case cases[] = {
      {"duplicate id", masterDocument(duplicate)},
      {"row without a column", shortRow},
      {"cell of the wrong type", wrongType},
      {"sheet that is an object", R"({"v_0":{"stage":{"id":1}}})"},
      {"row that is a number", R"({"v_0":{"stage":[1,2]}})"},
      {"container that is null", R"({"v_0":null})"},
      {"truncated", masterDocument().substr(0, 300)},
      {"empty", ""},
  };
  // Each case starts from the same data, because the one before must have changed nothing. The
  // stored versions stay at 1.0, so the offered 2 leads to "load" every time.
  for (const Case& c : cases) {
    launch();
    VersionOptions version;
    version.subVersions = {2, 2, 2, 2, 2};
    data().confirmMasterVersion(nullptr, ok(versionDocument(version)));
    data().setMasterData(nullptr, ok(c.body));
    EXPECT_EQ(routes, (std::vector<std::string>{"load", "push-title"})) << c.name;
    EXPECT_EQ(StageDAO::getInstance()->getAllDBData(), stageBefore) << c.name;
    EXPECT_EQ(MasterDataDAO::getInstance()->getAllDBData(), textsBefore) << c.name;
    EXPECT_EQ(UserStateDAO::getInstance()->getAllDBData(), statesBefore) << c.name;
    EXPECT_EQ(subVersions(), std::vector<std::string>(5, "1.0")) << c.name << ": the next start must download again";
    routes.clear();
  }
}

TEST_F(MasterDataSyncTest, AGrownMasterDocumentAddsLockedStagesAndBonusStagesToAFirstReleaseWithoutThem) {
  launch();
  data().confirmMasterVersion(nullptr, ok(versionDocument()));
  MasterOptions first;
  first.bonusStages = 0;
  data().setMasterData(nullptr, ok(masterDocument(first)));
  // The starting point matters: bonus rows found later can only have come from the second import.
  ASSERT_EQ(UserReviewStateDAO::getInstance()->countAllData(), 0);

  launch();
  VersionOptions version;
  // Only the second and third sub-versions are newer, which is enough to fetch the whole document.
  version.subVersions = {1, 2, 2, 1, 1};
  data().confirmMasterVersion(nullptr, ok(versionDocument(version)));
  MasterOptions grown;
  grown.stages = 12;
  grown.bonusStages = 3;
  data().setMasterData(nullptr, ok(masterDocument(grown)));
  auto states = UserStateDAO::getInstance()->getAllDBData();
  ASSERT_EQ(states.size(), 12u);
  // The row added for stage 12 starts with playable, cleared and highScore at 0, so a grown
  // document opens no new stage by itself.
  EXPECT_EQ(states[11], (SQLiteDAO::Row{"12", "0", "0", "0", "2"}));
  auto bonus = UserReviewStateDAO::getInstance()->getAllDBData();
  ASSERT_EQ(bonus.size(), 3u);
  EXPECT_EQ(bonus[2], (SQLiteDAO::Row{"3", "1", "0", "0"}));
}

TEST_F(MasterDataSyncTest, WrongShapedVersionDocumentsChangeNothingAndFollowTheCurrentFlags) {
  firstStart();
  const char* bodies[] = {
      R"({"VERSION_SHEET":null})",
      R"({"VERSION_SHEET":{"subversion":{"id":1}}})",
      R"({"VERSION_SHEET":{"subversion":[3,4]}})",
      R"({"VERSION_SHEET":{"masterversion":"1.0.0"}})",
      R"([1,2,3])",
      R"({"VERSION_SHEET":{"subversion":[{"id":1,"tablename":"a","ver)",
      "not json at all",
      "",
  };
  // The bodies go from valid JSON of the wrong shape to text that does not parse. None yields a
  // newer version, so each start goes on to the title with what is stored.
  for (const char* body : bodies) {
    launch();
    data().confirmMasterVersion(nullptr, ok(body));
    EXPECT_EQ(routes, std::vector<std::string>{"title"}) << body;
    EXPECT_EQ(subVersions(), std::vector<std::string>(5, "1.0")) << body;
    routes.clear();
  }
}

TEST_F(MasterDataSyncTest, VersionRowsWithMissingCellsAndEmptySheetsAreSkipped) {
  firstStart();
  launch();
  // The row of this version lacks its flags; the newer sub-version row lacks
  // its version: neither may be read past its end.
  data().confirmMasterVersion(nullptr, ok(R"({"VERSION_SHEET":{"masterversion":[{"id":1,"version":"1.0.0"}],)"
                                          R"("subversion":[{"id":1,"tablename":"gamemaster"}]}})"));
  EXPECT_EQ(routes, std::vector<std::string>{"title"});
  launch();
  data().confirmMasterVersion(nullptr, ok(R"({"VERSION_SHEET":{"masterversion":[],"subversion":[]}})"));
  // Two entries because the routes were not cleared between the launches; the second "title"
  // belongs to the empty sheets.
  EXPECT_EQ(routes, (std::vector<std::string>{"title", "title"}));
}

TEST_F(MasterDataSyncTest, OnlyTheParsedFlagReachesTheStatement) {
  firstStart();
  launch();
  std::string body = versionDocument();
  // The closing "}]" ties the match to the last row of a sheet, so the flags of that row are
  // replaced and no others.
  const std::string weak = "\"appWeakReqFlag\":0,\"appStrongReqFlag\":0,\"forceUpdate\":0}]";
  ASSERT_NE(body.find(weak), std::string::npos);
  body.replace(body.find(weak), weak.size(),
               "\"appWeakReqFlag\":\"1; DROP TABLE userstate\",\"appStrongReqFlag\":\"1, version = 9\",\"forceUpdate\":0}]");
  data().confirmMasterVersion(nullptr, ok(body));
  EXPECT_TRUE(data().appWeakReqFlag);
  // Only the leading number of each text is taken: "1; DROP TABLE userstate" is stored as 1, and
  // so is "1, version = 9", whose tail leaves the version at 1.0. The nine player rows below show
  // that the table was not dropped.
  EXPECT_EQ(MasterVersionDAO::getInstance()->getDataById(1), (SQLiteDAO::Row{"1", "1.0", "1", "1", "0"}));
  EXPECT_EQ(UserStateDAO::getInstance()->countAllData(), 9);
}

TEST_F(MasterDataSyncTest, AForcedUpdateWinsAndResetsTheReviewFlag) {
  firstStart();
  // Set to 1 first, so that the 0 at the end can only come from the forced update.
  UserSettingDAO::getInstance()->updateData("isReviewDone = 1", "id = 1");
  launch();
  VersionOptions version;
  version.forceUpdate = 1;
  // All five are newer and would mean a download on their own; the single "update" route shows
  // that the forced update is decided first.
  version.subVersions = {5, 5, 5, 5, 5};
  data().confirmMasterVersion(nullptr, ok(versionDocument(version)));
  EXPECT_EQ(routes, std::vector<std::string>{"update"});
  EXPECT_EQ(UserSettingDAO::getInstance()->getOneDataById(1, "isReviewDone"), "0");
}

// Objects nested `depth` deep, as a JSON value.
std::string nestedObjects(int depth) {
  std::string text;
  // Each level takes six characters, five to open and one to close, plus one for the innermost 1.
  // Depth 2 gives {"a":{"a":1}}, 13 characters.
  text.reserve(static_cast<size_t>(depth) * 6 + 1);
  for (int i = 0; i < depth; ++i) text += R"({"a":)";
  text += "1";
  text.append(static_cast<size_t>(depth), '}');
  return text;
}

// The version document with sub-version k (from 1) written as `text`.
std::string withSubVersion(int k, const std::string& text) {
  std::string body = versionDocument();
  const std::string plain = R"("version":1.000000)";
  size_t at = 0;
  // Finds the k-th occurrence by starting each search one past the last hit. With k = 2 the first
  // pass stops at row 1's version and the second at row 2's.
  for (int i = 0; i < k; ++i) at = body.find(plain, i ? at + 1 : 0);
  EXPECT_NE(at, std::string::npos);
  return body.replace(at, plain.size(), R"("version":)" + text);
}

TEST_F(MasterDataSyncTest, DocumentsTooDeepOrOutOfRangeAreUnparseable) {
  firstStart();
  std::string deepMaster = masterDocument();
  // Put in before the closing brace, the deep value becomes one more key beside the real sheets.
  // The rest of the document is good, yet the whole must be refused.
  deepMaster.insert(deepMaster.size() - 1, R"(,"deep":)" + nestedObjects(100000));
  std::string hugeCut = masterDocument();
  ASSERT_NE(hugeCut.find(R"("cutLimit":3)"), std::string::npos);
  // A double ends near 1.8e308, so 1e999 has no finite value. It replaces the 12 characters of the
  // first stage's cutLimit.
  hugeCut.replace(hugeCut.find(R"("cutLimit":3)"), 12, R"("cutLimit":1e999)");
  const std::pair<const char*, std::string> versionBodies[] = {
      {"a sub-version out of double range", withSubVersion(2, "1e999")},
      {"a sub-version below double range", withSubVersion(2, "-1e999")},
      {"a sub-version text that reads as infinite", withSubVersion(4, R"("1e999")")},
      {"a sub-version text that reads as not a number", withSubVersion(4, R"("nan")")},
      {"objects nested 100,000 deep", R"({"VERSION_SHEET":)" + nestedObjects(100000) + "}"},
      {"a row nested 100,000 deep", withSubVersion(1, nestedObjects(100000))},
  };
  // Even where only one of the five versions is bad the stored rows must stay at 1.0, since an
  // infinite version in the table would make every later one look old.
  for (const auto& [what, body] : versionBodies) {
    SCOPED_TRACE(what);
    launch();
    routes.clear();
    data().confirmMasterVersion(nullptr, ok(body));
    EXPECT_EQ(routes, std::vector<std::string>{"title"});
    EXPECT_EQ(subVersions(), std::vector<std::string>(5, "1.0"));
  }
  const std::pair<const char*, std::string> masterBodies[] = {
      {"objects nested 100,000 deep", deepMaster},
      {"a cell out of double range", hugeCut},
  };
  // No version check runs first: the import is called directly and must end on its own with
  // "push-title" and the installed rows.
  for (const auto& [what, body] : masterBodies) {
    SCOPED_TRACE(what);
    launch();
    routes.clear();
    data().setMasterData(nullptr, ok(body));
    EXPECT_EQ(routes, std::vector<std::string>{"push-title"});
    EXPECT_EQ(StageDAO::getInstance()->countAllData(), 9);
    EXPECT_EQ(StageDAO::getInstance()->getOneDataById(1, "cutLimit"), "3");
  }
}

// Stored versions are read back with 15 significant digits; a server's
// version with more, or a text that the stored form rounds, must not look
// newer at every start once it is stored.
TEST_F(MasterDataSyncTest, SubVersionsAreComparedInTheirStoredForm) {
  // With 15 digits, 12345678901234517 comes back as 12345678901234500 and 1234567890123451 as
  // 1234567890123450. Both are lower than what the server sends, so comparing with the raw number
  // would download at every start.
  const std::pair<const char*, std::string> versions[] = {
      {"seventeen digits", "12345678901234517"},
      {"sixteen digits", "1234567890123451"},
      {"a text with more decimals than are stored", R"("2.00000001")"},
  };
  for (const auto& [what, version] : versions) {
    SCOPED_TRACE(what);
    // Without the file the next launch is a true first start, so each version is tried on fresh
    // data.
    std::filesystem::remove(dbPath());
    firstStart();
    launch();
    data().confirmMasterVersion(nullptr, ok(withSubVersion(3, version)));
    ASSERT_EQ(routes, std::vector<std::string>{"load"});
    data().setMasterData(nullptr, ok(masterDocument()));
    routes.clear();
    launch();
    // The same document again, now against the stored row: "title" means the two forms compare as
    // equal.
    data().confirmMasterVersion(nullptr, ok(withSubVersion(3, version)));
    EXPECT_EQ(routes, std::vector<std::string>{"title"}) << "fetched again: " << subVersions()[2];
    routes.clear();
  }
}

// A first start that leaves the version rows incomplete makes the next
// start a first start again; the progress played in between must survive
// it, also when that start gets no answer at all.
TEST_F(MasterDataSyncTest, ProgressBesideIncompleteVersionRowsSurvivesTheNextStarts) {
  VersionOptions three;
  three.subVersions = {1, 1, 1};
  std::string missingCell = versionDocument();
  const std::string lastVersion = R"(,"version":1.000000})";
  ASSERT_NE(missingCell.rfind(lastVersion), std::string::npos);
  // The last match is in the last row; replacing it with "}" removes the version cell and keeps
  // the row closed, so the document still parses.
  missingCell.replace(missingCell.rfind(lastVersion), lastVersion.size(), "}");
  const std::pair<const char*, std::string> firstBodies[] = {
      {"an empty body", ""},
      {"an unparseable body", R"({"VERSION_SHEET":{"subversion":[)"},
      {"a body after a byte-order mark", "\xEF\xBB\xBF" + versionDocument()},
      {"three sub-version rows", versionDocument(three)},
      {"a sub-version row without its version", missingCell},
  };
  for (const auto& [what, body] : firstBodies) {
    SCOPED_TRACE(what);
    std::filesystem::remove(dbPath());
    launch();
    data().confirmMasterVersion(nullptr, ok(body));
    // The import runs although the version document was of no full use, so the player gets rows to
    // play on while the version rows stay incomplete.
    data().setMasterData(nullptr, ok(masterDocument()));
    ASSERT_EQ(UserStateDAO::getInstance()->countAllData(), 9);
    // Stage 1 played to three stars.
    ASSERT_EQ(UserStateDAO::getInstance()->updateData("cleared = 1, highScore = 3", "id = 1"), 0);
    ASSERT_EQ(UserStateDAO::getInstance()->updateData("playable = 1", "id = 2"), 0);
    ASSERT_EQ(UserSettingDAO::getInstance()->updateData("isReviewDone = 1", "id = 1"), 0);
    const auto progress = UserStateDAO::getInstance()->getAllDBData();
    const auto settings = UserSettingDAO::getInstance()->getAllDBData();

    launch();
    // Nine player rows exist, yet the start counts as a first one, so launch() has just made the
    // tables again. The progress compared below has already come through that.
    ASSERT_FALSE(data().dbExists);
    routes.clear();
    // Without an answer a first start ends with status 1, and where nothing was played it drops
    // its tables. Here the same path must leave the progress alone.
    data().confirmMasterVersion(nullptr, failed(0));
    EXPECT_EQ(routes, std::vector<std::string>{"exit 1"});
    EXPECT_EQ(UserStateDAO::getInstance()->getAllDBData(), progress) << "after a start without an answer";

    launch();
    // A complete answer at last: the import fills the version rows and must add missing player
    // rows without resetting those already there.
    data().confirmMasterVersion(nullptr, ok(versionDocument()));
    data().setMasterData(nullptr, ok(masterDocument()));
    EXPECT_EQ(UserStateDAO::getInstance()->getAllDBData(), progress);
    EXPECT_EQ(UserSettingDAO::getInstance()->getAllDBData(), settings);
    EXPECT_EQ(UserReviewStateDAO::getInstance()->countAllData(), 3);
    launch();
    EXPECT_TRUE(data().dbExists) << "the version rows complete again";
    routes.clear();
  }
}

// Rows lost in the middle (two processes once wrote the same file): the
// missing ids are added, never ids from the row count, and each row stays
// the progress of the stage of its id.
TEST_F(MasterDataSyncTest, PlayerRowsAreCompletedAndReadByTheirIds) {
  firstStart();
  // Stage 4 gets a score and stage 5 is opened so that rows on both sides of the gap can be told
  // from fresh ones.
  ASSERT_EQ(UserStateDAO::getInstance()->updateData("playable = 1, cleared = 1, highScore = 3", "id = 4"), 0);
  ASSERT_EQ(UserStateDAO::getInstance()->updateData("playable = 1", "id = 5"), 0);
  // Stage 3's row and everything after stage 5 lost.
  sqlite3* connection = nullptr;
  // The DAO opens the connection, so the raw statements reach the same database file the tables
  // use. The caller owns the connection and closes it before the next launch.
  ASSERT_EQ(UserStateDAO::getInstance()->SQLiteOpen(&connection), SQLITE_OK);
  // Leaves ids 1, 2, 4 and 5. Counting on from these four rows would try id 5, which is taken, and
  // never fill id 3.
  ASSERT_EQ(sqlite3_exec(connection, "DELETE FROM userstate WHERE id = 3 OR id > 5; DELETE FROM userreviewstate WHERE id = 1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(connection);

  launch();
  VersionOptions newer;
  // One newer sub-version is needed, since the missing rows are added by the import.
  newer.subVersions = {2, 1, 1, 1, 1};
  data().confirmMasterVersion(nullptr, ok(versionDocument(newer)));
  data().setMasterData(nullptr, ok(masterDocument()));
  std::vector<std::string> ids;
  for (const auto& row : UserStateDAO::getInstance()->getAllDBData()) ids.push_back(row.at(0));
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  // A lost row comes back as a locked stage without a score; its old progress is not invented from
  // its neighbours.
  EXPECT_EQ(UserStateDAO::getInstance()->getDataById(3), (SQLiteDAO::Row{"3", "0", "0", "0", "1"}));
  EXPECT_EQ(UserStateDAO::getInstance()->getOneDataById(4, "highScore"), "3");
  EXPECT_EQ(UserReviewStateDAO::getInstance()->countAllData(), 3);

  // Read with a row still missing: each row goes to the stage of its id.
  ASSERT_EQ(UserStateDAO::getInstance()->SQLiteOpen(&connection), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(connection, "DELETE FROM userstate WHERE id = 3;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(connection);
  // Fills stageStates from the table. An entry's index is the stage's id less one, so stage 4 is
  // at index 3. By row position, stage 4 would be third and land at index 2, on stage 3.
  data().setVariousMessage();
  ASSERT_EQ(data().stageStates.size(), 9u);
  EXPECT_EQ(data().stageStates[3].highScore, 3) << "stage 4's score";
  EXPECT_EQ(data().stageStates[4].playable, 1) << "stage 5 open";
  EXPECT_EQ(data().stageStates[2].playable, 0) << "stage 3 has no row";
}

TEST_F(MasterDataSyncTest, NoResponseWithoutADatabaseDropsEveryTableAndEndsWithStatusOne) {
  launch();
  data().confirmMasterVersion(nullptr, failed(0));
  EXPECT_EQ(routes, std::vector<std::string>{"exit 1"});
  // launch() had made the tables just before. With all of them gone, the next launch finds no
  // half-made database and is a first start again.
  for (SQLiteDAO* table : db_test::allTables()) EXPECT_FALSE(table->isDBExist()) << table->tableName;
}

TEST_F(MasterDataSyncTest, NoResponseWithADatabaseGoesOnWithTheStoredData) {
  firstStart();
  launch();
  // The same failure as on a first start, but with stored data to go on with: no table is dropped
  // and no exit is asked for.
  data().confirmMasterVersion(nullptr, failed(500));
  EXPECT_EQ(routes, std::vector<std::string>{"title"});
  EXPECT_EQ(StageDAO::getInstance()->countAllData(), 9);
}

// The loading scene's import: the handler returns at once, the frames go
// on, and the title follows on the main thread once the rows are stored.
TEST_F(MasterDataSyncTest, TheBackgroundImportReturnsAtOnceAndFinishesOnTheMainThread) {
  launch();
  data().confirmMasterVersion(nullptr, ok(versionDocument()));
  routes.clear();
  MasterOptions master;
  master.stages = 300;
  data().setMasterDataInBackground(nullptr, ok(masterDocument(master)));
  // The route can only be taken when the main thread's queue is drained, so this holds even if the
  // import itself is already done.
  EXPECT_TRUE(routes.empty()) << "the title came before the frame ended";
  // The import counts as a request in flight until its end has been handled on the main thread;
  // the count is back at 0 once the route is taken.
  EXPECT_EQ(ApiAccessor::requestsInFlight(), 1);

  runMainThreadUntilARoute();
  EXPECT_EQ(routes, std::vector<std::string>{"push-title"});
  EXPECT_EQ(ApiAccessor::requestsInFlight(), 0);
  EXPECT_EQ(data().stageCount, 300);
  EXPECT_EQ(StageDAO::getInstance()->countAllData(), 300);
  EXPECT_EQ(UserStateDAO::getInstance()->countAllData(), 300);
  EXPECT_EQ(subVersions(), std::vector<std::string>(5, "1.0"));
}

TEST_F(MasterDataSyncTest, TheBackgroundImportOfAFailedDownloadTakesTheFailurePathAtOnce) {
  firstStart();
  launch();
  VersionOptions version;
  version.subVersions = {1, 2, 1, 1, 1};
  data().confirmMasterVersion(nullptr, ok(versionDocument(version)));
  data().setMasterDataInBackground(nullptr, failed(500));
  // Checked without draining the queue: a failed download leaves nothing to import, so the handler
  // takes its route within the call itself.
  EXPECT_EQ(routes, (std::vector<std::string>{"load", "title"}));
  EXPECT_EQ(ApiAccessor::requestsInFlight(), 0);
}

// A row that the database refuses (a second stage with the same id) takes
// the whole import back; the log says why, from the main thread.
TEST_F(MasterDataSyncTest, AnImportTheDatabaseRefusesInTheBackgroundIsLoggedAndChangesNothing) {
  firstStart();
  const auto stagesBefore = StageDAO::getInstance()->getAllDBData();
  launch();
  VersionOptions version;
  version.subVersions = {2, 2, 2, 2, 2};
  data().confirmMasterVersion(nullptr, ok(versionDocument(version)));
  routes.clear();
  MasterOptions duplicate;
  duplicate.stages = 12;
  duplicate.duplicateStageId = true;
  // Capturing starts before the import does, so a message from its end cannot be missed.
  engine::LogCapture log;
  data().setMasterDataInBackground(nullptr, ok(masterDocument(duplicate)));
  runMainThreadUntilARoute();
  EXPECT_EQ(routes, std::vector<std::string>{"push-title"});
  EXPECT_TRUE(log.contains("database: the master import failed")) << "nothing logged";
  // Told apart because the refusal comes from the document's content and not from the disk or the
  // file.
  EXPECT_EQ(SQLiteDAO::storageFailure(), 0) << "a refused row is not a storage failure";
  EXPECT_EQ(StageDAO::getInstance()->getAllDBData(), stagesBefore);
  EXPECT_EQ(subVersions(), std::vector<std::string>(5, "1.0"));
}

// A sync of the file costs milliseconds on a real disk: the first start's
// table making and import each take one transaction, whatever the stage
// count, the player's rows included.
class FirstStartCostTest : public MasterDataSyncTest, public ::testing::WithParamInterface<int> {};

TEST_P(FirstStartCostTest, TablesAndImportEachSyncTheFileAHandfulOfTimes) {
  db_test::FileSyncCounter& counter = db_test::FileSyncCounter::shared();
  // Takes the steps of launch() one by one so that the counter can be reset after initialize();
  // only the making of the tables is counted.
  delete DataManager::getInstance();
  data().initialize();
  counter.reset();
  data().createTablesForStart();
  EXPECT_LE(counter.syncs(), 5) << "making the tables";
  // One connection for all tables; opening one for each table would show here even if the syncs
  // stayed few.
  EXPECT_EQ(counter.connections(), 1);
  for (SQLiteDAO* table : db_test::allTables()) EXPECT_TRUE(table->isDBExist()) << table->tableName;

  data().confirmMasterVersion(nullptr, ok(versionDocument()));
  MasterOptions master;
  master.stages = GetParam();
  // Reset again after the version check, whose own writes are not part of the import's limit.
  counter.reset();
  data().setMasterData(nullptr, ok(masterDocument(master)));
  // The limit is the same for either stage count. A transaction for each player's row would need
  // at least one sync per stage, 200 in the larger case.
  EXPECT_LE(counter.syncs(), 5) << "the import";
  EXPECT_LE(counter.connections(), 1);
  EXPECT_EQ(UserStateDAO::getInstance()->countAllData(), GetParam());
  EXPECT_EQ(UserReviewStateDAO::getInstance()->countAllData(), 3);
  EXPECT_EQ(subVersions(), std::vector<std::string>(5, "1.0"));
}

// The small count is the usual test document; the large one makes any cost that grows with the
// stages break the fixed limits.
INSTANTIATE_TEST_SUITE_P(StageCounts, FirstStartCostTest, ::testing::Values(9, 200));

}  // namespace
