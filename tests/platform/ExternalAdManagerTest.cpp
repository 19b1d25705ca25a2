/*
 * Tests the ad manager from two sides: the order of the SDK calls each operation makes, read from
 * a trace, and the state left in the shared placements or in files the activity writes. The
 * fixture resets the placements before each test and records a trace only around the action being
 * checked. The remaining tests need no activity: they check the rule that decides when a start
 * interstitial is due, and the format of the ad keys, spots and tracking address.
 */
#include <functional>
#include <regex>
#include <set>

#include "ActivityTestSupport.h"
#include "DeploymentSettings.h"
#include "platform/ExternalAdManager.h"
#include "platform/sdk/AdPlacements.h"
#include "platform/sdk/FoxPlugin.h"

namespace {

class AdTest : public ActivityTest {
 protected:
  void SetUp() override {
    ActivityTest::SetUp();
    // The placements outlive a test while the manager is a new member of each fixture, so without
    // this the two would start out of step.
    AdPlacements::shared().reset();
  }
  // Calls made while `action` runs, as "call" or "call spot".
  std::vector<std::string> tracedCalls(const std::function<void()>& action) {
    std::vector<std::string> calls;
    {
      // The lines are read while the recording is alive, and the inner block closes the trace
      // before the file is deleted below. Deleting it lets a later call in the same test start
      // from an empty file.
      TraceRecording trace(directory / "trace.jsonl");
      action();
      for (const auto& line : trace.lines()) {
        EXPECT_EQ(line.at("event").get<std::string>(), "ad");
        // A line without this key makes at() throw, which fails the test and doesn't pass as an
        // empty name.
        std::string call = line.at("call").get<std::string>();
        if (line.count("spot")) call += " " + line.at("spot").get<std::string>();
        calls.push_back(call);
      }
    }
    std::filesystem::remove(directory / "trace.jsonl");
    return calls;
  }
  ExternalAdManager ads;  // a fresh manager: positions (0, 0)
};

// One manager operation and the SDK calls it must make. The operation's own trace line is not
// listed in the calls, as the test puts it in front.
struct CallOrder {
  const char* operation;
  void (ExternalAdManager::*run)();
  std::vector<std::string> calls;
};

// The leading space matches the "call spot" form of a traced call. Returning a std::string also
// lets a plain literal be joined to it with +.
std::string spot(const char* id) { return std::string(" ") + id; }

class AdCallOrder : public AdTest, public testing::WithParamInterface<CallOrder> {};

TEST_P(AdCallOrder, EachOperationMakesItsSdkCallsInOrder) {
  // The manager traces its own operation by name before the SDK calls, so the expected list starts
  // with that name.
  std::vector<std::string> expected{GetParam().operation};
  expected.insert(expected.end(), GetParam().calls.begin(), GetParam().calls.end());
  // Comparing whole lists makes a missing, extra or swapped call fail. The operation runs through
  // a pointer to member, and the parentheses around it are required because the call binds tighter
  // than .* does.
  EXPECT_EQ(tracedCalls([&] { (ads.*GetParam().run)(); }), expected);
}

using M = ExternalAdManager;
const std::string kCreateIcons = "NendIconModule::createNADIconLoader";
const std::string kCreateInterstitial = "NendInterstitialModule::createNADInterstitial";
const std::string kOrientations = "NendInterstitialModule::setSupportedOrientations";
const std::string kShowInterstitial = "NendInterstitialModule::showNADInterstitialView";

// The first text of each row serves as the expected trace name and as the test name, so it must
// match the method's spelling exactly, odd spellings included. Both icon loads end by hiding the
// row, which leaves showing it to a separate operation. Showing the result icons resumes them
// first, while showing the stage icons doesn't.
INSTANTIATE_TEST_SUITE_P(
    Operations, AdCallOrder,
    testing::Values(
        CallOrder{"loadNendBanner", &M::loadNendBanner,
                  {"NendModule::createNADViewBottom" + spot(settings::NEND_BANNER_SPOT_ID), "NendModule::hideNADView"}},
        CallOrder{"showNendBanner", &M::showNendBanner, {"NendModule::showNADView"}},
        CallOrder{"loadIconForStage", &M::loadIconForStage,
                  {kCreateIcons + spot(settings::NEND_STAGE_ICON_SPOT_ID),
                   "NendIconModule::createNADIconViewPositionAndCount", "NendIconModule::load",
                   "NendIconModule::hideNADIconView"}},
        CallOrder{"loadIconForResult", &M::loadIconForResult,
                  {kCreateIcons + spot(settings::NEND_RESULT_ICON_SPOT_ID),
                   "NendIconModule::createNADIconViewPositionAndCount", "NendIconModule::load",
                   "NendIconModule::hideNADIconView"}},
        CallOrder{"showIconForStage", &M::showIconForStage, {"NendIconModule::showNADIconView"}},
        CallOrder{"showIconForResult", &M::showIconForResult,
                  {"NendIconModule::resume", "NendIconModule::showNADIconView"}},
        CallOrder{"releaseIcon", &M::releaseIcon, {"NendIconModule::release"}},
        CallOrder{"loadInerstitial", &M::loadInerstitial,
                  {kCreateInterstitial + spot(settings::NEND_INTERSTITIAL_SPOT_ID), kOrientations}},
        CallOrder{"loadInerstitialStart", &M::loadInerstitialStart,
                  {kCreateInterstitial + spot(settings::NEND_START_INTERSTITIAL_SPOT_ID), kOrientations}},
        CallOrder{"loadInerstitialFailResult", &M::loadInerstitialFailResult,
                  {kCreateInterstitial + spot(settings::NEND_FAIL_RESULT_INTERSTITIAL_SPOT_ID), kOrientations}},
        CallOrder{"loadInerstitialMenu", &M::loadInerstitialMenu,
                  {kCreateInterstitial + spot(settings::NEND_MENU_INTERSTITIAL_SPOT_ID), kOrientations}},
        CallOrder{"showInerstitial", &M::showInerstitial,
                  {kShowInterstitial + spot(settings::NEND_INTERSTITIAL_SPOT_ID)}},
        CallOrder{"showInerstitialStart", &M::showInerstitialStart,
                  {kShowInterstitial + spot(settings::NEND_START_INTERSTITIAL_SPOT_ID)}},
        CallOrder{"showInerstitialFailResult", &M::showInerstitialFailResult,
                  {kShowInterstitial + spot(settings::NEND_FAIL_RESULT_INTERSTITIAL_SPOT_ID)}},
        CallOrder{"showInerstitialMenu", &M::showInerstitialMenu,
                  {kShowInterstitial + spot(settings::NEND_MENU_INTERSTITIAL_SPOT_ID)}},
        CallOrder{"showKabeAd", &M::showKabeAd, {"ApppAppPlayPlugin::show"}}),
    [](const testing::TestParamInfo<CallOrder>& info) { return std::string(info.param.operation); });

TEST_F(AdTest, TheBannerIsLoadedHiddenAndShownLater) {
  ads.loadNendBanner();
  // Loading creates the banner and hides it at once, so it exists without being visible until the
  // show call.
  EXPECT_TRUE(AdPlacements::shared().banner.created);
  EXPECT_FALSE(AdPlacements::shared().bannerVisible());
  ads.showNendBanner();
  EXPECT_TRUE(AdPlacements::shared().bannerVisible());
  EXPECT_EQ(AdPlacements::shared().banner.spot, settings::NEND_BANNER_SPOT_ID);
}

TEST_F(AdTest, IconRowsSitAtTheirCentreAndReplaceEachOther) {
  // A reference to the shared object, so each check below sees the state after the latest call,
  // not a copy from the start.
  const auto& placements = AdPlacements::shared();
  ads.loadIconForStage();
  ASSERT_TRUE(placements.iconRow);
  EXPECT_EQ(placements.iconRow->center, engine::Vec2(0, 0)) << "a centre never set is (0, 0)";

  ads.setStageIconCenterPosition(255, 1180);
  ads.setResultIconCenterPosition(0, 225);
  // Loads the row again, because the first one was placed before a centre had been set.
  ads.loadIconForStage();
  EXPECT_EQ(placements.iconRow->center, engine::Vec2(255, 1180));
  EXPECT_EQ(placements.iconRow->count, 2);
  EXPECT_FALSE(placements.iconsVisible()) << "loaded hidden";
  ads.showIconForStage();
  EXPECT_TRUE(placements.iconsVisible());

  // No release comes in between. There is one slot for an icon row, so loading the result icons
  // pushes the stage row out: the spot changes and the count goes from 2 to 4.
  ads.loadIconForResult();
  EXPECT_EQ(placements.iconRow->spot, settings::NEND_RESULT_ICON_SPOT_ID);
  EXPECT_EQ(placements.iconRow->center, engine::Vec2(0, 225));
  EXPECT_EQ(placements.iconRow->count, 4);
  ads.showIconForResult();
  EXPECT_TRUE(placements.iconsVisible());
  ads.releaseIcon();
  EXPECT_FALSE(placements.iconRow);
}

TEST_F(AdTest, ShowingResultIconsBeforeAnyWereLoadedShowsNothing) {
  // Resuming and showing must do nothing when there is no row, whether none was ever loaded, as
  // here, or one was loaded and released again, as below.
  ads.showIconForResult();
  EXPECT_FALSE(AdPlacements::shared().iconsVisible());
  ads.loadIconForStage();
  ads.releaseIcon();
  ads.showIconForResult();
  EXPECT_FALSE(AdPlacements::shared().iconsVisible());
}

TEST_F(AdTest, AnInterstitialShowsOnlyAfterItsLoadAndClosesAfterTwoSeconds) {
  auto& placements = AdPlacements::shared();
  // Showing before loading must leave the slot empty and must not queue the ad for later.
  ads.showInerstitialMenu();
  EXPECT_FALSE(placements.fullScreen) << "not loaded yet";
  ads.loadInerstitialMenu();
  ads.showInerstitialMenu();
  ASSERT_TRUE(placements.fullScreen);
  EXPECT_EQ(placements.fullScreen->label, std::string("interstitial ") + settings::NEND_MENU_INTERSTITIAL_SPOT_ID);
  // Counting from 1 makes one call fewer than the limit: with a limit of 3 it would advance twice,
  // and the third call below would close the ad.
  for (int frame = 1; frame < AdPlacements::kFullScreenFrames; ++frame) placements.advanceFrame();
  EXPECT_TRUE(placements.fullScreen);
  placements.advanceFrame();
  EXPECT_FALSE(placements.fullScreen);
}

TEST_F(AdTest, AFailedStageShowsTheFailResultInterstitialNeverTheGeneralOne) {
  // Both interstitials are loaded, so the general one could be shown if the wrong spot were
  // picked. With only the right one loaded, a mix-up could go unnoticed.
  ads.loadInerstitial();
  ads.loadInerstitialFailResult();
  const auto calls = tracedCalls([&] { ads.showInerstitialFailResult(); });
  const std::string general = kShowInterstitial + spot(settings::NEND_INTERSTITIAL_SPOT_ID);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), general), 0);
  ASSERT_TRUE(AdPlacements::shared().fullScreen);
  EXPECT_EQ(AdPlacements::shared().fullScreen->label,
            std::string("interstitial ") + settings::NEND_FAIL_RESULT_INTERSTITIAL_SPOT_ID);
}

