/*
 * Puts DON!! in display order, matches pending targets to the DON!! shown in the cost area, and
 * picks ids by position. Everything works on the views and ids passed in and keeps no state
 * between calls. The two target mappings are inverse directions of one rule: the id lookup calls
 * the visible-id lookup for each target, so both must agree. List position carries meaning
 * throughout, as a target may name its DON!! by index alone.
 */
#include "game_scene/scene_don_order.h"

#include <algorithm>
#include <regex>
#include <unordered_set>

namespace zelk::online::game_scene {

namespace {

const SceneDonView* findView(const ImmutableList<SceneDonView>& views, const std::string& id) {
  for (const auto& view : views) {
    if (view.id == id) return &view;
  }
  return nullptr;
}

}  // namespace

// With views a (rested), b, c and preferred ids c, a, the two passes give c, a, b and the final
// partition gives a, c, b. Preferred ids without a view are skipped.
std::vector<SceneDonView> orderedSceneDonViews(const ImmutableList<SceneDonView>& views,
                                               const std::vector<std::string>& preferredIds) {
  std::vector<SceneDonView> ordered;
  ordered.reserve(views.size());
  std::unordered_set<std::string> placed;
  for (const auto& id : preferredIds) {
    if (placed.contains(id)) continue;
    if (const auto* view = findView(views, id)) {
      placed.insert(id);
      ordered.push_back(*view);
    }
  }
  for (const auto& view : views) {
    // The insert fails for an id already placed, so a view taken in the first pass is not added
    // twice.
    if (placed.insert(view.id).second) ordered.push_back(view);
  }
  // The partition has to be stable: a plain one could shuffle the order just built inside each
  // half.
  std::stable_partition(ordered.begin(), ordered.end(), [](const SceneDonView& view) { return view.rested; });
  return ordered;
}

// Unlike orderedSceneDonViews, this adds no view that the order lacks, and an id repeated in the
// order stays repeated.
std::vector<std::string> partitionSceneDonOrderByRestState(const std::vector<std::string>& orderIds,
                                                           const ImmutableList<SceneDonView>& views) {
  std::vector<std::string> rested;
  std::vector<std::string> active;
  for (const auto& id : orderIds) {
    const auto* view = findView(views, id);
    if (!view) continue;
    (view->rested ? rested : active).push_back(id);
  }
  rested.insert(rested.end(), active.begin(), active.end());
  return rested;
}

std::optional<std::string> sceneVisibleCostDonIdForPendingTarget(const engine::PendingEffectTargetView& target,
                                                                 const ScenePlayerView& player) {
  if (target.ownerPlayerId != player.playerId) return std::nullopt;
  if (findView(player.costArea, target.instanceId)) return target.instanceId;
  // The label is parsed just when the target has no zone index; an index that is present wins even
  // if it turns out to be out of range.
  const std::optional<std::int64_t> index =
      target.zoneIndex ? target.zoneIndex : detail::donIndexFromTargetLabel(target.label);
  // The sign is tested before the cast, since a negative index would become a huge unsigned one.
  // "DON 0" yields -1 and ends here, as does "DON 3" with two cards in the cost area.
  if (!index || *index < 0 || *index >= static_cast<std::int64_t>(player.costArea.size())) return std::nullopt;
  return player.costArea[static_cast<std::size_t>(*index)].id;
}

std::optional<std::string> scenePendingTargetIdForVisibleCostDon(const engine::PendingEffectChoiceView& choice,
                                                                 const ScenePlayerView& player,
                                                                 const std::string& visibleId) {
  for (const auto& target : choice.targets) {
    // An empty result never equals the visible id, so unmatched targets are passed over and the
    // first match in choice order wins.
    if (sceneVisibleCostDonIdForPendingTarget(target, player) == visibleId) return target.instanceId;
  }
  return std::nullopt;
}

namespace detail {

// For count 2, allowed a, b, c, preferred c, x and positional a, b, c, the walks pick c, skip x as
// not allowed, then pick a.
std::vector<std::string> positionalDonIds(std::int64_t count, const std::vector<std::string>& allowed,
                                          const std::vector<std::string>& positional,
                                          const std::vector<std::string>& preferred,
                                          const std::vector<std::string>& excludedIds) {
  if (count <= 0) return {};
  const std::unordered_set<std::string> allowedSet(allowed.begin(), allowed.end());
  const std::unordered_set<std::string> excluded(excludedIds.begin(), excludedIds.end());
  std::unordered_set<std::string> taken;
  std::vector<std::string> picked;
  const auto walk = [&](const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
      if (static_cast<std::int64_t>(picked.size()) >= count) return;
      if (!allowedSet.contains(id) || excluded.contains(id) || taken.contains(id)) continue;
      taken.insert(id);
      picked.push_back(id);
    }
  };
  walk(preferred);
  walk(positional);
  walk(allowed);
  // A short pick is dropped whole. It happens when fewer than count distinct allowed ids are left
  // after the exclusions, and looks the same to the caller as a count of zero.
  if (static_cast<std::int64_t>(picked.size()) != count) return {};
  return picked;
}

std::optional<std::int64_t> donIndexFromTargetLabel(const std::string& label) {
  static const std::regex pattern(R"(^DON\s+(\d+)$)");
  const auto first = label.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return std::nullopt;
  const auto last = label.find_last_not_of(" \t\n\r\f\v");
  const std::string text = label.substr(first, last - first + 1);
  std::smatch match;
  if (!std::regex_match(text, match, pattern)) return std::nullopt;
  try {
    // The pattern guarantees digits, so the conversion can fail just by overflow, which the catch
    // turns into no index.
    return std::stoll(match[1].str()) - 1;
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

bool scenePlayerContainsDon(const ScenePlayerView& player, const std::string& donId) {
  if (findView(player.costArea, donId) || findView(player.donDeck, donId)) return true;
  // Attached DON!! are held as bare ids on the card, not as views, so they need their own search.
  const auto attached = [&](const SceneBoardCard& card) {
    return std::find(card.attachedDonIds.begin(), card.attachedDonIds.end(), donId) != card.attachedDonIds.end();
  };
  if (attached(player.leader)) return true;
  return std::any_of(player.characters.begin(), player.characters.end(), attached);
}

}  // namespace detail

}  // namespace zelk::online::game_scene
