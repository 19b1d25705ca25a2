#pragma once
// The one place where the game names its advertising placements: the bottom
// banner, the icon rows of the stage-select and result screens, four
// interstitials and the promotion wall. Each operation drives one placement
// through the SDKs' bridges, with the placement's key and spot ID from the
// deployment settings, and is traced ({"event":"ad","call":"<operation>"}).
// It checks nothing and reports nothing: a placement that failed to load
// simply does not appear. Main thread only.

#include <cstdint>

class ExternalAdManager {
 public:
  // The process-wide manager, created on first use.
  static ExternalAdManager* getInstance();

  // The banner is loaded hidden.
  void loadNendBanner();
  void showNendBanner();

  // One icon row exists at a time; loading one replaces the other. Both are
  // loaded hidden: two icons for the stage select, four for the result.
  void loadIconForStage();
  void loadIconForResult();
  void showIconForStage();
  void showIconForResult();
  void releaseIcon();

  void loadInerstitial();
  void loadInerstitialStart();
  void loadInerstitialFailResult();
  void loadInerstitialMenu();
  void showInerstitial();
  void showInerstitialStart();
  void showInerstitialFailResult();
  void showInerstitialMenu();

  // The promotion wall.
  void showKabeAd();

  // Centres of the icon rows, design units; (0, 0) until set.
  void setStageIconCenterPosition(int x, int y);
  void setResultIconCenterPosition(int x, int y);

  // The title's rule for the start interstitial: with `random` a
  // non-negative draw and n the master data's display interval, due when
  // n is 1, or 2 to 5 and random mod n is 0; never for any other n.
  static bool isStartInterstitialDue(std::int64_t random, int displayAdInterval);

 private:
  int stageIconCenterX_ = 0;
  int stageIconCenterY_ = 0;
  int resultIconCenterX_ = 0;
  int resultIconCenterY_ = 0;
};
