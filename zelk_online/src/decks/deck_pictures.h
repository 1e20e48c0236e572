#pragma once

// Deck pictures: the quantity badge over a deck card, the deck picker dialog
// in which a player chooses a deck by its leader's picture, the large number
// that tells decks of one leader apart, and the rows of four of the deck pile.

#include <QObject>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::decks {

inline constexpr double deckPickerMaxWidth = 980;
inline constexpr double deckPickerMaxHeight = 720;
inline constexpr double deckPickerTileMaxWidth = 138;
inline constexpr double deckPickerTileSpacing = 16;
inline constexpr double deckPickerGridPadding = 4;
inline constexpr double deckPickerTitleGap = 20;
inline constexpr int deckPileColumns = 4;

inline constexpr double duplicateNumberFontSize = 92;
inline constexpr int duplicateNumberWeight = 900;
inline constexpr double duplicateNumberOpacity = 0.68;
inline constexpr double duplicateNumberShadowOpacity = 0.75;
inline constexpr double duplicateNumberShadowBlur = 10;

// Where the quantity badge of a card picture of width W goes; it may reach
// outside the picture.
struct DeckQuantityBadgeGeometry {
  double inset = 0;
  double diameter = 0;
  double border = 0;
  double shadowOffset = 0;
  double shadowBlur = 0;
  double textInset = 0;
  double fontSize = 0;

  [[nodiscard]] static DeckQuantityBadgeGeometry forWidth(double width);
};

// A single copy shows a badge only where the caller asks for it.
[[nodiscard]] bool showsQuantityBadge(long long quantity, bool showSingleBadge);

// The dialog's content size in a window of that size.
[[nodiscard]] QSizeF deckImagePickerSize(QSizeF window);
// The columns of the picker's grid for the width the grid receives (padding
// excluded): as few as keep every tile at most 138 wide.
[[nodiscard]] int deckImagePickerColumns(double gridWidth);

// The labels that tell decks of one leader apart, walking the decks in order:
// none for a leader's first deck, then "2", "3", ...
[[nodiscard]] std::vector<std::optional<std::string>> deckPickerNumberLabels(const std::vector<std::string>& leaderIds);

// Entries in rows of four, the last row holding what is left.
template <typename Entry>
[[nodiscard]] std::vector<std::vector<Entry>> fixedColumnRows(const std::vector<Entry>& entries) {
  std::vector<std::vector<Entry>> rows;
  for (std::size_t i = 0; i < entries.size(); i += deckPileColumns) {
    const auto end = std::min(entries.size(), i + deckPileColumns);
    rows.emplace_back(entries.begin() + static_cast<std::ptrdiff_t>(i), entries.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return rows;
}

// The same for views.
class DeckPictures : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double duplicateFontSize READ duplicateFontSize CONSTANT)
  Q_PROPERTY(int duplicateWeight READ duplicateWeight CONSTANT)
  Q_PROPERTY(double duplicateOpacity READ duplicateOpacity CONSTANT)
  Q_PROPERTY(double duplicateShadowOpacity READ duplicateShadowOpacity CONSTANT)
  Q_PROPERTY(double duplicateShadowBlur READ duplicateShadowBlur CONSTANT)
  Q_PROPERTY(double pickerTileMaxWidth READ pickerTileMaxWidth CONSTANT)
  Q_PROPERTY(double pickerTileSpacing READ pickerTileSpacing CONSTANT)
  Q_PROPERTY(double pickerGridPadding READ pickerGridPadding CONSTANT)
  Q_PROPERTY(double pickerTitleGap READ pickerTitleGap CONSTANT)
  Q_PROPERTY(double cardAspectRatio READ cardAspectRatio CONSTANT)

 public:
  using QObject::QObject;

  double duplicateFontSize() const { return duplicateNumberFontSize; }
  int duplicateWeight() const { return duplicateNumberWeight; }
  double duplicateOpacity() const { return duplicateNumberOpacity; }
  double duplicateShadowOpacity() const { return duplicateNumberShadowOpacity; }
  double duplicateShadowBlur() const { return duplicateNumberShadowBlur; }
  double pickerTileMaxWidth() const { return deckPickerTileMaxWidth; }
  double pickerTileSpacing() const { return deckPickerTileSpacing; }
  double pickerGridPadding() const { return deckPickerGridPadding; }
  double pickerTitleGap() const { return deckPickerTitleGap; }
  double cardAspectRatio() const;

  // {inset, diameter, border, shadowOffset, shadowBlur, textInset, fontSize}.
  Q_INVOKABLE QVariantMap badge(double width) const;
  Q_INVOKABLE bool showsBadge(int quantity, bool showSingleBadge) const {
    return showsQuantityBadge(quantity, showSingleBadge);
  }
  Q_INVOKABLE QSizeF pickerSize(QSizeF window) const { return deckImagePickerSize(window); }
  Q_INVOKABLE int pickerColumns(double gridWidth) const { return deckImagePickerColumns(gridWidth); }
  Q_INVOKABLE double imageRadius(double width, double height) const;
  // Rows of four of any list.
  Q_INVOKABLE QVariantList rowsOfFour(const QVariantList& entries) const;
};

}  // namespace zelk::online::decks