TEST_F(AdTest, ThePromotionWallOpensWithTheSecondKeyThroughTheActivitysContext) {
  ads.showKabeAd();
  // The file is read straight away, without waiting, so the activity must have written its line
  // before the call returned.
  const auto lines = records("promotion-wall.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("key").get<std::string>(), settings::AMOAD_SECOND_KEY);
  EXPECT_EQ(lines[0].at("orientation").get<std::string>(), "UIInterfaceOrientationPortrait");
  EXPECT_TRUE(lines[0].at("closeButton").get<bool>());
  EXPECT_EQ(lines[0].at("package").get<std::string>(), "jp.co.brenvik.cleavix");
  ASSERT_TRUE(AdPlacements::shared().fullScreen);
  EXPECT_EQ(AdPlacements::shared().fullScreen->label, "promotion wall");
}

TEST_F(AdTest, InstallTrackingReachesTheSdkThroughTheActivitysContext) {
  FoxPlugin::sendConversion(settings::FOX_CONVERSION_URL);
  FoxPlugin::sendStartSession();
  const auto lines = records("install-tracking.jsonl");
  // The two lines must keep the order of the calls, with the conversion first and its address
  // unchanged.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].at("call").get<std::string>(), "sendConversion");
  EXPECT_EQ(lines[0].at("url").get<std::string>(), settings::FOX_CONVERSION_URL);
  EXPECT_EQ(lines[1].at("call").get<std::string>(), "sendStartSession");
}

// One random draw, the interval n it is tested against, and whether the interstitial is due.
struct StartRule {
  std::int64_t random;
  int interval;
  bool due;
};

class StartInterstitialRule : public testing::TestWithParam<StartRule> {};

TEST_P(StartInterstitialRule, IsDueOnAboutOneVisitInN) {
  EXPECT_EQ(ExternalAdManager::isStartInterstitialDue(GetParam().random, GetParam().interval), GetParam().due);
}

// For intervals 1 to 5 an interstitial is due when the interval divides the draw: 9 is a multiple
// of 3, while 10 leaves 1. An interval of 1 is therefore due on each draw, shown up to the largest
// signed 32-bit value. Interval 0 has to be turned away before any division by it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartInterstitialRule,
    testing::Values(StartRule{0, 1, true}, StartRule{1234567, 1, true}, StartRule{2147483647, 1, true},
                    StartRule{4, 2, true}, StartRule{5, 2, false}, StartRule{9, 3, true}, StartRule{10, 3, false},
                    StartRule{8, 4, true}, StartRule{6, 4, false}, StartRule{10, 5, true}, StartRule{11, 5, false},
                    // any other interval: never, not even for a draw that every n divides
                    StartRule{0, 0, false}, StartRule{0, 6, false}, StartRule{0, -1, false},
                    StartRule{0, 10, false}));

