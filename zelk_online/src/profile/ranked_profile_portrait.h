#pragma once

// A player's ranked identity as the profile screens, the public profile
// dialog and the lobby's profile preview show it: which leader's card is the
// portrait, the header's texts and the space-grouped bounty numbers.

#include "account_records.h"
#include "cards/tidewake_card.h"
#include "ranked_records.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::profile {

// The leader played most across both formats; ties go to the higher bounty,
// then to the smaller id. Blank ids and ratings without games never count.
[[nodiscard]] std::optional<std::string> rankedProfilePortraitLeaderId(
    const std::vector<protocol::OnlineRankedLeaderRating>& ratings);

// The portrait card's id, set and name as the views show them; all empty when
// there is no portrait leader or the catalogue lacks its card.
struct RankedPortraitCard {
  QString id;
  QString set;
  QString name;
};
[[nodiscard]] RankedPortraitCard rankedPortraitCard(const std::vector<protocol::OnlineRankedLeaderRating>& ratings,
                                                    const cards::TidewakeCardsById& cardsById);

// "extra" for a rating of the Extra format, else "standard" (also without a rating).
[[nodiscard]] QString rankedFormatKey(const std::optional<protocol::OnlineRankedLeaderRating>& rating);

// "1 234 567".
[[nodiscard]] std::string formatNumber(std::int64_t value);

// "1 500 000 Pennicks (Standard)", or "No bounty yet" without a rating.
[[nodiscard]] std::string rankedBountyLine(const std::optional<protocol::OnlineRankedLeaderRating>& rating);
// The first character of the trimmed name in upper case; "?" for a blank name.
[[nodiscard]] QString portraitInitial(const QString& publicName);

// The header's texts for the views.
class RankedProfileText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE QString initial(const QString& publicName) const { return portraitInitial(publicName); }
  Q_INVOKABLE QString number(qint64 value) const { return QString::fromStdString(formatNumber(value)); }
  // `format` is "standard" or "extra"; without a rating the text says so.
  Q_INVOKABLE QString bountyLine(bool hasRating, qint64 bounty, const QString& format) const;
};

}  // namespace zelk::online::profile
