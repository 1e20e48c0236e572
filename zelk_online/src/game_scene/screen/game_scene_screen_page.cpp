/*
 * Joins one match screen, or the seats of a two-seat local one, to the QML page that draws it.
 * State flows out through rebuild, which feeds the shown seat's composition and model to the
 * table, menu and side panels and then emits changed; input flows back through handlers that look
 * up the shown seat when they run. The page is also the screen's environment, so the screen's
 * dialogs and notices come back here as signals. The constructor wires pointer, motion and
 * previews before showing the screen, and the destructor detaches the views before disposing it.
 */
#include "game_scene/screen/game_scene_screen_page.h"
#include "game_scene/screen/game_scene_screen_periphery.h"

#include "game_scene/motion/motion_quick_layer.h"
#include "game_scene/motion/motion_scope.h"
#include "game_scene/motion/motion_snapshot_builder.h"
#include "game_scene/screen/game_scene_screen_motion_hooks.h"

#pragma push_macro("slots")
#undef slots
#include "game_scene/views/scene_table_children.h"
#include "game_scene/views/scene_table_room.h"
#include "game_scene/views/scene_table_wiring.h"
#include "online/online_game_client.h"
#pragma pop_macro("slots")

#include <QQuickItem>

#include <exception>
#include <utility>

#include "enum_names.h"
#include "game_scene/screen/game_scene_screen_pointer_handlers.h"
#include "game_scene/screen/local_self_dual_scene_host.h"
#include "game_scene/views/scene_card_interaction_scope.h"
#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"
#include "localization/game_texts.h"
#include "navigation/app_error_notifications.h"
#include "settings/playmat_catalog.h"
#include "updates/update_coordinator_scope.h"
#include "widgets/release_action_items.h"

namespace zelk::online::game_scene {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// An id the catalogue does not know gets the default playmat's colour, so the table has a colour
// to draw in either case.
QColor playmatColor(const std::string& id) {
  const auto* choice = settings::PlaymatCatalog::choiceById(text(id));
  return QColor::fromRgba((choice != nullptr ? *choice : settings::PlaymatCatalog::defaultChoice()).color);
}

// Falls back to the card's id when its data is not loaded.
QString cardName(const TidewakeCardPtr& card, const std::string& cardId) {
  return card ? text(card->name()) : text(cardId);
}

// A card frame's event map (see the card pointer area) as the pointer input takes it.
ScenePointerEvent pointerEventFromMap(const QVariantMap& map) {
  // A key missing from the map reads as an invalid variant and so becomes 0: no buttons, or a
  // position at the origin.
  views::SceneCardPointerEvent event;
  event.pointerId = map.value(QStringLiteral("pointerId")).toInt();
  event.buttons = Qt::MouseButtons(map.value(QStringLiteral("buttons")).toInt());
  event.scenePosition = {map.value(QStringLiteral("x")).toDouble(), map.value(QStringLiteral("y")).toDouble()};
  const QVariant stamp = map.value(QStringLiteral("timestamp"));
  // Without a stamp the event keeps its default timestamp instead of a made-up zero. The cast
  // drops fractions of a millisecond, so 16.7 becomes 16.
  if (stamp.isValid() && !stamp.isNull()) {
    event.timestamp = std::chrono::milliseconds(static_cast<std::int64_t>(stamp.toDouble()));
  }
  return scenePointerEventFromCard(event);
}

// Where a pointer event falls in the table's own coordinates, as the motion layer takes it.
std::optional<SceneRect> tablePointOf(const GameSceneScreenPointer& input, const ScenePointerEvent& event) {
  // An event without a position has no place on the table, and callers treat the empty result as a
  // miss.
  if (!event.position) return std::nullopt;
  const auto& at = *event.position;
  // The conversion works on rectangles, so the point goes in as one without size: a point at 120,
  // 80 becomes left 120, top 80, right 120, bottom 80. Callers read left and top back as the
  // point.
  return input.sceneLocalRectFromGlobal(SceneRect{at.dx, at.dy, at.dx, at.dy});
}

// Turns a gesture of the table's listener into the event the pointer input takes. The gesture
// names a phase and whether the primary button is used, and the buttons are worked out from these:
// a secondary press gives the secondary button, while up and cancel leave the event's default
// buttons.
ScenePointerEvent pointerEventFromGesture(const views::SceneGesturePointer& pointer) {
  ScenePointerEvent event;
  event.pointer = pointer.pointer;
  event.kind = ScenePointerKind::mouse;
  switch (pointer.phase) {
    case views::SceneGesturePhase::down:
      event.buttons = pointer.primary ? scenePrimaryButton : sceneSecondaryButton;
      break;
    // Only pressed moves reach the table's listener.
    case views::SceneGesturePhase::move: event.buttons = scenePrimaryButton; break;
    case views::SceneGesturePhase::up:
    case views::SceneGesturePhase::cancel: break;
  }
  event.position = SceneOffset{pointer.scenePosition.x(), pointer.scenePosition.y()};
  event.timestamp = std::chrono::duration_cast<SceneDuration>(pointer.timestamp);
  return event;
}

}  // namespace

// The card frames report to the pointer input of whichever seat is shown when they report.
class GameSceneScreenPage::CardHandlers : public views::SceneCardPointerHandlers {
 public:
  explicit CardHandlers(GameSceneScreenPage& page) : page_(page) {}

  void cardPointerEnter(const QString& id, const QVariant& preview, QPointF position) override {
    page_.guarded([&] { handlers().cardPointerEnter(id, preview, position); });
  }
  void cardPointerExit(const QString& id, QPointF position) override {
    page_.guarded([&] { handlers().cardPointerExit(id, position); });
  }
  void cardPointerDown(const QString& id, const QVariant& preview, const views::SceneCardPointerEvent& event) override {
    page_.guarded([&] { handlers().cardPointerDown(id, preview, event); });
  }
  void cardPointerUp(const QString& id, const views::SceneCardPointerEvent& event) override {
    page_.guarded([&] { handlers().cardPointerUp(id, event); });
  }
  void cardPointerCancel(const QString& id, const views::SceneCardPointerEvent& event) override {
    page_.guarded([&] { handlers().cardPointerCancel(id, event); });
  }

 private:
  // Finds the handler object for the seat shown now, making it on first use. The map is keyed by
  // the pointer input's address, so switching seats and back returns to the same object, and
  // whatever it remembers about a gesture is not mixed with the other seat's.
  GameSceneScreenCardPointerHandlers& handlers() {
    GameSceneScreenPointer& pointer = page_.shownPointer();
    // A new entry takes the card data of the screen shown at that moment. Later calls reuse the
    // entry and do not look at the parameters again.
    auto found = byPointer_.find(&pointer);
    if (found == byPointer_.end()) {
      found = byPointer_
                  .emplace(&pointer, std::make_unique<GameSceneScreenCardPointerHandlers>(
                                         pointer, page_.shownScreen().params().cardsById))
                  .first;
    }
    return *found->second;
  }

  GameSceneScreenPage& page_;
  std::map<const GameSceneScreenPointer*, std::unique_ptr<GameSceneScreenCardPointerHandlers>> byPointer_;
};

