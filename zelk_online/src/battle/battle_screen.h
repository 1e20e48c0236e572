#pragma once

// The play lobby: the battle page of the home screen, from which every match
// starts. It loads the catalogue and the account's decks, remembers the deck,
// mode and private-room format per account, and sends the ranked queue and
// private room requests; solo and training matches it opens itself.

#include "battle/battle_lobby_client.h"
#include "battle/battle_screen_values.h"
#include "battle/deck_picker_request.h"
#include "cards/tidewake_card.h"
#include "decks/saved_deck.h"
#include "scheduler.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::settings {
class UiPreferencesController;
}

namespace zelk::online::battle {

class LocalSelfGameSession;

inline constexpr std::chrono::milliseconds battleNoticeDuration{4000};

namespace detail {
// The lobby's failures that only the debug log hears of.
void writeBattleDebugLog(const QString& line);
}  // namespace detail

// The card catalogue as the lobby reads it.
class BattleCardCatalog : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Fails when the catalogue cannot be loaded.
  virtual Future<cards::TidewakeCardList> loadAllCards() = 0;
  // The active catalogue without waiting; empty before the first load.
  [[nodiscard]] virtual cards::TidewakeCardList activeCards() const = 0;
 Q_SIGNALS:
  void revisionChanged();
};

// The page that carries a local match while the match screen shows it. It
// owns the session and ends it when the page closes. Once the match screen is
// open the host belongs to it and goes after it, whatever closes first (the
// lobby, the window): nothing of the screen outlives the session.
class LocalSelfGameHost : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the play lobby.")
  Q_PROPERTY(bool training READ training CONSTANT)
  Q_PROPERTY(QString firstDeckName READ firstDeckName CONSTANT)
  Q_PROPERTY(QString secondDeckName READ secondDeckName CONSTANT)
  Q_PROPERTY(bool closed READ closed NOTIFY closedChanged)

 public:
  LocalSelfGameHost(std::unique_ptr<LocalSelfGameSession> session, cards::TidewakeCardsById cardsById,
                    BattleLobbyClient* client, QObject* parent = nullptr);
  ~LocalSelfGameHost() override;

  [[nodiscard]] LocalSelfGameSession& session() { return *session_; }
  [[nodiscard]] const cards::TidewakeCardsById& cardsById() const { return cardsById_; }
  // The bug-report sender of the match screen lives on the real client.
  [[nodiscard]] BattleLobbyClient* client() const { return client_; }
  bool training() const;
  QString firstDeckName() const;
  QString secondDeckName() const;
  bool closed() const { return closed_; }
  // Completes when the page has closed.
  [[nodiscard]] Future<void> whenClosed() const { return closedPromise_.future(); }

  // The page is gone: the session ends with it.
  Q_INVOKABLE void close();
  // Shows the match on the match screen of the item's window; the match ends when that
  // screen closes. False, and the match ended, when the window has no screen to show it.
  Q_INVOKABLE bool openMatchScreen(QObject* anyItemOfWindow, QObject* uiPreferences = nullptr);

 Q_SIGNALS:
  void closedChanged();

 private:
  std::unique_ptr<LocalSelfGameSession> session_;
  cards::TidewakeCardsById cardsById_;
  QPointer<BattleLobbyClient> client_;
  Promise<void> closedPromise_;
  bool closed_ = false;
};

