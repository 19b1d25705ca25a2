/*
 * Creates the state shared with weak references on demand; whichever side goes last deletes it.
 */
#include "engine/core/RefCounted.h"

namespace engine {

WeakState* RefCounted::weakState() const {
  if (!weak_) weak_ = new WeakState();
  return weak_;
}

RefCounted::~RefCounted() {
  if (!weak_) return;
  weak_->alive = false;
  if (weak_->weakCount == 0) delete weak_;
}

}  // namespace engine
