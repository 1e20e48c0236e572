#pragma once

// The play lobby's two side panels: the leaderboard preview (as many rows of
// the global board as fit, then the player's own rows) and the profile preview
// (the ranked header and the selected leader's record). Both read only what
// the online client holds.

#include "cards/tidewake_card.h"
#include "ranked_records.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelk::online::rank {

class RankedReadClient;

// Design units of the panels, scaled by width / 700.
inline constexpr double previewDesignWidth = 700;
inline constexpr double previewRowHeight = 94.3;
inline constexpr double previewHeaderHeight = 60;
inline constexpr double previewFooterHeight = 49;

struct LeaderboardPreviewFit {
  double scale = 0.01;
  // The own block and the room left for board rows, in design units.
  double ownBlock = 0;
  double room = 0;
  int fitting = 0;
  int shown = 0;
  // In logical pixels.
  double panelHeight = 0;
};
[[nodiscard]] LeaderboardPreviewFit leaderboardPreviewFit(double width, double height, double maxHeight, int boardEntries,
                                                          int ownRows);

// The own rows the panel shows beside the board rows that fit, by their index among
// `own`: a row of the player's with a leader that a shown board row lists already is left
// out, so that no one is listed twice. Fewer own rows leave room for more board rows.
struct LeaderboardPreviewLayout {
  LeaderboardPreviewFit fit;
  std::vector<std::size_t> ownShown;
};
[[nodiscard]] LeaderboardPreviewLayout leaderboardPreviewLayout(
    double width, double height, double maxHeight, const std::vector<protocol::OnlineRankedLeaderboardEntry>& board,
    const std::vector<protocol::OnlineRankedLeaderboardEntry>& own);

struct PreviewOwnRow {
  std::string leaderId;
  // The format the row's bounty is of; its position on a board of another format is not its own.
  protocol::OnlineRankedFormat format = protocol::OnlineRankedFormat::standard;
  std::optional<protocol::OnlineRankedLeaderRating> rating;
};
// The selected leader, then the best-rated leader of the format when it is another one. The
// selected leader's bounty is the one its deck is rated by (`selectedFormat`), as the lobby's
// poster shows it beside the panel: one leader, one figure.
[[nodiscard]] std::vector<PreviewOwnRow> leaderboardPreviewOwnRows(const protocol::OnlineRankedProfile& profile,
                                                                   protocol::OnlineRankedFormat format,
                                                                   const std::optional<std::string>& selectedLeader,
                                                                   protocol::OnlineRankedFormat selectedFormat);
// The board's entries when it is the global board of the format; none otherwise.
[[nodiscard]] std::vector<protocol::OnlineRankedLeaderboardEntry> leaderboardPreviewEntries(
    const std::optional<protocol::OnlineRankedLeaderboard>& board, protocol::OnlineRankedFormat format);
// Highest bounty over both formats; ties go to more games.
[[nodiscard]] std::optional<protocol::OnlineRankedLeaderRating> profilePreviewBestRating(
    const protocol::OnlineRankedProfile& profile);
// "Games", "Wins", "Losses", "Win rate" for the selected leader's record; "-" when it has no games.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> profilePreviewMetrics(
    const protocol::OnlineRankedProfile& profile, protocol::OnlineRankedFormat format,
    const std::optional<std::string>& selectedLeader);

// What the two panels show, from the lobby's controller.
class LobbySidePanelsModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The lobby's BattleScreenController.
  Q_PROPERTY(QObject* lobby READ lobby WRITE setLobby NOTIFY lobbyChanged)
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
  Q_PROPERTY(QString boardFormat READ boardFormat NOTIFY changed)
  Q_PROPERTY(QVariantList boardRows READ boardRows NOTIFY changed)
  Q_PROPERTY(QString publicName READ publicName NOTIFY changed)
  Q_PROPERTY(QString countryCode READ countryCode NOTIFY changed)
  Q_PROPERTY(bool hasRating READ hasRating NOTIFY changed)
  Q_PROPERTY(qint64 bounty READ bounty NOTIFY changed)
  Q_PROPERTY(QString ratingFormat READ ratingFormat NOTIFY changed)
  Q_PROPERTY(QString portraitCardId READ portraitCardId NOTIFY changed)
  Q_PROPERTY(QString portraitCardSet READ portraitCardSet NOTIFY changed)
  Q_PROPERTY(QString portraitCardName READ portraitCardName NOTIFY changed)
  // Maps of label and value.
  Q_PROPERTY(QVariantList metrics READ metrics NOTIFY changed)
  // Moves with every change of what the panels show: a binding that calls leaderboardFit reads
  // it, so that the fit is taken again when the rows change, not only when the size does.
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  explicit LobbySidePanelsModel(QObject* parent = nullptr);

  QObject* lobby() const { return lobby_; }
  void setLobby(QObject* lobby);
  // Tests give the ranked reads directly; otherwise they follow the lobby's client.
  void setRankedClientForTesting(RankedReadClient* client);

  bool signedIn() const;
  QString boardFormat() const;
  QVariantList boardRows() const;
  // The own rows: the selected leader's, then the best rated other.
  QVariantList ownRows() const;
  QString publicName() const;
  QString countryCode() const;
  bool hasRating() const { return profilePreviewBestRating(profile()).has_value(); }
  qint64 bounty() const;
  QString ratingFormat() const;
  QString portraitCardId() const;
  QString portraitCardSet() const;
  QString portraitCardName() const;
  QVariantList metrics() const;
  int revision() const { return revision_; }

  // scale, ownBlock, room, shown and panelHeight for the space the panel is given, and the
  // own rows shown there (ownRows, but none that a shown board row lists already).
  Q_INVOKABLE QVariantMap leaderboardFit(double width, double height) const;

 Q_SIGNALS:
  void lobbyChanged();
  void changed();

 private:
  [[nodiscard]] RankedReadClient* client() const;
  [[nodiscard]] protocol::OnlineRankedProfile profile() const;
  [[nodiscard]] protocol::OnlineRankedFormat format() const;
  [[nodiscard]] protocol::OnlineRankedFormat ratedFormat() const;
  [[nodiscard]] std::optional<std::string> selectedLeader() const;
  [[nodiscard]] const cards::TidewakeCardsById& cardsById() const;
  [[nodiscard]] cards::TidewakeCardPtr bestRatingCard() const;
  // The player's own entries with whether each one's position is known.
  [[nodiscard]] std::vector<std::pair<protocol::OnlineRankedLeaderboardEntry, bool>> ownEntries() const;
  void follow();

  QPointer<QObject> lobby_;
  QPointer<RankedReadClient> testClient_;
  QMetaObject::Connection lobbyListener_;
  QMetaObject::Connection clientListener_;
  int revision_ = 0;
};

}  // namespace zelk::online::rank