// Builds the screen, wires it, shows it and then fills the views once by hand, so that a session
// that stays quiet is drawn too. The session is held by reference and must outlive the page unless
// it is the one handed over in owned.
GameSceneScreenPage::GameSceneScreenPage(GameSceneSession& session, Options options, Scheduler& scheduler,
                                         std::unique_ptr<GameSceneSession> owned, QObject* parent)
    : QObject(parent),
      scheduler_(scheduler),
      ownedSession_(std::move(owned)),
      sideMenu_(scheduler),
      historyPanel_(scheduler),
      historyDrawerPanel_(scheduler),
      table_(std::make_unique<views::SceneTablePresenter>(scheduler)),
      roomTable_(std::make_unique<views::SceneRoomTablePresenter>()) {
  // Kept apart from the screen's parameters because the page needs the client itself for the chat,
  // menu and training panels.
  onlineClient_ = options.onlineClient;
  GameSceneScreenParams params;
  params.session = &session;
  params.cardsById = std::move(options.cardsById);
  params.uiPreferences = options.uiPreferences;
  params.safetyService = options.safetyService;
  params.onlineClient = options.onlineClient;
  params.showGestureNotice = options.showGestureNotice;
  params.bugReportSubmitter = std::move(options.bugReportSubmitter);
  // The screen gets this page as its environment and may call back into it. It has to exist before
  // the wiring below, which reads the card data from its parameters.
  screen_ = std::make_unique<GameSceneScreen>(std::move(params), static_cast<GameSceneScreenEnvironment&>(*this));
  roomActionDock_.setBackToHome([this] { guarded([this] { shownScreen().backToHome(); }); });
  wireTablePointer();
  wireMotionLayer();
  wireHistoryPreviews();
  // Comes after the wiring, so the routes and hooks are in place when the screen starts to work.
  screen_->show();
  guarded([this] { updateTables(); });
  // A room waits for its first snapshot, a stored replay opens paused on its last frame, and a
  // match rejoined after a restart may wait on the opponent: none may change for a long while,
  // so the side panels (the room chat, the Training tab, the replay controls) and the menu hold
  // the session from the start, not from its first change.
  guarded([this] { refreshSideViews(); });
  guarded([this] { refreshTrainingViews(); });
  // A match opened while nothing changes (the opponent thinking, a reconnect) shows its clock
  // before the next snapshot.
  guarded([this] { refreshRankedClock(); });
}

// Takes things down from the outside in: motion layer, table, pointer surface, panels, then the
// screen and last the owned session. The order matters because the outer parts hold plain pointers
// to the controller, client and sessions that the inner ones end.
GameSceneScreenPage::~GameSceneScreenPage() {
  // The link goes first and the token second. A callback that outlives the link finds the token
  // expired and does nothing.
  motionLink_.reset();
  motionToken_.reset();
  // The table's dock and boards hold the shown controller, which ends with the screen.
  table_->setActionController(nullptr);
  table_->clear();
  // The surface belongs to this page, so the screen's pointer input has to forget it before the
  // page's members are destroyed.
  if (screen_) screen_->pointerInput().setSurface(nullptr);
  // The views let go of the sessions before the screen ends them.
  sideMenu_.setSession(nullptr);
  sideMenu_.setController(nullptr);
  sideMenu_.setClient(nullptr);
  chatRevealPanel_.setClient(nullptr);
  chatRevealPanel_.setViewModel(nullptr);
  // The connection reaches into panels that are being emptied here, so it is cut together with
  // their clients.
  QObject::disconnect(chatClientListener_);
  historyPanel_.setClient(nullptr);
  replayRevealPanel_.replayControls()->setSession(nullptr);
  revealHistoryPanel_.setHistorySession(nullptr);
  screen_->dispose();
  screen_.reset();
  // Disposed last, as the screen works on this session until its own dispose has finished. A
  // session that was not handed over is left to its owner.
  if (ownedSession_) ownedSession_->dispose();
}

// Makes the item the page's parent, so Qt deletes the page together with the item.
void GameSceneScreenPage::attach(QQuickItem* item) {
  setParent(item);
  observe(item);
}

void GameSceneScreenPage::observe(QQuickItem* item) {
  item_ = item;
  // The scope is found by walking from the item, which is why this waits until the page has one.
  // Later changes of the coordinator come through the signal.
  if (auto* scope = UpdateCoordinatorScope::nearest(item)) {
    connect(scope, &UpdateCoordinatorScope::coordinatorChanged, this, [this] { refreshUpdateCoordinator(); });
  }
  refreshUpdateCoordinator();
}

void GameSceneScreenPage::refreshUpdateCoordinator() {
  const QPointer<UpdateCoordinator> coordinator = UpdateCoordinatorScope::maybeOf(item_);
  // A QPointer turns null by itself when the coordinator is deleted, both for the test here and
  // for the copy that the acquire function keeps.
  if (!coordinator) {
    screen_->dependenciesChanged(std::nullopt);
    return;
  }
  // The acquire function may run much later, so it looks at the coordinator again and gives back
  // an empty function when there is nothing left to hold.
  screen_->dependenciesChanged(SceneUpdateCoordinatorRef{
      .identity = coordinator.data(), .acquire = [coordinator] {
        return coordinator ? coordinator->acquireGameScene() : std::function<void()>{};
      }});
}

// Picks the screen that taps, panels and summaries refer to: the visible seat of a two-seat local
// game, or the page's own screen otherwise. A host that has no seats yet counts as no host. The
// result can change between two calls, so handlers ask again when they run and do not keep the
// reference.
GameSceneScreen& GameSceneScreenPage::shownScreen() const {
  if (auto* host = screen_->localSelfDualSceneHost(); host != nullptr && host->seatCount() > 0) {
    return host->seat(host->visibleIndex());
  }
  return *screen_;
}

std::shared_ptr<const SceneViewModel> GameSceneScreenPage::shownModel() const {
  // Null until the shown screen has a controller, and also while that controller has no model, so
  // callers must test the result.
  auto* controller = shownScreen().controller();
  return controller != nullptr ? controller->viewModel() : nullptr;
}

// ---- what is drawn

QString GameSceneScreenPage::pageForm() const {
  // Asks the page's own screen and not the shown seat, because the two-seat form surrounds both
  // seats.
  return screen_->composition().outerForm == GameScenePageComposition::OuterForm::localTwoSeatHost
             ? QStringLiteral("localTwoSeatHost")
             : QStringLiteral("page");
}

QString GameSceneScreenPage::tableKind() const {
  switch (shownScreen().composition().table) {
    case GameScenePageComposition::Table::loading:
      return QStringLiteral("loading");
    case GameScenePageComposition::Table::roomTable:
      return QStringLiteral("roomTable");
    case GameScenePageComposition::Table::table:
      return QStringLiteral("table");
  }
  // Reached only by a value outside the enumeration. It reads as loading, which draws no table.
  return QStringLiteral("loading");
}

QString GameSceneScreenPage::seatKey() const {
  auto* host = screen_->localSelfDualSceneHost();
  // Empty on a page without seats. With seats it changes as the visible one does, so it tells the
  // views which seat they are drawing.
  return host != nullptr && host->seatCount() > 0 ? text(host->seatKey(host->visibleIndex())) : QString();
}

QString GameSceneScreenPage::stackKey() const { return text(detail::LocalSelfDualSceneHost::stackKey); }

QStringList GameSceneScreenPage::seatKeys() const {
  QStringList keys;
  if (auto* host = screen_->localSelfDualSceneHost()) {
    // The keys keep the host's order, so visibleSeat is an index into this list.
    for (std::size_t index = 0; index < host->seatCount(); ++index) keys.append(text(host->seatKey(index)));
  }
  return keys;
}

int GameSceneScreenPage::visibleSeat() const {
  auto* host = screen_->localSelfDualSceneHost();
  return host != nullptr ? static_cast<int>(host->visibleIndex()) : 0;
}

QString GameSceneScreenPage::selfPlaymatId() const { return text(shownScreen().composition().selfPlaymatId); }
QString GameSceneScreenPage::opponentPlaymatId() const {
  return text(shownScreen().composition().opponentPlaymatId);
}
QColor GameSceneScreenPage::selfPlaymatColor() const {
  return playmatColor(shownScreen().composition().selfPlaymatId);
}
QColor GameSceneScreenPage::opponentPlaymatColor() const {
  return playmatColor(shownScreen().composition().opponentPlaymatId);
}

