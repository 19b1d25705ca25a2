/*
 * Calls the NativeLauncher wrappers against a live Java activity and judges them by what arrives
 * on the far side. Deliveries are read back as JSON lines through records(), as the argument file
 * a recording opener leaves, or as the wrappers' own return values. Host conditions such as window
 * size, network state and version are Java properties, which a test sets just before the call that
 * should notice them. Addresses pass two gates, one in the wrapper and one in the activity, so one
 * browser test goes round the wrapper to reach the second gate alone.
 */
#include <ifaddrs.h>
#include <net/if.h>

#include <filesystem>
#include <regex>

#include "ActivityTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/jni/JavaStrings.h"
#include "platform/ActivityMethod.h"
#include "platform/NativeLauncher.h"

namespace {

using BrowserTest = ActivityTest;

class OpenedAddress : public BrowserTest, public testing::WithParamInterface<const char*> {};

// The opener's file holds its argument count and then the argument, so "1\n" followed by the
// address proves that nothing split, expanded or re-encoded it on the way.
TEST_P(OpenedAddress, ReachesTheOpenerAsItsOneArgument) {
  installRecordingOpener();
  NativeLauncher::launchBrowser(GetParam());
  // The opener's file may appear only after launchBrowser has returned, so its contents can't be
  // read without this wait.
  ASSERT_TRUE(waitForFile(openerArgumentsPath()));
  EXPECT_EQ(files_test::readFile(openerArgumentsPath()), std::string("1\n") + GetParam() + "\n");
  const auto lines = records("browser.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("url").get<std::string>(), GetParam());
  EXPECT_EQ(lines[0].at("outcome").get<std::string>(), "opened");
}

// The upper-case address must be accepted and also arrive in upper case: the scheme is matched
// without regard to case, and the text is passed on unchanged.
INSTANTIATE_TEST_SUITE_P(Addresses, OpenedAddress,
                         testing::Values("https://example.test/app?id=1",
                                         // shell syntax stays text: no shell sees it
                                         "https://example.test/a?q=$(touch%20pwned);b='c'&d=1",
                                         "HTTP://EXAMPLE.TEST", "http://127.0.0.1:8080/path#section"));

class RefusedAddress : public BrowserTest, public testing::WithParamInterface<const char*> {};

// The log line and the empty record file belong together: the address was turned down on the
// native side, before the activity had anything to record.
TEST_P(RefusedAddress, NeverReachesTheActivity) {
  installRecordingOpener();
  // Must exist before the call, or the line that launchBrowser logs would be missed.
  engine::LogCapture log;
  NativeLauncher::launchBrowser(GetParam());
  EXPECT_TRUE(log.contains("launchBrowser: ignored"));
  EXPECT_TRUE(records("browser.jsonl").empty());
}

INSTANTIATE_TEST_SUITE_P(Addresses, RefusedAddress,
                         testing::Values("intent://scan/#Intent;scheme=zxing;end", "file:///etc/passwd",
                                         "javascript:alert(1)", "/relative/page.html", "http:/one-slash.test",
                                         "https://", "https://user@/", "https://:80/", "ftp://example.test/",
                                         "https://exa mple.test/", "https://example.test/\n", " https://example.test",
                                         ""));

// Calls the activity's method directly, so launchBrowser's check plays no part. Four addresses
// must leave four "refused" records and no opener file.
TEST_F(BrowserTest, TheActivityRefusesOtherSchemesOnItsOwnToo) {
  installRecordingOpener();
  for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "intent:#Intent;end", "mailto:a@b.test"}) {
    auto method = findActivityMethod("onLaunchBrowser", "(Ljava/lang/String;)V");
    ASSERT_TRUE(method);
    method->callVoid(engine::jni::toJavaString(method->environment(), address));
  }
  const auto lines = records("browser.jsonl");
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& line : lines) EXPECT_EQ(line.at("outcome").get<std::string>(), "refused");
  EXPECT_FALSE(std::filesystem::exists(openerArgumentsPath()));
}

