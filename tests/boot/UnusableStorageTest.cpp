// A data directory where the database can't be stored: "cleavix.db" is a
// directory, or the disk is full (a file-size limit on the process stands
// in for it). The start logs why, the title tells the player that progress
// can't be saved, nothing there is overwritten, and once the directory is
// usable again the next start plays normally.

#include <gtest/gtest.h>

#include <filesystem>

#include "BootRunSupport.h"
#include "BootServer.h"
#include "MasterDocuments.h"

namespace {

struct StorageCase {
  const char* name;
  bool databaseIsADirectory;
  const char* fileSizeLimit;  // prlimit --fsize, or null
};

class UnusableStorageTest : public boot_test::BootRunTest, public ::testing::WithParamInterface<StorageCase> {
 protected:
  std::vector<std::string> command(const StorageCase& c, const std::string& url, const std::string& script,
                                   const std::string& trace) {
    std::vector<std::string> arguments;
    if (c.fileSizeLimit) arguments = {"/usr/bin/prlimit", std::string("--fsize=") + c.fileSizeLimit, "--"};
    for (const std::string& argument :
         {std::string(CLEAVIX_EXECUTABLE), std::string("--headless"), std::string("--frames"), std::string("300"),
          std::string("--data-dir"), folder, std::string("--network"), std::string("on"), std::string("--script"),
          script, std::string("--trace"), trace, std::string("--master-url"), url})
      arguments.push_back(argument);
    return arguments;
  }
};

TEST_P(UnusableStorageTest, TheTitleSaysProgressCannotBeSavedAndALaterStartWorks) {
  const StorageCase& c = GetParam();
  if (c.fileSizeLimit && !std::filesystem::exists("/usr/bin/prlimit")) GTEST_SKIP() << "no prlimit here";
  BootServer server;
  master_documents::MasterOptions big;
  big.mapFiller = 20000;
  server.setAnswers({200, master_documents::versionDocument()}, {200, master_documents::masterDocument(big)});
  const std::string databasePath = folder + "/cleavix.db";
  if (c.databaseIsADirectory) {
    std::filesystem::create_directories(databasePath);
    test_support::writeFile(databasePath + "/keep.txt", "mine");
  }
  // The trace outside the data directory, so that the size limit spares it.
  const std::string script = scratch_.file("script.txt");
  const std::string trace = scratch_.file("trace.jsonl");
  test_support::writeFile(script, boot_test::kFirstReturn);
  const test_support::ProcessResult run = test_support::runProcess(command(c, server.url(), script, trace), 60);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_NE(run.errors.find("cannot store"), std::string::npos) << run.errors;
  bool told = false;
  for (const picojson::object& line : boot_test::jsonLines(trace))
    told = told || (line.at("event").get<std::string>() == "notice" &&
                    line.at("text").get<std::string>().find("保存できません") != std::string::npos);
  EXPECT_TRUE(told) << "the player was not told";
  if (c.databaseIsADirectory) {
    EXPECT_EQ(test_support::readFile(databasePath + "/keep.txt"), "mine") << "the directory was touched";
    std::filesystem::remove_all(databasePath);
  }

  // Usable again: a start without the limit plays normally.
  const boot_test::GameRun later = runGame({server.url(), "on", "", 200});
  EXPECT_EQ(later.process.exitStatus, 0) << later.process.errors;
  ASSERT_FALSE(later.scenes.empty());
  EXPECT_EQ(later.scenes.back(), "TitleScene");
  EXPECT_EQ(StageDAO::getInstance()->countAllData(), 9);
  EXPECT_EQ(UserStateDAO::getInstance()->countAllData(), 9);
}

INSTANTIATE_TEST_SUITE_P(Storage, UnusableStorageTest,
                         ::testing::Values(StorageCase{"DatabaseIsADirectory", true, nullptr},
                                           StorageCase{"DiskFullDuringTheImport", false, "60000"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class StorageLostDuringPlayTest : public boot_test::BootRunTest {};

// The database becomes unusable while a stage is played: the clear is shown,
// the player is told at once that it can't be saved, and the file of before
// is left as it was.
TEST_F(StorageLostDuringPlayTest, AClearThatCantBeStoredIsToldAtOnce) {
  using namespace std::chrono_literals;
  BootServer server;
  server.setAnswers({200, boot_test::builtDocument("game-master.json")},
                    {200, boot_test::builtDocument("setting-master.json")});
  const std::string plan = test_support::readFile(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/stages/stage01.plan");
  // Time to swap the database before the plan's stroke, 271 frames in: the
  // stage's first frames are drawn and saved, which makes them last.
  const std::string script = scratch_.file("plan.txt");
  const std::string trace = scratch_.file("trace.jsonl");
  std::string slowStart;
  for (int frame = 1; frame <= 40; ++frame)
    slowStart += std::to_string(frame) + " screenshot " + scratch_.file("frame.png") + "\n";
  test_support::writeFile(script, slowStart + plan);
  const pid_t game = boot_test::startInBackground(
      {CLEAVIX_EXECUTABLE, "--headless", "--frames", "900", "--data-dir", folder, "--network", "on", "--script",
       script, "--trace", trace, "--master-url", server.url(), "--stage", "1", "--seed", "1"});
  const auto stageStarted = [&] {
    for (const picojson::object& line : boot_test::jsonLines(trace))
      if (line.at("event").get<std::string>() == "stage-start") return true;
    return false;
  };
  const auto giveUp = std::chrono::steady_clock::now() + 30s;
  while (!stageStarted() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(2ms);
  ASSERT_TRUE(stageStarted());
  const std::string database = folder + "/cleavix.db";
  std::filesystem::rename(database, database + ".kept");
  std::filesystem::create_directory(database);
  const std::string kept = test_support::readFile(database + ".kept");
  const std::optional<int> ended = boot_test::waitForExit(game, 60s);
  ASSERT_TRUE(ended && WIFEXITED(*ended));
  EXPECT_EQ(WEXITSTATUS(*ended), 0);

  bool cleared = false, toldAfterTheClear = false;
  for (const picojson::object& line : boot_test::jsonLines(trace)) {
    const std::string event = line.at("event").get<std::string>();
    if (event == "stage-end") cleared = line.at("stars").get<double>() > 0;
    if (event == "notice" && cleared) toldAfterTheClear = true;
  }
  EXPECT_TRUE(cleared) << "the plan did not clear the stage";
  EXPECT_TRUE(toldAfterTheClear) << "the player was not told";
  EXPECT_EQ(test_support::readFile(database + ".kept"), kept);

  std::filesystem::remove(database);
  std::filesystem::rename(database + ".kept", database);
  EXPECT_EQ(UserStateDAO::getInstance()->getOneDataById(1, "cleared"), "0") << "the clear was not stored, as told";
  const boot_test::GameRun later = runGame({server.url(), "on", "", 200});
  EXPECT_EQ(later.process.exitStatus, 0) << later.process.errors;
  ASSERT_FALSE(later.scenes.empty());
  EXPECT_EQ(later.scenes.back(), "TitleScene");
}

}  // namespace
