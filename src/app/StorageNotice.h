#pragma once
// Telling the player that progress can't be saved: the gate popup with the
// message, over whatever scene runs when the table store has failed to store
// something since the player was last told (a full disk, a directory where
// nothing can be written). A tap closes it and the game goes on unsaved.

#include "engine/core/Scene.h"

namespace storage_notice {

// Shows the notice on `scene` when a failure came since the last notice.
void showIfNew(engine::Node& scene);
// Once a frame, on the running scene; the loading scenes leave it to the
// title that follows them.
void showOnRunningSceneIfNew();

}  // namespace storage_notice
