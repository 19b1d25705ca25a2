// The share dialog against the real desktop activity: what becomes of the
// activity's text field, and which taps the dialog takes while it opens.
#include "ActivityTestSupport.h"
#include "StageScreensFixture.h"
#include "screens/PopupShareAlert.h"
#include "screens/ResultLayer.h"

namespace stage_screens_test {
namespace {

class ActivityMachine : public testing::Environment {
 public:
  void SetUp() override { startActivityMachine(CLEAVIX_ACTIVITY_JAR); }
};
// The initialiser registers the environment before main() runs, and GoogleTest then owns and
// deletes it. The pointer is kept just to have something to initialise.
[[maybe_unused]] const auto* const machine = testing::AddGlobalTestEnvironment(new ActivityMachine);

class ShareDialog : public StageScreensFixture {
 protected:
  // Points the activity at this test's own folder before a dialog opens, so textFieldVisible()
  // reads no calls left by another test.
  void SetUp() override {
    StageScreensFixture::SetUp();
    setJavaProperty("cleavix.dataDir", folder.path());
  }

  // Returns straight after the tap without running further frames, so the dialog is still opening.
  // Both tests depend on that.
  PopupShareAlert& openDialog() {
    PhysicsWorldScene& stage = startStage();
    frames(40);
    stage.clearLevel = 2;
    stage.showResult();
    auto* layer = dynamic_cast<ResultLayer*>(stage.getResultLayer());
    EXPECT_NE(layer, nullptr);
    tap(layer->contentsNode->getChildByName("button_twitter"));
    EXPECT_NE(layer->shareAlert.get(), nullptr);
    return *layer->shareAlert.get();
  }

  // The text field's visibility as the activity last set it.
  bool textFieldVisible() const {
    // Replays the log in order, and the last call wins: initTextField followed by
    // setTextFieldVisible with false gives false. An empty log also counts as hidden.
    bool visible = false;
    for (const picojson::object& line : readJsonLines(folder / "text-field.jsonl")) {
      const std::string call = line.at("call").get<std::string>();
      if (call == "initTextField") visible = true;
      if (call == "setTextFieldVisible") visible = line.at("visible").get<bool>();
    }
    return visible;
  }

  files_test::TempDir folder;
};

TEST_F(ShareDialog, ClosedWhileItOpensItLeavesTheTextFieldHidden) {
  PopupShareAlert& dialog = openDialog();
  frames(3);
  dialog.hide(nullptr);
  // Runs well past the normal opening time, so a late step of the opening that showed the field
  // again would be caught.
  frames(90);
  EXPECT_FALSE(dialog.isShown());
  EXPECT_FALSE(textFieldVisible());
}

TEST_F(ShareDialog, TakesNoTapUntilItHasOpenedAndShowsTheFieldThen) {
  PopupShareAlert& dialog = openDialog();
  frames(2);
  tap(dialog.cancelButton());
  EXPECT_TRUE(dialog.isShown()) << "a tap on the still small cancel button closed it";
  // Lets the opening finish; the same tap that was ignored after 2 frames now closes the dialog
  // and hides the field at once.
  frames(60);
  EXPECT_TRUE(textFieldVisible());
  tap(dialog.cancelButton());
  EXPECT_FALSE(dialog.isShown());
  EXPECT_FALSE(textFieldVisible());
}

}  // namespace
}  // namespace stage_screens_test
