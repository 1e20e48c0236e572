/*
 * Turns each finished build of the table into rows of flying cards and DON!! and a mask for the
 * table. A table change only asks for a polish; the polish runs buildNow, and from then on each
 * frame of the window ticks the clock and lists the rows again while something flies. The mask
 * goes back into the presenter that the build reads from, so the `building` flag keeps that answer
 * from asking for another build. Scheduler, planner and scope are made at the first build that has
 * data. The screen's hooks arrive through a link found by table pointer, looked up only when the
 * presenter is set.
 */
#include "game_scene/motion/motion_quick_layer.h"

#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>
#include <exception>
#include <unordered_set>
#include <vector>

#include "game_scene/motion/motion_planner.h"
#include "game_scene/motion/motion_quick_rows.h"
#include "game_scene/motion/motion_scope.h"
#include "game_scene/motion/motion_snapshot_builder.h"
#include "game_scene/views/scene_table_state.h"
#include "scheduler.h"

namespace zelk::online::game_scene::motion {

namespace {

SceneMotionSnapshotInputs snapshotInputsFor(const views::SceneTableInputs& inputs,
                                            const views::SceneTableBuildState& build) {
  const auto& fit = build.fit;
  SceneMotionSnapshotInputs snapshot;
  snapshot.tableFit = fit;
  snapshot.ownPlaymatRect = fit.selfBoardRect;
  snapshot.ownHandRect = fit.selfHandRect;
  snapshot.opponentPlaymatRect = fit.opponentBoardRect;
  snapshot.opponentHandRect = fit.opponentHandRect;
  snapshot.revealedLaneRect = fit.revealedCardsRect;
  snapshot.revealedPacket = build.revealedPacket;
  snapshot.deckSearchPacket = build.deckSearchPacket;
  // Prepared cards and revealed cards share one rectangle of the table fit, so a change of that
  // rectangle moves both lanes.
  snapshot.preparedLaneRect = fit.revealedCardsRect;
  if (build.opponentPublicSecondHand) snapshot.publicSecondHands.push_back(*build.opponentPublicSecondHand);
  if (build.preparedHandModeShown) {
    snapshot.preparedHandModeName = views::sceneTablePreparedModeName(*build.preparedHandModeShown);
  }
  snapshot.preparedHandCards = inputs.preparedHandCards;
  snapshot.localCostDonOrder = inputs.localDonOrder;
  snapshot.localHandOrder = inputs.localHandOrder;
  snapshot.hiddenPrimaryHandIds = inputs.hiddenPrimaryHandCardIds;
  snapshot.isOnlineMatch = inputs.sessionIsOnlineClient;
  return snapshot;
}

// The fields every list of pictures in flight has, then the list's own.
QStringList motionRowFields(std::initializer_list<QString> own) {
  QStringList fields{QStringLiteral("key"),      QStringLiteral("kind"),     QStringLiteral("flightKey"),
                     QStringLiteral("x"),        QStringLiteral("y"),        QStringLiteral("width"),
                     QStringLiteral("height"),   QStringLiteral("rotation"), QStringLiteral("waitingPaint"),
                     QStringLiteral("draggable"), QStringLiteral("cardId"),  QStringLiteral("cardSet"),
                     QStringLiteral("cardName"), QStringLiteral("label"),    QStringLiteral("faceHidden"),
                     QStringLiteral("donAsset"), QStringLiteral("pictureWidth"), QStringLiteral("pictureHeight")};
  for (const auto& field : own) fields.append(field);
  return fields;
}

// A function-local static is made at first use, so it does not depend on the start order of other
// files. The pointers are not owned: a link adds itself when made and removes itself when
// destroyed, and no lock guards the list, so both must happen on one thread.
std::vector<SceneMotionScreenLink*>& motionScreenLinks() {
  static std::vector<SceneMotionScreenLink*> links;
  return links;
}

}  // namespace

SceneMotionScreenLink::SceneMotionScreenLink(const views::SceneTablePresenter* table, SceneMotionLayer::ScreenHooks hooks)
    : table_(table), hooks_(std::move(hooks)) {
  motionScreenLinks().push_back(this);
}

SceneMotionScreenLink::~SceneMotionScreenLink() {
  std::erase(motionScreenLinks(), this);
  // A layer that outlives the screen builds without the screen's part.
  if (layer_) layer_->setScreenHooks({});
}

// The first match wins: with two links for one table, the one made earlier is found.
SceneMotionScreenLink* SceneMotionScreenLink::forTable(const views::SceneTablePresenter* table) {
  if (table == nullptr) return nullptr;
  for (auto* link : motionScreenLinks()) {
    if (link->table_ == table) return link;
  }
  return nullptr;
}

// The hooks are copied, so the link keeps its own and can serve a later layer of the same table.
// That later layer then replaces this one as the target of presses and hovers.
void SceneMotionScreenLink::attach(SceneMotionLayer* layer) {
  layer_ = layer;
  layer->setScreenHooks(hooks_);
}

// Without a layer the press counts as not taken, so the caller can use it for something else.
bool SceneMotionScreenLink::pressAt(double x, double y, Qt::MouseButton button) const {
  return layer_ && layer_->pressAt(x, y, button);
}

void SceneMotionScreenLink::hoverAt(double x, double y) const {
  if (layer_) layer_->pointerHover(x, y);
}

// The order of the members matters: the scope holds plain pointers to the scheduler, the planner
// and the clock, and being declared after them it is destroyed before them.
struct SceneMotionLayer::State {
  std::unique_ptr<QtEventLoopScheduler> scheduler{};
  // The layer's planner, with the Life-look hints it has played.
  std::unique_ptr<SceneMotionFlightPlanner> planner{};
  std::unordered_set<std::string> playedLifeLookHints{};
  ScreenHooks fill{};
  SceneMotionAnimationClock clock{};
  QElapsedTimer elapsed{};
  TimeSource timeSource{};
  // Added to the source's time, so that a new source goes on from the clock's last tick.
  std::chrono::microseconds timeOffset{};
  std::chrono::microseconds lastTick{};

