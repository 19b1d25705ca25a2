// The boot path of the real program against a real loopback server: what
// the server answers, on a fresh or an installed database, decides the
// scenes, the tables and the exit status.

#include <gtest/gtest.h>

#include "BootRunSupport.h"
#include "BootServer.h"
#include "MasterDocuments.h"
#include "ShippedSheets.h"

namespace {

using boot_test::Scenes;
using master_documents::VersionOptions;

// Fresh means that the tested run is the first on its data directory; Installed means that an
// earlier run has already filled the tables.
enum class Database { Fresh, Installed };

// One row of the table below: the starting state, what the server answers, and what the run must
// then show. `exitStatus` 1 stands for a first start that could not get its data, and it ends the
// checks early.
struct BootCase {
  const char* name;
  Database database;
  DocumentAnswer version;
  DocumentAnswer master;
  bool refuseConnection = false;
  Scenes scenes;
  int exitStatus = 0;
  // Counts the tested run alone, since setAnswers resets the counters after the installing run.
  int masterDownloads = 0;
  // Installed database only: the master data was replaced, and the stored
  // sub-version of the stage sheet afterwards.
  bool masterReplaced = false;
  std::string stageSubVersion = "1.0";
  // GoogleTest finds this by its name and prints the case's name in failure messages instead of
  // the raw bytes of the struct.
  friend void PrintTo(const BootCase& c, std::ostream* out) { *out << c.name; }
};

DocumentAnswer versionWith(VersionOptions options) { return {200, master_documents::versionDocument(options)}; }
VersionOptions subVersions(std::vector<double> versions) {
  VersionOptions options;
  options.subVersions = std::move(versions);
  return options;
}
// The second entry belongs to the stage sheet, stored under id 2. It is 2 against an installed 1,
// which is enough to start a download.
const VersionOptions kNewerStage = subVersions({1, 2, 1, 1, 1});

// The 12 stages are the number the row counts are compared with after a successful replacement.
// With `duplicate` the document repeats a stage id, and the import must fail as a whole.
DocumentAnswer grownMaster(bool duplicate = false) {
  master_documents::MasterOptions options;
  options.stages = 12;
  options.duplicateStageId = duplicate;
  return {200, master_documents::masterDocument(options)};
}

// Half of a JSON document is cut off before its closing brackets, so it can't be parsed.
std::string withoutTail(std::string text) { return text.substr(0, text.size() / 2); }

std::string wrongTypes() {
  std::string body = master_documents::masterDocument({});
  const std::string cut = "\"cutLimit\":3";
  // Leaves valid JSON in which one number has become an object, so the failure comes from the type
  // and not from parsing. If the document no longer held this text, find would give npos and
  // replace would throw, instead of quietly testing an unchanged body.
  body.replace(body.find(cut), cut.size(), "\"cutLimit\":{\"n\":3}");
  return body;
}

// LoadScene is the step that downloads the master document: each case that shows it expects one
// download, and the others expect none.
const Scenes kLoadedFresh = {"LoadVersionScene", "LoadScene", "TitleScene"};
const Scenes kStraightToTitle = {"LoadVersionScene", "TitleScene"};

class BootPathTest : public boot_test::BootRunTest, public ::testing::WithParamInterface<BootCase> {};

TEST_P(BootPathTest, ServerAnswerAndDatabaseDecideSceneTablesAndExit) {
  const BootCase& c = GetParam();
  BootServer server;
  if (c.database == Database::Installed) {
    // The shipped tables under versions of 1, whatever the shipped sheets
    // are at now, so that the cases' versions compare against known ones.
    server.setAnswers(versionWith({}), {200, boot_test::builtDocument("setting-master.json")});
    auto installed = runGame({server.url(), "on", boot_test::kFirstReturn});
    // Stops here if the installing run went wrong, as the comparisons below would then say nothing
    // about the case.
    ASSERT_EQ(installed.scenes, kLoadedFresh) << installed.process.errors;
  }
  // Taken between the two runs: an update that is refused or fails must leave exactly these rows.
  const auto stagesBefore = StageDAO::getInstance()->getAllDBData();
  const auto statesBefore = UserStateDAO::getInstance()->getAllDBData();

  // Also sets both request counters back to 0, so the download made by the installing run is not
  // counted.
  server.setAnswers(c.version, c.master);
  boot_test::RunOptions options;
  // A refused connection needs a port without a listener. The server itself keeps running, which
  // is why its counters can still be read and must stay at 0.
  options.masterUrl = c.refuseConnection ? "http://127.0.0.1:" + std::to_string(BootServer::closedPort()) : server.url();
  // An installed game gets an empty script: it must go on by itself, without the trip to the
  // background that a first start needs.
  if (c.database == Database::Fresh) options.script = boot_test::kFirstReturn;
  const boot_test::GameRun run = runGame(options);

  EXPECT_EQ(run.scenes, c.scenes) << run.process.errors;
  EXPECT_EQ(run.process.exitStatus, c.exitStatus) << run.process.errors;
  EXPECT_EQ(server.masterRequests.load(), c.masterDownloads);

  if (c.exitStatus == 1) {
    // A first start that failed must not leave a table behind, or the next start could take the
    // database for an installed one.
    for (SQLiteDAO* table : db_test::allTables()) EXPECT_FALSE(table->isDBExist()) << table->tableName;
    return;
  }
  if (c.database == Database::Fresh) {
    EXPECT_EQ(StageDAO::getInstance()->countAllData(), test_support::shippedSheetRows("stage"));
    EXPECT_EQ(ReviewStageDAO::getInstance()->countAllData(), test_support::shippedSheetRows("reviewstage"));
    auto states = UserStateDAO::getInstance()->getAllDBData();
    ASSERT_EQ(states.size(), std::size_t(test_support::shippedSheetRows("stage")));
    // Column 1 holds the stage's state: after a first start the first stage has 1 and the others
    // 0.
    EXPECT_EQ(states[0][1], "1");
    for (size_t i = 1; i < states.size(); ++i) EXPECT_EQ(states[i][1], "0");
    return;
  }
  if (c.masterReplaced) {
    EXPECT_EQ(StageDAO::getInstance()->countAllData(), 12);
    // The player's states grow with the stages, so each of the 12 has a row.
    EXPECT_EQ(UserStateDAO::getInstance()->countAllData(), 12);
  } else {
    EXPECT_EQ(StageDAO::getInstance()->getAllDBData(), stagesBefore);
    EXPECT_EQ(UserStateDAO::getInstance()->getAllDBData(), statesBefore);
  }
  // Versions are compared as stored text: "2.0" after the newer stage sheet was imported, "1.0"
  // where nothing was replaced.
  EXPECT_EQ(SubVersionDAO::getInstance()->getOneDataById(2, "version"), c.stageSubVersion);

  // Picks the cases that went through LoadScene without replacing anything: a server error, a
  // truncated document, a wrong type and a duplicate id.
  if (c.scenes == Scenes{"LoadVersionScene", "LoadScene", "TitleScene"} && !c.masterReplaced) {
    // The failed import changed no version: the next start downloads again.
    server.setAnswers(versionWith(kNewerStage), grownMaster());
    const boot_test::GameRun next = runGame({server.url()});
    EXPECT_EQ(next.scenes, kLoadedFresh);
    // 1 and not 2, because setAnswers reset the counter just before this run.
    EXPECT_EQ(server.masterRequests.load(), 1);
    EXPECT_EQ(StageDAO::getInstance()->countAllData(), 12);
  }
}

// Read from the build directory while the test program starts, before any test runs, so the
// documents must have been built by then.
const DocumentAnswer kBuiltVersion{200, boot_test::builtDocument("game-master.json")};
const DocumentAnswer kBuiltMaster{200, boot_test::builtDocument("setting-master.json")};

// The versions decide first: equal or older ones, such as 0.5 against the installed 1, go straight
// to the title although a grown master document is on offer. Where the version document can't be
// had or read, an installed game still reaches the title, while a fresh one exits with 1.
INSTANTIATE_TEST_SUITE_P(
    ServerBehaviour, BootPathTest,
    ::testing::Values(
        BootCase{"FirstStart", Database::Fresh, kBuiltVersion, kBuiltMaster, false, kLoadedFresh, 0, 1},
        BootCase{"LaterEqual", Database::Installed, versionWith({}), grownMaster(), false, kStraightToTitle, 0, 0},
        BootCase{"LaterNewer", Database::Installed, versionWith(kNewerStage), grownMaster(), false, kLoadedFresh, 0, 1,
                 true, "2.0"},
        BootCase{"LaterOlder", Database::Installed, versionWith(subVersions({0, 0.5, 1, 1, 1})), grownMaster(), false,
                 kStraightToTitle, 0, 0},
        BootCase{"ForcedUpdate", Database::Installed,
                 versionWith([] {
                   // Changes a copy, so the shared `kNewerStage` stays as the other cases need it.
                   // The stage version is newer here too, yet no download is expected: the forced
                   // update takes precedence and leads to UpdateScene.
                   VersionOptions o = kNewerStage;
                   o.forceUpdate = 1;
                   return o;
                 }()),
                 grownMaster(), false, {"LoadVersionScene", "UpdateScene"}, 0, 0},
        BootCase{"NotFoundFirst", Database::Fresh, {404, "missing"}, kBuiltMaster, false, {"LoadVersionScene"}, 1, 0},
        BootCase{"NotFoundLater", Database::Installed, {404, "missing"}, kBuiltMaster, false, kStraightToTitle, 0, 0},
        BootCase{"ServerErrorFirst", Database::Fresh, {500, "oops"}, kBuiltMaster, false, {"LoadVersionScene"}, 1, 0},
        BootCase{"MasterServerErrorLater", Database::Installed, versionWith(kNewerStage), {500, "oops"}, false,
                 {"LoadVersionScene", "LoadScene", "TitleScene"}, 0, 1},
        BootCase{"RefusedFirst", Database::Fresh, kBuiltVersion, kBuiltMaster, true, {"LoadVersionScene"}, 1, 0},
        BootCase{"RefusedLater", Database::Installed, kBuiltVersion, kBuiltMaster, true, kStraightToTitle, 0, 0},
        BootCase{"EmptyVersionBody", Database::Installed, {200, ""}, grownMaster(), false, kStraightToTitle, 0, 0},
        BootCase{"InvalidVersionJson", Database::Installed, {200, "{\"VERSION_SHEET\": [nope"}, grownMaster(), false,
                 kStraightToTitle, 0, 0},
        BootCase{"TruncatedMaster", Database::Installed, versionWith(kNewerStage),
                 {200, withoutTail(grownMaster().body)}, false, kLoadedFresh, 0, 1},
        BootCase{"MasterSheetWithWrongTypes", Database::Installed, versionWith(kNewerStage), {200, wrongTypes()},
                 false, kLoadedFresh, 0, 1},
        BootCase{"MasterWithDuplicateId", Database::Installed, versionWith(kNewerStage), grownMaster(true), false,
                 kLoadedFresh, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