// Writes one player's state as text, with extra lines for characters and hand when there are some.
// A player with 5 DON!! in the cost area, 2 of them rested, ends the first line with "DON!! 5 (2
// rested)".
QString GameSceneScreenPage::playerSummary(const ScenePlayerView& player) const {
  std::size_t restedDon = 0;
  for (const auto& don : player.costArea) restedDon += don.rested ? 1 : 0;
  QStringList characters;
  for (const auto& character : player.characters) {
    characters.append(cardName(character.card, character.cardId) + (character.rested ? QStringLiteral(" (rested)") : QString()));
  }
  QString line = QStringLiteral("%1 · Leader %2 · Hand %3 · Life %4 · Deck %5 · Trash %6 · DON!! %7 (%8 rested)")
                     .arg(text(player.displayName.empty() ? player.playerId : player.displayName),
                          cardName(player.leader.card, player.leader.cardId))
                     .arg(player.handCount)
                     .arg(player.lifeCount)
                     .arg(player.deckCount)
                     .arg(static_cast<qsizetype>(player.trash.size()))
                     .arg(static_cast<qsizetype>(player.costArea.size()))
                     .arg(static_cast<qsizetype>(restedDon));
  if (!characters.isEmpty()) line += QStringLiteral("\nCharacters: ") + characters.join(QStringLiteral(", "));
  // The hand is listed for the player's own side only; the other side shows just its count in the
  // first line. A hidden card of the own hand appears as a question mark and not by its id.
  if (player.isSelf && !player.hand.empty()) {
    QStringList hand;
    for (const auto& card : player.hand) hand.append(card.hidden ? QStringLiteral("?") : cardName(card.card, card.cardId));
    line += QStringLiteral("\nHand: ") + hand.join(QStringLiteral(", "));
  }
  return line;
}

QString GameSceneScreenPage::opponentSummary() const {
  const auto model = shownModel();
  return model ? playerSummary(model->opponent) : QString();
}

QString GameSceneScreenPage::selfSummary() const {
  const auto model = shownModel();
  return model ? playerSummary(model->self) : QString();
}

QString GameSceneScreenPage::matchSummary() const {
  const auto model = shownModel();
  if (!model) return {};
  // Resolves a player id to a name in steps: the display name, the id itself when that name is
  // empty, and the bare id again when it belongs to neither player. A missing id gives an empty
  // text.
  const auto nameOf = [&](const std::optional<std::string>& id) {
    if (!id) return QString();
    for (const auto* player : {&model->self, &model->opponent}) {
      if (player->playerId == *id) return text(player->displayName.empty() ? *id : player->displayName);
    }
    return text(*id);
  };
  // A finished match has its own line and leaves before the phase and combat are read.
  if (model->status == engine::GameStatus::finished) {
    return appTrFilled(QStringLiteral("Match finished · winner {player}"),
                       {{QStringLiteral("player"), nameOf(model->winnerPlayerId)}});
  }
  QString line = shownPhaseTurnLine(model->phase, nameOf(model->activePlayerId));
  if (model->combat) line += shownCombatStepSuffix(model->combat->step);
  return line;
}

QString GameSceneScreenPage::pendingPrompt() const {
  const auto model = shownModel();
  if (!model) return {};
  // Without a pending choice the prompt is empty, as it is before the first model.
  const auto* choice = model->pendingEffectChoice();
  return choice != nullptr ? text(choice->label) : QString();
}


QStringList GameSceneScreenPage::actionLabels() const {
  QStringList labels;
  const auto model = shownModel();
  if (!model || !shownScreen().params().active) return labels;
  // One label for each legal action, in the model's order, because submitAction takes a position
  // in this same list. An action without a label shows the name of its type so that the positions
  // still match.
  for (const auto& hint : model->legalActions) {
    labels.append(hint.label.empty() ? text(std::string(engine::enumName(hint.type))) : text(hint.label));
  }
  return labels;
}

bool GameSceneScreenPage::menuOpen() const { return shownScreen().state().endDrawerOpen; }

bool GameSceneScreenPage::canConcede() const {
  auto* controller = shownScreen().controller();
  return controller != nullptr && controller->canConcede();
}

// This one depends on the shown seat, while the four after it describe the page as a whole and so
// read its own screen.
bool GameSceneScreenPage::returnToReplayAvailable() const { return shownScreen().composition().returnToReplayInMenu; }
bool GameSceneScreenPage::showBranchControls() const { return screen_->composition().branchControls; }
bool GameSceneScreenPage::showLoadingPosition() const { return screen_->composition().loadingPositionBanner; }
bool GameSceneScreenPage::showPreparingReplay() const { return screen_->composition().preparingReplayBanner; }
bool GameSceneScreenPage::showRetryReplay() const { return screen_->composition().retryReplayBanner; }

bool GameSceneScreenPage::canPlayFromHere() const {
  // The cast gives null for a session that is not a replay, which makes the answer false. While a
  // branch position is loading the answer is false too, so a second start cannot be asked for.
  const auto* replay = dynamic_cast<const ReplayGameSession*>(screen_->activeSession());
  return replay != nullptr && replay->canPlayFromHere() && !screen_->state().loadingBranchPosition;
}

// ---- inputs

void GameSceneScreenPage::guarded(const std::function<void()>& step) {
  // Handlers run from Qt events and signals, where an exception must not escape. The step stops
  // where it threw, the message is shown, and the caller goes on. Other thrown types than
  // std::exception pass through.
  try {
    step();
  } catch (const std::exception& error) {
    reportError(error.what());
  }
}

void GameSceneScreenPage::setHistoryOpen(bool open) {
  guarded([this, open] {
    auto& panels = shownScreen().periphery();
    open ? panels.openHistory() : panels.closeHistory();
  });
}

// The drawers are closed first, so going home does not start with one still open. Each is closed
// only if it is open now.
void GameSceneScreenPage::closeDrawers(bool thenHome) {
  if (menuOpen()) setMenuOpen(false);
  if (historyOpen()) setHistoryOpen(false);
  if (thenHome) backToHome();
}

void GameSceneScreenPage::requestBack() {
  // Goes to the page's own screen, unlike backToHome below, which goes to the seat shown.
  guarded([this] { screen_->requestBack(); });
}

void GameSceneScreenPage::backToHome() {
  guarded([this] { shownScreen().backToHome(); });
}

// The whole page leaves, not the seat shown.
bool GameSceneScreenPage::leaveForRoom() {
  // True means the page is leaving or has already asked to, so a second call while the question is
  // open does not ask again. False means it stays: the screen is not shown, or its session is an
  // online one.
  if (leavingForRoom_) return true;
  if (!screen_->shown() || screen_->activeSessionIsOnlineClient()) return false;
  leavingForRoom_ = true;
  // A running local match asks first, as its own exit does; kept, it stays, and the room
  // opens once the player leaves it.
  guarded([this] { screen_->leaveForRoom([this](bool left) { leavingForRoom_ = left; }); });
  return true;
}

void GameSceneScreenPage::concede() {
  guarded([this] { shownScreen().concede(); });
}

void GameSceneScreenPage::setMenuOpen(bool open) {
  guarded([this, open] {
    auto& panels = shownScreen().periphery();
    open ? panels.openMenu() : panels.closeMenu();
  });
}

void GameSceneScreenPage::submitAction(int index) {
  guarded([this, index] {
    const auto model = shownModel();
    auto* controller = shownScreen().controller();
    // The index comes from labels drawn earlier and the model may have changed since. With 3
    // actions left, an index of 4 or of -1 is dropped without an error.
    if (!model || controller == nullptr || index < 0 || static_cast<std::size_t>(index) >= model->legalActions.size()) {
      return;
    }
    const engine::GameActionHint hint = model->legalActions[static_cast<std::size_t>(index)];
    controller->submitHint(hint);
  });
}

void GameSceneScreenPage::retryReplay() {
  guarded([this] { screen_->maybePrepareReplay(); });
}

void GameSceneScreenPage::returnToReplay() {
  guarded([this] { screen_->returnToReplay(); });
}

void GameSceneScreenPage::playFromHere() {
  guarded([this] {
    // The session is looked up again at the tap, as it may no longer be a replay by then.
    if (auto* replay = dynamic_cast<ReplayGameSession*>(screen_->activeSession())) screen_->playReplayFromHere(*replay);
  });
}

