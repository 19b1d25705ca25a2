#include "app/StorageNotice.h"

#include <string>

#include "app/BootSceneParts.h"
#include "db/SQLiteDAO.h"
#include "engine/core/SceneStack.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"

using namespace engine;

namespace storage_notice {
namespace {

constexpr const char* kPopup = "cannotSavePopup";
constexpr const char* kPanel = "cannotSavePanel";
constexpr const char* kText = "進行状況を保存できません\n保存先の空き容量を確かめてください";

int told = 0;

}  // namespace

void showIfNew(Node& scene) {
  const int failures = SQLiteDAO::storageFailureCount();
  if (failures <= told || scene.getChildByName(kPopup)) return;
  told = failures;
  trace("notice", {{"text", std::string(kText)}});
  Ref<Node> popup = boot_parts::createMessagePopup(kPopup, kText);
  if (!popup) return;
  popup->setLocalZOrder(1000);
  scene.addChild(popup);
  const Size window = Screen::shared().windowSize();
  Node* owner = &scene;
  Ref<ui::Layout> closer = boot_parts::createTapPanel(kPanel, window, [owner] {
    // The handler runs inside the panel's own listener: keep it alive.
    Ref<Node> keep(owner->getChildByName(kPanel));
    owner->removeChildByName(kPopup, true);
    owner->removeChildByName(kPanel, true);
  });
  closer->setPosition({window.width / 2, window.height / 2});
  closer->setLocalZOrder(1001);
  scene.addChild(closer);
}

void showOnRunningSceneIfNew() {
  Scene* running = SceneStack::shared().runningScene();
  if (!running || SceneStack::shared().hasPendingChanges()) return;
  const std::string& name = running->getTraceName();
  if (name == "LoadVersionScene" || name == "LoadScene") return;
  showIfNew(*running);
}

}  // namespace storage_notice
