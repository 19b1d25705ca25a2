#pragma once
// Where the master-data handlers go next. The scenes live in the app layer,
// which registers these at launch (GameApplication); tests register their
// own to see the decisions without scenes. An unset route does nothing.

#include <functional>

struct MasterSyncRoutes {
  std::function<void()> replaceWithTitle;       // TitleScene, no transition
  std::function<void()> replaceWithUpdate;      // UpdateScene
  std::function<void()> replaceWithLoad;        // LoadScene
  std::function<void()> pushTitleThroughWhite;  // TitleScene, 1 s fade through white
  std::function<void(int)> exitProcess;         // ends the program with this status
};

void setMasterSyncRoutes(MasterSyncRoutes routes);
const MasterSyncRoutes& masterSyncRoutes();
