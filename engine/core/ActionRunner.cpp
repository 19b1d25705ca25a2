/*
 * Keeps one live entry per target node, with the actions running on it, and steps them once per
 * frame. Removal only flags an item and calls the action's stop(); compact() erases flagged items
 * later, because stepAll() walks both vectors by index while a step may add or remove things.
 */
#include "engine/core/ActionRunner.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

ActionRunner& ActionRunner::shared() {
  static ActionRunner runner;
  return runner;
}

// Skips flagged entries, so a node that gets an action again before compaction is given a fresh
// entry.
ActionRunner::Entry* ActionRunner::entryFor(const Node* target) const {
  for (const Entry& entry : entries_)
    if (entry.target == target && !entry.removed) return const_cast<Entry*>(&entry);
  return nullptr;
}

void ActionRunner::add(Ref<Action> action, Node* target) {
  if (!action || !target) return;
  Entry* entry = entryFor(target);
  if (!entry) {
    entries_.push_back(Entry{target, {}, false});
    entry = &entries_.back();
  }
  action->startWithTarget(target);
  entry->actions.push_back(Running{std::move(action), false});
}

void ActionRunner::remove(Action* action, const Node* target) {
  Entry* entry = entryFor(target);
  if (!entry) return;
  for (Running& running : entry->actions) {
    if (running.action.get() == action && !running.removed) {
      running.removed = true;
      needsCompaction_ = true;
      // Holds the action through stop(), whatever that does to the vector. The flag is already
      // set, so a nested remove() cannot stop it twice.
      Ref<Action> keep = running.action;
      keep->stop();
      return;
    }
  }
}

void ActionRunner::removeByTag(int tag, const Node* target) {
  if (Action* action = findByTag(tag, target)) remove(action, target);
}

void ActionRunner::removeAllFor(const Node* target) {
  Entry* entry = entryFor(target);
  if (!entry) return;
  entry->removed = true;
  needsCompaction_ = true;
  // Copy: stopping may run code that adds actions to other nodes.
  std::vector<Running> stopped = entry->actions;
  for (Running& running : stopped)
    if (!running.removed) running.action->stop();
  if (!stepping_) compact();
}

Action* ActionRunner::findByTag(int tag, const Node* target) const {
  const Entry* entry = entryFor(target);
  if (!entry) return nullptr;
  for (const Running& running : entry->actions)
    if (!running.removed && running.action->getTag() == tag) return running.action.get();
  return nullptr;
}

int ActionRunner::countFor(const Node* target) const {
  const Entry* entry = entryFor(target);
  if (!entry) return 0;
  return static_cast<int>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                        [](const Running& running) { return !running.removed; }));
}

void ActionRunner::stepAll() {
  stepping_ = true;
  // Entries added by a step lie past this count and wait for the next frame.
  const std::size_t entryCount = entries_.size();
  for (std::size_t e = 0; e < entryCount; ++e) {
    // The flag is tested first, since the target of a removed entry may already be destroyed.
    if (entries_[e].removed || entries_[e].target->isPaused()) continue;
    Ref<Node> keepTarget(entries_[e].target);
    const std::size_t actionCount = entries_[e].actions.size();
    for (std::size_t a = 0; a < actionCount; ++a) {
      // Index afresh each time: a step may add entries or actions.
      if (entries_[e].removed) break;
      Running& running = entries_[e].actions[a];
      if (running.removed) continue;
      Ref<Action> action = running.action;
      action->step();
      // Looked up again because the step may have reallocated either vector and left `running`
      // dangling. If the step removed the action, its stop() has been called already.
      Running& after = entries_[e].actions[a];
      if (!after.removed && !entries_[e].removed && action->isDone()) {
        after.removed = true;
        needsCompaction_ = true;
        action->stop();
      }
    }
  }
  stepping_ = false;
  compact();
}

void ActionRunner::compact() {
  if (!needsCompaction_ || stepping_) return;
  for (Entry& entry : entries_)
    std::erase_if(entry.actions, [](const Running& running) { return running.removed; });
  // Runs after the actions are erased, so entries that have just become empty go too.
  std::erase_if(entries_, [](const Entry& entry) { return entry.removed || entry.actions.empty(); });
  needsCompaction_ = false;
}

void ActionRunner::clear() {
  entries_.clear();
  needsCompaction_ = false;
}

}  // namespace engine