// Finds the waiting answer by the id sent out with the request. An id that is unknown or already
// answered is ignored, so a dialog that reports twice has no second effect.
void GameSceneScreenPage::answerConfirmation(int id, bool confirmed) {
  const auto found = confirmations_.find(id);
  if (found == confirmations_.end()) return;
  auto answer = std::move(found->second);
  // Erased before the answer runs, as the answer may ask for another confirmation and so change
  // this map.
  confirmations_.erase(found);
  guarded([&] { answer(confirmed); });
}

void GameSceneScreenPage::routeRemoved() {
  // The list is taken out as a whole before it runs, so each callback runs once and one that waits
  // again goes to a fresh list. Each is guarded by itself, so a failing one does not stop the
  // rest.
  auto waiting = std::exchange(afterRemoval_, {});
  for (auto& done : waiting) guarded(done);
}

// ---- environment

void GameSceneScreenPage::confirm(const SceneConfirmation& dialog, std::function<void(bool)> answer) {
  // Ids count up and are not reused, so a late answer to an old dialog cannot reach a newer one.
  const int id = nextConfirmation_++;
  // Stored before the signal, because a connected view may answer while the signal is still being
  // delivered.
  confirmations_.emplace(id, std::move(answer));
  // The screen writes its dialogs in English; they are shown in the language of the moment.
  Q_EMIT confirmationRequested(id, appTr(text(dialog.title)), appTr(text(dialog.text)),
                             appTr(text(dialog.confirmLabel)), text(dialog.confirmKey));
}

void GameSceneScreenPage::afterRouteRemoved(std::function<void()> done) { afterRemoval_.push_back(std::move(done)); }

void GameSceneScreenPage::reportError(const std::string& message) {
  // The text is shown as it is given here; translation is left to those who call this.
  AppErrorNotifications::instance().show(text(message));
}

// Brings the views up to date with the screen and then tells QML. If a step or a listener of
// changed asks for another rebuild, the loop makes one more full round instead of nesting. With
// one such request in the first round the steps run twice and changed is emitted twice.
void GameSceneScreenPage::rebuild() {
  // A rebuild asked for while the page reads the screen is folded into the one under way.
  if (emitting_) {
    changedAgain_ = true;
    return;
  }
  emitting_ = true;
  do {
    // Cleared before the steps, so a request made during this round is kept for the test at the
    // end of the loop.
    changedAgain_ = false;
    // The steps are guarded one by one. A failing table does not keep the panels from refreshing,
    // and emitting_ is still set back at the end, without which later rebuilds would be swallowed.
    guarded([this] { updateTables(); });
    guarded([this] { publishCardInteraction(); });
    guarded([this] { refreshSideViews(); });
    guarded([this] { refreshRankedClock(); });
    guarded([this] { refreshTrainingViews(); });
    guarded([this] { refreshPanelGestures(); });
    guarded([this] { tellRefusal(); });
    Q_EMIT changed();
  } while (changedAgain_);
  emitting_ = false;
}

// ---- the tables