TEST(AdSettings, KeysAndSpotsHaveTheirFormatsAndAreAllDistinct) {
  const std::pair<const char*, const char*> placements[] = {
      {settings::NEND_BANNER_API_KEY, settings::NEND_BANNER_SPOT_ID},
      {settings::NEND_RESULT_ICON_API_KEY, settings::NEND_RESULT_ICON_SPOT_ID},
      {settings::NEND_STAGE_ICON_API_KEY, settings::NEND_STAGE_ICON_SPOT_ID},
      {settings::NEND_INTERSTITIAL_API_KEY, settings::NEND_INTERSTITIAL_SPOT_ID},
      {settings::NEND_START_INTERSTITIAL_API_KEY, settings::NEND_START_INTERSTITIAL_SPOT_ID},
      {settings::NEND_FAIL_RESULT_INTERSTITIAL_API_KEY, settings::NEND_FAIL_RESULT_INTERSTITIAL_SPOT_ID},
      {settings::NEND_MENU_INTERSTITIAL_API_KEY, settings::NEND_MENU_INTERSTITIAL_SPOT_ID},
  };
  // Sets drop duplicates, so seven entries remain only if no two placements share a value. A spot
  // pasted twice would leave six.
  std::set<std::string> keys, spots;
  for (const auto& [key, spotID] : placements) {
    // regex_match has to cover the whole text, so a key that is too long or has a stray space
    // fails as surely as one that is too short.
    EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{40}"))) << key;
    EXPECT_TRUE(std::regex_match(spotID, std::regex("[0-9]{6}"))) << spotID;
    keys.insert(key);
    spots.insert(spotID);
  }
  EXPECT_EQ(keys.size(), 7u);
  EXPECT_EQ(spots.size(), 7u);
  for (const char* key : {settings::AMOAD_FIRST_KEY, settings::AMOAD_SECOND_KEY})
    EXPECT_TRUE(std::regex_match(key, std::regex("[A-Z0-9]{16}"))) << key;
  // The question mark is escaped to stand for itself. The four numeric parameters must all be
  // there, in this order, with nothing after the last.
  EXPECT_TRUE(std::regex_match(settings::FOX_CONVERSION_URL,
                               std::regex("http://[a-z0-9.-]+/ad/p/r\\?_site=[0-9]+&_article=[0-9]+&_link=[0-9]+&_image=[0-9]+")))
      << settings::FOX_CONVERSION_URL;
}

}  // namespace
