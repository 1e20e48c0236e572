#pragma once

// The deck builder page's state: the catalogue cards, the user's decks in
// display order, the selected deck or an unsaved draft, the save pipeline that
// writes every change through the deck store, the take-over of the server's
// deck list, the card pool and the hovered card. Everything it waits for comes
// through injected services, so the page runs headless under a manual clock.

#include "cards/tidewake_card.h"
#include "decks/saved_deck.h"
// The protocol records carry a member named like Qt's "slots" keyword macro,
// which is set aside while they are read.
#pragma push_macro("slots")
#undef slots
#include "deck_records.h"
#include "social_records.h"
#pragma pop_macro("slots")
#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif
#include "scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

namespace zelk::online {
class OnlineGameClient;
enum class DeckVisualLoadingMode;
namespace cards {
class ProgressiveCardVisualLoadController;
}
}  // namespace zelk::online

namespace zelk::online::decks {

inline constexpr std::chrono::milliseconds deckSaveDebounce{450};
inline constexpr std::chrono::milliseconds deckSyncRetryDelay{530};
inline constexpr std::chrono::milliseconds initialContentBound{8000};
inline constexpr std::chrono::milliseconds hoverClearDelay{50};
// Sorts after every real library order or cost.
inline constexpr std::int64_t unorderedSortKey = 1'073'741'824;

enum class CardPoolFormatFilter { all, standard, extra };
enum class CardPoolSortMode { number, cost };
enum class DeckBuilderMode { edit, stats };

inline constexpr std::chrono::milliseconds deckNoticeDuration{4000};

// A friend the share picker offers.
struct FriendShareChoice {
  std::string accountId;
  std::string displayName;
};

struct DeckEntry {
  cards::TidewakeCardPtr card;
  std::int64_t quantity = 0;
  bool isLeader = false;
};

// The five cards banned from both formats.
inline const std::vector<std::string> poolBannedCardIds{"TW06-047", "TW03-040", "TW06-086", "ST10-001", "TW06-116"};

// What the page reaches the world through; each one left empty takes the
// application's own (the shared deck store and card repository, the Qt event
// loop, the signed-in online client).
struct DecksScreenServices {
  Scheduler* scheduler = nullptr;
  std::function<Future<cards::TidewakeCardList>()> loadAllCards;
  std::function<cards::TidewakeCardList()> activeCards;
  std::function<Future<std::vector<SavedDeck>>()> loadDecks;
  std::function<Future<void>(std::vector<SavedDeck>)> saveDecks;
  std::function<Future<void>(std::string)> deleteDeck;
  std::function<Future<bool>()> hasPendingDecks;
  // The server's deck list when the client holds an account and a session
  // token; none otherwise.
  std::function<std::optional<std::vector<SavedDeck>>()> signedInServerDecks;
  // Attaches the deck store to the client (none detaches).
  std::function<void(OnlineGameClient*)> attachClient;
  // The program's error path for failures the user is not shown.
  std::function<void(const QString&)> reportError;
  // Asks the view to put the keyboard focus in the search field; by default
  // the page's searchFocusRequested signal.
  std::function<void()> requestSearchFocus;