void GameSceneScreenPage::updateTables() {
  // The table and the room table take turns: whichever the composition does not ask for is
  // cleared, so a loading screen leaves both empty. The inputs and handlers are built anew on each
  // update.
  GameSceneScreen& shown = shownScreen();
  const auto composition = shown.composition();
  auto* controller = shown.controller();
  GameSceneSession* session = shown.activeSession();
  // The composition may ask for a table before there is something to put on it, so the controller
  // and its model are tested as well.
  if (composition.table == GameScenePageComposition::Table::table && controller != nullptr &&
      controller->viewModel()) {
    const auto& state = shown.state();
    views::SceneTableInputs inputs;
    inputs.controller = controller;
    inputs.viewModel = controller->viewModel();
    inputs.session = session;
    inputs.sessionIsOnlineClient = shown.activeSessionIsOnlineClient();
    inputs.trainingToolsActive = state.trainingToolsVisible;
    shown.fillTrainingTableInputs(inputs);
    inputs.localHandOrder = state.localHandOrder;
    inputs.localDonOrder = state.localCostDonOrder;
    inputs.hoveredCardId = state.hoveredCardId.value_or(std::string());
    inputs.attackSourceInstanceId = shown.attackTargetSourceInstanceId();
    inputs.blockerTargetChoiceActive = shown.blockerTargetChoiceActive();
    inputs.mobileCostAreaSelectionActive = state.mobileCostAreaSelected;
    inputs.replayRevealPanel = session != nullptr && session->replayContext().has_value();

    const auto& pointer = shown.pointerInput();
    inputs.dragState = pointer.activeDrag();
    inputs.cardPreview = pointer.cardPreview().has_value();
    QVariant preview;
    // cardPreview above says that a preview is up, whatever it shows. The map with the card's data
    // is sent only when the card is known, and otherwise the variant stays invalid.
    if (const auto& shownPreview = pointer.cardPreview(); shownPreview && shownPreview->card) {
      const auto& card = *shownPreview->card;
      preview = QVariantMap{{QStringLiteral("sceneCardId"), text(shownPreview->sceneCardId)},
                            {QStringLiteral("cardId"), text(card.id())},
                            {QStringLiteral("label"), text(shownPreview->label)},
                            {QStringLiteral("cardSet"), text(card.set())},
                            {QStringLiteral("cardName"), text(card.name())}};
    }
    table_->setCardPreview(preview);
    if (session != nullptr) inputs.session = session;

    // Taps go to the shown screen's pointer input, which knows what each means in each mode.
    views::SceneTableHandlers handlers;
    // Bound first, so that the assignments below replace the controller's handler wherever both
    // set the same one.
    handlers.bindController(*controller);
    // The pointer input is looked up at the tap and not captured, as another seat may be shown by
    // then. The handlers capture this helper by value, since it is gone when updateTables returns.
    const auto tap = [this](const std::function<void(GameSceneScreenPointer&)>& step) {
      guarded([&] { step(shownPointer()); });
    };
    handlers.onHandCardTap = [=](const std::string& id, const std::optional<SceneRect>& rect) {
      tap([&](GameSceneScreenPointer& p) { p.handleHandCardTap(id, rect); });
    };
    handlers.onHandCardSecondaryTap = [=](const std::string& id) {
      tap([&](GameSceneScreenPointer& p) { p.handleHandCardSecondaryTap(id); });
    };
    handlers.onOwnBoardCardTap = [=](const std::string& id, bool isLeader) {
      tap([&](GameSceneScreenPointer& p) { p.handleOwnBoardCardTap(id, isLeader); });
    };
    handlers.onOpponentBoardCardTap = [=](const std::string& id, bool isLeader) {
      tap([&](GameSceneScreenPointer& p) { p.handleOpponentBoardCardTap(id, isLeader); });
    };
    handlers.onOpponentBoardCardSecondaryTap = [=](const std::string& id, bool isLeader) {
      tap([&](GameSceneScreenPointer& p) { p.handleOpponentBoardCardSecondaryTap(id, isLeader); });
    };
    handlers.onSelfDonTap = [=](const std::string& id) {
      tap([&](GameSceneScreenPointer& p) { p.handleSelfDonTap(id); });
    };
    handlers.onSelfDonSecondaryTap = [=](const std::string& id) {
      tap([&](GameSceneScreenPointer& p) { p.handleSelfDonSecondaryTap(id); });
    };
    handlers.onOpponentDonTap = [=](const std::string& id) {
      tap([&](GameSceneScreenPointer& p) { p.handleOpponentDonTap(id); });
    };
    handlers.onOpponentDonSecondaryTap = [=](const std::string& id) {
      tap([&](GameSceneScreenPointer& p) { p.handleOpponentDonSecondaryTap(id); });
    };
    // The training tools select whole piles and Life cards by the player they belong to.
    const auto training = [this](const std::function<void(GameSceneTrainingTools&)>& step) {
      guarded([&] { step(shownScreen().trainingTools()); });
    };
    handlers.onSelectTrainingLife = [=](const std::string& playerId, std::int64_t lifeIndex) {
      training([&](GameSceneTrainingTools& t) { t.selectTrainingLifeForPlayer(playerId, lifeIndex); });
    };
    handlers.onSelectTrainingDeckPile = [=](const std::string& playerId) {
      training([&](GameSceneTrainingTools& t) { t.selectTrainingDeckPileForPlayer(playerId); });
    };
    handlers.onSelectTrainingDonDeckPile = [=](const std::string& playerId) {
      training([&](GameSceneTrainingTools& t) { t.selectTrainingDonDeckPileForPlayer(playerId); });
    };
    handlers.onSelectTrainingHandCard = [=](const std::string& playerId, const std::string& id) {
      training([&](GameSceneTrainingTools& t) { t.selectTrainingHandCardForPlayer(playerId, id); });
    };
    handlers.onRequestTrainingOpponentHandView = [this] {
      guarded([this] {
        // There is no online client in a local match, and the request is then dropped.
        if (auto* client = shownScreen().params().onlineClient) client->requestTrainingOpponentHandView();
      });
    };
    handlers.onCancelAttackTargetChoice = [=] { tap([](GameSceneScreenPointer& p) { p.cancelAttackTargetChoice(); }); };
    handlers.onClearLikeEmptyClick = [=] { tap([](GameSceneScreenPointer& p) { p.clearLikeEmptyClick(); }); };
    // The pending-choice flows own the dock's group hints, the prepared hand and the trash viewer.
    const auto choices = [this](const std::function<void(GameSceneScreenChoices&)>& step) {
      // Follows the pattern of tap above, with the shown screen's pending choices as the target.
      guarded([&] { step(shownScreen().pendingChoices()); });
    };
    handlers.submitHintWithSceneContext = [=](const views::SceneTableHandlers::Hint& hint) {
      choices([&](GameSceneScreenChoices& c) { c.handleDockHint(hint); });
    };
    handlers.onReleasePreparedHandCard = [=](const std::string& id, const std::optional<SceneRect>& rect) {
      choices([&](GameSceneScreenChoices& c) { c.preparedHand().releasePreparedHandCard(id, rect); });
    };
    handlers.onChangePreparedHandOrder = [=](const views::SceneTableIds& ids) {
      choices([&](GameSceneScreenChoices& c) { c.preparedHand().changePreparedHandOrder(ids); });
    };
    handlers.onOpenDiscardViewer = [=](bool showsOpponent) {
      choices([&](GameSceneScreenChoices& c) { c.trashViewer().open(showsOpponent); });
    };
    // Taken once, so the table's inputs and the order of the discard viewers come from the same
    // state of the choices.
    const auto presentation = shown.choicePresentation();
    presentation.fillTableInputs(inputs);
    inputs.selfDiscardViewerOrder = presentation.trashViewer.selfOrder;
    inputs.opponentDiscardViewerOrder = presentation.trashViewer.opponentOrder;
    inputs.selfDiscardViewerMerged = presentation.trashViewer.selfMerged;
    inputs.opponentDiscardViewerMerged = presentation.trashViewer.opponentMerged;
    handlers.onCloseDiscardViewer = [=] { choices([](GameSceneScreenChoices& c) { c.trashViewer().close(); }); };
    handlers.onToggleDiscardViewerMerged = [=](bool showsOpponent) {
      choices([&](GameSceneScreenChoices& c) { c.trashViewer().toggleMerged(showsOpponent); });
    };
    handlers.onChangeDiscardViewerOrder = [=](bool showsOpponent, const views::SceneTableIds& ids) {
      choices([&](GameSceneScreenChoices& c) { c.trashViewer().changeOrder(showsOpponent, ids); });
    };
    handlers.onBeginLookedDeckOrderWithSelection = [=](const std::string& id) {
      choices([&](GameSceneScreenChoices& c) { c.deckPackets().beginOrderWithSelection(id); });
    };
    handlers.onBeginLookedDeckOrderWithSelectionFromRect = [=](const std::string& id, const SceneRect& rect) {
      choices([&](GameSceneScreenChoices& c) { c.deckPackets().beginOrderWithSelectionFromRect(id, rect); });
    };
    handlers.onRevealedCardSecondaryTap = [=](const std::string& id) {
      choices([&](GameSceneScreenChoices& c) { c.deckPackets().handleRevealedCardSecondaryTap(id); });
    };
    handlers.onChangeLookedDeckOrder = [=](const views::SceneTableIds& ids) {
      choices([&](GameSceneScreenChoices& c) { c.deckPackets().changeOrder(ids); });
    };
    handlers.onRecordPreparedHandMotionRects = [=](const std::string& id, const SceneRect& current,
                                                   const SceneRect& slot) {
      choices([&](GameSceneScreenChoices& c) { c.preparedHand().recordPreparedHandCardRects(id, current, slot); });
    };
    handlers.onReleaseSelectedPreparedHandCards = [=] {
      choices([](GameSceneScreenChoices& c) { c.preparedHand().releasePreparedHandSelection(); });
    };
    // Handed over on each update because the shown seat may have changed since bindTable gave out
    // the surface. Before bindTable it is null.
    shownPointer().setSurface(surface_.get());
    table_->setActionController(controller);
    // The strips report the entrances they have used, so that an entrance already played is not
    // given to the table again.
    table_->setLaneMotion(gameSceneTableLaneMotion(shownScreen(), [=](const std::vector<std::string>& ids) {
      choices([&](GameSceneScreenChoices& c) { c.consumeSecondHandEntranceOrigins(ids); });
    }));
    table_->setInputs(inputs, handlers, text(composition.selfPlaymatId), text(composition.opponentPlaymatId));
  } else {
    // Also reached when the match goes back to loading, so the old board is not left drawn behind
    // it.
    table_->clear();
    table_->setActionController(nullptr);
  }

  // Copied out of the session, and so still valid if the session changes its room while the table
  // is being filled.
  const auto room = session != nullptr ? session->room() : std::nullopt;
  if (composition.table == GameScenePageComposition::Table::roomTable && room) {
    views::SceneRoomTableInputs inputs;
    inputs.room = *room;
    inputs.playerId = session->playerId();
    inputs.cardsById = shown.params().cardsById;
    // The online test comes first, so a local self-play source is chosen only for a session that
    // is not online.
    inputs.source = shown.activeSessionIsOnlineClient() ? views::SceneRoomSource::onlineClient
                    : session->isLocalSelfSession()     ? views::SceneRoomSource::localSelfPlay
                                                        : views::SceneRoomSource::other;
    inputs.selfPlaymat = composition.selfPlaymatId;
    inputs.opponentPlaymat = composition.opponentPlaymatId;
    roomTable_->setRoom(inputs);
    // The room is a local copy here, so the pointer is good for the duration of this call only.
    roomActionDock_.setInput(session, &*room);
  } else {
    // The dock is emptied together with the room table, as it would otherwise keep a pointer to a
    // session that may end.
    roomTable_->clear();
    roomActionDock_.setInput(nullptr, nullptr);
  }
}

// ---- side menu, side panels and history drawer

LocalSelfHistorySession* GameSceneScreenPage::shownHistorySession() const {
  // Null for a session without a local history, which the history panel takes as having nothing to
  // show.
  return dynamic_cast<LocalSelfHistorySession*>(shownScreen().activeSession());
}

QString GameSceneScreenPage::sidePanelKind() const {
  const auto& shown = shownScreen();
  const auto composition = shown.composition();
  // The first match wins. Loading hides the panel whatever the session is, and a replay comes
  // before the local and online tests, so a replay shows its controls even where one of those
  // would hold too.
  if (composition.table == GameScenePageComposition::Table::loading) return QStringLiteral("none");
  if (composition.replayRevealPanel) return QStringLiteral("replay");
  if (shown.activeSessionIsLocal()) return QStringLiteral("local");
  if (shown.activeSessionIsOnlineClient()) return QStringLiteral("chat");
  return QStringLiteral("none");
}

void GameSceneScreenPage::refreshReplayControls() {
  auto* controls = replayRevealPanel_.replayControls();
  // Reads the page's own screen, as playFromHere does, so the button and its effect concern the
  // same session. Another kind of session gives null here and empties the controls.
  controls->setSession(dynamic_cast<ReplayGameSession*>(screen_->activeSession()));
  controls->setBranchLoading(screen_->state().loadingBranchPosition);
  controls->setOnPlayFromHere([this] { playFromHere(); });
  controls->refresh();
}