class BattleScreenController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(QObject* preferences READ preferencesObject WRITE setPreferences NOTIFY preferencesChanged)
  Q_PROPERTY(double pageWidth READ pageWidth WRITE setPageWidth NOTIFY layoutChanged)
  Q_PROPERTY(double pageHeight READ pageHeight WRITE setPageHeight NOTIFY layoutChanged)
  Q_PROPERTY(QVariantMap layout READ layoutMap NOTIFY layoutChanged)
  // "loading", "failed" or "ready".
  Q_PROPERTY(QString pageState READ pageState NOTIFY stateChanged)
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY stateChanged)
  Q_PROPERTY(QString mode READ modeName NOTIFY stateChanged)
  Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY stateChanged)
  Q_PROPERTY(QVariantList modes READ modes CONSTANT)
  Q_PROPERTY(QString privateRoomFormat READ privateRoomFormatName NOTIFY stateChanged)
  Q_PROPERTY(bool privateRoomTimerEnabled READ privateRoomTimerEnabled NOTIFY stateChanged)
  Q_PROPERTY(bool hasDecks READ hasDecks NOTIFY stateChanged)
  Q_PROPERTY(QString selectedDeckId READ selectedDeckIdText NOTIFY stateChanged)
  Q_PROPERTY(QString posterName READ posterName NOTIFY stateChanged)
  Q_PROPERTY(QString leaderId READ leaderId NOTIFY stateChanged)
  Q_PROPERTY(QString leaderSet READ leaderSet NOTIFY stateChanged)
  Q_PROPERTY(double leaderImageY READ leaderImageY NOTIFY stateChanged)
  Q_PROPERTY(bool keelmarkPoster READ keelmarkPoster NOTIFY stateChanged)
  Q_PROPERTY(QString statusLabel READ statusLabelText NOTIFY stateChanged)
  Q_PROPERTY(qint64 bounty READ bounty NOTIFY stateChanged)
  Q_PROPERTY(QString ratedFormat READ ratedFormatName NOTIFY stateChanged)
  Q_PROPERTY(QString activeLeaderboardFormat READ activeLeaderboardFormatName NOTIFY stateChanged)
  Q_PROPERTY(bool standardLegal READ standardLegal NOTIFY stateChanged)
  Q_PROPERTY(bool extraLegal READ extraLegal NOTIFY stateChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
  Q_PROPERTY(QString privateRoomCode READ privateRoomCode NOTIFY stateChanged)
  Q_PROPERTY(QString playLabel READ playLabel NOTIFY stateChanged)
  Q_PROPERTY(bool playEnabled READ playEnabled NOTIFY stateChanged)
  Q_PROPERTY(bool playIllegal READ playIllegal NOTIFY stateChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
  Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerChanged)
  Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY pickerChanged)
  Q_PROPERTY(QString pickerKeyPrefix READ pickerKeyPrefix NOTIFY pickerChanged)
  Q_PROPERTY(QVariantList pickerItems READ pickerItemsList NOTIFY pickerChanged)
  Q_PROPERTY(bool joiningRoom READ joiningRoom NOTIFY stateChanged)
  Q_PROPERTY(QObject* localMatchHost READ localMatchHostObject NOTIFY localMatchHostChanged)

 public:
  explicit BattleScreenController(QObject* parent = nullptr);
  ~BattleScreenController() override;

  // Tests drive the event loop's turns and frames, the catalogue and the debug log.
  static void setSchedulerForTesting(Scheduler* scheduler);
  static void setCardCatalogForTesting(BattleCardCatalog* catalog);
  static void setDebugLogForTesting(std::function<void(const QString&)> sink);
  // Receives the leader cards the lobby decodes ahead, instead of the picture cache.
  static void setPictureDecoderForTesting(std::function<void(const std::vector<cards::TidewakeCardPtr>&)> decoder);

  void classBegin() override {}
  void componentComplete() override;

  QObject* clientObject() const { return client_; }
  void setClient(QObject* client);
  QObject* preferencesObject() const;
  void setPreferences(QObject* preferences);
  double pageWidth() const { return pageWidth_; }
  void setPageWidth(double width);
  double pageHeight() const { return pageHeight_; }
  void setPageHeight(double height);
  [[nodiscard]] BattleLobbyLayout layout() const;
  QVariantMap layoutMap() const;

  QString pageState() const;
  bool signedIn() const;
  [[nodiscard]] detail::BattleMode mode() const { return mode_; }
  QString modeName() const;
  QString modeLabel() const;
  QVariantList modes() const;
  [[nodiscard]] protocol::OnlinePrivateRoomFormat privateRoomFormat() const { return privateRoomFormat_; }
  QString privateRoomFormatName() const;
  bool privateRoomTimerEnabled() const { return privateRoomTimerEnabled_; }

  // The account's decks as the lobby lists them: the client's order, decks
  // without a leader left out.
  [[nodiscard]] const std::vector<decks::SavedDeck>& decks() const { return decks_; }
  [[nodiscard]] const cards::TidewakeCardsById& cardsById() const { return cardsById_; }
  [[nodiscard]] const std::optional<std::string>& selectedDeckIdValue() const { return selectedDeckId_; }
  // The deck every launch uses.
  [[nodiscard]] std::optional<decks::SavedDeck> selectedRankedDeck() const;
  bool hasDecks() const { return !decks_.empty(); }
  QString selectedDeckIdText() const;
  QString posterName() const;
  QString leaderId() const;
  QString leaderSet() const;
  double leaderImageY() const;
  bool keelmarkPoster() const;
  [[nodiscard]] std::optional<std::string> statusLabel() const;
  QString statusLabelText() const;
  qint64 bounty() const;
  [[nodiscard]] protocol::OnlineRankedFormat ratedFormat() const;
  QString ratedFormatName() const;
  [[nodiscard]] protocol::OnlineRankedFormat activeLeaderboardFormat() const;
  QString activeLeaderboardFormatName() const;
  bool standardLegal() const;
  bool extraLegal() const;
  bool busy() const { return rankedQueueBusy_ || creatingPrivateRoom_; }
  [[nodiscard]] bool rankedQueueBusy() const { return rankedQueueBusy_; }
  [[nodiscard]] bool creatingPrivateRoom() const { return creatingPrivateRoom_; }
  // The code of the player's own private room while it waits for a guest.
  QString privateRoomCode() const;
  QString playLabel() const;
  bool playEnabled() const;
  bool playIllegal() const;
  QString notice() const { return notice_; }
  bool pickerOpen() const { return deckPicker_.pickerOpen(); }
  QString pickerTitle() const;
  QString pickerKeyPrefix() const;
  QVariantList pickerItemsList() const;
  [[nodiscard]] const std::vector<DeckImagePickerItem>& pickerItems() const;
  bool joiningRoom() const { return joiningRoom_; }
  [[nodiscard]] LocalSelfGameHost* localMatchHost() const { return localMatchHost_; }
  QObject* localMatchHostObject() const { return localMatchHost_; }

  // A new load after a failed one.
  Q_INVOKABLE void retryLoad();
  Q_INVOKABLE void selectBattleMode(const QString& mode);
  Q_INVOKABLE void selectPrivateRoomFormat(const QString& format);
  Q_INVOKABLE void setPrivateRoomTimerEnabled(bool enabled);
  // The poster's tap: the deck picker for the deck every launch uses.
  Q_INVOKABLE void chooseRankedDeck();
  // The Play action of the selected mode.
  Q_INVOKABLE void playSelectedMode();
  // Joins another player's private room by its code; `joinFinished` tells
  // whether it was joined.
  Q_INVOKABLE void joinPrivateRoomByCode(const QString& code);
  // The deck picker's answer.
  Q_INVOKABLE void choosePickerDeck(const QString& deckId);
  Q_INVOKABLE void dismissPicker();

  // The operations behind the actions, awaitable for tests.
  Future<void> toggleRankedQueue(protocol::OnlineRankedFormat format);
  Future<void> createPrivateRoom();
  Future<bool> joinPrivateRoom(std::string code);
  Future<void> synchronizePendingBattleForDeck(decks::SavedDeck deck);
  Future<void> openSoloSetup(bool training);
  Future<void> chooseDeck();

  // --- Side panels ---
  // The lobby's catalogue, also for the rank screen and the profiles it opens.
  [[nodiscard]] static BattleCardCatalog& sharedCardCatalog();
  // The global board of the active leaderboard format again, as after the rank window closes.
  Q_INVOKABLE void refreshActiveLeaderboard() { refreshLeaderboard(activeLeaderboardFormat()); }

 Q_SIGNALS:
  void clientChanged();
  void preferencesChanged();
  void layoutChanged();
  void stateChanged();
  void noticeChanged();
  void pickerChanged();
  void localMatchHostChanged();
  // Once per load, two frames after the page first showed its content or its error.
  void initialContentReady();
  void joinFinished(bool joined);
  // The side windows of the lobby, opened from the compact rail.
  void profileWindowRequested();
  void newsWindowRequested();
  void rankWindowRequested(const QString& format);

 private:
  enum class LoadState { idle, loading, failed, ready };

  [[nodiscard]] BattleLobbyClient* lobbyClient() const;
  [[nodiscard]] settings::UiPreferencesController* uiPreferences() const;
  [[nodiscard]] std::optional<QString> accountIdText() const;
  [[nodiscard]] std::string playmatId() const;
  [[nodiscard]] Scheduler& scheduler() const;
  [[nodiscard]] BattleCardCatalog& catalog() const;
  [[nodiscard]] std::optional<decks::DeckLegalityReport> selectedReport() const;
  [[nodiscard]] std::optional<decks::SavedDeck> deckWithId(const std::string& id) const;
  [[nodiscard]] bool selectedModePending() const;
  [[nodiscard]] bool selectedModeAvailable() const;

  void startLoad();
  Future<void> loadData(int generation);
  void refreshFromClient();
  void handleCardCatalogChanged();
  void scheduleInitialContentReady();
  void scheduleProfileVisualPrecache();
  void refreshLeaderboard(protocol::OnlineRankedFormat format);
  void showNotice(const QString& text);
  Future<std::optional<std::string>> openDeckPicker(std::vector<DeckImagePickerItem> items, std::string keyPrefix,
                                                   std::string title);
  Future<void> waitForNextTurn();
  void openLocalMatch(std::unique_ptr<LocalSelfGameHost> host);
  // Runs a launch action and keeps its failures from escaping the event loop.
  void runAction(std::function<Future<void>()> action);

  QPointer<QObject> client_;
  QPointer<QObject> preferences_;
  QMetaObject::Connection clientListener_;
  QMetaObject::Connection catalogListener_;
  bool completed_ = false;
  double pageWidth_ = 0;
  double pageHeight_ = 0;

  LoadState loadState_ = LoadState::idle;
  int loadGeneration_ = 0;
  bool initialContentReported_ = false;
  cards::TidewakeCardsById cardsById_;
  std::vector<decks::SavedDeck> decks_;
  std::vector<protocol::OnlineReplaySummary> replays_;
  std::optional<std::string> selectedDeckId_;
  detail::BattleMode mode_ = detail::BattleMode::standard;
  protocol::OnlinePrivateRoomFormat privateRoomFormat_ = protocol::OnlinePrivateRoomFormat::unlimited;
  bool privateRoomTimerEnabled_ = true;
  bool rankedQueueBusy_ = false;
  bool creatingPrivateRoom_ = false;
  bool joiningRoom_ = false;

  QString notice_;
  ScheduledTask noticeTask_;
  DeckPickerRequest deckPicker_;
  QPointer<LocalSelfGameHost> localMatchHost_;
  ScheduledTask initialContentTask_;
  bool profilePrecacheScheduled_ = false;
  ScheduledTask profilePrecacheTask_;
  ScheduledTask nextTurnTask_;
};

}  // namespace zelk::online::battle
