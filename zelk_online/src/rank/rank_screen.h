#pragma once

// The full leaderboard of ranked play: a format, a scope (global or one
// leader's players), the board the client holds for that choice, the player's
// own row pinned in view and the network notice of a stale or failed board.

#include "cards/tidewake_card.h"
#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif
#include "ranked_records.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

namespace zelk::online::rank {

class RankedReadClient;

enum class RankScope { global, leader };

inline constexpr double rankRowHeight = 82;
// A row and the divider under it.
inline constexpr double rankRowPitch = 83;

// Where the pinned own row sits in a list area of `areaHeight` scrolled by `scroll`: with
// its slot while the slot is in view, at the top once it has scrolled above, at the bottom
// (one device pixel below it) while it lies below or the player is not on the board.
[[nodiscard]] double rankPinnedRowTop(std::optional<int> ownIndex, double scroll, double areaHeight,
                                      double devicePixel = 1);

// Whether `board` is the one for this choice.
[[nodiscard]] bool rankBoardMatches(const protocol::OnlineRankedLeaderboard& board, protocol::OnlineRankedFormat format,
                                    RankScope scope, const std::optional<std::string>& leaderId);

// The position of the first entry with the own entry's account and leader.
[[nodiscard]] std::optional<int> rankOwnIndex(const std::vector<protocol::OnlineRankedLeaderboardEntry>& entries,
                                              const std::optional<protocol::OnlineRankedLeaderboardEntry>& own);

// The texts of one leaderboard row: positionText ("#-" without a position), username,
// bountyText, countryCode, leaderId, hasCard, cardSet, cardName, isSelf, accountId.
[[nodiscard]] QVariantMap rankLeaderboardRowMap(const protocol::OnlineRankedLeaderboardEntry& entry,
                                                const cards::TidewakeCardsById& cardsById, bool showPosition = true);

class RankScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY clientChanged)
  // "standard" or "extra"; the format to open on, read by start().
  Q_PROPERTY(QString initialFormat MEMBER initialFormat_ NOTIFY clientChanged)
  Q_PROPERTY(QString format READ formatName NOTIFY changed)
  // "global" or "leader".
  Q_PROPERTY(QString scope READ scopeName NOTIFY changed)
  Q_PROPERTY(QString selectedLeaderId READ selectedLeaderIdText NOTIFY changed)
  // The chosen leader as the search offers it ("name - id"); empty while none is chosen.
  Q_PROPERTY(QString selectedLeaderLabel READ selectedLeaderLabel NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
  Q_PROPERTY(bool waitingForLeader READ waitingForLeader NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  // Maps of the row texts: positionText, username, bountyText, countryCode, leaderId,
  // hasCard, cardSet, cardName, isSelf, accountId.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(int ownIndex READ ownIndexValue NOTIFY changed)
  Q_PROPERTY(bool hasOwnEntry READ hasOwnEntry NOTIFY changed)
  Q_PROPERTY(QVariantMap ownRow READ ownRow NOTIFY changed)

 public:
  explicit RankScreenController(QObject* parent = nullptr);
  ~RankScreenController() override;

  QObject* clientObject() const { return clientObject_; }
  void setClient(QObject* client);

  [[nodiscard]] protocol::OnlineRankedFormat format() const { return format_; }
  [[nodiscard]] RankScope scope() const { return scope_; }
  [[nodiscard]] const std::optional<std::string>& selectedLeader() const { return selectedLeaderId_; }
  [[nodiscard]] const std::optional<std::string>& errorText() const { return errorText_; }
  [[nodiscard]] std::vector<protocol::OnlineRankedLeaderboardEntry> shownEntries() const;
  [[nodiscard]] std::optional<protocol::OnlineRankedLeaderboardEntry> ownEntry() const;
  [[nodiscard]] std::optional<int> ownIndex() const;
  [[nodiscard]] std::vector<cards::TidewakeCardPtr> eligibleLeaders() const;

  QString formatName() const;
  QString scopeName() const;
  QString selectedLeaderIdText() const;
  QString selectedLeaderLabel() const;
  bool loading() const { return loading_; }
  bool hasError() const { return errorText_.has_value(); }
  bool waitingForLeader() const { return scope_ == RankScope::leader && !selectedLeaderId_; }
  QString emptyText() const;
  QVariantList rows() const;
  int ownIndexValue() const { return ownIndex().value_or(-1); }
  bool hasOwnEntry() const { return ownEntry().has_value(); }
  QVariantMap ownRow() const;

  // The first load: the catalogue and the own profile, then the board.
  Q_INVOKABLE void start();
  Q_INVOKABLE void selectFormat(const QString& format);
  Q_INVOKABLE void selectScope(const QString& scope);
  Q_INVOKABLE void selectLeader(const QString& leaderId);
  // The notice's "Retry": the board again, with the loading indicator.
  Q_INVOKABLE void retry();
  // Maps of cardId, label, hasCard, cardSet, cardName for the search text.
  Q_INVOKABLE QVariantList leaderOptions(const QString& text) const;
  Q_INVOKABLE double pinnedRowTop(double scroll, double areaHeight, double devicePixelRatio) const;
  Q_INVOKABLE double cardImageRadius(double width, double height) const;

  void selectFormat(protocol::OnlineRankedFormat format);
  void selectScope(RankScope scope);
  void selectLeader(const std::string& leaderId);
  // The board of the current choice; `updateLoading` shows the indicator while it loads.
  void loadLeaderboard(bool updateLoading = true);

 Q_SIGNALS:
  void clientChanged();
  void changed();
  // At the end of the frame after entering the leader scope.
  void leaderSearchFocusRequested();

 private:
  Future<void> loadInitial();
  void takeCatalog(const cards::TidewakeCardList& list);
  void handleCardCatalogChanged();
  void handleClientChanged();
  [[nodiscard]] RankedReadClient* client() const;

  QPointer<QObject> clientObject_;
  QMetaObject::Connection clientListener_;
  QMetaObject::Connection catalogListener_;
  QString initialFormat_ = QStringLiteral("standard");
  bool started_ = false;
  protocol::OnlineRankedFormat format_ = protocol::OnlineRankedFormat::standard;
  RankScope scope_ = RankScope::global;
  std::optional<std::string> selectedLeaderId_;
  cards::TidewakeCardsById cardsById_;
  std::vector<cards::TidewakeCardPtr> leaders_;
  bool loading_ = true;
  std::optional<std::string> errorText_;
  // The board of the latest choice's answer; only a board that matches the choice is shown.
  std::optional<protocol::OnlineRankedLeaderboard> board_;
  // Each load's number: the answer of a superseded choice changes nothing.
  int loadGeneration_ = 0;
};

// Keeps the leader search's focus where a tap outside the field left it: a press elsewhere
// in the window, while the field has the focus, gives it back to the field once the press
// has been handled, unless the focus went somewhere outside `within` (a dialog the press
// opened keeps it). Either way `tappedOutside` follows, for the field to collapse its
// selection. It watches the window's presses without taking any.
class RankLeaderFieldFocus : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)
  Q_PROPERTY(QQuickItem* within READ within WRITE setWithin NOTIFY withinChanged)

 public:
  explicit RankLeaderFieldFocus(QQuickItem* parent = nullptr);
  ~RankLeaderFieldFocus() override;

  QQuickItem* field() const { return field_; }
  void setField(QQuickItem* field);
  QQuickItem* within() const { return within_; }
  void setWithin(QQuickItem* within);

 Q_SIGNALS:
  void fieldChanged();
  void withinChanged();
  void tappedOutside();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchWindow(QQuickWindow* window);
  void pressedOutside();

  QPointer<QQuickItem> field_;
  QPointer<QQuickItem> within_;
  QPointer<QQuickWindow> window_;
};

}  // namespace zelk::online::rank