// No recording opener is installed here, so the start fails; the call must still return normally
// and leave its one record.
TEST_F(BrowserTest, AnOpenerThatCannotStartIsRecordedNotThrown) {
  NativeLauncher::launchBrowser("https://example.test/");
  const auto lines = records("browser.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  // rfind with position 0 can match only at the very start, which makes this a prefix test; the
  // reason after "failed: " is left open.
  EXPECT_EQ(lines[0].at("outcome").get<std::string>().rfind("failed: ", 0), 0u);
}

// The caller gives y from the bottom edge and the activity gets it from the top: deliveredY =
// windowHeight - y. The field's own height doesn't enter, so 1440 - 400 gives 1040 whether the
// field is 80 high or not.
struct TextFieldCase {
  float windowHeight;
  float x, y, width, height;
  float deliveredY;
};

class TextFieldPlacement : public ActivityTest, public testing::WithParamInterface<TextFieldCase> {};

TEST_P(TextFieldPlacement, TheActivityReceivesYFromTheTopEdge) {
  const TextFieldCase& field = GetParam();
  // The flip depends on the design height, so this has to come before initTextField. The width
  // stays at 960 because no expected value depends on it.
  engine::Screen::shared().setDesignSize({960, field.windowHeight});
  NativeLauncher::initTextField(field.x, field.y, field.width, field.height, "");
  const auto lines = records("text-field.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("call").get<std::string>(), "initTextField");
  // Exact comparison of float with double holds because the cases use values that binary stores
  // exactly, such as 80.5 and 1000.25. A case with 0.1 could fail by rounding alone.
  EXPECT_EQ(lines[0].at("x").get<double>(), field.x);
  EXPECT_EQ(lines[0].at("y").get<double>(), field.deliveredY);
  EXPECT_EQ(lines[0].at("width").get<double>(), field.width);
  EXPECT_EQ(lines[0].at("height").get<double>(), field.height);
  EXPECT_EQ(lines[0].at("text").get<std::string>(), "");
}

// The second case checks that fractions survive (1706 - 1000.25 = 705.75), the third that a y
// equal to the window height becomes 0.
INSTANTIATE_TEST_SUITE_P(Cases, TextFieldPlacement,
                         testing::Values(TextFieldCase{1440, 100, 400, 600, 80, 1040},
                                         TextFieldCase{1706, 80.5f, 1000.25f, 800, 120, 705.75f},
                                         TextFieldCase{1440, 0, 1440, 10, 10, 0}));

// Reads the text back after each way of setting it, and before any field exists, when the answer
// is an empty string.
TEST_F(ActivityTest, TheTextFieldKeepsItsTextAndRecordsEachChange) {
  EXPECT_EQ(NativeLauncher::getTextFieldString(), "");
  const std::string typed = "ステージ3を\u2B503つでクリア \xF0\x9F\x8E\xAE";
  NativeLauncher::initTextField(0, 0, 100, 50, "first");
  EXPECT_EQ(NativeLauncher::getTextFieldString(), "first");
  NativeLauncher::setTextFieldString(typed);
  EXPECT_EQ(NativeLauncher::getTextFieldString(), typed);
  NativeLauncher::setTextFieldVisible(false);
  NativeLauncher::setTextFieldVisible(true);
  NativeLauncher::deleteKeyboard();
  const auto lines = records("text-field.jsonl");
  // One record for each of the five changing calls; the getTextFieldString queries leave none.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].at("call").get<std::string>(), "setTextFieldString");
  EXPECT_EQ(lines[1].at("text").get<std::string>(), typed);
  EXPECT_EQ(lines[2].at("visible").get<bool>(), false);
  EXPECT_EQ(lines[3].at("visible").get<bool>(), true);
  EXPECT_EQ(lines[4].at("call").get<std::string>(), "deleteKeyboard");
}

// One image exists and the other doesn't: both shares are still recorded, and only imageFound
// differs.
TEST_F(ActivityTest, SharesAreRecordedWithTheirImageAndCallBackTheNativeSide) {
  const std::string image = directory / "share.png";
  files_test::writeFile(image, "png");
  NativeLauncher::sendTweet("3つ星でクリア! #cleavix", image);
  NativeLauncher::onShareFacebook("ステージ 4", directory / "missing.png");
  const auto lines = records("shares.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].at("service").get<std::string>(), "twitter");
  EXPECT_EQ(lines[0].at("text").get<std::string>(), "3つ星でクリア! #cleavix");
  EXPECT_EQ(lines[0].at("imagePath").get<std::string>(), image);
  EXPECT_TRUE(lines[0].at("imageFound").get<bool>());
  EXPECT_EQ(lines[1].at("service").get<std::string>(), "facebook");
  EXPECT_FALSE(lines[1].at("imageFound").get<bool>());
  // The activity's native cbShare was bound to the exported function.
  for (const auto& line : lines) EXPECT_EQ(line.at("callback").get<std::string>(), "delivered");
}

TEST_F(ActivityTest, WindowSizeIsTheHostsPixelsAndZeroWhenUnset) {
  EXPECT_EQ(NativeLauncher::getWindowWidth(), 0.0f);
  EXPECT_EQ(NativeLauncher::getWindowHeight(), 0.0f);
  setJavaProperty("cleavix.windowWidth", "1080");
  setJavaProperty("cleavix.windowHeight", "1920");
  EXPECT_EQ(NativeLauncher::getWindowWidth(), 1080.0f);
  EXPECT_EQ(NativeLauncher::getWindowHeight(), 1920.0f);
  // A value that is no number counts as unset and gives 0, rather than an error or the earlier
  // 1920.
  setJavaProperty("cleavix.windowHeight", "tall");
  EXPECT_EQ(NativeLauncher::getWindowHeight(), 0.0f);
}

// What the activity looks for: an interface other than loopback that is up
// and running and has an address.
bool machineHasConnectedInterface() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return false;
  bool connected = false;
  // The list has an entry per address, not per interface, so one interface can appear several
  // times and a single matching entry is enough.
  for (ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
    const unsigned flags = entry->ifa_flags;
    // ifa_addr may be null for an interface without an address, so it is tested before the family
    // is read.
    const bool hasAddress = entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && hasAddress) connected = true;
  }
  freeifaddrs(interfaces);
  return connected;
}

// "on" and "off" give fixed answers. "auto" depends on the computer running the test, so the
// expected value is worked out from its interfaces at that moment.
TEST_F(ActivityTest, NetworkStateFollowsTheHostsSettingOrTheInterfaces) {
  setJavaProperty("cleavix.network", "on");
  EXPECT_TRUE(NativeLauncher::checkNetworkStatus());
  setJavaProperty("cleavix.network", "off");
  EXPECT_FALSE(NativeLauncher::checkNetworkStatus());
  setJavaProperty("cleavix.network", "auto");
  EXPECT_EQ(NativeLauncher::checkNetworkStatus(), machineHasConnectedInterface());
}

TEST_F(ActivityTest, VersionNameComesFromTheBuildUnlessTheHostOverridesIt) {
  const std::string version = NativeLauncher::getVersionNo();
  EXPECT_EQ(version, CLEAVIX_VERSION_NAME);
  // regex_match must cover the whole string, so each part is a single digit: "1.2.3" passes and
  // "1.10.0" doesn't.
  EXPECT_TRUE(std::regex_match(version, std::regex("[0-9]\\.[0-9]\\.[0-9]"))) << version;
  setJavaProperty("cleavix.versionName", "2.3.4");
  EXPECT_EQ(NativeLauncher::getVersionNo(), "2.3.4");
}

// Local references are freed when native code returns to Java, which this test's thread doesn't do
// between calls. A wrapper that kept one reference per call would therefore hold a hundred by the
// end, enough for the machine to report.
TEST_F(ActivityTest, EveryCallManyTimesOverLeavesNoLocalReferences) {
  installRecordingOpener();
  for (int i = 0; i < 100; ++i) {
    NativeLauncher::initTextField(1, 2, 3, 4, "text");
    NativeLauncher::setTextFieldString("text");
    NativeLauncher::setTextFieldVisible(true);
    ASSERT_EQ(NativeLauncher::getTextFieldString(), "text");
    NativeLauncher::deleteKeyboard();
    NativeLauncher::sendTweet("text", "image.png");
    NativeLauncher::onShareFacebook("text", "image.png");
    NativeLauncher::getWindowWidth();
    NativeLauncher::getWindowHeight();
    NativeLauncher::checkNetworkStatus();
    ASSERT_FALSE(NativeLauncher::getVersionNo().empty());
  }
  // TearDown fails on the machine's local-reference reports.
}

}  // namespace
