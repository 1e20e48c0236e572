/*
 * Turns a page scale and the available space into sizes, rows and hit results for the deck
 * builder. Scaled card sizes feed the row functions, and DeckCardsScrollerLayout::forSpace splits
 * the rows twice to settle whether a scrollbar takes part of the width.
 * CardPoolGridMetrics::forWidth lays out the pool, and cardIndexAt needs those same metrics to map
 * a point back to a card. The DeckBuilderLayout methods at the end pack the results into maps and
 * plain numbers for QML.
 */
#include "decks/deck_builder_layout.h"

#include "decks/deck_list_panel.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zelk::online::decks {

double deckCardHeightForScale(double cardScale) { return deckCardBaseWidth * cardScale / deckCardAspectRatio; }

std::vector<std::size_t> balancedDeckRowLengths(std::size_t lines, std::size_t rows) {
  if (rows == 0) return {};
  // The remainder goes one by one to the first rows: 11 lines in 3 rows give 4, 4, 3.
  std::vector<std::size_t> lengths(rows, lines / rows);
  for (std::size_t i = 0; i < lines % rows; ++i) ++lengths[i];
  return lengths;
}

double deckRowWidth(std::size_t lines, double cardScale, double spacingScale) {
  // Keeps lines - 1 from wrapping around in the unsigned type when there is no line.
  if (lines == 0) return 0;
  return static_cast<double>(lines) * deckCardBaseWidth * cardScale +
         static_cast<double>(lines - 1) * deckCardSpacingForScale(spacingScale);
}

double deckRowsContentHeight(std::size_t rows, double cardScale, double spacingScale) {
  if (rows == 0) return 0;
  return static_cast<double>(rows) * deckCardHeightForScale(cardScale) +
         static_cast<double>(rows - 1) * deckCardSpacingForScale(spacingScale);
}

std::vector<std::size_t> deckRowLengthsFor(std::size_t lines, double availableWidth, double cardScale,
                                           double spacingScale) {
  if (lines == 0) return {};
  if (availableWidth <= 0) return {lines};
  // Tries the fewest rows first, so 10 lines begin as 5 and 5. When even one line per row is too
  // wide, the loop ends and that split is returned all the same.
  for (std::size_t count = lines < 10 ? 1 : 2; count <= lines; ++count) {
    auto lengths = balancedDeckRowLengths(lines, count);
    // The first row is the longest, so it alone decides whether the split fits.
    if (deckRowWidth(lengths.front(), cardScale, spacingScale) <= availableWidth) return lengths;
  }
  return std::vector<std::size_t>(lines, 1);
}

DeckCardsScrollerLayout DeckCardsScrollerLayout::forSpace(std::size_t lines, double width, double height,
                                                          double pageScale) {
  const double k = deckBuilderCardFactor * pageScale;
  DeckCardsScrollerLayout layout;
  layout.sidePadding = tunedSpacing(14, pageScale);
  layout.topPadding = tunedSpacing(6, pageScale);
  layout.viewportHeight = std::max(0.0, height - layout.topPadding);
  const double firstWidth = std::max(0.0, width - 2 * layout.sidePadding);
  // The first pass uses the full width to learn whether the rows overflow; only then are 20 units
  // taken off and the rows split again. At page scale 1 a width of 1000 gives 983.2 units at first
  // and 963.2 beside a scrollbar.
  const auto firstRows = deckRowLengthsFor(lines, firstWidth, k, k);
  layout.scrollbar = deckRowsContentHeight(firstRows.size(), k, k) > layout.viewportHeight;
  layout.rowWidth = std::max(0.0, std::max(0.0, width - (layout.scrollbar ? 20 : 0)) - 2 * layout.sidePadding);
  layout.rows = deckRowLengthsFor(lines, layout.rowWidth, k, k);
  layout.contentHeight = deckRowsContentHeight(layout.rows.size(), k, k);
  return layout;
}

CardPoolGridMetrics CardPoolGridMetrics::forWidth(double availableWidth, double pageScale, bool scrollbar) {
  const double k = deckBuilderCardFactor * pageScale;
  CardPoolGridMetrics metrics;
  metrics.tileWidth = deckCardBaseWidth * k;
  metrics.tileHeight = deckCardHeightForScale(k);
  metrics.spacing = tunedSpacing(deckCardBaseGap, pageScale);
  const double usable = std::max(0.0, scrollbar ? availableWidth - 20 : availableWidth);
  const double pitch = metrics.tileWidth + metrics.spacing;
  // One spacing is added because n tiles need only n - 1 gaps. At page scale 1 a tile is 99 and
  // the spacing 4.8, so 500 usable units give 504.8 / 103.8, hence 4 columns, 410.4 units used and
  // an inset of 44.8. A narrower box still gets one column.
  metrics.columns = pitch > 0 ? std::max(1, static_cast<int>(std::floor((usable + metrics.spacing) / pitch))) : 1;
  const double used = metrics.columns * metrics.tileWidth + (metrics.columns - 1) * metrics.spacing;
  metrics.sideInset = std::max(0.0, (usable - used) / 2);
  return metrics;
}

