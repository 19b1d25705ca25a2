// Offline starts, the forced update's product page, the title's tap, and
// the notifications of going to the background and back, read back from
// the desktop activity's files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "BootRunSupport.h"
#include "BootServer.h"
#include "DeploymentSettings.h"
#include "MasterDocuments.h"
#include "ShippedSheets.h"

namespace {

using boot_test::Scenes;

// Tests here run the program as a separate process and judge it afterwards by its exit status, its
// trace and the files and tables it left in the data folder.
class LifecycleTest : public boot_test::BootRunTest {
 public:
  // Brings the data folder to the state after a complete first start by running the game once
  // against a server that answers with both built documents. Tests that call it therefore look at
  // a later start. It returns void because ASSERT_EQ needs that, and a failed check leaves only
  // this helper.
  void install() {
    server.setAnswers({200, boot_test::builtDocument("game-master.json")},
                      {200, boot_test::builtDocument("setting-master.json")});
    const auto run = runGame({server.url(), "on", boot_test::kFirstReturn});
    ASSERT_EQ(run.scenes, (Scenes{"LoadVersionScene", "LoadScene", "TitleScene"})) << run.process.errors;
  }
  // Given to the offline runs in place of server.url(), so that the answers install() set there
  // play no part in them.
  std::string closedUrl() const { return "http://127.0.0.1:" + std::to_string(BootServer::closedPort()); }

  // The calls of the activity's notification file, as "call id delay text".
  std::vector<std::string> notificationCalls() {
    std::vector<std::string> calls;
    // The file's order is kept, so the tests check the sequence of calls as well as the calls. A
    // key that a line lacks is left out: a plain cancel gives "cancel 1", a scheduled one
    // "notificate 1 10800 text".
    for (const picojson::object& line : activityRecords("notifications.jsonl")) {
      std::string call = line.at("call").get<std::string>();
      // picojson holds numbers as doubles; to_str() writes a whole one without decimals, so 10800
      // stays "10800".
      if (line.count("id")) call += " " + line.at("id").to_str();
      if (line.count("delaySeconds")) call += " " + line.at("delaySeconds").to_str();
      if (line.count("text")) call += " " + line.at("text").get<std::string>();
      calls.push_back(call);
    }
    return calls;
  }

  BootServer server;
};

TEST_F(LifecycleTest, OfflineFirstStartShowsTheOfflineSceneWhichStaysOnReturnAndATapEndsWithZero) {
  // Far more frames than the run needs: only the tap can end it this early.
  const auto run = runGame({closedUrl(), "off", "5 background\n6 foreground\n40 down 480 700\n41 up 480 700\n", 1000000});
  // A single entry also shows that the return at frame 6 put no other scene in place of this one.
  EXPECT_EQ(run.scenes, Scenes{"NonNetworkScene"});
  EXPECT_EQ(run.process.exitStatus, 0);
  EXPECT_FALSE(run.process.timedOut);
  EXPECT_FALSE(MasterVersionDAO::getInstance()->isDBExist()) << "no table is made offline";
}

// No "up" follows the move at frame 41, so nothing completes a tap and the run goes on to its
// limit of 120 frames.
TEST_F(LifecycleTest, ATouchThatNeverEndsOnTheOfflinePanelDoesNothing) {
  const auto run = runGame({closedUrl(), "off", "40 down 480 700\n41 move 480 650\n", 120});
  EXPECT_EQ(run.scenes, Scenes{"NonNetworkScene"});
  EXPECT_EQ(run.process.exitStatus, 0);
  EXPECT_FALSE(run.trace.empty());
}

// Unlike the offline first start, this one has tables from install(), so it passes the version
// scene and reaches the title without a download.
TEST_F(LifecycleTest, OfflineLaterStartReachesTheTitleWithTheStoredData) {
  install();
  const auto statesBefore = UserStateDAO::getInstance()->getAllDBData();
  const auto run = runGame({closedUrl(), "off"});
  EXPECT_EQ(run.scenes, (Scenes{"LoadVersionScene", "TitleScene"}));
  EXPECT_EQ(run.process.exitStatus, 0);
  EXPECT_EQ(UserStateDAO::getInstance()->getAllDBData(), statesBefore);
  EXPECT_EQ(StageDAO::getInstance()->countAllData(), test_support::shippedSheetRows("stage"));
}

TEST_F(LifecycleTest, TheForcedUpdatesButtonAsksTheActivityForTheProductPage) {
  install();
  // A browser that only notes its argument.
  const std::string bin = scratch_.file("bin");
  ::mkdir(bin.c_str(), 0755);
  // The script writes its argument to a file beside itself, found through $0, so no real browser
  // opens during the test.
  test_support::writeFile(bin + "/xdg-open", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/opened\"\n");
  ::chmod((bin + "/xdg-open").c_str(), 0755);
  master_documents::VersionOptions version;
  version.forceUpdate = 1;
  // The 404 stands for a master document this run must not need: the expected scenes go from the
  // version check to the update with no LoadScene between.
  server.setAnswers({200, master_documents::versionDocument(version)}, {404, ""});
  boot_test::RunOptions options{server.url(), "on", "60 down 480 700\n61 up 480 700\n", 200};
  // The stub's folder comes first so that it is found before an installed xdg-open; the rest of
  // PATH stays because the script itself calls dirname.
  options.environment = {"PATH=" + bin + ":" + std::string(std::getenv("PATH"))};
  const auto run = runGame(options);
  EXPECT_EQ(run.scenes, (Scenes{"LoadVersionScene", "UpdateScene"}));
  const auto requests = activityRecords("browser.jsonl");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].at("url").get<std::string>(), settings::PRODUCT_PAGE_URL);
  EXPECT_EQ(UserSettingDAO::getInstance()->getOneDataById(1, "isReviewDone"), "0");
}

