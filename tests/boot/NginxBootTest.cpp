// The built master-data folder behind nginx, a standard static web server,
// as the documents are deployed: a first start imports them and reaches the
// title; a second start finds its data current and does not download the
// master document again.

#include <gtest/gtest.h>

#include <filesystem>

#include "BootRunSupport.h"
#include "NginxServer.h"
#include "ShippedSheets.h"

namespace {

using boot_test::kNginx;
using boot_test::Nginx;

class NginxBootTest : public boot_test::BootRunTest {};

TEST_F(NginxBootTest, BuiltDocumentsBehindNginxImportOnFirstStartAndStayCurrentOnTheNext) {
  if (!std::filesystem::exists(kNginx))
    GTEST_SKIP() << "nginx is not installed (" << kNginx << "): setup/setup.sh installs it";
  Nginx nginx(std::string(CLEAVIX_BINARY_DIR) + "/masterdata");
  ASSERT_TRUE(nginx.running()) << nginx.errors();

  const boot_test::GameRun first = runGame({nginx.url(), "on", boot_test::kFirstReturn});
  EXPECT_EQ(first.process.exitStatus, 0) << first.process.errors;
  EXPECT_EQ(first.scenes, (boot_test::Scenes{"LoadVersionScene", "LoadScene", "TitleScene"})) << first.process.errors;
  EXPECT_EQ(nginx.requestsOf("/json/game-master.json"), 1);
  EXPECT_EQ(nginx.requestsOf("/json/setting-master.json"), 1);
  EXPECT_EQ(StageDAO::getInstance()->countAllData(), test_support::shippedSheetRows("stage"));
  EXPECT_EQ(ReviewStageDAO::getInstance()->countAllData(), test_support::shippedSheetRows("reviewstage"));
  const auto states = UserStateDAO::getInstance()->getAllDBData();
  ASSERT_EQ(states.size(), std::size_t(test_support::shippedSheetRows("stage")));
  EXPECT_EQ(states[0][1], "1");
  for (size_t i = 1; i < states.size(); ++i) EXPECT_EQ(states[i][1], "0") << "stage " << i + 1;
  // The maps came through whole: the served text is the stored one.
  EXPECT_NE(StageDAO::getInstance()->getOneDataById(1, "mapData").find("</map>"), std::string::npos);

  const boot_test::GameRun second = runGame({nginx.url()});
  EXPECT_EQ(second.scenes, (boot_test::Scenes{"LoadVersionScene", "TitleScene"})) << second.process.errors;
  EXPECT_EQ(nginx.requestsOf("/json/game-master.json"), 2);
  EXPECT_EQ(nginx.requestsOf("/json/setting-master.json"), 1);
}

}  // namespace
