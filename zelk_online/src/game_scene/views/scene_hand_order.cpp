/*
 * Decides the order in which hand cards are shown and the slots in which revealed cards of a hand
 * appear. The functions keep no state and return copies, so the inputs stay as they were. The two
 * card orderings differ in how they treat repeated instance ids, which matters when choosing
 * between them.
 */
#include "game_scene/views/scene_hand_order.h"

#include <algorithm>
#include <set>

namespace zelk::online::game_scene::views {

std::vector<SceneHandCard> orderedHandCards(const std::vector<SceneHandCard>& cards,
                                            const std::vector<std::string>& order) {
  std::map<std::string, const SceneHandCard*> firstById;
  // try_emplace keeps the first card of an id. The pointers refer into `cards`, which must not
  // change while the map is in use.
  for (const auto& card : cards) firstById.try_emplace(card.instanceId, &card);
  std::vector<SceneHandCard> ordered;
  std::set<std::string> taken;
  for (const auto& id : order) {
    const auto found = firstById.find(id);
    // The lookup comes first, so an unknown id is not marked as taken. Cards a, b, a with the
    // order c, b, b give b, a.
    if (found == firstById.end() || !taken.insert(id).second) continue;
    ordered.push_back(*found->second);
  }
  for (const auto& card : cards) {
    if (taken.insert(card.instanceId).second) ordered.push_back(card);
  }
  return ordered;
}

std::vector<SceneHandCard> orderedRevealedCards(const std::vector<SceneHandCard>& cards,
                                                const std::vector<std::string>& order) {
  std::vector<SceneHandCard> ordered;
  std::set<std::string> named;
  for (const auto& id : order) {
    if (named.contains(id)) continue;
    const auto found = std::ranges::find(cards, id, &SceneHandCard::instanceId);
    if (found == cards.end()) continue;
    named.insert(id);
    ordered.push_back(*found);
  }
  // Repeats of an id the order does not name all stay, while those of a named id are dropped:
  // cards a, a, b, b with the order b give b, a, a.
  for (const auto& card : cards) {
    if (!named.contains(card.instanceId)) ordered.push_back(card);
  }
  return ordered;
}

std::map<std::int64_t, ScenePublicCardReveal> publicHandRevealsByIndex(
    const std::vector<ScenePublicCardReveal>& handReveals, std::int64_t slotCount) {
  std::map<std::int64_t, ScenePublicCardReveal> byIndex;
  if (handReveals.empty() || slotCount < 1) return byIndex;
  std::vector<const ScenePublicCardReveal*> homeless;
  for (const auto& reveal : handReveals) {
    const auto index = reveal.handIndex;
    if (index && *index >= 0 && *index < slotCount && !byIndex.contains(*index)) {
      byIndex.emplace(*index, reveal);
    } else {
      homeless.push_back(&reveal);
    }
  }
  // `next` only falls, which keeps the homeless reveals in their given order. With 4 slots and the
  // indices 1, none, 1, 7, the first reveal keeps slot 1, then the fourth takes 3, the third 2 and
  // the second 0.
  std::int64_t next = slotCount - 1;
  for (auto it = homeless.rbegin(); it != homeless.rend(); ++it) {
    while (next >= 0 && byIndex.contains(next)) --next;
    if (next < 0) break;
    byIndex.emplace(next--, **it);
  }
  return byIndex;
}

}  // namespace zelk::online::game_scene::views
