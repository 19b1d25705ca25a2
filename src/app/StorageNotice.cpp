/*
 * Compares the table store's failure count with the count at the last notice and shows a closable
 * popup when it has grown. The per-frame entry first rules out unsuitable moments and scenes, then
 * runs the same check that a scene can call directly.
 */
#include "app/StorageNotice.h"

#include <string>

#include "app/BootSceneParts.h"
#include "db/SQLiteDAO.h"
#include "engine/core/SceneStack.h"

using namespace engine;

namespace storage_notice {
namespace {

constexpr const char* kPopup = "cannotSavePopup";
constexpr const char* kPanel = "cannotSavePanel";
constexpr const char* kText = "進行状況を保存できません\n保存先の空き容量を確かめてください";

// Kept for the whole process rather than per scene, so a scene change does not repeat a notice
// already given.
int told = 0;

}  // namespace

void showIfNew(Node& scene) {
  const int failures = SQLiteDAO::storageFailureCount();
  // With told at 2, a count of 3 shows the popup once. While that popup is open told stays as it
  // is, so further failures bring a new notice after it closes.
  if (failures <= told || scene.getChildByName(kPopup)) return;
  told = failures;
  boot_parts::showClosableMessage(scene, kPopup, kPanel, kText);
}

void showOnRunningSceneIfNew() {
  Scene* running = SceneStack::shared().runningScene();
  // During a scene change the popup could go to the scene about to leave, and told would already
  // count it as shown.
  if (!running || SceneStack::shared().hasPendingChanges()) return;
  const std::string& name = running->getTraceName();
  if (name == "LoadVersionScene" || name == "LoadScene") return;
  showIfNew(*running);
}

}  // namespace storage_notice