  // The deck builder's actions.
  // The catalogue fetched again, for a draft made before any card was loaded.
  std::function<Future<cards::TidewakeCardList>()> reloadAllCards{};
  std::function<Future<SavedDeck>(std::string text, std::int64_t libraryOrder)> importDeckFromDecklist{};
  // Every waiting change sent again, earlier refusals included; fails when one is not taken.
  std::function<Future<void>()> retryPendingDecks{};
  std::function<Future<QString>()> readClipboardText{};
  std::function<Future<void>(QString)> writeClipboardText{};
  std::function<Future<protocol::OnlineSocialView>()> listSocial{};
  std::function<Future<void>(std::string friendAccountId, protocol::OnlineDeckShareView deck)> sendDeckToFriend{};
  // The friend chosen in the share picker; none when it is dismissed.
  std::function<Future<std::optional<std::string>>(std::vector<FriendShareChoice> friends, QString keyPrefix,
                                                   QString title)>
      showFriendSharePicker{};
};

namespace detail {

[[nodiscard]] bool isEmptyDraft(const SavedDeck& deck);
[[nodiscard]] std::optional<std::int64_t> deckCreationSequence(const std::string& id);
[[nodiscard]] std::vector<SavedDeck> orderDecksForDisplay(const std::vector<SavedDeck>& decks);
[[nodiscard]] bool sameDeckSnapshots(const std::vector<SavedDeck>& current, const std::vector<SavedDeck>& incoming);
[[nodiscard]] std::map<std::string, std::string> deckDisplayNames(const std::vector<SavedDeck>& decks,
                                                                  const cards::TidewakeCardsById& cardsById);
[[nodiscard]] std::int64_t cardCostSortValue(const cards::TidewakeCard& card);
[[nodiscard]] int cardPoolCategoryRank(const cards::TidewakeCard& card);
[[nodiscard]] int compareCardsForPool(const cards::TidewakeCard& a, const cards::TidewakeCard& b,
                                      CardPoolSortMode sortMode = CardPoolSortMode::number,
                                      bool separateEventStage = true);
[[nodiscard]] bool cardAllowedByPoolFormat(const cards::TidewakeCard& card, CardPoolFormatFilter filter);
[[nodiscard]] DeckBuilderMode defaultDeckBuilderModeFor(const SavedDeck* deck);
[[nodiscard]] CardPoolFormatFilter formatFilterFromPreference(const QString& text);
[[nodiscard]] CardPoolSortMode sortModeFromPreference(const QString& text);
[[nodiscard]] int loadsPerFrameFor(const QString& loadingModeName, bool poolScrolling);
[[nodiscard]] QString failureText(std::exception_ptr failure);
[[nodiscard]] bool isSyncPending(std::exception_ptr failure);
void fillActionServices(DecksScreenServices& services, std::function<OnlineGameClient*()> client);
[[nodiscard]] Future<cards::TidewakeCardList> loadSharedCards(bool forceReload);

}  // namespace detail

class DecksScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The home screen's inputs.
  Q_PROPERTY(QObject* client READ clientObject WRITE setClient NOTIFY clientChanged)
  Q_PROPERTY(QObject* preferences READ preferencesObject WRITE setPreferences NOTIFY preferencesChanged)
  Q_PROPERTY(int activationCount READ activationCount WRITE setActivationCount NOTIFY activationCountChanged)
  Q_PROPERTY(QObject* visualLoadingMode READ visualLoadingModeObject WRITE setVisualLoadingMode NOTIFY
                 visualLoadingModeChanged)
  // The delay between the last change of a deck and its save, in milliseconds.
  Q_PROPERTY(int saveDebounce READ saveDebounceMilliseconds WRITE setSaveDebounce NOTIFY saveDebounceChanged)
  // What the view shows.
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
  Q_PROPERTY(bool hasLoadError READ hasLoadError NOTIFY stateChanged)
  Q_PROPERTY(QVariantList deckNames READ deckNamesList NOTIFY stateChanged)
  Q_PROPERTY(QString selectedDeckId READ selectedDeckIdText NOTIFY stateChanged)
  Q_PROPERTY(QString selectedDeckTitle READ selectedDeckTitle NOTIFY stateChanged)
  Q_PROPERTY(int selectedDeckTotal READ selectedDeckTotal NOTIFY stateChanged)
  Q_PROPERTY(bool choosingLeader READ choosingLeader NOTIFY stateChanged)
  Q_PROPERTY(QString builderMode READ builderModeText NOTIFY stateChanged)
  Q_PROPERTY(QVariantList deckLines READ deckLinesList NOTIFY stateChanged)
  Q_PROPERTY(QVariantList poolCards READ poolCardsList NOTIFY poolChanged)
  // Why the pool shows no card: "" while it has cards or is still loading.
  Q_PROPERTY(QString poolEmptyText READ poolEmptyText NOTIFY poolChanged)
  Q_PROPERTY(QVariantMap poolQuantities READ poolQuantitiesMap NOTIFY stateChanged)
  Q_PROPERTY(QString saveStatus READ saveStatus NOTIFY stateChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(QString hoveredCardId READ hoveredCardIdText NOTIFY hoveredCardChanged)
  Q_PROPERTY(QString formatFilter READ formatFilterText WRITE setFormatFilterText NOTIFY stateChanged)
  Q_PROPERTY(QString sortMode READ sortModeText WRITE setSortModeText NOTIFY stateChanged)
  Q_PROPERTY(bool separateEventStage READ separateEventStage WRITE setSeparateEventStage NOTIFY stateChanged)
  Q_PROPERTY(QObject* visualLoadController READ visualLoadControllerObject CONSTANT)
  // The deck list panel's decks: id, displayName, leaderId, leaderSet, leaderName, hasLeader.
  Q_PROPERTY(QVariantList deckListEntries READ deckListEntries NOTIFY stateChanged)
  // The transient confirmation at the foot of the page; empty when none.
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
  // The build area's status bar: the legality pill ({label, detail, tooltip, kind}), the save's progress.
  Q_PROPERTY(QVariantMap selectedDeckLegality READ selectedDeckLegality NOTIFY stateChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
  Q_PROPERTY(bool hasSaveMessage READ hasSaveMessage NOTIFY stateChanged)
  // Why the last change is only on this device, in the language shown; empty when it is not.
  Q_PROPERTY(QString shownSaveMessage READ shownSaveMessage NOTIFY stateChanged)
  // Why the last import from the clipboard failed, said beside its button until the next one.
  Q_PROPERTY(QString importRefusal READ importRefusal NOTIFY stateChanged)
  Q_PROPERTY(bool selectedDeckHasLeaderId READ selectedDeckHasLeaderId NOTIFY stateChanged)
  // The card the overview shows: {id, set, name}, empty when none.
  Q_PROPERTY(QVariantMap hoveredCardEntry READ hoveredCardEntry NOTIFY hoveredCardChanged)

 public:
  explicit DecksScreenState(QObject* parent = nullptr);
  DecksScreenState(DecksScreenServices services, QObject* parent = nullptr);
  ~DecksScreenState() override;

  // The services of pages made by QML (tests drive them with a manual clock
  // and a fake store); none gives the application's own.
  static void setServicesForTesting(const DecksScreenServices* services);
  // The work put off to the next turn or frame that has not run yet.
  [[nodiscard]] std::size_t putOffCountForTesting() const { return frameTasks_.size(); }

  // Inputs.
  QObject* clientObject() const { return client_; }
  void setClient(QObject* client);
  QObject* preferencesObject() const { return preferences_; }
  void setPreferences(QObject* preferences);
  int activationCount() const { return activationCount_; }
  void setActivationCount(int count);
  QObject* visualLoadingModeObject() const { return loadingModeHolder_; }
  void setVisualLoadingMode(QObject* holder);
  int saveDebounceMilliseconds() const { return static_cast<int>(saveDebounce_.count()); }
  void setSaveDebounce(int milliseconds);

  // Stops every timer and writes an edit that still waits for its debounce;
  // afterwards nothing changes the page.
  Q_INVOKABLE void dispose();

  // State.
  bool loading() const { return loading_; }
  bool loaded() const { return loaded_; }
  bool hasLoadError() const { return loadError_.has_value(); }
  const std::vector<SavedDeck>& decks() const { return decks_; }
  const std::optional<SavedDeck>& draftDeck() const { return draftDeck_; }
  const std::optional<std::string>& selectedDeckId() const { return selectedDeckId_; }
  const std::set<std::string>& persistedDeckIds() const { return persistedDeckIds_; }
  const cards::TidewakeCardsById& cardsById() const { return cardsById_; }
  const std::vector<cards::TidewakeCardPtr>& allCards() const { return allCards_; }
  bool saving() const { return saving_; }
  const std::optional<QString>& saveMessage() const { return saveMessage_; }
  QString saveStatus() const;
  CardPoolFormatFilter cardPoolFormatFilter() const { return formatFilter_; }
  CardPoolSortMode cardPoolSortMode() const { return sortMode_; }
  bool separateEventStage() const { return separateEventStage_; }
  const std::optional<std::string>& hoveredCardId() const { return hoveredCardId_; }
  cards::TidewakeCardPtr hoveredCard() const { return hoveredCard_; }
  cards::ProgressiveCardVisualLoadController& visualLoadController() const { return *visualLoadController_; }
  QObject* visualLoadControllerObject() const;

  [[nodiscard]] const SavedDeck* selectedDeck() const;
  [[nodiscard]] DeckBuilderMode effectiveDeckBuilderModeFor(const SavedDeck* deck) const;
  [[nodiscard]] std::map<std::string, std::string> deckDisplayNames() const;
  [[nodiscard]] SavedDeck newDraftDeck() const;
  [[nodiscard]] std::int64_t nextTopLibraryOrder() const;

  // Card pool and deck lines.
  [[nodiscard]] const std::vector<cards::TidewakeCardPtr>& filteredCards();
  [[nodiscard]] std::vector<cards::TidewakeCardPtr> sortPoolCards(const std::vector<cards::TidewakeCardPtr>& cards,
                                                                  bool choosingLeader) const;
  [[nodiscard]] std::map<std::string, std::int64_t> cardPoolDeckQuantities(const SavedDeck* deck) const;
  [[nodiscard]] std::vector<DeckEntry> deckEntries(const SavedDeck& deck) const;

  // Edits and controls.
  void handlePoolCardTap(const cards::TidewakeCard& card, bool fill);
  void removeFromDeck(const std::string& cardId, bool removeAll);
  void setCardPoolFormatFilter(CardPoolFormatFilter filter);
  void setCardPoolSortMode(CardPoolSortMode mode);
  void setSeparateEventStage(bool value);
  void setHoveredCard(const cards::TidewakeCardPtr& card);
  void clearHoveredCard(const cards::TidewakeCardPtr& card);
  bool clearHoveredCardIfNotVisible();
  Q_INVOKABLE void handleCardPoolScrollingChanged(bool scrolling);
  Q_INVOKABLE void handleSearchFocusChanged(bool focused);
  Q_INVOKABLE void handleCardCatalogChanged();
  Q_INVOKABLE void loadData();

  // A primary click on a deck of the list: drops an unsaved draft.
  Q_INVOKABLE void selectDeck(const QString& deckId);

  // The view's entry points, by card id.
  Q_INVOKABLE void tapPoolCard(const QString& cardId, bool fill);
  Q_INVOKABLE void removeCard(const QString& cardId, bool removeAll);
  Q_INVOKABLE void hoverCard(const QString& cardId);
  Q_INVOKABLE void leaveCard(const QString& cardId);

  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);

  // For the view.
  QVariantList deckNamesList() const;
  QString selectedDeckIdText() const;
  QString selectedDeckTitle() const;
  int selectedDeckTotal() const;
  bool choosingLeader() const;
  QString builderModeText() const;
  QVariantList deckLinesList() const;
  QVariantList poolCardsList();
  QString poolEmptyText();
  QVariantMap poolQuantitiesMap() const;
  QString hoveredCardIdText() const;
  QString formatFilterText() const;
  void setFormatFilterText(const QString& text);
  QString sortModeText() const;
  void setSortModeText(const QString& text);

 public:
  // The deck builder's actions; each ends by putting the focus back in the search field.
  Q_INVOKABLE void createNewDeck();
  Q_INVOKABLE void deleteDeck(const QString& deckId);
  void commitDeckOrder(const std::vector<SavedDeck>& ordered);
  Q_INVOKABLE void commitDeckOrderIds(const QStringList& deckIds);
  Q_INVOKABLE void shareDeck(const QString& deckId);
  Q_INVOKABLE void copyDecklist(const QString& deckId);
  Q_INVOKABLE void importDeckFromClipboard();
  Q_INVOKABLE void retryDeckSync();
  void setDeckBuilderMode(DeckBuilderMode mode);
  Q_INVOKABLE void setBuilderModeText(const QString& mode);
  QVariantList deckListEntries() const;
  QString notice() const { return notice_; }
  QVariantMap selectedDeckLegality() const;
  bool hasSaveMessage() const { return saveMessage_.has_value(); }
  QString shownSaveMessage() const;
  QString importRefusal() const;
  bool selectedDeckHasLeaderId() const;
  QVariantMap hoveredCardEntry() const;

 Q_SIGNALS:
  void clientChanged();
  void preferencesChanged();
  void activationCountChanged();
  void saveDebounceChanged();
  void visualLoadingModeChanged();
  void stateChanged();
  void poolChanged();
  void searchTextChanged();
  void hoveredCardChanged();
  // The page's first content and its pictures are ready; told once.
  void initialContentReady();
  // Whether the card search field has the focus.
  void searchFocusChanged(bool focused);
  void searchFocusRequested();
  void noticeChanged();

 private:
  struct PoolKey {
    const void* cards = nullptr;
    std::string deckId;
    std::string leaderId;
    QString search;
    CardPoolFormatFilter filter = CardPoolFormatFilter::all;
    CardPoolSortMode sort = CardPoolSortMode::number;
    bool separate = true;
    friend bool operator==(const PoolKey&, const PoolKey&) = default;
  };

  Future<void> runLoadData();
  Future<void> prepareInitialContent();
  Future<void> nextFrame();
  void focusSearchField();
  void queueSave(const SavedDeck& deck);
  void flushWaitingEditOfOtherDeck(const std::string& deckId);
  Future<void> saveDeckNow(SavedDeck deck);
  [[nodiscard]] std::optional<std::vector<SavedDeck>> snapshotFor(const SavedDeck& deck) const;
  Future<void> persistDeckSnapshot(std::vector<SavedDeck> decks);
  Future<void> chainWrite(std::vector<SavedDeck> snapshot);
  Future<void> deletePersistedEmptyDraft(SavedDeck deck);
  Future<void> deletePersistedDeckIfNeeded(SavedDeck deck, bool wasPersisted);
  [[nodiscard]] SavedDeck withCurrentLibraryOrder(const SavedDeck& deck) const;
  Future<void> syncDecksFromClient();
  void replaceDeck(const SavedDeck& deck);
  void deleteDeckAndSelectDraft(const SavedDeck& deck);
  void assignHoveredCard(const cards::TidewakeCardPtr& card);
  void installCards(const std::vector<cards::TidewakeCardPtr>& cards);
  [[nodiscard]] std::optional<std::string> resolveSelectedDeckId(const std::vector<SavedDeck>& decks) const;
  void syncVisualLoadBudget();
  void attachStoreToClient();
  void reportFailure(std::exception_ptr failure, bool alwaysReport);
  void changed();
  // Whether a write has been asked for and not yet ended.
  [[nodiscard]] bool writesRunning() const { return writesRunning_ > 0; }
  [[nodiscard]] bool shown() const { return *alive_; }
  Scheduler& scheduler() const;

  DecksScreenServices services_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  QPointer<QObject> client_;
  QPointer<QObject> preferences_;
  int activationCount_ = 0;
  std::chrono::milliseconds saveDebounce_ = deckSaveDebounce;
  QPointer<QObject> loadingModeHolder_;
  QMetaObject::Connection loadingModeListener_;

  cards::ProgressiveCardVisualLoadController* visualLoadController_ = nullptr;
  QString searchText_;
  std::optional<std::string> hoveredCardId_;
  cards::TidewakeCardPtr hoveredCard_;

  bool loading_ = true;
  bool loaded_ = false;
  bool initialContentPrepared_ = false;
  std::optional<QString> loadError_;

  std::vector<cards::TidewakeCardPtr> allCards_;
  std::shared_ptr<const void> allCardsIdentity_ = std::make_shared<int>(0);
  cards::TidewakeCardsById cardsById_;
  // Each catalogue card's place in set-number order, so that the pool sorts on
  // keys instead of parsing ids at every comparison.
  std::unordered_map<const cards::TidewakeCard*, std::size_t> numberOrder_;

  std::vector<SavedDeck> decks_;
  std::set<std::string> persistedDeckIds_;
  std::optional<SavedDeck> draftDeck_;
  std::optional<std::string> selectedDeckId_;
  int deckRevision_ = 0;

  bool saving_ = false;
  std::optional<QString> saveMessage_;
  std::optional<QString> importRefusal_;
  ScheduledTask saveTimer_;
  bool saveTimerActive_ = false;
  std::optional<SavedDeck> pendingSaveDeck_;
  Future<void> saveQueue_ = Future<void>::ready();
  int saveGeneration_ = 0;
  int writesRunning_ = 0;

  CardPoolSortMode sortMode_ = CardPoolSortMode::number;
  CardPoolFormatFilter formatFilter_ = CardPoolFormatFilter::all;
  bool separateEventStage_ = true;
  bool cardPoolScrolling_ = false;
  std::optional<PoolKey> filteredCardsKey_;
  std::vector<cards::TidewakeCardPtr> filteredCardsCache_;
  QVariantList poolCardsVariant_;
  std::optional<PoolKey> poolCardsVariantKey_;

  DeckBuilderMode deckBuilderMode_ = DeckBuilderMode::edit;
  std::optional<std::string> deckBuilderModeDeckId_;

  // The deck builder's actions.
  Future<void> runCreateNewDeck();
  Future<void> loadCardsForDraft();
  Future<void> runDeleteDeck(SavedDeck deck);
  Future<void> saveDeckOrder(std::vector<SavedDeck> decks);
  Future<void> runShareDeck(SavedDeck deck);
  Future<void> runCopyDecklist(SavedDeck deck);
  Future<void> runImportDeckFromClipboard();
  Future<void> runRetryDeckSync();
  void showNotice(const QString& text);
  [[nodiscard]] const SavedDeck* listedDeck(const std::string& id) const;
  QString notice_;
  ScheduledTask noticeTimer_;

  ScheduledTask hoverTimer_;
  ScheduledTask syncRetryTimer_;
  ScheduledTask initialContentTimer_;
  ScheduledTask focusFrameTask_;
  // Work put off to the next turn or frame; each is dropped once it has run.
  struct FrameTask {
    std::shared_ptr<bool> ran;
    ScheduledTask task;
  };
  void putOff(const std::function<ScheduledTask(std::function<void()>)>& schedule, std::function<void()> step);
  std::vector<FrameTask> frameTasks_;
  bool disposed_ = false;
};

}  // namespace zelk::online::decks
