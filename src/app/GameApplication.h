#pragma once
// The game's application object: what happens at launch, and each time the
// app leaves and returns to the foreground.
//
// On the very first launch (user default "foxFlag" false) no scene runs
// until the app first returns to the foreground; that return starts the
// loading flow and sets the flag. Without a network and without a database
// the offline scene runs at once instead, and stays.

#include "engine/host/Application.h"

class GameApplication : public engine::Application {
 public:
  bool onLaunch() override;
  void onEnterBackground() override;
  void onEnterForeground() override;

 private:
  bool launchRanScene_ = false;
};
