/*
 * Tracks where just-released cards start their slide and works out where each is drawn until its
 * origin is consumed. A new origin replaces the card's earlier one and takes its ordinal from a
 * counter shared with strip entrances. Rectangles reported by the lanes take precedence over the
 * eased estimate, also in pointer hit tests, and queue up separately for hover handling. Consuming
 * or discarding a card drops its origin, report and queued hover entry together, while entrances
 * sit in a list of their own.
 */
#include "game_scene/motion/motion_scope_origins.h"

#include <algorithm>
#include <cmath>

#include "game_scene/motion/motion_don_trajectory.h"

namespace zelk::online::game_scene::motion {

namespace {

// Only the ratio of these two matters: a group 276.5 high gets cards 198.92 wide.
constexpr double referenceCardWidth = 99.46;
constexpr double referenceCardHeight = 138.25;
constexpr std::chrono::milliseconds longCostDonHold{300};

bool withinHalfPoint(const SceneRect& a, const SceneRect& b) {
  const auto near = [](double x, double y) { return std::abs(x - y) <= 0.5; };
  return near(a.left, b.left) && near(a.top, b.top) && near(a.width(), b.width()) && near(a.height(), b.height());
}

template <typename Pairs>
auto findId(Pairs& pairs, const std::string& id) {
  return std::find_if(pairs.begin(), pairs.end(), [&](const auto& entry) { return entry.first == id; });
}

// Overwrites in place, so a card reported many times keeps one entry with its latest rectangle.
template <typename Pairs>
void setById(Pairs& pairs, const std::string& id, const SceneRect& rect) {
  if (auto it = findId(pairs, id); it != pairs.end()) {
    it->second = rect;
  } else {
    pairs.emplace_back(id, rect);
  }
}

}  // namespace

std::vector<SceneRect> sceneDonGroupCardRects(const SceneRect& group, std::size_t count) {
  std::vector<SceneRect> rects;
  if (count == 0) return rects;
  const double width = referenceCardWidth * group.height() / referenceCardHeight;
  // The step puts the last card's right edge on the group's right edge: 300 wide, 138.25 high and
  // three cards give (300 - 99.46) / 2 = 100.27. A group narrower than one card would give a
  // negative step, so it becomes 0 and the cards stack at the left edge. A single card skips the
  // division by count - 1.
  const double spacing = count >= 2 ? std::max(0.0, (group.width() - width) / static_cast<double>(count - 1)) : 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    rects.push_back(SceneRect::fromLTWH(group.left + spacing * static_cast<double>(i), group.top, width,
                                        group.height()));
  }
  return rects;
}

std::chrono::microseconds sceneEffectiveCardFlightDuration(bool motionResetActive, bool replayFrameFromJump) {
  if (motionResetActive || replayFrameFromJump) return std::chrono::microseconds{0};
  return SceneMotionLaneOrigins::cardFlightDuration;
}

bool sceneShouldStartReleaseLift(const SceneReleaseLiftQuestion& question) {
  // Tested first, so a cost DON held for exactly 300 ms or longer is refused whatever the other
  // answers are.
  if (question.costDon && question.held >= longCostDonHold) return false;
  if (question.drop || !question.mouse) return false;
  if ((question.handCard || question.costDon) && question.leftOrReorderedLane) return false;
  // A hand card that gets this far stays lifted without asking the preview rule; a cost DON held
  // for 299 ms still depends on it.
  if (question.handCard) return true;
  return question.previewProtected;
}

std::vector<SceneMotionLaneOrigin> SceneMotionLaneOrigins::record(bool visualActive, SceneMotionZone zone,
                                                                  const std::vector<Candidate>& candidates,
                                                                  SceneDuration now) {
  if (!visualActive) return {};
  // Taken before the filter, so cards released together share one number, and a release whose
  // candidates all drop out still uses one up.
  const auto ordinal = ordinal_++;
  std::vector<SceneMotionLaneOrigin> recorded;
  for (const auto& candidate : candidates) {
    if (!candidate.target || withinHalfPoint(candidate.sourceRect, *candidate.target)) continue;
    recorded.push_back({candidate.cardId, ordinal, zone, candidate.sourceRect, now});
  }
  if (recorded.empty()) return {};
  std::vector<std::string> ids;
  for (const auto& origin : recorded) ids.push_back(origin.cardId);
  // Must run before the insert. It keeps one origin per card and forgets the rectangle reported
  // for the previous slide, which currentRect would otherwise return instead of starting at the
  // new source.
  discard(ids);
  origins_.insert(origins_.end(), recorded.begin(), recorded.end());
  return recorded;
}

SceneMotionLaneOrigin SceneMotionLaneOrigins::add(const std::string& cardId, SceneMotionZone zone,
                                                  const SceneRect& sourceRect, SceneDuration now) {
  discard({cardId});
  SceneMotionLaneOrigin origin{cardId, ordinal_++, zone, sourceRect, now};
  origins_.push_back(origin);
  return origin;
}

void SceneMotionLaneOrigins::recordCurrentRect(const std::string& cardId, const SceneRect& rect) {
  currentRects_ = currentRects_.set(cardId, rect);
  // The report is stored for any card, but it is queued for hover only while the card holds an
  // origin.
  if (origin(cardId) != nullptr) setById(pendingHoverRects_, cardId, rect);
}