TEST_F(LifecycleTest, ATapOnTheTitleOpensTheStageSelectOnceForTheLastPlayedStage) {
  install();
  // Written between the two runs, when no game process has the database open; the next run has to
  // read it back as the stage to open.
  UserSettingDAO::getInstance()->updateData("lastPlayedStage = 4", "id = 1");
  server.setAnswers({200, boot_test::builtDocument("game-master.json")}, {404, ""});
  // Two full taps within four frames: the second arrives just after the first has asked for the
  // stage select and must not ask again.
  const auto run = runGame({server.url(), "on", "60 down 480 700\n61 up 480 700\n62 down 480 700\n63 up 480 700\n"});
  int opened = 0;
  for (const picojson::object& line : run.trace) {
    if (line.at("event").get<std::string>() != "stage-select") continue;
    ++opened;
    EXPECT_EQ(line.at("stage").get<double>(), 4);
  }
  EXPECT_EQ(opened, 1);
}

TEST_F(LifecycleTest, BackgroundSchedulesTheThreeNotificationsAndReturnCancelsThem) {
  install();
  server.setAnswers({200, boot_test::builtDocument("game-master.json")}, {404, ""});
  const auto run = runGame({server.url(), "on", "60 background\n90 foreground\n"});
  ASSERT_EQ(run.scenes, (Scenes{"LoadVersionScene", "TitleScene"}));
  // Old notifications are cleared before the new ones are set. The delays are in seconds: 10800 is
  // 3 hours, 86400 one day, 259200 three days. The return at frame 90 then cancels each by its id.
  EXPECT_EQ(notificationCalls(), (std::vector<std::string>{
                                     "cancelAllNotificate",
                                     "notificate 1 10800 さぁ切ろうぜ!!!!",
                                     "notificate 2 86400 (\u00B4\u30FB\u03C9\u30FB\uFF40)",
                                     "notificate 3 259200 (\u0302\u25CE)\u0302- (\u0302\u25CE)\u0302- (\u0302\u25CE)\u0302- (\u0302\u25CE)\u0302-",
                                     "cancel 1",
                                     "cancel 2",
                                     "cancel 3",
                                 }));
}

TEST_F(LifecycleTest, WithTheSwitchOffBackgroundOnlyCancels) {
  install();
  GameSettingDAO::getInstance()->updateData("isNotificationOn = 0", "id = 1");
  server.setAnswers({200, boot_test::builtDocument("game-master.json")}, {404, ""});
  runGame({server.url(), "on", "60 background\n90 foreground\n"});
  // Both kinds of cancel still come with the switch off; only the three "notificate" calls are
  // missing.
  EXPECT_EQ(notificationCalls(),
            (std::vector<std::string>{"cancelAllNotificate", "cancel 1", "cancel 2", "cancel 3"}));
}

TEST_F(LifecycleTest, OnTheFirstLaunchNothingShowsAndNothingIsScheduledBeforeTheFirstReturn) {
  server.setAnswers({200, boot_test::builtDocument("game-master.json")},
                    {200, boot_test::builtDocument("setting-master.json")});
  const auto run = runGame({server.url(), "on", "50 background\n100 foreground\n"});
  // Without a scene in the trace the loop below would check nothing.
  ASSERT_FALSE(run.scenes.empty());
  for (const picojson::object& line : run.trace) {
    if (line.at("event").get<std::string>() == "scene") {
      // The return is scripted for frame 100, and the bound lets a scene carry the number one
      // below it. Anything shown during the wait from frame 50 would fail here.
      EXPECT_GE(line.at("frame").get<double>(), 99);
    }
  }
  EXPECT_TRUE(notificationCalls().empty());
}

}  // namespace
