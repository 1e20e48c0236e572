/*
 * Turns a board or window size into pixel rectangles for boards, cards, piles and strips, by
 * arithmetic alone. SceneTableFit::resolve picks the window arrangement and the board size first.
 * ScenePlaymatLayout then works inside one board: it derives a single scale from the board width,
 * and positions in design units pass through scaling before any mirroring. The free functions
 * derive radii, drag thresholds and pile offsets from a card size or a scale.
 */
#include "game_scene/game_scene_layout.h"

#include <algorithm>
#include <cmath>

namespace zelk::online::game_scene {

using Design = ScenePlaymatDesign;

// ---- ScenePlaymatLayout

SceneSize ScenePlaymatLayout::cardSize() const {
  return {Design::cardSize.width * scale_, Design::cardSize.height * scale_};
}

// Left comes from the old right and top from the old bottom, so the result keeps left <= right and
// top <= bottom. The input must be in board pixels, not design units. On a 700 x 495 board a rect
// from 347.2 to 446.66 across lands at 253.34 to 352.8, and mirroring it again gives the first
// rect back.
SceneRect ScenePlaymatLayout::mirrored(const SceneRect& rect) const {
  return {size_.width - rect.right, size_.height - rect.bottom, size_.width - rect.left, size_.height - rect.top};
}

// Takes design units and returns a card-sized pixel rect. Scaling comes first because mirrored()
// subtracts from the board's pixel size.
SceneRect ScenePlaymatLayout::placed(double x, double y, bool mirror) const {
  const SceneSize card = cardSize();
  const SceneRect rect = SceneRect::fromLTWH(x * scale_, y * scale_, card.width, card.height);
  return mirror ? mirrored(rect) : rect;
}

SceneRect ScenePlaymatLayout::zoneRect(ScenePlaymatZone zone, bool mirror) const {
  switch (zone) {
    case ScenePlaymatZone::leader:
      return placed(Design::leaderX, Design::leaderY, mirror);
    case ScenePlaymatZone::deck:
      return placed(Design::deckX, Design::deckY, mirror);
    case ScenePlaymatZone::trash:
      return placed(Design::trashX, Design::trashY, mirror);
    case ScenePlaymatZone::donDeck:
      return placed(Design::donDeckX, Design::donDeckY, mirror);
    case ScenePlaymatZone::stage:
      return placed(Design::stageX, Design::stageY, mirror);
    case ScenePlaymatZone::life:
      // Only the lowest card of the column, the same rect as index 0 of lifeRects().
      return placed(Design::lowestLifeX, Design::lowestLifeY, mirror);
    case ScenePlaymatZone::combatPower: {
      // The anchor is a card-sized slot whose centre places the label. It stays unmirrored here
      // because the finished label is mirrored below; doing both would turn the label back to the
      // unmirrored side.
      const SceneRect anchor = placed(Design::combatPowerAnchorX, Design::combatPowerAnchorY, false);
      const double width = Design::combatPowerLabelSize.width * scale_;
      const double height = Design::combatPowerLabelSize.height * scale_;
      const SceneRect label =
          SceneRect::fromLTWH(anchor.centerX() - width / 2, anchor.centerY() - height / 2, width, height);
      return mirror ? mirrored(label) : label;
    }
  }
  return {};
}

// Left edges at scale 1 are 112, 229.6, 347.2, 464.8 and 582.4. Mirroring keeps the index order,
// so slot 0 becomes the rightmost one on a mirrored board.
std::vector<SceneRect> ScenePlaymatLayout::characterRects(bool mirror) const {
  std::vector<SceneRect> rects;
  for (std::size_t i = 0; i < Design::characterSlots; ++i) {
    rects.push_back(placed(Design::characterFirstX + Design::characterStepX * static_cast<double>(i),
                           Design::characterY, mirror));
  }
  return rects;
}

std::vector<SceneRect> ScenePlaymatLayout::lifeRects(std::int64_t count, bool mirror) const {
  std::vector<SceneRect> rects;
  // The step is in design units, since placed() scales it. Up to five cards sit 33.87 apart;
  // beyond that the fixed stack height is shared out, so nine cards sit 16.93 apart and the top
  // card still ends at y = 20. The count test also avoids dividing by zero for one card.
  const double step =
      count > 1 ? std::min(Design::lifeStackHeight / static_cast<double>(count - 1), Design::largestDonStep) : 0;
  for (std::int64_t i = 0; i < count; ++i) {
    rects.push_back(placed(Design::lowestLifeX, Design::lowestLifeY - static_cast<double>(i) * step, mirror));
  }
  return rects;
}

SceneRect ScenePlaymatLayout::costAreaLaneRect(bool mirror) const {
  const SceneSize card = cardSize();
  const SceneRect lane{Design::costAreaFirstX * scale_, Design::costAreaY * scale_,
                       Design::costAreaTenthX * scale_ + card.width, Design::costAreaY * scale_ + card.height};
  return mirror ? mirrored(lane) : lane;
}

// Works in pixels on the unmirrored lane and mirrors each card at the end, so on a mirrored board
// index 0 lies at the right end of the lane.
std::vector<SceneRect> ScenePlaymatLayout::costAreaRects(std::int64_t count, bool mirror) const {
  if (count < 1) return {};
  const SceneRect lane = costAreaLaneRect(false);
  const SceneSize card = cardSize();
  const double largest = Design::largestDonStep * scale_;
  // The lane less one card is 304.8 units wide, which is nine full steps: ten cards keep the
  // largest step of 33.87, while eleven shrink it to 30.48 so that the last one still ends at the
  // lane's right edge.
  const double step =
      count == 1 ? 0 : std::min(largest, std::max(0.0, lane.width() - card.width) / static_cast<double>(count - 1));
  std::vector<SceneRect> rects;
  for (std::int64_t i = 0; i < count; ++i) {
    const SceneRect rect =
        SceneRect::fromLTWH(lane.left + static_cast<double>(i) * step, lane.top, card.width, card.height);
    rects.push_back(mirror ? mirrored(rect) : rect);
  }
  return rects;
}

// Fans the cards out centred on the host, with a fifth of each card showing past the host's edge:
// below it on the own board, above it on a mirrored one. The host rect is used as it is, so it
// must already be mirrored to match the flag.
std::vector<SceneRect> ScenePlaymatLayout::attachedDonRects(const SceneRect& hostRect, std::int64_t count,
                                                            bool mirror) const {
  if (count < 1) return {};
  const SceneSize card = cardSize();
  const double largest = Design::largestDonStep * scale_;
  // The fan never spreads over more than two largest steps: three cards use the full 33.87 units,
  // five use 16.93 each.
  const double step = count == 1 ? 0 : std::min(largest, 2 * largest / static_cast<double>(count - 1));
  const double firstLeft = hostRect.centerX() - (card.width + static_cast<double>(count - 1) * step) / 2;
  const double top = mirror ? hostRect.top - Design::attachedDonVisiblePart * card.height
                            : hostRect.bottom - (1 - Design::attachedDonVisiblePart) * card.height;
  std::vector<SceneRect> rects;
  for (std::int64_t i = 0; i < count; ++i) {
    // The host is already mirrored, so only the order is reversed here to match the turned board:
    // with three cards, index 0 goes to position 2, the rightmost.
    const auto position = static_cast<double>(mirror ? count - 1 - i : i);
    rects.push_back(SceneRect::fromLTWH(firstLeft + position * step, top, card.width, card.height));
  }
  return rects;
}

// ---- SceneTableFit

namespace {

// These follow from the design and the gap of 0.16 card widths, and must change with them. The
// ratio is 700 / 495. The divisors are a layout's total height in board heights: two boards plus
// half a gap for three columns; two boards, two card heights and 2.5 gaps for two columns.
constexpr double boardRatio = 1.4141414141414141;
constexpr double threeColumnHeightDivisor = 2.0160743434343433;
constexpr double twoColumnHeightDivisor = 2.638957575757576;

SceneSize cardSizeForBoardWidth(double boardWidth) {
  return {Design::cardSize.width * boardWidth / Design::size.width,
          Design::cardSize.height * boardWidth / Design::size.width};
}

// Stacks opponent hand, opponent board, own board and own hand in one column with the rail to its
// right. In portrait the rail takes no width and its rect is empty at the window's right edge.
SceneTableFit twoColumnFit(double width, double height, bool mobilePortrait) {
  const double rail = mobilePortrait ? 0 : std::clamp(0.34 * width, 168.0, 300.0);
  const double margin = mobilePortrait ? 0 : std::clamp(0.0125 * width, 4.0, 16.0);
  const double available = std::max(1.0, width - rail - margin);
  // The tighter of height and width decides. For 1000 x 900 the rail reserves 300 and the margin
  // 12.5, leaving 687.5; height allows a board 341 high and width 486, so 341 wins. The floor of 1
  // keeps the card size above zero in tiny windows.
  const double boardHeight = std::max(1.0, std::min(height / twoColumnHeightDivisor, available / boardRatio));
  const double boardWidth = boardRatio * boardHeight;
  const SceneSize card = cardSizeForBoardWidth(boardWidth);
  const double h = card.height;
  const double e = 0.16 * card.width;
  const double top = std::max(0.0, (height - (2 * boardHeight + 2 * h + 2.5 * e)) / 2);
  const double column = mobilePortrait ? width : std::max(boardWidth, width - rail - e);
  const double left = std::max(0.0, (column - boardWidth) / 2);

  SceneTableFit fit;
  fit.viewportSize = {width, height};
  fit.boardSize = {boardWidth, boardHeight};
  fit.cardSize = card;
  fit.layoutMode = mobilePortrait ? SceneTableLayoutMode::mobilePortrait : SceneTableLayoutMode::twoColumn;
  fit.opponentHandRect = {left, top, left + boardWidth, top + h};
  const double t = top + h + e;
  fit.opponentBoardRect = {left, t, left + boardWidth, t + boardHeight};
  // This strip and revealedCardsRect below lie over the boards, along the opponent board's top
  // edge and the own board's bottom edge, so they add nothing to the column height.
  fit.publicSecondHandRect = {left, t, left + boardWidth, t + h};
  fit.selfBoardRect = {left, t + boardHeight + 0.5 * e, left + boardWidth, t + 2 * boardHeight + 0.5 * e};
  const double bottom = fit.selfBoardRect.bottom;
  fit.selfHandRect = {left, bottom + e, left + boardWidth, bottom + e + h};
  fit.revealedCardsRect = {left, bottom - h, left + boardWidth, bottom};
  // The rail starts one gap after the board and takes the rest of the window, so it can be wider
  // than the width reserved above.
  const double railLeft = mobilePortrait ? width : std::min(width, left + boardWidth + e);
  fit.rightRailRect = {railLeft, 0, std::max(railLeft, width), height};
  return fit;
}

}  // namespace

SceneTableFit SceneTableFit::resolve(SceneSize windowSize, bool includeHandLanes, bool mobilePortrait) {
  // Each dimension falls back on its own, so -5 x 900 is fitted as 1100 x 900.
  const double width = std::isfinite(windowSize.width) && windowSize.width > 0 ? windowSize.width : 1100;
  const double height = std::isfinite(windowSize.height) && windowSize.height > 0 ? windowSize.height : 760;
  if (mobilePortrait) return twoColumnFit(width, height, true);

  const double a = std::max(1.0, std::min(height / threeColumnHeightDivisor, width / boardRatio));
  const double c = boardRatio * a;
  const SceneSize card = cardSizeForBoardWidth(c);
  const double e = 0.16 * card.width;
  const double d = std::max(0.0, (width - c) / 2);
  const double f = std::max(0.0, (height - (2 * a + 0.5 * e)) / 2);
  // With e at 0.16 card widths, the side margin must reach 2.72 card widths for the hand lanes to
  // stay beside the boards. A 1100 x 760 window has 283 against the 206 needed and keeps three
  // columns; 1000 x 900 has 184 against 244 and goes to two.
  if (includeHandLanes && (d < 2 * card.width + 3 * e || d < 2.4 * card.width + 2 * e)) {
    return twoColumnFit(width, height, false);
  }

  SceneTableFit fit;
  fit.viewportSize = {width, height};
  fit.boardSize = {c, a};
  fit.cardSize = card;
  fit.layoutMode = SceneTableLayoutMode::threeColumn;
  fit.opponentBoardRect = {d, f, d + c, f + a};
  fit.selfBoardRect = {d, f + a + 0.5 * e, d + c, f + 2 * a + 0.5 * e};
  // Without hand lanes the margin d can shrink to 0. The strips then stay one card wide and reach
  // over the boards.
  const double rail = std::max(card.width, d - 2 * e);
  const double h = card.height;
  const double bottom = fit.selfBoardRect.bottom;
  fit.opponentHandRect = {e, f + e, e + rail, f + e + h};
  fit.publicSecondHandRect = {e, f + 2 * e + h, e + rail, f + 2 * e + 2 * h};
  fit.selfHandRect = {e, bottom - e - h, e + rail, bottom - e};
  fit.revealedCardsRect = {e, bottom - 2 * e - 2 * h, e + rail, bottom - 2 * e - h};
  fit.rightRailRect = {d + c, 0, std::max(d + c, width), height};
  return fit;
}

// ---- sizes derived from the card size

double sceneCardImageRadiusForSize(SceneSize cardSize) { return cardSize.width * 6 / Design::cardSize.width; }

double sceneCardFrameRadius(SceneSize cardSize) { return cardSize.width * 5 / Design::cardSize.width; }

double sceneCardHaloBorderWidth(SceneSize cardSize) { return cardSize.width * 3 / Design::cardSize.width; }

// Spread and blur are fixed, so unlike the border width they don't follow the card size.
std::array<SceneShadow, 2> sceneCardHaloShadows() {
  return {SceneShadow{.opacity = 0.7, .spread = 7, .blur = 26}, SceneShadow{.opacity = 0.95, .spread = 3, .blur = 12}};
}

double sceneCardHoverLift(SceneSize cardSize) { return cardSize.height * 0.045; }

// The lift is divided by the card's own extent along the direction: a lift of 4.5 on a card 100
// high gives {0, -0.045}, negative y being up. A zero extent gives no offset instead of a division
// by zero.
std::array<double, 2> sceneCardHoverOffset(SceneSize cardSize, SceneHoverDirection direction, bool liftEnabled,
                                           bool liftActive, bool pressed, double lift) {
  if (!liftEnabled || !liftActive || pressed) return {0, 0};
  switch (direction) {
    case SceneHoverDirection::up:
      return cardSize.height > 0 ? std::array<double, 2>{0, -lift / cardSize.height} : std::array<double, 2>{0, 0};
    case SceneHoverDirection::right:
      return cardSize.width > 0 ? std::array<double, 2>{lift / cardSize.width, 0} : std::array<double, 2>{0, 0};
    case SceneHoverDirection::left:
      return cardSize.width > 0 ? std::array<double, 2>{-lift / cardSize.width, 0} : std::array<double, 2>{0, 0};
    default:
      return {0, 0};
  }
}

// Swaps width and height about the same centre, as a quarter turn does: a 100 x 140 rect at the
// origin becomes 140 x 100 at (-20, 20).
SceneRect sceneRestedCardHitRect(const SceneRect& rect) {
  const double width = rect.height();
  const double height = rect.width();
  return SceneRect::fromLTWH(rect.centerX() - width / 2, rect.centerY() - height / 2, width, height);
}

double sceneSelectionDragThreshold(SceneSize cardSize) { return 0.5 * std::min(cardSize.width, cardSize.height); }

double sceneLaneReorderDragThreshold(SceneSize cardSize) {
  return 0.25 * std::min(cardSize.width, cardSize.height);
}

// Half a scaled unit for each card after the first: five cards at scale 1 give 2, while zero or
// one card gives 0.
double sceneCardPileOffset(std::int64_t count, double scale) {
  return static_cast<double>(std::max<std::int64_t>(count - 1, 0)) * scale / 2;
}

// Covers the whole pile by moving only the top edge up; sceneCardPileTopRect() moves the full rect
// instead and keeps its size.
SceneRect sceneCardPileRect(const SceneRect& rect, std::int64_t count, double scale) {
  return {rect.left, rect.top - sceneCardPileOffset(count, scale), rect.right, rect.bottom};
}

SceneRect sceneCardPileTopRect(const SceneRect& rect, std::int64_t count, double scale) {
  return rect.translate(0, -sceneCardPileOffset(count, scale));
}

}  // namespace zelk::online::game_scene
