#pragma once
// The scene changes that the stage's screens start: a stage afresh, or
// back to the select screen of the current mode.

#include "engine/core/Geometry.h"

namespace stage_scene_changes {
// Replaces the running scene by a new stage, fading through white.
void startStage(float fadeSeconds);
// Replaces the running scene by the bonus-stage select (in bonus mode) or
// the stage select, on the page of `stage`, as the screens' hook makes it
// (StageScreenHooks::makeSelectScene); without the hook nothing changes.
void openSelect(int stage, bool bonusMode, float fadeSeconds, engine::Color3 fadeColour);
// Leaves the stage for the select of its mode, on its page, fading through
// white in half a second.
void leaveForSelect();
// The tap sound, when the effect switch is on.
void playTap();
}  // namespace stage_scene_changes
