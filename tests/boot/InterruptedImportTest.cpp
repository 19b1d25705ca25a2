// The process killed (SIGKILL) at 20 moments of a master import: every
// next start finds the player's rows as they were and the master tables
// wholly old or wholly new, and completes the import.
//
// The data directory lies in memory where the machine has /dev/shm: a
// killed process leaves the file exactly as a disk would (only a power cut
// needs the syncs), and without the syncs each run takes a fraction of the
// time. The kill moments are spread over the time from the master
// document's request to the end of the run, so that they fall on the
// download, the import and the scene change after it.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "BootRunSupport.h"
#include "BootServer.h"
#include "FolderSnapshot.h"
#include "MasterDocuments.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNewStages = 200;
constexpr int kKillPoints = 20;

using test_support::FolderSnapshot;

class InterruptedImportTest : public boot_test::BootRunTest {
 public:
  InterruptedImportTest() {
    std::string pattern = "/dev/shm/cleavix-kill-XXXXXX";
    if (!std::filesystem::is_directory("/dev/shm") || !::mkdtemp(pattern.data())) return;
    std::filesystem::remove_all(folder);
    folder = pattern;
    engine::FileLocator::shared().setWritableDirectory(folder);
    db_test::deleteAllTableObjects();  // made again on the new folder
  }

  std::vector<std::string> command() {
    return {CLEAVIX_EXECUTABLE, "--headless", "--frames",     "120",       "--data-dir", folder,
            "--network",        "on",         "--master-url", server.url()};
  }

  struct KilledRun {
    bool ended = false;                         // ended by itself before the kill
    std::chrono::microseconds sinceRequest{0};  // from the master request to the end or the kill
  };

  // Runs the program and kills it `delay` after it requested the master
  // document (or when it ends without requesting it).
  KilledRun runAndKill(std::chrono::microseconds delay) {
    const std::vector<std::string> arguments = command();
    // Also zeroes the request counts.
    server.setAnswers(versionAnswer, masterAnswer);
    const pid_t child = boot_test::startInBackground(arguments);
    KilledRun run;
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    std::optional<Clock::time_point> requested;
    while (!run.ended && Clock::now() < giveUp) {
      if (!requested && server.masterRequests > 0) requested = Clock::now();
      if (requested && Clock::now() >= *requested + delay) break;
      run.ended = waitpid(child, nullptr, WNOHANG) == child;
      if (!run.ended) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (!run.ended) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    if (requested) run.sinceRequest = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - *requested);
    return run;
  }

  BootServer server;
  DocumentAnswer versionAnswer, masterAnswer;
};

TEST_F(InterruptedImportTest, KilledAnywhereTheNextStartFindsOldOrNewDataAndCompletes) {
  master_documents::VersionOptions newer;
  newer.subVersions = {2, 2, 2, 2, 2};
  master_documents::MasterOptions small;
  small.stages = 9;
  small.pushText = "old";
  master_documents::MasterOptions grown;
  grown.stages = kNewStages;
  grown.mapFiller = 20000;
  grown.pushText = "new master data";

  // The installed game of before the import, made once and put back before
  // every run: a first start on small master data, two stages played, the
  // stored sub-versions older than the server's.
  server.setAnswers({200, master_documents::versionDocument(newer)}, {200, master_documents::masterDocument(small)});
  ASSERT_EQ(runGame({server.url(), "on", boot_test::kFirstReturn}).scenes.back(), "TitleScene");
  UserStateDAO::getInstance()->updateData("playable = 1, cleared = 1, highScore = 3", "id = 1");
  UserStateDAO::getInstance()->updateData("playable = 1", "id = 2");
  SubVersionDAO::getInstance()->updateData("version = 1", "id > 0");
  ASSERT_EQ(StageDAO::getInstance()->countAllData(), 9);
  const auto before = UserStateDAO::getInstance()->getAllDBData();
  const auto textsBefore = MasterDataDAO::getInstance()->getAllDBData();
  const FolderSnapshot installed(folder);

  versionAnswer = {200, master_documents::versionDocument(newer)};
  masterAnswer = {200, master_documents::masterDocument(grown)};
  // One run left alone measures how long the import and what follows take.
  const KilledRun whole = runAndKill(std::chrono::seconds(20));
  ASSERT_TRUE(whole.ended);
  ASSERT_GT(whole.sinceRequest.count(), 0) << "the master document was never requested";
  ASSERT_EQ(StageDAO::getInstance()->countAllData(), kNewStages);

  int sawOld = 0, sawNew = 0;
  for (int point = 0; point < kKillPoints; ++point) {
    SCOPED_TRACE("kill point " + std::to_string(point));
    installed.restore();
    // The last run is left to end by itself: on a busy machine a run can
    // take longer than the measured one, and a kill at its measured end
    // may still fall before the commit.
    const bool last = point == kKillPoints - 1;
    runAndKill(last ? std::chrono::seconds(20) : whole.sinceRequest * point / (kKillPoints - 1));

    const int stages = StageDAO::getInstance()->countAllData();
    const auto texts = MasterDataDAO::getInstance()->getAllDBData();
    ASSERT_TRUE(stages == 9 || stages == kNewStages) << stages;
    ASSERT_EQ(texts.size(), 1u);
    if (stages == 9) {
      ++sawOld;
      EXPECT_EQ(texts, textsBefore) << "stage rows old, texts new";
      EXPECT_EQ(SubVersionDAO::getInstance()->getOneDataById(2, "version"), "1.0") << "versions new, data old";
    } else {
      ++sawNew;
      EXPECT_EQ(texts[0][7], "new master data 1") << "stage rows new, texts old";
    }
    const auto after = UserStateDAO::getInstance()->getAllDBData();
    ASSERT_GE(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "the player's rows changed";

    const auto next = runGame({server.url()});
    EXPECT_EQ(next.scenes.back(), "TitleScene");
    EXPECT_EQ(StageDAO::getInstance()->countAllData(), kNewStages);
    EXPECT_EQ(UserStateDAO::getInstance()->countAllData(), kNewStages);
    EXPECT_EQ(SubVersionDAO::getInstance()->getOneDataById(2, "version"), "2.0");
    const auto completed = UserStateDAO::getInstance()->getAllDBData();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), completed.begin()));
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

}  // namespace