std::optional<std::size_t> CardPoolGridMetrics::cardIndexAt(double x, double y, double offset, double boxWidth,
                                                            double boxHeight, std::size_t cardCount) const {
  if (x < 0 || x >= boxWidth || y < 0 || y >= boxHeight) return std::nullopt;
  const double inner = x - sideInset;
  const double pitchX = tileWidth + spacing;
  const double pitchY = tileHeight + spacing;
  if (inner < 0 || pitchX <= 0 || pitchY <= 0) return std::nullopt;
  const double down = y + offset;
  const double column = std::floor(inner / pitchX);
  const double row = std::floor(down / pitchY);
  if (column < 0 || column >= columns || row < 0) return std::nullopt;
  // What remains after whole pitches tells tile from gap: with tiles 99 wide, a remainder of 100
  // hits nothing.
  if (inner - column * pitchX >= tileWidth || down - row * pitchY >= tileHeight) return std::nullopt;
  const double index = column + row * columns;
  // Tested before the cast, so empty places in the last row and points below it give no card.
  if (index >= static_cast<double>(cardCount)) return std::nullopt;
  return static_cast<std::size_t>(index);
}

bool cardPoolHeaderFitsOneRow(double width, double pageScale) { return width >= tunedControl(720, pageScale); }

DeckScrollbarGeometry DeckScrollbarGeometry::compute(double height, double viewport, double maxExtent,
                                                     double offset) {
  const double bar = std::max(0.0, height);
  DeckScrollbarGeometry geometry;
  // A bar and viewport of 400 with a maxExtent of 1200 give a thumb of 400 / 1600 * 400 = 100 and
  // 300 of travel. The minimum thumb can exceed a very short bar, hence the cut to the bar's
  // length at the end.
  geometry.thumbLength = bar > 0 && viewport + maxExtent > 0
                             ? std::max(deckScrollbarMinThumb, viewport / (viewport + maxExtent) * bar)
                             : bar;
  geometry.freeTravel = std::max(0.0, bar - geometry.thumbLength);
  geometry.thumbTop = maxExtent > 0 ? geometry.freeTravel * offset / maxExtent : 0;
  geometry.thumbLength = std::min(bar, geometry.thumbLength);
  return geometry;
}

double DeckScrollbarGeometry::tapOffset(double y, double height, double maxExtent) {
  if (height <= 0) return 0;
  // The tap is measured against the whole bar: 100 of 400 over an extent of 1200 gives 300. The
  // upper bound is kept at 0 or more because std::clamp needs ordered limits.
  return std::clamp(y / height * maxExtent, 0.0, std::max(0.0, maxExtent));
}

std::optional<double> DeckScrollbarGeometry::dragOffset(double startOffset, double travelled, double height,
                                                        double thumbLength, double maxExtent) {
  // The distance is measured against the thumb's free travel, not the bar, so the thumb keeps up
  // with the pointer: 30 of 300 over an extent of 1200 moves the offset by 120. Without travel
  // there is nothing to divide by.
  const double free = std::max(height - thumbLength, 0.0);
  if (maxExtent <= 0 || free <= 0) return std::nullopt;
  return std::clamp(startOffset + travelled / free * maxExtent, 0.0, maxExtent);
}

double deckOverviewWidthFor(std::optional<double> maxWidth, std::optional<double> maxHeight, double pageScale) {
  const double byHeight = maxHeight ? deckCardAspectRatio * *maxHeight : 260 * pageScale;
  const double width = std::min(520 * pageScale, std::max(260 * pageScale, byHeight));
  if (!maxWidth) return width;
  // At scale 1 a row of 600 allows 600 - 376 = 224; a row of 500 would allow 124, so the limit
  // stays at 180.
  return std::min(width, std::max(180.0, *maxWidth - 360 * pageScale - 16));
}

double deckBuildHeightFor(double pageScale, double height) {
  const double s = pageScale;
  const double cardHeight = deckCardHeightForScale(deckBuilderCardFactor * s);
  const double wanted = 0.75 * (tunedSpacing(6, s) + tunedSpacing(8, s) + 2 * cardHeight + tunedSpacing(8, s) +
                                tunedControl(48, s) + tunedControl(148, s) + 2);
  if (!std::isfinite(height)) return wanted;
  if (height > 480 * s) return std::min(wanted, height - 260 * s);
  // Up to 480 scaled units, half the height is the smaller reserve: at scale 1 a height of 400
  // leaves the build area at most 200. The outer max turns a negative height into 0.
  const double reserve = std::min(260 * s, height / 2);
  return std::max(0.0, std::min(wanted, height - reserve));
}

