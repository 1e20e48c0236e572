/*
 * Formats numbers as text for the language the current localization controller reports, asking it
 * again on each call, so text made earlier keeps its old marks after a language change. Whole
 * numbers are split into sign and magnitude before grouping; decimals and percentages go through
 * Qt's fixed notation and get no thousands separators.
 */
#include "localization/number_texts.h"

#include "localization/application_localization_controller.h"

#include <algorithm>
#include <string_view>

namespace zelk::online {
namespace {

std::uint64_t magnitudeOf(std::int64_t value) {
  // Through unsigned arithmetic, so the smallest integer has a magnitude too.
  return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// A separator goes before a digit when the count of digits left is a multiple of three: 1234567
// gets one with 6 and with 3 left, giving "1,234,567". The i > 0 test keeps "123" from starting
// with one.
std::string groupMagnitude(std::uint64_t magnitude, std::string_view separator) {
  const std::string digits = std::to_string(magnitude);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return grouped;
}

std::string_view shownLanguageSeparator() {
  const auto* controller = ApplicationLocalizationController::current();
  // With no controller, the English comma is used.
  return controller != nullptr && controller->language() == QLatin1String("fr") ? std::string_view("\u00A0")
                                                                                : std::string_view(",");
}

bool showsFrench() {
  const auto* controller = ApplicationLocalizationController::current();
  return controller != nullptr && controller->language() == QLatin1String("fr");
}

}  // namespace

std::string decimalNumberText(double value, int decimals) {
  // A negative count of decimals is treated as 0.
  QString text = QString::number(value, 'f', std::max(0, decimals));
  if (showsFrench()) text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text.toStdString();
}

// The value is already in percent: 94.7 is passed, not 0.947.
std::string percentText(double value, int decimals) {
  return decimalNumberText(value, decimals) + (showsFrench() ? "\u202F%" : "%");
}

std::string groupedNumberText(std::int64_t value) {
  // The sign is added after grouping; counted as a digit, it would turn -123456 into "-,123,456".
  return (value < 0 ? "-" : "") + groupMagnitude(magnitudeOf(value), shownLanguageSeparator());
}

QString groupedNumber(qint64 value) { return QString::fromStdString(groupedNumberText(value)); }

std::string signedGroupedNumberText(std::int64_t value) {
  return (value < 0 ? "-" : "+") + groupMagnitude(magnitudeOf(value), shownLanguageSeparator());
}

}  // namespace zelk::online
