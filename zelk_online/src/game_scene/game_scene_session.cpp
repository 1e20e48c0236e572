#include "game_scene/game_scene_session.h"

#include <algorithm>

namespace zelk::online::game_scene {

SceneListeners::Id SceneListeners::add(Listener listener) {
  const Id id = nextId_++;
  entries_.push_back({id, std::make_shared<Listener>(std::move(listener))});
  return id;
}

void SceneListeners::remove(Id id) {
  std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
}

void SceneListeners::notify() const {
  // Over a copy: a listener added meanwhile waits for the next change, and one removed
  // meanwhile is not told.
  const std::vector<Entry> current = entries_;
  for (const auto& entry : current) {
    const bool stillThere = std::any_of(entries_.begin(), entries_.end(),
                                        [&](const Entry& other) { return other.id == entry.id; });
    if (stillThere) (*entry.listener)();
  }
}

void SceneListeners::clear() { entries_.clear(); }

std::size_t SceneListeners::size() const { return entries_.size(); }

}  // namespace zelk::online::game_scene