const QString& deckSearchHelpText() {
  // Built on first use and kept until the program ends, which makes the returned reference valid
  // for callers.
  static const QString text = QStringList{
      QStringLiteral("Separate terms with spaces to combine filters"),
      QStringLiteral("4-5 digits search power"),
      QStringLiteral("c + 1-2 digits searches cost"),
      QStringLiteral("c + 4 digits searches counter"),
      QStringLiteral("b + digits searches block; bx searches Block X"),
      QStringLiteral("Trigger searches cards with a trigger"),
      QStringLiteral("Full attributes search exact attributes"),
      QStringLiteral("Full categories search exact categories"),
  }.join(QLatin1Char('\n'));
  return text;
}

double DeckBuilderLayout::cardAspectRatio() const { return deckCardAspectRatio; }

QVariantMap DeckBuilderLayout::deckRows(int lines, double width, double height, double pageScale) const {
  const auto layout = DeckCardsScrollerLayout::forSpace(static_cast<std::size_t>(std::max(0, lines)), width, height,
                                                        pageScale);
  QVariantList rows;
  // Indices run on across the rows: lengths 4, 4, 3 become 0 to 3, 4 to 7 and 8 to 10.
  int next = 0;
  for (const auto length : layout.rows) {
    QVariantList row;
    for (std::size_t i = 0; i < length; ++i) row.push_back(next++);
    rows.push_back(row);
  }
  return {{"sidePadding", layout.sidePadding}, {"topPadding", layout.topPadding},
          {"scrollbar", layout.scrollbar},     {"rowWidth", layout.rowWidth},
          {"viewportHeight", layout.viewportHeight}, {"contentHeight", layout.contentHeight},
          {"rows", rows}};
}

QVariantMap DeckBuilderLayout::poolGrid(double width, double pageScale, bool scrollbar) const {
  const auto grid = CardPoolGridMetrics::forWidth(width, pageScale, scrollbar);
  return {{"tileWidth", grid.tileWidth},
          {"tileHeight", grid.tileHeight},
          {"spacing", grid.spacing},
          {"sideInset", grid.sideInset},
          {"columns", grid.columns}};
}

int DeckBuilderLayout::poolCardIndexAt(const QVariantMap& grid, double x, double y, double offset, double boxWidth,
                                       double boxHeight, int cardCount) const {
  // Rebuilt from the map that poolGrid returns, so the keys must match there. A missing number
  // reads as 0; an empty map thus has no pitch and gives -1.
  CardPoolGridMetrics metrics;
  metrics.tileWidth = grid.value("tileWidth").toDouble();
  metrics.tileHeight = grid.value("tileHeight").toDouble();
  metrics.spacing = grid.value("spacing").toDouble();
  metrics.sideInset = grid.value("sideInset").toDouble();
  metrics.columns = std::max(1, grid.value("columns").toInt());
  const auto index =
      metrics.cardIndexAt(x, y, offset, boxWidth, boxHeight, static_cast<std::size_t>(std::max(0, cardCount)));
  return index ? static_cast<int>(*index) : -1;
}

QVariantMap DeckBuilderLayout::scrollbar(double height, double viewport, double maxExtent, double offset) const {
  const auto geometry = DeckScrollbarGeometry::compute(height, viewport, maxExtent, offset);
  return {{"thumbLength", geometry.thumbLength},
          {"thumbTop", geometry.thumbTop},
          {"freeTravel", geometry.freeTravel}};
}

double DeckBuilderLayout::scrollbarDragOffset(double startOffset, double travelled, double height, double thumbLength,
                                              double maxExtent) const {
  // -1 cannot be mistaken for an offset, since dragOffset clamps its results to 0 or more.
  return DeckScrollbarGeometry::dragOffset(startOffset, travelled, height, thumbLength, maxExtent).value_or(-1);
}

double DeckBuilderLayout::overviewWidth(double maxWidth, double maxHeight, double pageScale) const {
  // An infinite or NaN limit becomes an absent one, which deckOverviewWidthFor takes as unbounded.
  const auto bounded = [](double value) { return std::isfinite(value) ? std::optional(value) : std::nullopt; };
  return deckOverviewWidthFor(bounded(maxWidth), bounded(maxHeight), pageScale);
}

}  // namespace zelk::online::decks
