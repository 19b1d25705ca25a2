#pragma once
// Steps the actions of every node once per frame. Nodes register through
// Node::runAction; the runner holds the actions, never the nodes (a node
// unregisters itself when it is destroyed).

#include <unordered_map>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

class ActionRunner {
 public:
  static ActionRunner& shared();

  void add(Ref<Action> action, Node* target);
  void remove(Action* action, const Node* target);
  void removeByTag(int tag, const Node* target);
  void removeAllFor(const Node* target);
  Action* findByTag(int tag, const Node* target) const;
  int countFor(const Node* target) const;

  // One frame for the actions of every node that is not paused.
  void stepAll();
  // Drops everything (tests, shutdown).
  void clear();

 private:
  struct Running {
    Ref<Action> action;
    bool removed = false;
  };
  struct Entry {
    Node* target = nullptr;
    std::vector<Running> actions;
    bool removed = false;
  };
  Entry* entryFor(const Node* target) const;
  void compact();

  std::vector<Entry> entries_;
  bool stepping_ = false;
  bool needsCompaction_ = false;
};

}  // namespace engine
