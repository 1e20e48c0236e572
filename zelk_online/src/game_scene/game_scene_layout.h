#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game_scene/scene_geometry.h"

namespace zelk::online::game_scene {

// The playmat is designed as 700 x 495 units with cards of 99.46 x 138.25; a board is that
// design scaled to its width, and the opponent's is the own one turned about its centre.
struct ScenePlaymatDesign {
  static constexpr SceneSize size{700, 495};
  static constexpr SceneSize cardSize{99.46, 138.25};
  static constexpr double leaderX = 347.2, leaderY = 178;
  static constexpr double deckX = 582.4, deckY = 178;
  static constexpr double trashX = 582.4, trashY = 336;
  static constexpr double donDeckX = 18.4, donDeckY = 336;
  static constexpr double stageX = 464.8, stageY = 178;
  // The Life column keeps its zone box (4 units around the cards) inside the playmat and left of
  // the first Character slot.
  static constexpr double lowestLifeX = 4, lowestLifeY = 155.46666666666667;
  static constexpr double combatPowerAnchorX = 164.6, combatPowerAnchorY = 178;
  static constexpr SceneSize combatPowerLabelSize{139.9568, 57.9568};
  static constexpr double characterFirstX = 112, characterStepX = 117.6, characterY = 20;
  static constexpr double costAreaFirstX = 148, costAreaTenthX = 452.8, costAreaY = 336;
  static constexpr double largestDonStep = 33.86666666666667;
  static constexpr double lifeStackHeight = 135.46666666666667;
  static constexpr double attachedDonVisiblePart = 0.2;
  static constexpr std::size_t characterSlots = 5;
};

enum class ScenePlaymatZone { leader, deck, trash, donDeck, stage, life, combatPower };

class ScenePlaymatLayout {
 public:
  [[nodiscard]] static ScenePlaymatLayout resolve(SceneSize size) { return ScenePlaymatLayout(size); }

  [[nodiscard]] const SceneSize& size() const { return size_; }
  // Pixels per design unit; only the width sets it.
  [[nodiscard]] double scale() const { return scale_; }
  [[nodiscard]] SceneSize cardSize() const;
  [[nodiscard]] double badgeScale() const { return scale_; }

  [[nodiscard]] SceneRect zoneRect(ScenePlaymatZone zone, bool mirror = false) const;
  [[nodiscard]] std::vector<SceneRect> characterRects(bool mirror = false) const;
  // Index 0 is the lowest card.
  [[nodiscard]] std::vector<SceneRect> lifeRects(std::int64_t count, bool mirror = false) const;
  [[nodiscard]] SceneRect costAreaLaneRect(bool mirror = false) const;
  [[nodiscard]] std::vector<SceneRect> costAreaRects(std::int64_t count, bool mirror) const;
  // Under a host card already placed (and mirrored) on this board.
  [[nodiscard]] std::vector<SceneRect> attachedDonRects(const SceneRect& hostRect, std::int64_t count,
                                                        bool mirror) const;
  // Turned by 180 degrees about the board's real centre.
  [[nodiscard]] SceneRect mirrored(const SceneRect& rect) const;

 private:
  explicit ScenePlaymatLayout(SceneSize size) : size_(size), scale_(size.width / ScenePlaymatDesign::size.width) {}
  [[nodiscard]] SceneRect placed(double x, double y, bool mirror) const;

  SceneSize size_;
  double scale_;
};

enum class SceneTableLayoutMode { threeColumn, twoColumn, mobilePortrait };

// Where the two boards, the hand strips, the second-hand strips and the right rail stand
// in a window.
struct SceneTableFit {
  SceneSize viewportSize{};
  SceneSize boardSize{};
  SceneSize cardSize{};
  SceneTableLayoutMode layoutMode = SceneTableLayoutMode::threeColumn;
  SceneRect opponentBoardRect{};
  SceneRect selfBoardRect{};
  SceneRect opponentHandRect{};
  SceneRect publicSecondHandRect{};
  SceneRect selfHandRect{};
  SceneRect revealedCardsRect{};
  SceneRect rightRailRect{};

  // A size that is not finite or not above 0 is fitted as 1100 x 760.
  [[nodiscard]] static SceneTableFit resolve(SceneSize windowSize, bool includeHandLanes, bool mobilePortrait);

  [[nodiscard]] double sceneGap() const { return 0.16 * cardSize.width; }
  [[nodiscard]] double rightRailWidth() const { return rightRailRect.width(); }
  [[nodiscard]] double badgeScale() const { return cardSize.width / ScenePlaymatDesign::cardSize.width; }
  [[nodiscard]] double boardLeft() const { return opponentBoardRect.left; }

  friend bool operator==(const SceneTableFit&, const SceneTableFit&) = default;
};

// ---- sizes derived from the card size

struct SceneShadow {
  double opacity;
  double spread;
  double blur;

  friend bool operator==(const SceneShadow&, const SceneShadow&) = default;
};

enum class SceneHoverDirection { none, up, right, left };

[[nodiscard]] double sceneCardImageRadiusForSize(SceneSize cardSize);
[[nodiscard]] double sceneCardFrameRadius(SceneSize cardSize);
[[nodiscard]] double sceneCardHaloBorderWidth(SceneSize cardSize);
// The two halo shadows, outer first, at the opacity they take of the halo colour.
[[nodiscard]] std::array<SceneShadow, 2> sceneCardHaloShadows();
[[nodiscard]] double sceneCardHoverLift(SceneSize cardSize);
// A fraction of the card's size, not pixels.
[[nodiscard]] std::array<double, 2> sceneCardHoverOffset(SceneSize cardSize, SceneHoverDirection direction,
                                                         bool liftEnabled, bool liftActive, bool pressed, double lift);
[[nodiscard]] SceneRect sceneRestedCardHitRect(const SceneRect& rect);
[[nodiscard]] double sceneSelectionDragThreshold(SceneSize cardSize);
[[nodiscard]] double sceneLaneReorderDragThreshold(SceneSize cardSize);
[[nodiscard]] double sceneCardPileOffset(std::int64_t count, double scale);
[[nodiscard]] SceneRect sceneCardPileRect(const SceneRect& rect, std::int64_t count, double scale);
[[nodiscard]] SceneRect sceneCardPileTopRect(const SceneRect& rect, std::int64_t count, double scale);

}  // namespace zelk::online::game_scene
