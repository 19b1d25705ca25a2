/*
 * Turns the game's advertising operations into calls on the SDK bridges, tracing each operation
 * before it acts. Banner and icon rows are loaded and hidden at once, and a later show call
 * reveals them. Interstitials are loaded with a key and spot ID, then shown by spot ID alone. The
 * manager's own state is the two icon centres, which are read when a row is loaded, so they have
 * to be set before that.
 */
#include "platform/ExternalAdManager.h"

#include <string_view>

#include "DeploymentSettings.h"
#include "engine/core/Trace.h"
#include "platform/ActivityMethod.h"
#include "platform/sdk/ApppAppPlayPlugin.h"
#include "platform/sdk/NendIconModule.h"
#include "platform/sdk/NendInterstitialModule.h"
#include "platform/sdk/NendModule.h"

namespace {

// The key and spot ID of one placement, kept together so that a load cannot mix two placements.
// Showing an interstitial needs the spot ID only.
struct Placement {
  const char* apiKey;
  const char* spotID;
};

constexpr Placement kBanner{settings::NEND_BANNER_API_KEY, settings::NEND_BANNER_SPOT_ID};
constexpr Placement kStageIcons{settings::NEND_STAGE_ICON_API_KEY, settings::NEND_STAGE_ICON_SPOT_ID};
constexpr Placement kResultIcons{settings::NEND_RESULT_ICON_API_KEY, settings::NEND_RESULT_ICON_SPOT_ID};
constexpr Placement kInterstitial{settings::NEND_INTERSTITIAL_API_KEY, settings::NEND_INTERSTITIAL_SPOT_ID};
constexpr Placement kStartInterstitial{settings::NEND_START_INTERSTITIAL_API_KEY,
                                       settings::NEND_START_INTERSTITIAL_SPOT_ID};
constexpr Placement kFailResultInterstitial{settings::NEND_FAIL_RESULT_INTERSTITIAL_API_KEY,
                                            settings::NEND_FAIL_RESULT_INTERSTITIAL_SPOT_ID};
constexpr Placement kMenuInterstitial{settings::NEND_MENU_INTERSTITIAL_API_KEY,
                                      settings::NEND_MENU_INTERSTITIAL_SPOT_ID};

// Called before the SDK is, so an entry records that the operation was asked for, not that an
// advertisement appeared.
void traceOperation(std::string_view operation) { engine::trace("ad", {{"call", operation}}); }

// The loader is created first, then given its position and icon count, and only then loaded. The
// hide at the end keeps the row off the screen until a show operation. The calls after the first
// name no placement, so they rely on the loader just created.
void loadIconRow(const Placement& placement, int x, int y, int count) {
  NendIconModule::createNADIconLoader(placement.apiKey, placement.spotID);
  NendIconModule::createNADIconViewPositionAndCount(engine::Vec2(static_cast<float>(x), static_cast<float>(y)), count);
  NendIconModule::load();
  NendIconModule::hideNADIconView();
}

// Shared by the four interstitials, which differ only in their placement. Nothing is shown here;
// the show operation must pass the same placement's spot ID.
void loadInterstitial(const Placement& placement) {
  NendInterstitialModule::createNADInterstitial(placement.apiKey, placement.spotID);
  NendInterstitialModule::setSupportedOrientations({1, 0});
}

}  // namespace

// The function-local static is built on the first call and lives until the program ends, so
// callers must not delete the pointer.
ExternalAdManager* ExternalAdManager::getInstance() {
  static ExternalAdManager instance;
  return &instance;
}

void ExternalAdManager::loadNendBanner() {
  traceOperation("loadNendBanner");
  NendModule::createNADViewBottom(kBanner.apiKey, kBanner.spotID);
  NendModule::hideNADView();
}

void ExternalAdManager::showNendBanner() {
  traceOperation("showNendBanner");
  NendModule::showNADView();
}

void ExternalAdManager::loadIconForStage() {
  traceOperation("loadIconForStage");
  loadIconRow(kStageIcons, stageIconCenterX_, stageIconCenterY_, 2);
}

void ExternalAdManager::loadIconForResult() {
  traceOperation("loadIconForResult");
  loadIconRow(kResultIcons, resultIconCenterX_, resultIconCenterY_, 4);
}

// Names no placement, so the stage row has to be the one loaded last; after loadIconForResult this
// would reveal the result row.
void ExternalAdManager::showIconForStage() {
  traceOperation("showIconForStage");
  NendIconModule::showNADIconView();
}

// Calls resume before showing, which the stage row does not do. The result row must have been
// loaded beforehand.
void ExternalAdManager::showIconForResult() {
  traceOperation("showIconForResult");
  NendIconModule::resume();
  NendIconModule::showNADIconView();
}

void ExternalAdManager::releaseIcon() {
  traceOperation("releaseIcon");
  NendIconModule::release();
}

void ExternalAdManager::loadInerstitial() {
  traceOperation("loadInerstitial");
  loadInterstitial(kInterstitial);
}

void ExternalAdManager::loadInerstitialStart() {
  traceOperation("loadInerstitialStart");
  loadInterstitial(kStartInterstitial);
}

void ExternalAdManager::loadInerstitialFailResult() {
  traceOperation("loadInerstitialFailResult");
  loadInterstitial(kFailResultInterstitial);
}

void ExternalAdManager::loadInerstitialMenu() {
  traceOperation("loadInerstitialMenu");
  loadInterstitial(kMenuInterstitial);
}

void ExternalAdManager::showInerstitial() {
  traceOperation("showInerstitial");
  NendInterstitialModule::showNADInterstitialView(kInterstitial.spotID);
}

void ExternalAdManager::showInerstitialStart() {
  traceOperation("showInerstitialStart");
  NendInterstitialModule::showNADInterstitialView(kStartInterstitial.spotID);
}

void ExternalAdManager::showInerstitialFailResult() {
  traceOperation("showInerstitialFailResult");
  NendInterstitialModule::showNADInterstitialView(kFailResultInterstitial.spotID);
}

void ExternalAdManager::showInerstitialMenu() {
  traceOperation("showInerstitialMenu");
  NendInterstitialModule::showNADInterstitialView(kMenuInterstitial.spotID);
}

void ExternalAdManager::showKabeAd() {
  traceOperation("showKabeAd");
  // This SDK is given the class name in dotted form, while findActivityMethod looks the same class
  // up by its slashed path.
  ApppAppPlayPlugin::show(kActivityClassName, settings::AMOAD_FIRST_KEY, settings::AMOAD_SECOND_KEY,
                          "UIInterfaceOrientationPortrait", true, nullptr);
}

// Only stores the centre. A row that is already loaded does not move; the next loadIconForStage
// uses the new values.
void ExternalAdManager::setStageIconCenterPosition(int x, int y) {
  stageIconCenterX_ = x;
  stageIconCenterY_ = y;
}

void ExternalAdManager::setResultIconCenterPosition(int x, int y) {
  resultIconCenterX_ = x;
  resultIconCenterY_ = y;
}

bool ExternalAdManager::isStartInterstitialDue(std::int64_t random, int displayAdInterval) {
  // The lower bound also keeps 0 away from the remainder below, where it would be a division by
  // zero.
  if (displayAdInterval < 1 || displayAdInterval > 5) return false;
  // With interval 3 the draws 0, 3 and 6 are due and 4 is not, since 4 % 3 is 1. With interval 1
  // the remainder is 0 for every draw.
  return random % displayAdInterval == 0;
}
