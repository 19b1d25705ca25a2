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
