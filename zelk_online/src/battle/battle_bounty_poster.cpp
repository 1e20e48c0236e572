/*
 * Formats bounties as grouped digits and gives the views the placement of each poster text. The
 * number formats all go through groupDigits and differ in separator and added text; wantedElement
 * turns a name into a table row and multiplies its fractions by the poster's size.
 * BattlePosterValues holds no state of its own, and its maps are read by string key, so renaming a
 * key means changing its readers as well.
 */
#include "battle/battle_bounty_poster.h"

#include <QDebug>
#include <QFontDatabase>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace zelk::online::battle {

namespace detail {

namespace {

std::uint64_t magnitudeOf(std::int64_t value) {
  // Through unsigned arithmetic, so the smallest integer has a magnitude too.
  return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

std::string groupMagnitude(std::uint64_t magnitude, std::string_view separator) {
  const std::string digits = std::to_string(magnitude);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in where a multiple of three digits is left. For 1234567 that is at i = 1
    // (six left) and i = 4 (three left), giving 1,234,567; i > 0 keeps 123456 from starting with
    // one.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

std::string groupDigits(std::int64_t value, std::string_view separator) {
  return (value < 0 ? "-" : "") + groupMagnitude(magnitudeOf(value), separator);
}

std::string formatPosterPennicks(std::int64_t value) { return groupDigits(value, ","); }

std::string formatPennicks(std::int64_t value) { return groupDigits(value, "."); }

std::string replayPrimeLabel(std::optional<std::int64_t> rating, std::optional<std::int64_t> games) {
  // games only has to be present; its value is not used, so zero games still print the rating.
  if (!rating || !games) return "No bounty yet";
  return groupDigits(*rating, " ") + " Pennicks";
}

std::string rankedDeltaLabel(std::int64_t delta) {
  // The sign stands apart from the grouped magnitude.
  const std::string grouped = formatPennicks(delta);
  // For -1500 the grouped text is "-1.500"; its minus is cut off and put back with a space, giving
  // "- 1.500 Pennicks". Zero takes the plus.
  return std::string(delta < 0 ? "-" : "+") + " " + (delta < 0 ? grouped.substr(1) : grouped) + " Pennicks";
}

const PosterElementTuning& wantedPosterTuning(WantedPosterElement element) {
  // Rows are found by the enumerator's value, so they must keep the order of WantedPosterElement.
  // A row without a left edge is centred: the first, 0.94 wide, starts at 0.03.
  static const std::array<PosterElementTuning, 5> table{{
      {std::nullopt, 0.03, 0.94, 0.1881, 0.205, 0.0107, 0, 900, "Tinos"},
      {std::nullopt, 0.658, 0.79, 0.065, 0.098, 0, 0, 700, "Bodoni Moda"},
      {std::nullopt, 0.6982, 0.7638, 0.1616, 0.3, -0.008, 0.08, 832.63, "Tinos"},
      {std::nullopt, 0.848, 0.8, 0.0575, 0.072, 0.0265, 0.0176, 621.6, "Tinos"},
      {0.655, 0.92, 0.29, 0.07, 0.01, 0.0004, 0, 894.39, "Tinos"},
  }};
  const auto index = static_cast<std::size_t>(element);
  // An enumerator added without a row ends here instead of reading past the table.
  if (index >= table.size()) throw std::out_of_range("No wanted poster tuning for element " + std::to_string(index));
  return table[index];
}

QString posterFontFamily(std::string_view family) {
  const auto named = QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
  if (QFontDatabase::hasFamily(named)) return named;
  // A high-contrast modern face of the same kind, packaged where the named one is not.
  if (named == QLatin1String("Bodoni Moda")) return QStringLiteral("Old Standard TT");
  // Returned even when it is not installed, which leaves the substitute to Qt's font matching.
  return named;
}

int posterWeightClass(double weight) {
  // The division drops the remainder, so a weight falls to the class below it: 832.63 rounds to
  // 833, 733 / 100 gives 7, and the result is 800. The clamp turns 50 into 100 and 950 into 900.
  const auto index = std::clamp((static_cast<int>(std::lround(weight)) - 100) / 100, 0, 8);
  return 100 * (index + 1);
}

}  // namespace detail

namespace {

std::optional<detail::WantedPosterElement> wantedElementFromName(const QString& name) {
  using detail::WantedPosterElement;
  if (name == QLatin1String("wanted")) return WantedPosterElement::wanted;
  if (name == QLatin1String("deadOrAlive")) return WantedPosterElement::deadOrAlive;
  if (name == QLatin1String("leader")) return WantedPosterElement::leader;
  if (name == QLatin1String("bounty")) return WantedPosterElement::bounty;
  if (name == QLatin1String("issuer")) return WantedPosterElement::issuer;
  return std::nullopt;
}

QString symbolName(KeelmarkSymbol symbol) {
  switch (symbol) {
    case KeelmarkSymbol::crown: return QStringLiteral("crown");
    case KeelmarkSymbol::star: return QStringLiteral("star");
    case KeelmarkSymbol::diamond: return QStringLiteral("diamond");
  }
  return {};
}

}  // namespace

QColor BattlePosterValues::ink() const { return QColor::fromRgba(detail::posterInk); }

QColor BattlePosterValues::titleInk() const { return QColor::fromRgba(detail::keelmarkTitleInk); }

QVariantMap BattlePosterValues::keelmark() const {
  // These stay fractions, unlike wantedElement's result, so the caller multiplies them by the
  // poster's size.
  const auto& k = detail::keelmarkPosterTuning;
  return {
      {"titleTop", k.title.top},
      {"titleWidth", k.title.width},
      {"titleHeight", k.title.height},
      {"titleFontSize", k.titleFontSize},
      {"titleFamily", QString::fromUtf8(k.title.family)},
      {"nameTop", k.name.top},
      {"nameWidth", k.name.width},
      {"nameHeight", k.name.height},
      {"nameFontSize", k.nameFontSize},
      {"nameLetterSpacing", k.nameLetterSpacing},
      {"nameFamily", QString::fromUtf8(k.name.family)},
      {"bountyTop", k.bountyTop},
      {"statusFontSize", k.statusFontSize},
      {"crownWidth", k.crownWidth},
      {"starWidth", k.starWidth},
      {"diamondWidth", k.diamondWidth},
      {"symbolGap", k.symbolGap},
      {"rowGap", k.rowGap},
      {"portrait", k.portrait},
      {"pictureScale", k.pictureScale},
  };
}

QVariantMap BattlePosterValues::wantedElement(const QString& element, double width, double height) const {
  const auto which = wantedElementFromName(element);
  if (!which) {
    qWarning() << "No wanted poster element named" << element;
    return {};
  }
  // On a 500 by 705 poster the issuer line gets x 327.5, y 648.6 and font size 5. Type and spacing
  // follow the width alone, so a changed aspect moves the lines without resizing their letters.
  const auto& t = detail::wantedPosterTuning(*which);
  return {
      {"x", t.leftFraction() * width},
      {"y", t.top * height},
      {"width", t.width * width},
      {"height", t.height * height},
      {"fontSize", t.fontSize * width},
      {"letterSpacing", t.letterSpacing * width},
      {"wordSpacing", t.wordSpacing * width},
      {"weight", detail::posterWeightClass(t.weight)},
      {"family", detail::posterFontFamily(t.family)},
  };
}

QString BattlePosterValues::posterPennicks(qint64 value) const {
  return QString::fromStdString(detail::formatPosterPennicks(value));
}

QString BattlePosterValues::wantedText(qint64 bounty) const {
  return QString::fromStdString(detail::BattlePosterPrime{std::nullopt, bounty}.wantedText());
}

QVariantList BattlePosterValues::keelmarkRows(qint64 bounty) const {
  QVariantList rows;
  for (const auto& row : keelmarkSymbolRows(KeelmarkBountyBreakdown::fromPennicks(bounty))) {
    QVariantList symbols;
    for (const auto symbol : row) symbols.append(symbolName(symbol));
    // The QVariant keeps the row nested; appending the list itself would add its symbols one by
    // one and lose the rows.
    rows.append(QVariant(symbols));
  }
  return rows;
}

}  // namespace zelk::online::battle