// The side panels' log lane reads the shown seat's view, and the room chat of a live match.
void GameSceneScreenPage::refreshRoomChat() {
  auto& shown = shownScreen();
  const bool online = shown.activeSessionIsOnlineClient() && onlineClient_ != nullptr;
  OnlineGameClient* chatClient = online ? onlineClient_->roomChatClient() : nullptr;
  // Runs on each rebuild, but the connection is renewed only when the client has changed. Without
  // this test a further listener would be added each time, and one chat message would refresh the
  // panels once for each of them.
  if (chatClient != historyChatClient_) {
    historyChatClient_ = chatClient;
    historyPanel_.setClient(chatClient, shown.params().uiPreferences);
    QObject::disconnect(chatClientListener_);
    if (chatClient != nullptr) {
      chatClientListener_ = connect(chatClient, &OnlineGameClient::changed, this, [this] {
        guarded([this] {
          // The kind of panel is asked when the message comes, as it may have changed since the
          // connection was made.
          if (sidePanelKind() == QStringLiteral("chat")) chatRevealPanel_.rebuild();
          trainingUtilityPanel_.refresh();
        });
      });
    }
  }
}

void GameSceneScreenPage::refreshSideViews() {
  // Hands the shown seat's session, controller and model to the panels and then has them redraw.
  // It sets them again on each call, so a change of seat or session replaces what the panels held,
  // with null where the new session has no match for it.
  auto& shown = shownScreen();
  auto* session = shown.activeSession();
  const bool online = shown.activeSessionIsOnlineClient() && onlineClient_ != nullptr;
  // A session without a room is not a training one.
  const auto room = session != nullptr ? session->room() : std::nullopt;
  const bool trainingRoom = room && room->matchMode == protocol::OnlineMatchMode::training;
  const bool trainingToolsActive = shown.state().trainingToolsVisible;

  refreshRoomChat();
  historyPanel_.setModel(shown.controller() != nullptr ? shown.controller()->viewModel() : nullptr);
  historyDrawerPanel_.setModel(shown.controller() != nullptr ? shown.controller()->viewModel() : nullptr);

  sideMenu_.setSession(session);
  sideMenu_.setController(shown.controller());
  sideMenu_.setClient(online ? onlineClient_->sideMenuClient() : nullptr);
  // The menu's return callback is left empty unless the composition offers a replay to go back to.
  const bool returnToReplay = shown.composition().returnToReplayInMenu;
  // The callbacks ask for the shown screen when they run, so they reach the right seat even if it
  // has changed after this refresh.
  sideMenu_.setCallbacks({
      .closeMenu = [this] { shownScreen().closeMenu(); },
      .onBackToHome = [this] { shownScreen().backToHome(); },
      .onConcede = [this] { shownScreen().concede(); },
      .onReportBug = [this] { guarded([this] { shownScreen().periphery().openBugReport(); }); },
      .onReportOpponent = [this] { guarded([this] { shownScreen().periphery().reportOpponent(); }); },
      .onOpenOpponentProfile = [this] { guarded([this] { shownScreen().periphery().openOpponentProfile(); }); },
      .onMuteOpponent = [this] { guarded([this] { shownScreen().periphery().muteOpponent(); }); },
      .onReturnToReplay = returnToReplay ? std::function<void()>([this] { screen_->returnToReplay(); })
                                         : std::function<void()>{},
  });
  // Comes after the setters, so the menu is built from the new session, controller, client and
  // callbacks together.
  sideMenu_.rebuild();

  chatRevealPanel_.setClient(online ? onlineClient_->chatRevealClient() : nullptr);
  chatRevealPanel_.setViewModel(shownModel());
  chatRevealPanel_.setTrainingToolsActive(trainingToolsActive);
  // The chat panel is rebuilt only when it is the panel drawn. Its client and model are set in
  // either case, so it is current when its turn comes.
  if (sidePanelKind() == QStringLiteral("chat")) chatRevealPanel_.rebuild();

  refreshReplayControls();

  auto* history = shownHistorySession();
  revealHistoryPanel_.setHistorySession(history);
  revealHistoryPanel_.setTraining(trainingRoom);
  auto* utility = revealHistoryPanel_.utilityPanel();
  utility->setTrainingToolsActive(trainingToolsActive);
  utility->setCallbacks({
      .onToggleTrainingTools = [this] { shownScreen().trainingTools().toggleTrainingTools(); },
      .onUndoLocalAction = [this] { guarded([this] { shownScreen().periphery().undoLocalAction(); }); },
      .onRedoLocalAction = [this] { guarded([this] { shownScreen().periphery().redoLocalAction(); }); },
      .onUndoLocalTurn = [this] { guarded([this] { shownScreen().periphery().undoLocalTurn(); }); },
      .onRedoLocalTurn = [this] { guarded([this] { shownScreen().periphery().redoLocalTurn(); }); },
  });
  // Drawn last, after its training state and the callbacks of its inner utility panel are set.
  revealHistoryPanel_.refresh();
}

}  // namespace zelk::online::game_scene

