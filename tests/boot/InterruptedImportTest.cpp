// The process killed (SIGKILL) at 20 moments of a master import: every
// next start finds the player's rows as they were and the master tables
// wholly old or wholly new, and completes the import.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "BootRunSupport.h"
#include "BootServer.h"
#include "MasterDocuments.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNewStages = 200;

class InterruptedImportTest : public boot_test::BootRunTest {
 public:
  std::vector<std::string> command() {
    return {CLEAVIX_EXECUTABLE, "--headless", "--frames", "120", "--data-dir", folder, "--network", "on",
            "--master-url", server.url()};
  }

  // Runs the program and kills it after `delay`; whether it had ended.
  bool runAndKill(std::chrono::microseconds delay) {
    const std::vector<std::string> arguments = command();
    const pid_t child = fork();
    if (child == 0) {
      std::vector<char*> argv;
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      freopen("/dev/null", "w", stderr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    const auto deadline = Clock::now() + delay;
    bool ended = false;
    while (!ended && Clock::now() < deadline) {
      ended = waitpid(child, nullptr, WNOHANG) == child;
      if (!ended) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    return ended;
  }

  BootServer server;
};

TEST_F(InterruptedImportTest, KilledAnywhereTheNextStartFindsOldOrNewDataAndCompletes) {
  server.setAnswers({200, boot_test::builtDocument("game-master.json")},
                    {200, boot_test::builtDocument("setting-master.json")});
  ASSERT_EQ(runGame({server.url(), "on", boot_test::kFirstReturn}).scenes.back(), "TitleScene");

  master_documents::MasterOptions grown;
  grown.stages = kNewStages;
  grown.mapFiller = 20000;
  grown.pushText = "new master data";
  master_documents::VersionOptions newer;
  newer.subVersions = {2, 2, 2, 2, 2};
  server.setAnswers({200, master_documents::versionDocument(newer)}, {200, master_documents::masterDocument(grown)});

  // How long one whole run takes sets the spread of the kill points.
  const auto start = Clock::now();
  ASSERT_TRUE(runAndKill(std::chrono::seconds(20)));
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  // That run completed the import: start each kill from the old data again.
  ASSERT_EQ(StageDAO::getInstance()->countAllData(), kNewStages);

  int sawOld = 0, sawNew = 0;
  for (int point = 0; point < 20; ++point) {
    SCOPED_TRACE("kill point " + std::to_string(point));
    // Back to the installed database of before the import.
    master_documents::MasterOptions small;
    small.stages = 9;
    small.pushText = "old";
    server.setAnswers({200, master_documents::versionDocument(newer)}, {200, master_documents::masterDocument(small)});
    for (SQLiteDAO* table : db_test::allTables()) table->dropTable();
    ASSERT_EQ(runGame({server.url(), "on", boot_test::kFirstReturn}).scenes.back(), "TitleScene");
    UserStateDAO::getInstance()->updateData("playable = 1, cleared = 1, highScore = 3", "id = 1");
    UserStateDAO::getInstance()->updateData("playable = 1", "id = 2");
    SubVersionDAO::getInstance()->updateData("version = 1", "id > 0");
    const auto before = UserStateDAO::getInstance()->getAllDBData();
    const auto textsBefore = MasterDataDAO::getInstance()->getAllDBData();

    server.setAnswers({200, master_documents::versionDocument(newer)}, {200, master_documents::masterDocument(grown)});
    runAndKill(whole * point / 20);

    const int stages = StageDAO::getInstance()->countAllData();
    const auto texts = MasterDataDAO::getInstance()->getAllDBData();
    ASSERT_TRUE(stages == 9 || stages == kNewStages) << stages;
    ASSERT_EQ(texts.size(), 1u);
    if (stages == 9) {
      ++sawOld;
      EXPECT_EQ(texts, textsBefore) << "stage rows old, texts new";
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
