// Two instances on one data directory would write over each other's
// progress: the second says so and exits with 2, the first plays on, and
// once it has ended the directory is free again.

#include <gtest/gtest.h>

#include "BootRunSupport.h"
#include "BootServer.h"
#include "MasterDocuments.h"

namespace {

using namespace std::chrono_literals;

class DataDirectoryLockTest : public boot_test::BootRunTest {};

TEST_F(DataDirectoryLockTest, ASecondInstanceOnTheSameDirectoryExitsWithTwo) {
  BootServer server;
  server.setAnswers({200, master_documents::versionDocument()}, {200, master_documents::masterDocument()});
  const std::string trace = scratch_.file("first-trace.jsonl");
  const std::string script = scratch_.file("first-script.txt");
  test_support::writeFile(script, boot_test::kFirstReturn);
  const pid_t first = boot_test::startInBackground({CLEAVIX_EXECUTABLE, "--headless", "--frames", "100000000",
                                                    "--data-dir", folder, "--network", "on", "--script", script,
                                                    "--trace", trace, "--master-url", server.url()});
  ASSERT_TRUE(boot_test::waitForScene(trace, "TitleScene", 20s));

  const boot_test::GameRun second = runGame({server.url(), "on", boot_test::kFirstReturn, 30});
  EXPECT_EQ(second.process.exitStatus, 2);
  EXPECT_NE(second.process.errors.find("in use"), std::string::npos) << second.process.errors;
  EXPECT_TRUE(second.scenes.empty()) << "the second instance ran the game";
  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first instance ended";

  kill(first, SIGTERM);
  ASSERT_TRUE(boot_test::waitForExit(first, 5s));
  const boot_test::GameRun later = runGame({server.url(), "on", "", 200});
  EXPECT_EQ(later.process.exitStatus, 0) << later.process.errors;
  ASSERT_FALSE(later.scenes.empty());
  EXPECT_EQ(later.scenes.back(), "TitleScene");
}

}  // namespace