namespace zelk::online::game_scene {

// ---- the table's pointer routing

void GameSceneScreenPage::wireTablePointer() {
  // Runs once, from the constructor. The routes set here stay for the page's life, so they look up
  // the shown seat at the time of an event.
  table_->setTargetingFactory(views::sceneTableOwnTargetingFactory(screen_->params().cardsById));
  table_->setDropGeometryHandler([this](const SceneDropGeometry& geometry) { shownPointer().setDropGeometry(geometry); });
  cardHandlers_ = std::make_unique<CardHandlers>(*this);

  // Wraps a step without event data into a guarded route. The step is moved into the returned
  // function, as the parameter does not outlive this call.
  const auto on = [this](std::function<void(GameSceneScreenPointer&)> step) {
    return [this, step = std::move(step)] { guarded([&] { step(shownPointer()); }); };
  };
  views::SceneTablePointerRoutes routes;
  // The drag routes get the frame's raw event map and turn it into a pointer event inside the
  // guard, so a failure in the conversion is reported like one in the drag itself.
  routes.dragStart = [this](const detail::SceneDragPayload& payload, const SceneRect& rect,
                            const std::optional<SceneRect>& visual, const QVariantMap& event) {
    guarded([&] { shownPointer().startDrag(payload, rect, visual, pointerEventFromMap(event)); });
  };
  routes.dragUpdate = [this](const QVariantMap& event) {
    guarded([&] { shownPointer().updateDrag(pointerEventFromMap(event)); });
  };
  routes.dragEnd = [this](const QVariantMap& event) {
    guarded([&] { shownPointer().endDrag(pointerEventFromMap(event)); });
  };
  routes.dragCancel = [this](const QVariantMap& event) {
    guarded([&] { shownPointer().cancelDrag(pointerEventFromMap(event)); });
  };
  routes.donRangeStart = [this](const std::string& id, const QVariantMap& event) {
    guarded([&] { shownPointer().handleDonRangeStart(id, pointerEventFromMap(event)); });
  };
  routes.trainingPaintStart = [this](const std::string& id, const QVariantMap& event) {
    guarded([&] { shownPointer().handleTrainingHandPaintStart(id, pointerEventFromMap(event)); });
  };
  routes.showPreview = [this](const QVariant& preview) {
    guarded([&] {
      // A variant that gives no preview data shows nothing and leaves the present preview as it
      // is.
      if (const auto data = scenePreviewFromCardVariant(preview, shownScreen().params().cardsById)) {
        shownPointer().showCardPreview(*data);
      }
    });
  };
  // The hiding is scheduled and not done at once, and it names the card, so that the pointer input
  // can tell whose preview is meant.
  routes.hidePreview = [this](const std::string& id) { guarded([&] { shownPointer().schedulePreviewHide(id); }); };
  routes.costAreaSelectorTap = on([](GameSceneScreenPointer& p) { p.toggleMobileCostAreaSelection(); });
  routes.laneMotionCurrentRect = [this](const std::string& id, const SceneRect& rect) {
    guarded([&] { shownScreen().pendingChoices().recordLaneMotionCurrentRect(id, rect); });
  };
  routes.laneMotionOriginsConsumed = [this](const std::vector<std::string>& ids) {
    guarded([&] { shownScreen().pendingChoices().consumeLaneMotionOrigins(ids); });
  };
  table_->setPointerRoutes(routes);

  // The dock's flows that the screen owns come with it; these are the ones the page reaches.
  views::SceneActionDockHandlers dock;
  // These items use the controller or the periphery of the shown seat at the click. Where a
  // controller is needed it is tested first, as a seat may have none yet.
  dock.backToHome = [this] { guarded([&] { shownScreen().backToHome(); }); };
  dock.requestRematch = [this] { guarded([&] { shownScreen().periphery().requestRematch(); }); };
  dock.passPendingSelection = [this] {
    guarded([&] {
      if (auto* controller = shownScreen().controller()) controller->passPendingSelection();
    });
  };
  // The dock's DON!! attach item passes the choice: no DON!! and no target.
  dock.resolvePendingDonAttach = [this] {
    guarded([&] {
      if (auto* controller = shownScreen().controller()) {
        controller->resolvePendingDonAttach({}, shownScreen().state().localCostDonOrder);
      }
    });
  };
  dock.confirmMoveAttachedDonSelection = [this] {
    guarded([&] {
      if (auto* controller = shownScreen().controller()) controller->confirmPendingMoveAttachedDonSelection();
    });
  };
  // The pending choices' own dock items: attack and Blocker targets, the prepared hand, deck placement and order.
  GameSceneScreenChoices::fillDockHandlers(
      dock, [this](const auto& step) { guarded([&] { step(shownScreen().pendingChoices()); }); });
  // Set after fillDockHandlers, so the dock gets the page's items and those of the pending choices
  // in one go.
  table_->setDockHandlers(dock);

  // The returned value tells the listener whether the press was taken. It is true only for a down
  // that caught a flying card; if the guarded part throws before that, it stays false and the
  // press goes on to the cards.
  tablePointer_ = std::make_unique<views::SceneTablePointerTarget>([this](const views::SceneGesturePointer& pointer) {
    bool grabbed = false;
    guarded([&] {
      const auto event = pointerEventFromGesture(pointer);
      auto& input = shownPointer();
      switch (pointer.phase) {
        case views::SceneGesturePhase::down:
          // A flying card taken in mid-air keeps the whole gesture from the cards drawn under it.
          grabbed = grabFlightAt(pointer, event);
          if (!grabbed) input.handleScenePointerDown(event);
          break;
        case views::SceneGesturePhase::move:
          // The flights get the hover before the pointer input handles the move. During a drag the
          // hover does nothing, and the move goes on to the drag.
          hoverFlightsAt(event);
          input.handleScenePointerMove(event);
          break;
        case views::SceneGesturePhase::up: input.handleScenePointerUp(event); break;
        case views::SceneGesturePhase::cancel: input.handleScenePointerCancel(event); break;
      }
    });
    return grabbed;
  });
  emptyClick_ = std::make_unique<views::SceneEmptyClickTarget>([this](const views::SceneEmptyClickDetails& details) {
    guarded([&] {
      using std::chrono::duration_cast;
      // Both the event times and the frame times of press and release are passed on, converted to
      // the scene's own duration unit.
      shownPointer().handleSceneEmptyClick({
          .pointer = details.pointer,
          .pressOnCounterEmptyChainTarget = details.counterEmptyChain,
          .releaseOnActiveReleaseAction = details.releasedOnActiveTarget,
          .pressEventTime = duration_cast<SceneDuration>(details.downTimeStamp),
          .releaseEventTime = duration_cast<SceneDuration>(details.upTimeStamp),
          .pressFrameTime = duration_cast<SceneDuration>(details.downFrameTimeStamp),
          .releaseFrameTime = duration_cast<SceneDuration>(details.upFrameTimeStamp),
      });
    });
  });
}

void GameSceneScreenPage::publishCardInteraction() {
  // There is no scope before bindTable has set one, and nothing to publish to.
  if (cardScope_.isNull()) return;
  const auto& state = shownScreen().state();
  const auto& lift = shownPointer().releasedLiftCardId();
  // A missing id becomes an empty text, which clears the matching mark in the scope.
  const auto textOf = [](const std::optional<std::string>& id) { return id ? text(*id) : QString(); };
  cardScope_->setHoveredId(textOf(state.hoveredCardId));
  cardScope_->setPressedId(textOf(state.pressedCardId));
  cardScope_->setReleaseLiftId(textOf(lift));
}

void GameSceneScreenPage::bindTable(QQuickItem* sceneArea, views::SceneCardInteractionScope* scope) {
  // The scope and the area are handled apart, so a call may bring one without the other.
  // Publishing at once lets new card frames start with the present hover and press.
  if (scope != nullptr) {
    scope->setHandlers(cardHandlers_.get());
    cardScope_ = scope;
    publishCardInteraction();
  }
  // A repeated call with the same area keeps the surface, so the pointers already given out stay
  // valid.
  if (sceneArea == nullptr || sceneArea == sceneArea_) return;
  sceneArea_ = sceneArea;
  surface_ = std::make_unique<QuickScenePointerSurface>(sceneArea);
  // The page's own screen and the shown seat both get the surface. On a page without seats the
  // shown screen is the page's own one.
  screen_->pointerInput().setSurface(surface_.get());
  shownPointer().setSurface(surface_.get());
}

// ---- card mentions of the logs: a hovered mention shows its card as a table card would

void GameSceneScreenPage::wireHistoryPreviews() {
  // One set of actions serves both log panels, so a hovered mention goes through the same pointer
  // input as a hovered card.
  views::SceneHistoryPanelActions actions;
  actions.cardPreviewEnter = [this](const QVariantMap& preview) {
    guarded([&] {
      if (const auto data = scenePreviewFromCardVariant(preview, shownScreen().params().cardsById)) {
        shownPointer().showCardPreview(*data);
      }
    });
  };
  actions.cardPreviewExit = [this](const QString& key) {
    guarded([&] { shownPointer().schedulePreviewHide(key.toStdString()); });
  };
  actions.reportError = [this](const std::string& message) { reportError(message); };
  // Passed to the drawer before chatFollowChanged is added below. With the order turned round, the
  // drawer's scrolling would also be reported as that of the side panel's chat.
  historyDrawerPanel_.setActions(actions);
  // The side panel's chat lane says whether it follows its end; the panel's unread dot depends on it.
  actions.chatFollowChanged = [this](bool follows) { chatRevealPanel_.reportChatFollow(follows); };
  historyPanel_.setActions(actions);
}

// ---- the table's motion layer

void GameSceneScreenPage::wireMotionLayer() {
  // The number is not used. The token counts only by its lifetime: the page holds the single
  // strong reference, and the hooks hold weak ones that expire when the destructor lets it go.
  motionToken_ = std::make_shared<int>(0);
  auto hooks = [this, token = std::weak_ptr<int>(motionToken_)](motion::SceneMotionSnapshotInputs& inputs,
                                                                 motion::SceneMotionScopeConfig& config) {
    // Tested before anything else, as the page itself must not be touched once the token has
    // expired.
    if (token.expired()) return;
    guarded([&] {
      const auto alive = [token] { return !token.expired(); };
      fillGameSceneMotionHooks(shownScreen(), inputs, config, alive,
                               [this](const detail::SceneDragPayload& payload, const SceneRect& rect) {
                                 // Only notes the grabbed flight. grabFlightAt reads the note
                                 // right after its press and starts the drag from it.
                                 grabbedFlight_ = std::make_pair(payload, rect);
                               });
    });
  };
  motionLink_ = std::make_unique<motion::SceneMotionScreenLink>(table_.get(), std::move(hooks));
}

void GameSceneScreenPage::hoverFlightsAt(const ScenePointerEvent& event) {
  if (!motionLink_) return;
  auto& input = shownPointer();
  // A card carried by a drag is no flight to preview.
  if (input.activeDrag()) return;
  const auto point = tablePointOf(input, event);
  // Left and top are the point itself, since the rectangle has no size.
  if (point) motionLink_->hoverAt(point->left, point->top);
}

// Tries to catch a card in flight and turn the press into a drag. It gives false, and leaves the
// press to the cards, for a secondary button, a press that lands outside the table, a drag already
// under way, an event without a usable position, or a point with no flight to grab.
bool GameSceneScreenPage::grabFlightAt(const views::SceneGesturePointer& pointer, const ScenePointerEvent& event) {
  if (!motionLink_ || !pointer.primary) return false;
  // The table hears every press of its window: one on what is drawn over the table (a dialog,
  // the page's buttons, an open drawer) is for that, not for a card flying beneath it.
  if (!sceneArea_ || sceneArea_->window() == nullptr ||
      !pressLandsWithin(sceneArea_->window()->contentItem(), sceneArea_, pointer.scenePosition)) {
    return false;
  }
  auto& input = shownPointer();
  if (input.activeDrag()) return false;
  const auto point = tablePointOf(input, event);
  if (!point) return false;
  // Cleared first, so that a flight noted by an earlier press cannot be taken for this one.
  grabbedFlight_.reset();
  // During this call the motion layer may run the drag hook, which fills grabbedFlight_ through
  // the function set in wireMotionLayer.
  if (!motionLink_->pressAt(point->left, point->top, Qt::LeftButton)) return false;
  auto grabbed = std::exchange(grabbedFlight_, std::nullopt);
  // The layer accepted the press but started no drag, so there is no payload to carry and the
  // gesture is not taken.
  if (!grabbed) return false;
  // The press lands on a moving card: the drag starts from where the flight draws it.
  input.startDragFromRect(grabbed->first, grabbed->second, event);
  return true;
}

}  // namespace zelk::online::game_scene