bool SceneMotionLaneOrigins::consume(const std::vector<std::string>& ids) {
  const auto before = origins_.size();
  discard(ids);
  // Only a removed origin counts; dropping just a report or a hover entry returns false.
  return origins_.size() != before;
}

void SceneMotionLaneOrigins::discard(const std::vector<std::string>& ids) {
  const auto listed = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  std::erase_if(origins_, [&](const auto& origin) { return listed(origin.cardId); });
  for (const auto& id : ids) {
    if (currentRects_.contains(id)) currentRects_ = currentRects_.erase(id);
  }
  std::erase_if(pendingHoverRects_, [&](const auto& entry) { return listed(entry.first); });
}

void SceneMotionLaneOrigins::syncMatchId(const std::string& matchId) {
  if (matchId_ == matchId) return;
  // Origins recorded before the first match id was seen belong to that match.
  const bool first = !matchId_;
  matchId_ = matchId;
  if (first) return;
  // ordinal_ is left running, so a card id that turns up again in the next match still gets a
  // higher number than before.
  origins_.clear();
  entrances_.clear();
  currentRects_ = {};
  pendingHoverRects_.clear();
}

SceneMotionLaneOrigin SceneMotionLaneOrigins::addEntrance(const std::string& cardId, SceneMotionZone zone,
                                                          const SceneRect& sourceRect, SceneDuration now) {
  // Touches entrances only: the same card can hold a lane origin at the same time, and its
  // reported rectangle stays.
  std::erase_if(entrances_, [&](const auto& entrance) { return entrance.cardId == cardId; });
  SceneMotionLaneOrigin entrance{cardId, ordinal_++, zone, sourceRect, now};
  entrances_.push_back(entrance);
  return entrance;
}

bool SceneMotionLaneOrigins::consumeEntrances(const std::vector<std::string>& ids) {
  const auto before = entrances_.size();
  std::erase_if(entrances_, [&](const auto& entrance) {
    return std::find(ids.begin(), ids.end(), entrance.cardId) != ids.end();
  });
  return entrances_.size() != before;
}

bool SceneMotionLaneOrigins::keepEntrances(const std::function<bool(const std::string&)>& keep) {
  return std::erase_if(entrances_, [&](const auto& entrance) { return !keep(entrance.cardId); }) > 0;
}

// The pointer leads into the vector, so use it before the next call that adds or removes
// entrances.
const SceneMotionLaneOrigin* SceneMotionLaneOrigins::entrance(const std::string& cardId) const {
  const auto it = std::find_if(entrances_.begin(), entrances_.end(),
                               [&](const auto& entrance) { return entrance.cardId == cardId; });
  return it == entrances_.end() ? nullptr : &*it;
}

SceneRect SceneMotionLaneOrigins::currentRect(const SceneMotionLaneOrigin& origin, const SceneRect& target,
                                              SceneDuration now) const {
  if (const auto reported = reportedRect(origin.cardId)) return *reported;
  const double elapsed = static_cast<double>((now - origin.recordedAt).count());
  const double duration = static_cast<double>(std::chrono::microseconds(cardFlightDuration).count());
  // The division relies on SceneDuration counting microseconds: 115 ms after the release gives
  // 115000 / 230000 = 0.5 before easing. The clamp holds the ratio at 0 for a time before
  // recordedAt and at 1 once 230 ms have passed.
  const double t = sceneCardFlightCurve(std::clamp(elapsed / duration, 0.0, 1.0));
  const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
  const auto& from = origin.sourceRect;
  // Each edge moves on its own, so the card also changes size on the way when the slot's size
  // differs from the source's.
  return {lerp(from.left, target.left), lerp(from.top, target.top), lerp(from.right, target.right),
          lerp(from.bottom, target.bottom)};
}

std::optional<std::pair<std::string, SceneRect>> SceneMotionLaneOrigins::originAt(
    double x, double y, SceneDuration now,
    const std::function<std::optional<SceneRect>(const SceneMotionLaneOrigin&)>& target) const {
  // The first hit in recording order wins, so where sliding cards overlap the one recorded earlier
  // is returned. An origin without a slot can't be hit, even if a lane has reported its rectangle.
  for (const auto& origin : origins_) {
    const auto slot = target(origin);
    if (!slot) continue;
    const auto rect = currentRect(origin, *slot, now);
    // The slop widens only the test; the caller gets the rectangle as drawn.
    if (rect.inflate(grabSlop).contains(x, y)) return std::make_pair(origin.cardId, rect);
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, SceneRect>> SceneMotionLaneOrigins::takePendingHoverRects() {
  auto pending = std::move(pendingHoverRects_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before new reports
  // are queued.
  pendingHoverRects_.clear();
  std::erase_if(pending, [&](const auto& entry) { return origin(entry.first) == nullptr; });
  return pending;
}

const SceneMotionLaneOrigin* SceneMotionLaneOrigins::origin(const std::string& cardId) const {
  const auto it =
      std::find_if(origins_.begin(), origins_.end(), [&](const auto& origin) { return origin.cardId == cardId; });
  return it == origins_.end() ? nullptr : &*it;
}

// Returns a copy, which stays usable after the reports change, unlike the pointer from origin().
std::optional<SceneRect> SceneMotionLaneOrigins::reportedRect(const std::string& cardId) const {
  if (const auto* rect = currentRects_.find(cardId)) return *rect;
  return std::nullopt;
}

}  // namespace zelk::online::game_scene::motion
