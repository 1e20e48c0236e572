#pragma once

// One player's ranked statistics per format and leader: the rated leaders of the
// format, the leader shown, its progression and its overall figures, and the
// view model the statistics view binds to.

#include "cards/tidewake_card.h"
#include "ranked_records.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelk::online::profile {

// The format's ratings, most games first, equal games by the higher bounty.
[[nodiscard]] std::vector<protocol::OnlineRankedLeaderRating> rankedRatingsOfFormat(
    const protocol::OnlineRankedProfile& profile, protocol::OnlineRankedFormat format);
// The selected leader while it has a rating in `ratings`, else the first one's.
[[nodiscard]] std::optional<std::string> effectiveRankedLeaderId(
    const std::vector<protocol::OnlineRankedLeaderRating>& ratings, const std::optional<std::string>& selected);
// That leader's points in the format, by game number.
[[nodiscard]] std::vector<protocol::OnlineRankedProgressPoint> rankedProgressionOf(
    const protocol::OnlineRankedProfile& profile, protocol::OnlineRankedFormat format, const std::string& leaderId);

struct ProfileMatchupStats {
  std::string leaderId;
  std::int64_t games = 0;
  std::int64_t wins = 0;
};
// "Games", "Wins", "Losses", "Win rate", "Avg. duration" with their values; "-" without figures.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> profileOverallStatLines(
    const std::optional<ProfileMatchupStats>& figures);
// "66.7%"; "0.0%" for no games.
[[nodiscard]] std::string profileWinRateText(std::int64_t wins, std::int64_t games);

// Below this available height the view scrolls a fixed compact layout.
inline constexpr double profileStatsFullLayoutHeight = 820;
inline constexpr double profileStatsCompactHeight = 848;

class ProfileStatsModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // "standard" or "extra".
  Q_PROPERTY(QString format READ formatName NOTIFY changed)
  Q_PROPERTY(QString effectiveLeaderId READ effectiveLeaderIdText NOTIFY changed)
  Q_PROPERTY(bool hasRatings READ hasRatings NOTIFY changed)
  // Maps of leaderId, cardSet, cardName, bountyText, highlighted.
  Q_PROPERTY(QVariantList leaderTiles READ leaderTiles NOTIFY changed)
  // Maps of label and value.
  Q_PROPERTY(QVariantList overallLines READ overallLines NOTIFY changed)
  // Maps of game, bounty, occurredAtMs, as the chart takes them.
  Q_PROPERTY(QVariantList progressPoints READ progressPoints NOTIFY changed)

 public:
  explicit ProfileStatsModel(QObject* parent = nullptr);

  void setProfile(protocol::OnlineRankedProfile profile);
  void setCardsById(cards::TidewakeCardsById cards);
  [[nodiscard]] protocol::OnlineRankedFormat format() const { return format_; }
  [[nodiscard]] const std::optional<std::string>& selectedLeaderId() const { return selectedLeaderId_; }
  [[nodiscard]] std::optional<std::string> effectiveLeaderId() const;
  [[nodiscard]] std::optional<ProfileMatchupStats> figures() const;

  QString formatName() const;
  QString effectiveLeaderIdText() const;
  bool hasRatings() const;
  QVariantList leaderTiles() const;
  QVariantList overallLines() const;
  QVariantList progressPoints() const;

  // Sets the format, also the selected one, and clears the chosen leader.
  Q_INVOKABLE void selectFormat(const QString& format);
  Q_INVOKABLE void selectLeader(const QString& leaderId);

 Q_SIGNALS:
  void changed();

 private:
  protocol::OnlineRankedProfile profile_;
  cards::TidewakeCardsById cardsById_;
  protocol::OnlineRankedFormat format_ = protocol::OnlineRankedFormat::standard;
  std::optional<std::string> selectedLeaderId_;
};

}  // namespace zelk::online::profile
