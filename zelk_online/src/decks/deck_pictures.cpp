/*
 * Works out sizes, column counts and labels for pictures of decks from a width, a window size or a
 * list of leader ids. The free functions do the arithmetic, and DeckPictures passes results on to
 * QML as maps and lists. Nothing is kept between calls, so they may come in any order.
 */
#include "decks/deck_pictures.h"

#include "decks/deck_list_panel.h"
#include "game_scene/game_scene_layout.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zelk::online::decks {

// Each measure is a fixed share of the width, so the badge grows with its picture: a width of 200
// gives a diameter of 48 and a font size of 28.
DeckQuantityBadgeGeometry DeckQuantityBadgeGeometry::forWidth(double width) {
  return {.inset = 0.035 * width,
          .diameter = 0.24 * width,
          .border = 0.012 * width,
          .shadowOffset = 0.018 * width,
          .shadowBlur = 0.035 * width,
          .textInset = 0.018 * width,
          .fontSize = 0.14 * width};
}

bool showsQuantityBadge(long long quantity, bool showSingleBadge) {
  return quantity > 1 || (showSingleBadge && quantity == 1);
}

QSizeF deckImagePickerSize(QSizeF window) {
  return {std::min(0.78 * window.width(), deckPickerMaxWidth), std::min(0.8 * window.height(), deckPickerMaxHeight)};
}

int deckImagePickerColumns(double gridWidth) {
  // Written as a negation so that NaN is caught too and does not reach the cast to int.
  if (!(gridWidth > 0)) return 1;
  // A column takes a tile and its gap, 154 together, and the quotient is rounded up: 600 / 154 is
  // 3.9, hence 4 columns.
  return std::max(1, static_cast<int>(std::ceil(gridWidth / (deckPickerTileMaxWidth + deckPickerTileSpacing))));
}

std::vector<std::optional<std::string>> deckPickerNumberLabels(const std::vector<std::string>& leaderIds) {
  std::map<std::string, int> seen;
  std::vector<std::optional<std::string>> labels;
  labels.reserve(leaderIds.size());
  for (const auto& leader : leaderIds) {
    // Counted per leader, not per position: leaders A, B, A give none, none, "2".
    const int number = ++seen[leader];
    labels.push_back(number > 1 ? std::optional(std::to_string(number)) : std::nullopt);
  }
  return labels;
}

double DeckPictures::cardAspectRatio() const { return deckCardAspectRatio; }

QVariantMap DeckPictures::badge(double width) const {
  const auto geometry = DeckQuantityBadgeGeometry::forWidth(width);
  return {{"inset", geometry.inset},
          {"diameter", geometry.diameter},
          {"border", geometry.border},
          {"shadowOffset", geometry.shadowOffset},
          {"shadowBlur", geometry.shadowBlur},
          {"textInset", geometry.textInset},
          {"fontSize", geometry.fontSize}};
}

double DeckPictures::imageRadius(double width, double height) const {
  return game_scene::sceneCardImageRadiusForSize({width, height});
}

QVariantList DeckPictures::rowsOfFour(const QVariantList& entries) const {
  QVariantList rows;
  for (const auto& row : fixedColumnRows(std::vector<QVariant>(entries.begin(), entries.end())))
    rows.push_back(QVariantList(row.begin(), row.end()));
  return rows;
}

}  // namespace zelk::online::decks