namespace zelk::online::game_scene {

// ---- the periphery

void GameSceneScreenPage::openBugReport() {
  guarded([this] { shownScreen().periphery().openBugReport(); });
}

void GameSceneScreenPage::openMobilePanel(const QString& side) {
  // This page draws the menu and the history drawers only. A reveal or bottom panel it asked
  // for would be open unseen: the back button would close it instead of leaving, and the next
  // swipe would wait for its close.
  guarded([this, side] {
    // A side other than these two opens nothing.
    auto& panels = shownScreen().periphery();
    if (side == QStringLiteral("menu")) panels.openMenu();
    if (side == QStringLiteral("history")) panels.openHistory();
  });
}

// What the controller refused (a choice answered with the wrong card, a move the rules
// engine turned down) is told at the foot of the table, in the player's language: only a
// whole catalogue entry translates it, as the text may come from the rules engine.
void GameSceneScreenPage::tellRefusal() {
  auto* controller = shownScreen().controller();
  const QString refusal =
      controller != nullptr && controller->errorText() ? appTrExactly(text(*controller->errorText())) : QString();
  // Runs on each rebuild, so the same refusal is told once and not again at the next one. When the
  // controller drops its error the stored text becomes empty, and the same refusal can then be
  // told anew.
  if (refusal == toldRefusal_) return;
  toldRefusal_ = refusal;
  if (!refusal.isEmpty()) showSnackBar(refusal.toStdString(), sceneOpponentNoticeDuration);
}

void GameSceneScreenPage::showSnackBar(const std::string& text, std::chrono::milliseconds duration) {
  snackText_ = QString::fromStdString(text);
  // The old timer would clear the new text too early: with two messages of 4 seconds, the second
  // shown at second 3, it would be gone after 1 second.
  snackTimer_.cancel();
  snackTimer_ = scheduler_.singleShot(duration, [this] {
    snackText_.clear();
    Q_EMIT peripheryChanged();
  });
  Q_EMIT peripheryChanged();
}

void GameSceneScreenPage::showBlockingNotice(const std::string& text) {
  // The text is set and announced before the request goes out, so the view that opens the notice
  // already reads the new text.
  blockingNoticeText_ = QString::fromStdString(text);
  Q_EMIT peripheryChanged();
  Q_EMIT blockingNoticeRequested();
}

// Opens the dialog for a prepared report and calls closed with whether it was sent. A request
// dropped because a dialog is open does not get its callback called.
void GameSceneScreenPage::openBugReport(SceneBugReportRequest request, std::function<void(bool sent)> closed) {
  // One report at a time: a second request while the dialog is open is dropped.
  if (bugReportOpen_) return;
  bugReportOpen_ = true;
  // The closed dialog's state stays until the next one, as its view may still read it.
  if (bugReportDialog_) bugReportDialog_.release()->deleteLater();
  bugReportDialog_ = std::make_unique<detail::GameBugReportDialogState>(std::move(request));
  connect(bugReportDialog_.get(), &detail::GameBugReportDialogState::finished, this,
          [this, closed = std::move(closed)](bool sent) {
            // Reset before the callback, so that closed may itself ask for a new report.
            bugReportOpen_ = false;
            guarded([&] { closed(sent); });
          });
  Q_EMIT peripheryChanged();
  Q_EMIT bugReportRequested();
}

void GameSceneScreenPage::showOpponentProfile(const protocol::OnlineOpponentProfileView& profile,
                                              std::function<void()> closed) {
  Q_EMIT opponentProfileRequested(QString::fromStdString(profile.username), QString::fromStdString(profile.countryCode),
                                  QString::fromStdString(profile.accountId));
  // Called as soon as the request is out, without waiting for the view to close the profile. The
  // function must not be empty, as calling an empty std::function throws.
  closed();
}

void GameSceneScreenPage::refreshRankedClock() {
  const GameSceneScreen& shown = shownScreen();
  const GameSceneSession* session = shown.activeSession();
  // Away from the table the clock is cleared with three empty values, so the clock of the last
  // match does not stay on a room or a loading screen.
  if (session == nullptr || shown.composition().table != GameScenePageComposition::Table::table) {
    rankedStatus_.update(std::nullopt, std::nullopt, std::nullopt);
    return;
  }
  const auto room = session->room();
  // The clock and the status are worked out from the same copy of the room, so they cannot
  // disagree about it.
  rankedStatus_.update(room, views::sceneMatchClock(session->snapshot(), room), session->playerId());
}

}  // namespace zelk::online::game_scene

namespace zelk::online::game_scene {

// ---- the training tools

void GameSceneScreenPage::refreshTrainingViews() {
  auto& shown = shownScreen();
  // A field placement waits for its batch's flights on the table this page shows.
  shown.setMotionRunningProbe([this](const std::string& actionId) {
    // Without a layer or a scope the answer is that no flights run, so a placement does not wait
    // for motion that is not drawn.
    const auto* layer = motionLink_ ? motionLink_->layer() : nullptr;
    const auto* scope = layer != nullptr ? layer->scope() : nullptr;
    return scope != nullptr && trainingActionFlightsRunning(scope->transactions(), actionId);
  });
  auto& tools = shown.trainingTools();
  // The overlay and the utility panel hold plain pointers into the shown seat's tools. This runs
  // again on each rebuild, so they move to the other seat's tools when the seat changes.
  trainingOverlay_.setTools(&tools);
  trainingOverlay_.setCardData(shown.params().cardsById);
  trainingOverlay_.refresh();
  const bool online = shown.activeSessionIsOnlineClient() && onlineClient_ != nullptr;
  // Outside an online session the panel gets null, even if the page was given a client.
  trainingUtilityPanel_.setClient(online ? onlineClient_ : nullptr);
  trainingUtilityPanel_.setPresentation(&tools.utilityPresentation());
  trainingUtilityPanel_.setToolsVisible(tools.toolsVisible());
  trainingUtilityPanel_.setOnToggleTools([this] { guarded([this] { shownScreen().trainingTools().toggleTrainingTools(); }); });
  // Comes last, so the panel draws with the client, presentation and visibility set above.
  trainingUtilityPanel_.refresh();
}

}  // namespace zelk::online::game_scene
