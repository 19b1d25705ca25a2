// An activity class without any of the bridge's methods: every wrapper must
// give its neutral value and nothing may fail.
#include "ActivityTestSupport.h"
#include "JavaTestMachine.h"
#include "engine/core/Trace.h"
#include "engine/jni/JavaEnvironment.h"
#include "platform/ExternalAdManager.h"
#include "platform/GoogleAnalyticsTracker.h"
#include "platform/LocalNotification.h"
#include "platform/NativeLauncher.h"
#include "platform/ShareCallback.h"
#include "platform/sdk/AdPlacements.h"
#include "platform/sdk/FoxPlugin.h"

namespace {

// The Java machine is started once for the whole program, before the first test, because a process
// can't create a second one after the first is gone.
class NeutralMachine : public testing::Environment {
 public:
  void SetUp() override { startActivityMachine(NEUTRAL_ACTIVITY_JAR); }
};
// Registered while globals are initialised, so it is in place before the tests run. GoogleTest
// owns the object and deletes it.
const auto* const machine = testing::AddGlobalTestEnvironment(new NeutralMachine);

class NeutralActivity : public testing::Test {
 protected:
  // Messages gathered earlier are dropped, so the warnings that TearDown looks at belong to this
  // test.
  void SetUp() override { clearJavaMachineMessages(); }
  void TearDown() override {
    // A failed method lookup leaves a Java exception pending, and most JNI calls are not allowed
    // until it is cleared. Each wrapper has to clear its own.
    EXPECT_FALSE(engine::jni::currentJavaEnvironment()->ExceptionCheck());
    EXPECT_TRUE(jniUseWarnings().empty());
  }
  files_test::TempDir directory;
};

TEST_F(NeutralActivity, QueriesAnswerTheirNeutralValues) {
  EXPECT_EQ(NativeLauncher::getVersionNo(), "");
  EXPECT_EQ(NativeLauncher::getTextFieldString(), "");
  EXPECT_EQ(NativeLauncher::getWindowWidth(), 0.0f);
  EXPECT_EQ(NativeLauncher::getWindowHeight(), 0.0f);
  EXPECT_FALSE(NativeLauncher::checkNetworkStatus());
}

// The final query shows that the text set above was kept nowhere: without the activity's methods
// there is no native copy to answer from.
TEST_F(NeutralActivity, CallsDoNothingAndReturn) {
  NativeLauncher::launchBrowser("https://example.test/");
  NativeLauncher::initTextField(100, 400, 600, 80, "");
  NativeLauncher::setTextFieldString("text");
  NativeLauncher::setTextFieldVisible(true);
  NativeLauncher::deleteKeyboard();
  NativeLauncher::sendTweet("text", "image.png");
  NativeLauncher::onShareFacebook("text", "image.png");
  GoogleAnalyticsTracker::sendScreen("ChooseStageScene");
  LocalNotification::notificate("text", 10800, 1);
  LocalNotification::cancelAllNotificate();
  FoxPlugin::sendConversion("http://conversion.tracking.invalid/ad/p/r?_site=1");
  FoxPlugin::sendStartSession();
  EXPECT_EQ(NativeLauncher::getTextFieldString(), "");
}

// Unlike the other wrappers, cancel reports the missing method on standard output, so the capture
// has to start before the call.
TEST_F(NeutralActivity, CancelSaysThatTheMethodIsMissing) {
  testing::internal::CaptureStdout();
  LocalNotification::cancel(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "cancel\u3000というメソッドはない\n");
}

TEST_F(NeutralActivity, ThePromotionWallNeedsTheActivitysContext) {
  // The placements are shared by the whole process, so a state left by an earlier test would spoil
  // the fullScreen check.
  AdPlacements::shared().reset();
  TraceRecording trace(directory / "trace.jsonl");
  ExternalAdManager().showKabeAd();
  EXPECT_FALSE(AdPlacements::shared().fullScreen);
  const auto lines = trace.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].at("call").get<std::string>(), "ApppAppPlayPlugin::show");
  EXPECT_FALSE(lines[1].at("shown").get<bool>());
}

// The activity declares no native method to bind to, and this must come back as false, with no
// exception left for TearDown to find.
TEST_F(NeutralActivity, NoShareCallbackIsBoundToAnActivityWithoutOne) {
  EXPECT_FALSE(bindShareCallback(engine::jni::currentJavaEnvironment()));
}

}  // namespace
