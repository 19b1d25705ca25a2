/*
 * Sets up the engine and the data at launch, then decides which scene runs first and when. The
 * choice rests on three things: the network state, read once per launch, whether the database
 * exists, and the stored flag that a first return has happened. launchRanScene_ carries the
 * outcome of onLaunch to onEnterForeground, so that a second first scene isn't started.
 */
#include "app/GameApplication.h"

#include "DeploymentSettings.h"
#include "app/DesignResolution.h"
#include "app/LoadScene.h"
#include "app/LoadVersionScene.h"
#include "app/NonNetworkScene.h"
#include "app/StorageNotice.h"
#include "app/TitleScene.h"
#include "app/UpdateScene.h"
#include "data/DataManager.h"
#include "data/MasterSyncRoutes.h"
#include "db/MasterVersionDAO.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/files/FileLocator.h"
#include "engine/files/Preferences.h"
#include "engine/host/FrameLoop.h"
#include "platform/LocalNotification.h"
#include "platform/NativeLauncher.h"
#include "platform/sdk/FoxPlugin.h"

using namespace engine;

namespace {

constexpr const char* kFirstReturnDone = "foxFlag";

bool firstReturnDone() { return Preferences::shared().getBool(kFirstReturnDone, false); }

void registerMasterSyncRoutes() {
  // The routes are told apart by position alone, so their order must match the struct that
  // setMasterSyncRoutes takes.
  setMasterSyncRoutes({
      [] { SceneStack::shared().replaceScene(TitleScene::createScene()); },
      [] { SceneStack::shared().replaceScene(UpdateScene::createScene()); },
      [] { SceneStack::shared().replaceScene(LoadScene::createScene()); },
      [] { SceneStack::shared().pushScene(TitleScene::createScene(), Fade{1.0f, Color3::white()}); },
      [](int status) { FrameLoop::shared().requestExit(status); },
  });
}

}  // namespace

bool GameApplication::onLaunch() {
  FoxPlugin::sendConversion(settings::FOX_CONVERSION_URL);
  FoxPlugin::sendStartSession();

  Screen& screen = Screen::shared();
  // Set before any scene is created below, since scenes place their nodes by the screen's sizes.
  screen.setDesignSize(designSizeForScreen(screen.windowWidthPixels(), screen.windowHeightPixels()));

  FileLocator& files = FileLocator::shared();
  files.addSearchPath("partsImage");
  files.addSearchPath("res");

  registerMasterSyncRoutes();
  TitleScene::becomeTheWayBackFromBrokenScreens();
  // A write that fails during play is told at once, over the running scene.
  FrameLoop::shared().addFrameTask(storage_notice::showOnRunningSceneIfNew);
  const bool network = NativeLauncher::checkNetworkStatus();
  DataManager* data = DataManager::getInstance();
  data->initialize();

  // Returns before the tables are made. With a database the offline launch goes on as usual; with
  // a network but no database the tables are created first.
  if (!network && !data->dbExists) {
    SceneStack::shared().runWithScene(NonNetworkScene::createScene());
    launchRanScene_ = true;
    return true;
  }
  // A place where nothing can be stored is found before anything is made
  // there: the title then tells the player.
  if (network || data->dbExists) MasterVersionDAO::getInstance()->probeStorage();
  if (network && !data->dbExists) data->createTablesForStart();

  data->appVersion = data->appVersionStrToIntger(NativeLauncher::getVersionNo());

  // When the flag is still false no scene is started here, and launchRanScene_ stays false for
  // onEnterForeground to act on.
  if (firstReturnDone()) {
    SceneStack::shared().runWithScene(LoadVersionScene::createScene());
    launchRanScene_ = true;
  }
  return true;
}

void GameApplication::onEnterBackground() {
  if (!firstReturnDone()) return;
  FrameLoop::shared().stopAnimation();
  // Comes before the isNotificationOn check, so that notifications scheduled earlier go away even
  // when the player has since turned them off.
  LocalNotification::cancelAllNotificate();
  DataManager* data = DataManager::getInstance();
  if (!data->isNotificationOn) return;
  // The last arguments, 1 to 3, are the numbers that onEnterForeground cancels; change both places
  // together.
  LocalNotification::notificate(data->localPushStr1, 10800, 1);
  LocalNotification::notificate(data->localPushStr2, 86400, 2);
  LocalNotification::notificate(data->localPushStr3, 259200, 3);
}

void GameApplication::onEnterForeground() {
  FrameLoop::shared().startAnimation();
  if (firstReturnDone()) {
    FoxPlugin::sendStartSession();
    LocalNotification::cancel(1);
    LocalNotification::cancel(2);
    LocalNotification::cancel(3);
    return;
  }
  // After an offline launch the offline scene stays: the loading flow
  // would start over tables that were never made.
  if (launchRanScene_) return;
  SceneStack::shared().runWithScene(LoadVersionScene::createScene());
  launchRanScene_ = true;
  // Set only once the loading flow has been started. An offline first launch leaves it false, so
  // the next launch still waits for its first return.
  Preferences::shared().setBool(kFirstReturnDone, true);
}
