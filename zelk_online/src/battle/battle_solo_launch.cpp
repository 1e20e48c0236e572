// Local solo and training matches opened from the lobby: the opponent's deck
// from the picker, online matchmaking stopped first, and the page that owns
// the session while the match screen shows it.

#include "battle/battle_screen.h"

#include <QQuickItem>

#include "battle/local_self_game_session.h"
#include "game_scene/screen/game_scene_screen_launcher.h"
#include "game_scene/screen/online_scene_client.h"
#include "settings/ui_preferences_controller.h"
#include "navigation/app_error_notifications.h"
#include "localization/filled_texts.h"
#include "online/online_deck_conversion.h"

namespace zelk::online::battle {
namespace {

// The refusal of a deck whose main deck holds a card no match may deal, naming the deck and
// the card, in the player's language; nothing for a deck a local match can play. The rule is
// the engine's own, the one that match creation applies.
std::optional<QString> unplayableDeckNotice(const decks::SavedDeck& deck,
                                            const protocol::OnlineDeckSubmission& submission,
                                            const cards::TidewakeCardsById& cardsById) {
  const auto unplayable =
      engine::GameEngine::unplayableDeckCard(submission.toLoadout(submission.displayName),
                                             engine::ImmutableList<engine::CardDefinition>(submission.cardDefinitions));
  if (!unplayable) return std::nullopt;
  const auto id = QString::fromStdString(unplayable->cardId);
  const auto known = cardsById.find(unplayable->cardId);
  const auto card = known != cardsById.end() && known->second ? QString::fromStdString(known->second->name()) : id;
  const QHash<QString, QString> values{{QStringLiteral("deck"), QString::fromStdString(deck.name())},
                                       {QStringLiteral("card"), card},
                                       {QStringLiteral("id"), id}};
  if (unplayable->reason == engine::UnplayableDeckCardReason::leader) {
    return appTrFilled(QStringLiteral("The deck {deck} cannot be played: it holds the Leader card {card} ({id})."),
                       values);
  }
  return appTrFilled(QStringLiteral("The deck {deck} cannot be played: it holds an unknown card ({id})."), values);
}

}  // namespace

LocalSelfGameHost::LocalSelfGameHost(std::unique_ptr<LocalSelfGameSession> session, cards::TidewakeCardsById cardsById,
                                     BattleLobbyClient* client, QObject* parent)
    : QObject(parent), session_(std::move(session)), cardsById_(std::move(cardsById)), client_(client) {}

LocalSelfGameHost::~LocalSelfGameHost() { close(); }

bool LocalSelfGameHost::training() const { return session_->trainingMode(); }

QString LocalSelfGameHost::firstDeckName() const {
  const auto room = session_->room();
  return room && !room->players.empty() ? QString::fromStdString(room->players.front().displayName) : QString();
}

QString LocalSelfGameHost::secondDeckName() const {
  const auto room = session_->room();
  return room && room->players.size() > 1 ? QString::fromStdString(room->players[1].displayName) : QString();
}

void LocalSelfGameHost::close() {
  if (closed_) return;
  closed_ = true;
  session_->dispose();
  Q_EMIT closedChanged();
  closedPromise_.resolve();
}

bool LocalSelfGameHost::openMatchScreen(QObject* anyItemOfWindow, QObject* uiPreferences) {
  if (closed_) return false;
  game_scene::GameSceneScreenPage* screen = nullptr;
  try {
    game_scene::GameSceneScreenPage::Options options{
        .cardsById = cardsById_,
        .uiPreferences = qobject_cast<settings::UiPreferencesController*>(uiPreferences),
        .showGestureNotice = true};
    if (auto* online = client_ != nullptr ? client_->onlineClient() : nullptr) {
      options.bugReportSubmitter = game_scene::sceneBugReportSubmitterOf(*online);
    }
    screen = game_scene::openGameSceneScreen(qobject_cast<QQuickItem*>(anyItemOfWindow), *session_, std::move(options));
  } catch (const std::exception& error) {
    AppErrorNotifications::instance().show(error);
  }
  if (screen == nullptr) {
    close();
    return false;
  }
  connect(screen, &QObject::destroyed, this, &LocalSelfGameHost::close);
  // Children go after their parent's own teardown, in which the screen lets go of the session.
  setParent(screen);
  return true;
}

Future<void> BattleScreenController::openSoloSetup(bool training) {
  QPointer<BattleScreenController> self(this);
  auto* lobby = lobbyClient();
  if (lobby == nullptr) co_return;
  const auto deck = selectedRankedDeck();
  if (!deck) {
    showNotice(QStringLiteral("Choose a deck first."));
    co_return;
  }
  auto first = OnlineDeckConversion::toOnlineSubmission(*deck, cardsById_, "Deck 1");
  if (const auto refusal = unplayableDeckNotice(*deck, first, cardsById_)) {
    showNotice(*refusal);
    co_return;
  }
  const auto chosen = co_await openDeckPicker(battleDeckPickerItems(decks_, cardsById_),
                                              "battle-solo-opponent-deck-picker", "Choose opponent's deck");
  if (!self || !chosen) co_return;
  const auto opponent = deckWithId(*chosen);
  if (!opponent) co_return;
  auto second = OnlineDeckConversion::toOnlineSubmission(*opponent, cardsById_, "Deck 2");
  if (const auto refusal = unplayableDeckNotice(*opponent, second, cardsById_)) {
    showNotice(*refusal);
    co_return;
  }

  std::exception_ptr stopFailure;
  try {
    if (lobby->pendingBattle()) co_await lobby->cancelPendingBattle();
    if (lobby->rankedQueue().searching) co_await lobby->leaveRankedQueue();
    if (lobby->waitingPrivateRoom()) lobby->leaveRoom();
  } catch (...) {
    stopFailure = std::current_exception();
  }
  if (stopFailure) {
    try {
      std::rethrow_exception(stopFailure);
    } catch (const std::exception& error) {
      AppErrorNotifications::instance().show(error);
    } catch (...) {
    }
  }
  if (!self) co_return;

  auto session = std::make_unique<LocalSelfGameSession>(scheduler(), std::move(first), std::move(second), playmatId(),
                                                        training);
  auto host = std::make_unique<LocalSelfGameHost>(std::move(session), cardsById_, lobby);
  const auto closed = host->whenClosed();
  openLocalMatch(std::move(host));
  co_await closed;
}

void BattleScreenController::openLocalMatch(std::unique_ptr<LocalSelfGameHost> host) {
  // One local match page at a time: a page still open is closed first.
  if (localMatchHost_) localMatchHost_->close();
  auto* page = host.release();
  page->setParent(this);
  connect(page, &LocalSelfGameHost::closedChanged, this, [this, page] {
    if (localMatchHost_ != page) return;
    localMatchHost_.clear();
    Q_EMIT localMatchHostChanged();
    // A host that opened its match screen goes with that screen.
    if (page->parent() == this) page->deleteLater();
  });
  localMatchHost_ = page;
  Q_EMIT localMatchHostChanged();
}

}  // namespace zelk::online::battle
