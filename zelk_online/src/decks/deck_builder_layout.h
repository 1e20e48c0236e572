#pragma once

// The deck builder's measures: the page units, the rows of card piles of the
// build area, the card pool's grid, the always-visible scrollbar and the
// hovered-card overview column. All pure, in logical units.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace zelk::online::decks {

inline constexpr double deckBuilderSpacingFactor = 0.6;
inline constexpr double deckBuilderControlFactor = 0.95;
inline constexpr double deckBuilderCardFactor = 0.9;
inline constexpr double deckCardBaseWidth = 110;
inline constexpr double deckCardBaseGap = 8;
inline constexpr double deckScrollbarWidth = 12;
inline constexpr double deckScrollbarGap = 8;
inline constexpr double deckScrollbarMinThumb = 32;
inline constexpr int deckBuilderAnimationMs = 180;
inline constexpr double deckFormatSelectorWidth = 124;
inline constexpr double deckSortSelectorWidth = 142;

[[nodiscard]] inline double tunedSpacing(double x, double pageScale) { return x * pageScale * deckBuilderSpacingFactor; }
[[nodiscard]] inline double tunedControl(double x, double pageScale) { return x * pageScale * deckBuilderControlFactor; }
[[nodiscard]] double deckCardHeightForScale(double cardScale);
[[nodiscard]] inline double deckCardSpacingForScale(double cardScale) { return deckCardBaseGap * cardScale; }

// The lines of a deck split into consecutive rows of near-equal length, the
// first rows one longer.
[[nodiscard]] std::vector<std::size_t> balancedDeckRowLengths(std::size_t lines, std::size_t rows);
[[nodiscard]] double deckRowWidth(std::size_t lines, double cardScale, double spacingScale);
[[nodiscard]] double deckRowsContentHeight(std::size_t rows, double cardScale, double spacingScale);
// The row lengths for that many lines in that width: the fewest balanced rows
// that fit, ten lines or more never in one row; one row a line when none fits.
[[nodiscard]] std::vector<std::size_t> deckRowLengthsFor(std::size_t lines, double availableWidth, double cardScale,
                                                         double spacingScale);

// The deck rows' scrolling view for the space it receives.
struct DeckCardsScrollerLayout {
  double sidePadding = 0;
  double topPadding = 0;
  bool scrollbar = false;
  double rowWidth = 0;
  double viewportHeight = 0;
  std::vector<std::size_t> rows;
  double contentHeight = 0;

  [[nodiscard]] static DeckCardsScrollerLayout forSpace(std::size_t lines, double width, double height,
                                                        double pageScale);
};

// The card pool's grid for the width it receives.
struct CardPoolGridMetrics {
  double tileWidth = 0;
  double tileHeight = 0;
  double spacing = 0;
  double sideInset = 0;
  int columns = 1;

  [[nodiscard]] static CardPoolGridMetrics forWidth(double availableWidth, double pageScale, bool scrollbar);
  // The index of the card under a point of the grid's box (y from the box's
  // top, scrolled by `offset`); none in a gap, outside, or past the last card.
  [[nodiscard]] std::optional<std::size_t> cardIndexAt(double x, double y, double offset, double boxWidth,
                                                       double boxHeight, std::size_t cardCount) const;
};

// Whether the pool's header keeps the search field and its controls on one row.
[[nodiscard]] bool cardPoolHeaderFitsOneRow(double width, double pageScale);

// The always-visible scrollbar's thumb for a bar `height` high.
struct DeckScrollbarGeometry {
  double thumbLength = 0;
  double thumbTop = 0;
  double freeTravel = 0;

  [[nodiscard]] static DeckScrollbarGeometry compute(double height, double viewport, double maxExtent, double offset);
  // The offset a tap at `y` jumps to.
  [[nodiscard]] static double tapOffset(double y, double height, double maxExtent);
  // The offset a drag reaches, measured from where it started.
  [[nodiscard]] static std::optional<double> dragOffset(double startOffset, double travelled, double height,
                                                        double thumbLength, double maxExtent);
};

// The overview column's width for the row it stands in; an absent limit is
// unbounded.
[[nodiscard]] double deckOverviewWidthFor(std::optional<double> maxWidth, std::optional<double> maxHeight,
                                          double pageScale);

// The build area's height when the editor below the deck list is `height`
// high (infinite or not a number for unbounded): the lower part keeps at
// least 260 units, or half of a short page.
[[nodiscard]] double deckBuildHeightFor(double pageScale, double height);

// The search help shown by the card pool's info icon.
[[nodiscard]] const QString& deckSearchHelpText();

// The same for views.
class DeckBuilderLayout : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double cardAspectRatio READ cardAspectRatio CONSTANT)
  Q_PROPERTY(int animationMs READ animationMs CONSTANT)
  Q_PROPERTY(double scrollbarWidth READ scrollbarWidth CONSTANT)
  Q_PROPERTY(double scrollbarGap READ scrollbarGap CONSTANT)
  Q_PROPERTY(QString searchHelp READ searchHelp CONSTANT)

 public:
  using QObject::QObject;

  double cardAspectRatio() const;
  int animationMs() const { return deckBuilderAnimationMs; }
  double scrollbarWidth() const { return deckScrollbarWidth; }
  double scrollbarGap() const { return deckScrollbarGap; }
  QString searchHelp() const { return deckSearchHelpText(); }

  Q_INVOKABLE double spacing(double x, double pageScale) const { return tunedSpacing(x, pageScale); }
  Q_INVOKABLE double control(double x, double pageScale) const { return tunedControl(x, pageScale); }
  Q_INVOKABLE double cardHeight(double cardScale) const { return deckCardHeightForScale(cardScale); }
  Q_INVOKABLE double cardSpacing(double cardScale) const { return deckCardSpacingForScale(cardScale); }
  // {sidePadding, topPadding, scrollbar, rowWidth, viewportHeight, contentHeight, rows: [[line index...]...]}.
  Q_INVOKABLE QVariantMap deckRows(int lines, double width, double height, double pageScale) const;
  // {tileWidth, tileHeight, spacing, sideInset, columns}.
  Q_INVOKABLE QVariantMap poolGrid(double width, double pageScale, bool scrollbar) const;
  // The card index under the point, or -1.
  Q_INVOKABLE int poolCardIndexAt(const QVariantMap& grid, double x, double y, double offset, double boxWidth,
                                  double boxHeight, int cardCount) const;
  Q_INVOKABLE bool headerOneRow(double width, double pageScale) const {
    return cardPoolHeaderFitsOneRow(width, pageScale);
  }
  // {thumbLength, thumbTop, freeTravel}.
  Q_INVOKABLE QVariantMap scrollbar(double height, double viewport, double maxExtent, double offset) const;
  Q_INVOKABLE double scrollbarTapOffset(double y, double height, double maxExtent) const {
    return DeckScrollbarGeometry::tapOffset(y, height, maxExtent);
  }
  // The offset a drag reaches, or -1 when the drag does nothing.
  Q_INVOKABLE double scrollbarDragOffset(double startOffset, double travelled, double height, double thumbLength,
                                         double maxExtent) const;
  Q_INVOKABLE double overviewWidth(double maxWidth, double maxHeight, double pageScale) const;
  Q_INVOKABLE double buildAreaHeight(double pageScale, double height) const {
    return deckBuildHeightFor(pageScale, height);
  }
};

}  // namespace zelk::online::decks
