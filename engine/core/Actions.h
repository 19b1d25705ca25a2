#pragma once
// The stock actions, made by the factories of namespace engine::act:
//   node->runAction(act::sequence({act::wait(0.5f), act::call([] { ... })}));

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace engine::act {

using Finite = Ref<FiniteAction>;

Finite moveTo(float seconds, Vec2 position);
Finite moveBy(float seconds, Vec2 delta);
Finite scaleTo(float seconds, float scale);
Finite scaleTo(float seconds, float scaleX, float scaleY);
Finite scaleBy(float seconds, float factor);
Finite rotateTo(float seconds, float degrees);
Finite rotateBy(float seconds, float degrees);
Finite fadeTo(float seconds, int opacity);
Finite fadeIn(float seconds);
Finite fadeOut(float seconds);
Finite wait(float seconds);
Finite call(std::function<void()> callback);
Finite show();
Finite hide();
// Removes the target from its parent, with clean-up.
Finite removeSelf();

// Runs one after another.
Finite sequence(std::vector<Finite> actions);
// Runs side by side; lasts as long as the longest.
Finite together(std::vector<Finite> actions);
Finite repeat(Finite action, int times);
// Never done; stopped only by stopAllActions or removal of the node.
Ref<Action> forever(Finite action);

// Eases the progress of a tween: in (slow start), out (slow end), both.
enum class Ease { In, Out, InOut };
Finite eased(Finite action, Ease ease, float rate = 2.0f);

}  // namespace engine::act
