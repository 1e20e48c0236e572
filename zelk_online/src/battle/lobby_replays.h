#pragma once

// Replays and replay decks opened from the lobby's match history: one replay
// at a time on the match screen, a player's deck in the deck viewer (rebuilt
// from the replay's first position when the summary lacks it), and the copy of
// a replay deck added first in the deck library.

#include "cards/tidewake_card.h"
#include "social/friends_deck_share_viewer.h"
#pragma push_macro("slots")
#undef slots
#include "deck_records.h"
#include "replay_records.h"
#pragma pop_macro("slots")
#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QQuickItem;

namespace zelk::online::battle {

class BattleScreenController;
class LobbyFloatingWindow;

// The saved copy of a replay's deck: named after its leader's catalogue card
// ("Replay deck" without one), placed before every deck of the library (0 when
// no deck has a place), with a new id from the time in microseconds.
[[nodiscard]] protocol::OnlineSavedDeck replayDeckCopy(const protocol::OnlineDeckShareView& deck,
                                                       const cards::TidewakeCardsById& cards,
                                                       const std::vector<protocol::OnlineSavedDeck>& currentDecks,
                                                       std::int64_t nowMicroseconds);

struct LobbyReplayServices {
  std::function<std::vector<protocol::OnlineReplaySummary>()> replays{};
  std::function<Future<protocol::OnlineReplayData>(std::string replayId)> getReplay{};
  // Shows the replay on the match screen; completes once that page has closed.
  std::function<Future<void>(protocol::OnlineReplayData replay)> showReplay{};
  std::function<Future<protocol::OnlineReplayBranchState>(std::string replayId, std::int64_t sequence)>
      getReplayBranchState{};
  // Completes when the viewer has closed.
  std::function<Future<void>(protocol::OnlineDeckShareView deck, social::DeckShareViewerActions actions)>
      showDeckViewer{};
  std::function<std::vector<protocol::OnlineSavedDeck>()> decks{};
  std::function<Future<void>(protocol::OnlineSavedDeck deck)> upsertDeck{};
  std::function<std::int64_t()> nowMicroseconds{};
  std::function<cards::TidewakeCardsById()> cardsById{};
  std::function<void(const QString&)> debugLog{};
  std::function<void(const QString&)> notice{};
  // A failed save of an added deck, after the viewer has closed.
  std::function<void(const QString&)> reportError{};
};

class LobbyReplays : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(BattleLobbyReplays)
  // The lobby whose client, catalogue and notice the operations use.
  Q_PROPERTY(QObject* lobby READ lobby WRITE setLobby NOTIFY changed)
  // An item of the window the match screen and the viewer open in.
  Q_PROPERTY(QQuickItem* anchorItem READ anchorItem WRITE setAnchorItem NOTIFY changed)
  // Hidden, and its motion ended, before a replay from the history opens.
  Q_PROPERTY(QObject* profileWindow READ profileWindow WRITE setProfileWindow NOTIFY changed)
  Q_PROPERTY(QString openingReplayId READ openingReplayId NOTIFY changed)
  // The online client behind the lobby's, for the match history panel; none offline.
  Q_PROPERTY(QObject* onlineClient READ onlineClient NOTIFY changed)
  // "Deck added." for 4 seconds after a replay deck was saved.
  Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)

 public:
  explicit LobbyReplays(QObject* parent = nullptr);
  // Tests give every service.
  explicit LobbyReplays(LobbyReplayServices services, QObject* parent = nullptr);
  ~LobbyReplays() override;

  QObject* lobby() const;
  void setLobby(QObject* lobby);
  QQuickItem* anchorItem() const;
  void setAnchorItem(QQuickItem* item);
  QObject* profileWindow() const;
  void setProfileWindow(QObject* window);
  QString openingReplayId() const { return openingReplayId_; }
  QObject* onlineClient() const;
  QString noticeText() const { return noticeText_; }

  // The history panel's actions.
  Q_INVOKABLE void openReplayFromHistory(const QString& replayId);
  Q_INVOKABLE void openReplayDeckOf(const QString& replayId, const QString& playerId);

  Future<void> openReplayFromHistory(protocol::OnlineReplaySummary summary);
  Future<void> openReplay(protocol::OnlineReplaySummary summary);
  Future<void> openReplayDeck(protocol::OnlineReplaySummary summary, std::string playerId);
  Future<protocol::OnlineDeckShareView> legacyReplayDeck(protocol::OnlineReplaySummary summary, std::string playerId);
  Future<void> addReplayDeck(protocol::OnlineDeckShareView deck);

 Q_SIGNALS:
  void changed();
  void noticeChanged();

 private:
  [[nodiscard]] std::optional<protocol::OnlineReplaySummary> summaryWithId(const QString& replayId) const;
  void setOpeningReplayId(const QString& replayId);
  void fillDefaultServices();
  // The viewer's add action: it has closed already, so a failed save goes to the notifier.
  Future<void> addReplayDeckFromViewer(protocol::OnlineDeckShareView deck);

  LobbyReplayServices services_;
  QPointer<BattleScreenController> lobby_;
  QMetaObject::Connection lobbyListener_;
  QPointer<QQuickItem> anchorItem_;
  QPointer<LobbyFloatingWindow> profileWindow_;
  QString openingReplayId_;
  QString noticeText_;
  QTimer noticeTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::battle