  // The source's time, or the layer's own since it was made.
  std::chrono::microseconds read() const {
    return timeSource ? timeSource() : std::chrono::microseconds(elapsed.nsecsElapsed() / 1000);
  }
  // Time here never runs backward: when the source reads less than before, the last tick is
  // returned until the source has caught up.
  std::chrono::microseconds now() {
    lastTick = std::max(lastTick, read() + timeOffset);
    return lastTick;
  }
  std::unique_ptr<SceneMotionScope> scope{};
  // The mask last handed to the table, kept to compare with the next one; empty until the first
  // build gets that far.
  std::optional<views::SceneTableMotionMask> appliedMask{};
  std::optional<SceneSize> size{};
  // The flights under the pointer, whose previews show.
  std::unordered_set<std::string> hoveredFlights{};
  SceneMotionPlatformFlags flags{};
  // True while buildNow works. Table changes and rebuild requests that come back during that time
  // schedule no further build.
  bool building = false;
  // The number of flights at the last refresh, not a live count; comparing it with the scope's
  // count shows when the number changed.
  int running = 0;
  // The cards of the flights list, taken again by the next flights.
  SceneMotionCardPool cards{};
};

SceneMotionLayer::SceneMotionLayer(QQuickItem* parent)
    : QQuickItem(parent),
      state_(std::make_unique<State>()),
      rows_(motionRowFields({QStringLiteral("insertionClipped"), QStringLiteral("visibleParts"), QStringLiteral("itemKey"),
                             QStringLiteral("z")})),
      donRows_(motionRowFields({})),
      underDeckRows_(motionRowFields(
          {QStringLiteral("insertionClipped"), QStringLiteral("visibleParts"), QStringLiteral("playerId")})) {
  setObjectName(QStringLiteral("game-scene-motion-layer"));
  // An unstarted QElapsedTimer has no defined reading, and setTimeSource can read it before any
  // build.
  state_->elapsed.start();
}

// Both connections are cut first, so no table change or frame reaches the layer while its scope is
// being disposed of.
SceneMotionLayer::~SceneMotionLayer() {
  QObject::disconnect(presenterConnection_);
  QObject::disconnect(frameConnection_);
  if (state_->scope) state_->scope->dispose();
  // The table keeps no mask of a layer that is gone.
  if (presenter_ && state_->appliedMask && *state_->appliedMask != views::SceneTableMotionMask{}) {
    presenter_->setMotionMask({});
  }
}

void SceneMotionLayer::setPresenter(views::SceneTablePresenter* presenter) {
  if (presenter_ == presenter) return;
  QObject::disconnect(presenterConnection_);
  presenter_ = presenter;
  // Attached before tableChanged, so the first build for this table already runs with the screen's
  // hooks.
  if (auto* link = SceneMotionScreenLink::forTable(presenter_)) link->attach(this);
  if (presenter_) {
    presenterConnection_ =
        connect(presenter_, &views::SceneTablePresenter::changed, this, &SceneMotionLayer::tableChanged);
  }
  tableChanged();
  Q_EMIT presenterChanged();
}

// The origin only shifts the listed rows and not the snapshot, so listing them again is enough and
// no build is needed.
void SceneMotionLayer::setOriginX(double x) {
  if (originX_ == x) return;
  originX_ = x;
  refreshRows();
  Q_EMIT originChanged();
}

void SceneMotionLayer::setOriginY(double y) {
  if (originY_ == y) return;
  originY_ = y;
  refreshRows();
  Q_EMIT originChanged();
}

views::SceneKeyedListModel* SceneMotionLayer::boardDonMovesFor(const QString& playerId) {
  // Made at the first request for a player. The map holds pointers, so a list handed to QML keeps
  // its address when other players are added.
  auto& rows = boardDonRows_[playerId];
  if (!rows) {
    rows = std::make_unique<views::SceneKeyedListModel>(
        motionRowFields({QStringLiteral("playerId")}));
    // The layer keeps the list; QML only reads it.
    QQmlEngine::setObjectOwnership(rows.get(), QQmlEngine::CppOwnership);
    // Filled at once, because flights may already be under way and the next refresh comes only
    // with a build, a frame of motion or a moved origin.
    if (state_->scope) rows->setRows(sceneMotionBoardDonMoveRows(*state_->scope, playerId.toStdString()));
  }
  return rows.get();
}

int SceneMotionLayer::runningFlights() const { return state_->running; }

void SceneMotionLayer::setScreenHooks(ScreenHooks fill) { state_->fill = std::move(fill); }

void SceneMotionLayer::setTimeSource(TimeSource source) {
  auto& state = *state_;
  state.timeSource = std::move(source);
  // Chosen so that the new source's present reading equals the last tick. With a last tick of
  // 5,000,000 and a source that reads 1,000,000, the offset is 4,000,000 and the clock goes on
  // from 5,000,000.
  state.timeOffset = state.lastTick - state.read();
}

SceneMotionScope* SceneMotionLayer::scope() const { return state_->scope.get(); }

void SceneMotionLayer::tableChanged() {
  // The table rebuilds while the layer hands it the mask; that build shows nothing new.
  if (state_->building) return;
  // Several changes before the next polish step end in a single build, since polish only marks the
  // item.
  polish();
}

void SceneMotionLayer::updatePolish() { buildNow(); }

// Scheduler and planner come first because the scope's environment takes their addresses.
void SceneMotionLayer::ensureScope() {
  if (state_->scope) return;
  state_->scheduler = std::make_unique<QtEventLoopScheduler>();
  state_->scheduler->setFrameWindow(window());
  state_->planner = std::make_unique<SceneMotionFlightPlanner>();
  SceneMotionScopeEnvironment environment{
      .scheduler = state_->scheduler.get(),
      .clock = &state_->clock,
      .requestRebuild =
          [this] {
            // A build refreshes its rows itself when it ends.
            if (!state_->building) polish();
            if (window()) window()->update();
          },
      .frameInProgress = [this] { return state_->building; },
      .flightSources = state_->planner.get()};
  state_->scope = std::make_unique<SceneMotionScope>(std::move(environment), SceneMotionScopeConfig{});
  // Planner and scope refer to each other: the scope asks the planner for flights, and the planner
  // reads the scope's transactions and contexts. It can be bound only now that the scope exists,
  // and neither may be replaced alone.
  state_->planner->bind({.transactions = &state_->scope->transactions(),
                         .playedLifeLookHintSignatures = &state_->playedLifeLookHints,
                         .tw10058MotionContexts = &state_->scope->state().tw10058MotionContexts});
}

void SceneMotionLayer::buildNow() {
  if (!presenter_) return;
  const auto* inputs = presenter_->motionInputs();
  const auto* build = presenter_->state();
  // Before the table's first build, or without a view model, there is nothing to take a snapshot
  // of; the rows and the mask stay as they are.
  if (inputs == nullptr || build == nullptr || !inputs->viewModel) return;
  try {
    ensureScope();
    state_->building = true;
    // Flights the build starts run from now, not from the last painted frame.
    state_->clock.tick(state_->now());
    auto snapshotInputs = snapshotInputsFor(*inputs, *build);
    SceneMotionScopeConfig config;
    // The hooks run before the snapshot is built because they may change its inputs. The snapshot
    // and the start policy are set afterwards, so whatever a hook wrote to those two fields is
    // replaced.
    if (state_->fill) state_->fill(snapshotInputs, config);
    config.snapshot = buildSceneMotionSnapshot(*inputs->viewModel, snapshotInputs);
    config.startPolicy = build->startPolicy;
    auto& scope = *state_->scope;
    const SceneSize size = build->fit.viewportSize;
    // Read on every build: the setting can change while the table is shown.
    const auto flags = SceneMotionPlatformFlags::current();
    // Size and flags go to the scope before its update, and only at the first build or when one of
    // them differs, so an ordinary table change does not look like a new layout.
    if (!state_->size || *state_->size != size || state_->flags != flags) {
      state_->size = size;
      state_->flags = flags;
      scope.dependenciesChanged(size, flags);
    }
    scope.update(std::move(config));
    scope.build();
    // The lanes and the poses the snapshot shows settle the DON!! presentation before the
    // mask reads it.
    scope.synchronizeDonPresentation();
    const auto scopeMask = scope.currentMask();
    const std::vector<std::string> players{inputs->viewModel->self.playerId, inputs->viewModel->opponent.playerId};
    auto mask = sceneTableMotionMaskFor(*scopeMask, players);
    sceneTableAddDonPresentation(*scopeMask, players, mask);
    mask.boardDonMoves = sceneTableBoardDonMoves(scope);
    // An equal mask is held back, because handing one over makes the table rebuild. This has to
    // happen while `building` is still true: the change signal of that rebuild would otherwise ask
    // for one more build.
    if (!state_->appliedMask || *state_->appliedMask != mask) {
      state_->appliedMask = mask;
      presenter_->setMotionMask(mask);
    }
    // Cleared on the failure path as well; left true, it would make tableChanged ignore all later
    // changes.
    state_->building = false;
  } catch (const std::exception& error) {
    // A build that fails draws the table unmasked, as without a motion layer.
    state_->building = false;
    qWarning("motion layer build failed: %s", error.what());
  }
  // Also reached after a failed build, so the lists follow whatever the scope holds then.
  refreshRows();
}

// All row lists are derived here from the same scope state, so they agree with each other. The
// origin setters can call this before the first build, when there is no scope to read.
void SceneMotionLayer::refreshRows() {
  if (!state_->scope) return;
  rows_.setRows(state_->cards.place(sceneMotionLayerRows(*state_->scope, originX_, originY_)));
  donRows_.setRows(sceneMotionDonMoveRows(*state_->scope, originX_, originY_));
  for (auto& [playerId, rows] : boardDonRows_) {
    rows->setRows(sceneMotionBoardDonMoveRows(*state_->scope, playerId.toStdString()));
  }
  underDeckRows_.setRows(sceneMotionUnderDeckRows(*state_->scope));
  const int running = static_cast<int>(state_->scope->state().activeFlights.size());
  // Told at each refresh while flights run, even when the count stays the same, and once more when
  // it falls to zero: counts of 0, 2, 2, 0, 0 give signals for the two 2s and the 0 after them.
  if (running != state_->running || running > 0) {
    state_->running = running;
    Q_EMIT flightsChanged();
  }
}

void SceneMotionLayer::frame() {
  state_->clock.tick(state_->now());
  if (!state_->scope) return;
  // Read after the tick, which may have ended the last motion.
  const bool moving = state_->clock.runningControllers() > 0 || !state_->scope->state().activeFlights.empty();
  // The second condition gives one more refresh after the last flight has ended, which empties the
  // lists and sets the count to zero; later idle frames skip it.
  if (moving || state_->running > 0) refreshRows();
  // Asking for the next frame only during motion keeps the chain of frames going and lets a still
  // table stop painting.
  if (moving && window()) window()->update();
}

void SceneMotionLayer::flightFirstPaint(const QString& flightKey) {
  if (state_->scope) state_->scope->handleFlightFirstPaint(flightKey.toStdString());
}

void SceneMotionLayer::pointerHover(double x, double y) {
  if (!state_->scope) return;
  const auto& config = state_->scope->config();
  auto& hovered = state_->hoveredFlights;
  const auto& flights = state_->scope->state().activeFlights;
  // Keys of ended flights go first, so a later flight with the same key counts as newly entered.
  std::erase_if(hovered, [&](const std::string& key) {
    return std::ranges::none_of(flights, [&](const auto& entry) { return entry.first == key; });
  });
  if (!config.visibleCardPreview) return;
  for (const auto& [key, flight] : flights) {
    if (flight.data.visual.kind != SceneMotionItemKind::card) continue;
    const auto preview = previewForFlightData(flight.data, config.visibleCardPreview);
    if (!preview) continue;
    const auto rect = flight.currentRect();
    // Between the edge of the card and the slack neither branch acts and the preview stays as it
    // is: for a right edge at 200, a pointer at 201 changes nothing and one at 203 hides. The hide
    // callback comes at every move outside, entered or not, while insert lets the show callback
    // through once per entry.
    if (sceneMotionHoverLeft(rect, x, y)) {
      hovered.erase(key);
      if (config.onHideCardPreview) config.onHideCardPreview(preview->sourceKey);
    } else if (rect.contains(x, y) && hovered.insert(key).second) {
      if (config.onShowCardPreview) config.onShowCardPreview(*preview);
    }
  }
}

bool SceneMotionLayer::pressAt(double x, double y, Qt::MouseButton button) {
  if (!state_->scope || button != Qt::LeftButton) return false;
  const auto key = sceneMotionFlightAt(*state_->scope, x, y);
  if (!key) return false;
  for (const auto& [startedKey, flight] : state_->scope->state().activeFlights) {
    if (startedKey != *key) continue;
    const auto rect = flight.currentRect();
    // The rectangle is copied beforehand and the loop is left right after the call, so nothing
    // here depends on the flight list staying unchanged during it.
    state_->scope->handleFlightDragStart(*key, rect);
    return true;
  }
  return false;
}

void SceneMotionLayer::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemSceneChange) connectWindow(value.window);
  QQuickItem::itemChange(change, value);
}

void SceneMotionLayer::connectWindow(QQuickWindow* window) {
  // The old window's frames must stop first, or a layer moved to another window would be ticked by
  // both.
  QObject::disconnect(frameConnection_);
  if (window == nullptr) return;
  if (state_->scheduler) state_->scheduler->setFrameWindow(window);
  frameConnection_ = connect(window, &QQuickWindow::afterAnimating, this, &SceneMotionLayer::frame);
  polish();
}

}  // namespace zelk::online::game_scene::motion
