/*
 * Compares card ids by parsing each into three numbers, which are compared in turn, with the text
 * of the ids as the tie-break. Ids that do not parse keep the high default numbers and so sort
 * behind those with a known family.
 */
#include "cards/card_id_order.h"

#include <QRegularExpression>
#include <QString>

#include <array>
#include <utility>

namespace zelk::online::cards {
namespace detail {
namespace {

std::int64_t familyRankOf(const QString& letters) {
  static const std::array<std::pair<QLatin1String, std::int64_t>, 5> ranks{{
      {QLatin1String("TW"), 0},
      {QLatin1String("EB"), 1},
      {QLatin1String("PRB"), 2},
      {QLatin1String("ST"), 3},
      {QLatin1String("P"), 4},
  }};
  for (const auto& [family, rank] : ranks) {
    if (letters == family) return rank;
  }
  // An unlisted family sorts after the five listed ones and before unparsable ids, whose rank is
  // 999.
  return 100;
}

// A run of digits too long for 64 bits counts as 0.
std::int64_t digitsValue(const QString& digits) {
  bool ok = false;
  const auto value = digits.toLongLong(&ok);
  return ok ? value : 0;
}

}  // namespace

ParsedCardId ParsedCardId::parse(std::string_view id) {
  // Case and outer spaces do not matter. "TW02-010" gives 0, 2, 10; "P-001" has no set digits, so
  // it gives 4, 0, 1.
  static const QRegularExpression pattern(QStringLiteral("^([A-Z]+)(\\d*)-(\\d+)$"));
  const auto text = QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size())).toUpper().trimmed();
  const auto match = pattern.match(text);
  if (!match.hasMatch()) return {};
  return {familyRankOf(match.captured(1)), digitsValue(match.captured(2)), digitsValue(match.captured(3))};
}

}  // namespace detail

int compareCardIdsBySetNumber(std::string_view a, std::string_view b) {
  const auto left = detail::ParsedCardId::parse(a);
  const auto right = detail::ParsedCardId::parse(b);
  for (const auto& [x, y] : {std::pair{left.familyRank, right.familyRank}, std::pair{left.setNumber, right.setNumber},
                             std::pair{left.cardNumber, right.cardNumber}}) {
    if (x != y) return x < y ? -1 : 1;
  }
  // Code units of the ids as given: UTF-16 order, as every screen compares text.
  const auto leftText = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
  const auto rightText = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
  // Reached when all three numbers agree, as for "TW02-001" and "TW2-1"; the text then puts
  // "TW02-001" first, so different spellings do not compare as equal.
  const int order = QString::compare(leftText, rightText, Qt::CaseSensitive);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int compareCardsBySetNumber(const TidewakeCard& a, const TidewakeCard& b) {
  return compareCardIdsBySetNumber(a.id(), b.id());
}

}  // namespace zelk::online::cards
