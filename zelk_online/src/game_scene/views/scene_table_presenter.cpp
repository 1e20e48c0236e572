// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_table_wiring.h"
#include "game_scene/views/scene_table_children.h"

#include "game_scene/views/scene_card_frame.h"
#include "game_scene/views/scene_drag_visuals.h"
#include "game_scene/views/scene_match_clock.h"
#include "game_scene/views/scene_revealed_strip.h"
#include "game_scene/views/scene_second_hand_strip_public.h"
#include "game_scene/views/scene_trash_viewer_presenter.h"
#include "game_scene/views/scene_status_overlays.h"
#include "game_scene/views/scene_frame_clock.h"
#include "game_scene/motion/motion_quick_rows.h"

#include "game_scene/views/scene_table_presenter.h"
#include "game_scene/views/scene_view_rows.h"

namespace zelk::online::game_scene::views {

namespace {

// Serves membership tests. Where the order counts, the list itself is handed on beside the set, as
// for the revealed strip's selection.
SceneIdSet idSet(const SceneTableIds& ids) { return {ids.begin(), ids.end()}; }

// Counter leaves the switch and meets the final return, which also catches a value outside the
// enum. Having no default label lets a compiler that checks enum switches point out a mode added
// later.
ScenePreparedHandSelectionMode stripMode(SceneTablePreparedMode mode) {
  using Strip = ScenePreparedHandSelectionMode;
  switch (mode) {
    case SceneTablePreparedMode::handCost: return Strip::handCost;
    case SceneTablePreparedMode::handRevealCost: return Strip::handRevealCost;
    case SceneTablePreparedMode::handRevealEffect: return Strip::handRevealEffect;
    case SceneTablePreparedMode::handTrash: return Strip::handTrash;
    case SceneTablePreparedMode::handPlacement: return Strip::handPlacement;
    case SceneTablePreparedMode::counter: break;
  }
  return Strip::counter;
}

QVariantMap handCardPreview(const SceneHandCard& card) {
  return sceneVisibleCardPreview(QString::fromStdString(card.cardId), QString::fromStdString(card.label()),
                                 QString::fromStdString(card.instanceId), false, card.hidden);
}

// What the drag visual draws for the running drag: none until the drag shows its own visual.
QVariantMap tableDragVisualRow(const SceneTableInputs& inputs, const SceneTableBuildState& build) {
  const auto& drag = inputs.dragState;
  if (!drag || drag->visualActive != true) return {};
  const auto& payload = drag->payload;
  // The drag state's payload is copied field by field into the payload type the visual works with,
  // so a field added to one has to be carried over here by hand.
  SceneDragPayload shown{.kind = payload.kind,
                         .itemId = payload.id,
                         .handCard = payload.handCard,
                         .boardCard = payload.boardCard,
                         .isLeader = payload.isLeader,
                         .isStage = payload.isStage,
                         .dons = payload.donViews};
  // While the training tools are open their selection list alone decides. Otherwise hand and board
  // cards are compared with the controller's selection, and other kinds stay unselected here;
  // selected DON!! travel separately in selectedDonIds.
  bool selected = false;
  if (inputs.trainingToolsActive) {
    selected = std::find(inputs.trainingSelectedIds.begin(), inputs.trainingSelectedIds.end(), payload.id) !=
               inputs.trainingSelectedIds.end();
  } else if (payload.kind == SceneDragItemKind::handCard) {
    selected = inputs.controller->selection().selectedHandInstanceId == payload.id;
  } else if (payload.kind == SceneDragItemKind::boardCard) {
    selected = inputs.controller->selection().selectedOwnBoardInstanceId == payload.id;
  }
  DraggedVisualInput visual{.selected = selected,
                            .selectedDonIds = {drag->selectedDonIds.begin(), drag->selectedDonIds.end()},
                            .targetable = build.dropActionAvailable};
  // Without gather offsets the list stays empty, while the start time below is passed on either
  // way.
  if (drag->gatherVisualOffsetsByDonId) {
    for (const auto& [id, offset] : *drag->gatherVisualOffsetsByDonId) {
      visual.gatherOffsetsByDonId.emplace_back(id, QPointF(offset.dx, offset.dy));
    }
  }
  visual.gatherStartedAt = drag->gatherVisualStartedAt;
  auto row = draggedCardVisualRow(draggedCardVisualFor(shown, build.fit.badgeScale()), visual);
  // A card pressed where it was drawn, not at its slot, eases from there under the pointer,
  // unless animations are switched off.
  motion::sceneMotionAddPressOffsetFields(row, drag->pressVisualOffset, drag->pressVisualStartedAt,
                                          SceneFrameClock::instance().now(),
                                          motion::SceneMotionPlatformFlags::current());
  return row;
}

}  // namespace

// What the table was last given, and the build made from it. The build is empty while the inputs,
// their view model or their controller are missing, and the getters then answer with their
// fallbacks. A clear() drops the inputs and the handlers but leaves the mask, the targeting
// factory, the pointer routes, the dock handlers and the lane motion in place.
struct SceneTablePresenter::State {
  std::optional<SceneTableInputs> inputs{};
  SceneTableHandlers handlers{};
  SceneTableMotionMask mask{};
  TargetingFactory targeting{};
  std::function<void(const SceneDropGeometry&)> dropGeometry{};
  std::optional<SceneTableBuildState> build{};
  SceneTablePointerRoutes pointer{};
  SceneActionDockHandlers dock{};
  SceneStatusOverlays overlays{};
  SceneMatchClock clock{};
  // The revealed strip and the prepared strip both start their entrances from this one map.
  std::map<std::string, SceneLaneMotionOrigin> stripEntrances{};
  std::function<void(const std::vector<std::string>& ids)> stripEntrancesSpent{};
  // These two maps go to the own board, while the own hand takes the origins alone.
  std::map<std::string, SceneLaneMotionOrigin> laneOrigins{};
  std::map<std::string, SceneRect> laneCurrentRects{};
  // The opponent's hand backs ask to see the hand.
  bool handViewRequestable = false;
};

// The boards' taps take the table's routing; their drags, sweeps and previews go on to the
// screen's pointer input.
class SceneTablePresenter::BoardRoutes : public ScenePlaymatBoardHandlers {
 public:
  explicit BoardRoutes(SceneTablePresenter& table) : table_(table) {}

  void boardCardTap(const std::string& id, bool isLeader, bool opponent) override {
    // The board names the side last and the routing takes it first, so the arguments change
    // places. A tap that arrives without a build is dropped by route().
    table_.route([&](const SceneTableRouting& r) { r.boardCardTap(opponent, id, isLeader); });
  }
  void boardCardSecondaryTap(const std::string& id, bool isLeader, bool opponent) override {
    table_.route([&](const SceneTableRouting& r) { r.boardCardSecondaryTap(opponent, id, isLeader); });
  }
  void donTap(const std::string& id, bool opponent) override {
    table_.route([&](const SceneTableRouting& r) { r.donTap(opponent, id); });
  }
  void donSecondaryTap(const std::string& id, bool opponent) override {
    table_.route([&](const SceneTableRouting& r) { r.donSecondaryTap(opponent, id); });
  }
  void donRangeStart(const std::string& id, const QVariantMap& event) override {
    // Pointer routes are called directly, not through route(), so they work on the live state and
    // need no build. A route that was not set is skipped.
    if (routes().donRangeStart) routes().donRangeStart(id, event);
  }
  void costAreaSelectorTap() override {
    if (routes().costAreaSelectorTap) routes().costAreaSelectorTap();
  }
  void trashTap(bool opponent) override { table_.trashTap(opponent); }
  void selectTrainingDeck(const std::string& playerId) override {
    // The board reports a player id and the routing wants a side, so an id other than the viewer's
    // own side counts as the opponent. Without inputs the answer is false, which does no harm
    // because route() then does nothing.
    const bool opponent = table_.state_->inputs && playerId != table_.state_->inputs->viewModel->self.playerId;
    table_.route([&](const SceneTableRouting& r) { r.deckTap(opponent, sceneTrainingDeckId); });
  }
  void selectTrainingDonDeck(const std::string& playerId) override {
    const bool opponent = table_.state_->inputs && playerId != table_.state_->inputs->viewModel->self.playerId;
    table_.route([&](const SceneTableRouting& r) { r.donDeckTap(opponent); });
  }
  void selectTrainingLife(const std::string& playerId, int lifeIndex) override {
    const bool opponent = table_.state_->inputs && playerId != table_.state_->inputs->viewModel->self.playerId;
    // The life card is named by the prefix followed by its index, so index 2 ends in 2.
    const std::string id = sceneTrainingLifePrefix + std::to_string(lifeIndex);
    table_.route([&](const SceneTableRouting& r) { r.lifeTap(opponent, id); });
  }
  void showCardPreview(const QVariant& preview) override {
    if (routes().showPreview) routes().showPreview(preview);
  }
  void hideCardPreview(const std::string& id) override {
    if (routes().hidePreview) routes().hidePreview(id);
  }
  void startDrag(const std::string& itemId, QRectF rect, QVariant visualRect, QVariantMap event) override {
    const auto& inputs = table_.state_->inputs;
    if (!inputs || !inputs->viewModel || !routes().dragStart) return;
    // The board sends just an item id. The payload is looked up in the current view model, and an
    // item that is no longer there starts no drag.
    const auto payload = sceneTableBoardDragPayload(*inputs->viewModel, itemId);
    if (!payload) return;
    std::optional<SceneRect> visual;
    // The drawn rectangle is optional: a variant that is null or holds no rectangle leaves it
    // empty, and the drag then has the slot's rectangle alone.
    if (visualRect.canConvert<QRectF>() && !visualRect.isNull()) visual = sceneRect(visualRect.toRectF());
    routes().dragStart(*payload, sceneRect(rect), visual, event);
  }
  void updateDrag(QVariantMap event) override {
    if (routes().dragUpdate) routes().dragUpdate(event);
  }
  void endDrag(QVariantMap event) override {
    if (routes().dragEnd) routes().dragEnd(event);
  }
  void cancelDrag(QVariantMap event) override {
    if (routes().dragCancel) routes().dragCancel(event);
  }
  void recordLaneMotionCurrentRect(const std::string& id, const SceneRect& rect) override {
    // Counted before the route is checked, so a report counts even when nobody listens.
    ++table_.rectReports_;
    if (routes().laneMotionCurrentRect) routes().laneMotionCurrentRect(id, rect);
  }
  void consumeLaneMotionOrigins(const std::vector<std::string>& ids) override {
    if (routes().laneMotionOriginsConsumed) routes().laneMotionOriginsConsumed(ids);
  }

 private:
  [[nodiscard]] const SceneTablePointerRoutes& routes() const { return table_.state_->pointer; }
  SceneTablePresenter& table_;
};

// Passes the hand's drags to the same pointer routes as the board's. The hand already supplies a
// finished payload, so nothing is looked up in the view model here.
class SceneTablePresenter::HandRoutes : public SceneHandDragHandlers {
 public:
  explicit HandRoutes(SceneTablePresenter& table) : table_(table) {}

  void handDragStart(const game_scene::detail::SceneDragPayload& payload, const SceneRect& rect,
                     const std::optional<SceneRect>& visualRect, const QVariantMap& event) override {
    if (routes().dragStart) routes().dragStart(payload, rect, visualRect, event);
  }
  void handDragUpdate(const QVariantMap& event) override {
    if (routes().dragUpdate) routes().dragUpdate(event);
  }
  void handDragEnd(const QVariantMap& event) override {
    if (routes().dragEnd) routes().dragEnd(event);
  }
  void handDragCancel(const QVariantMap& event) override {
    if (routes().dragCancel) routes().dragCancel(event);
  }

 private:
  [[nodiscard]] const SceneTablePointerRoutes& routes() const { return table_.state_->pointer; }
  SceneTablePresenter& table_;
};

// The prepared strip's and the trash viewer's operations, passed on to this build's
// handlers; cards the motion layer still flies are not taken.
class SceneTablePresenter::ChoiceRoutes : public ScenePreparedHandOperations, public SceneTrashViewerHandlers {
 public:
  explicit ChoiceRoutes(SceneTablePresenter& table) : table_(table) {}

  void releasePreparedHandCard(const std::string& id, const std::optional<SceneRect>& rect) override {
    // A card let go at a known place is released from that rectangle; without one the release
    // counts as a plain tap.
    if (rect) {
      table_.route([&](const SceneTableRouting& r) { r.preparedCardRelease(id, *rect); });
    } else {
      table_.route([&](const SceneTableRouting& r) { r.preparedCardTap(id); });
    }
  }
  void recordPreparedHandCardRects(const std::string& id, const SceneRect& current, const SceneRect& slot) override {
    // Binding the reference to a member of the returned copy keeps that whole copy alive until the
    // statement ends, so the callback survives even if the handlers are replaced while it runs.
    if (const auto& record = handlers().onRecordPreparedHandMotionRects) record(id, current, slot);
  }
  void changePreparedHandOrder(const std::vector<std::string>& ids) override {
    table_.route([&](const SceneTableRouting& r) { r.preparedReorder(ids); });
  }
  void releasePreparedHandSelection() override {
    if (const auto release = handlers().onReleaseSelectedPreparedHandCards) release();
  }

  void closeTrashViewer() override {
    if (const auto close = handlers().onCloseDiscardViewer) close();
  }
  void toggleTrashViewerMerged() override {
    // The viewer does not say whose trash it shows, so the side is read from the current inputs
    // and passed along.
    if (const auto toggle = handlers().onToggleDiscardViewerMerged) toggle(showsOpponent());
  }
  void changeTrashViewerOrder(const std::vector<std::string>& instanceIds) override {
    if (const auto change = handlers().onChangeDiscardViewerOrder) change(showsOpponent(), instanceIds);
  }
  void selectTrashCard(const std::string& instanceId) override {
    if (const auto select = handlers().onSelectTrashCard) select(instanceId);
  }
  void selectTrainingTrashCard(const std::string& instanceId) override {
    if (const auto select = handlers().onSelectTrainingTrashCard) select(instanceId);
  }
  void reorderTrainingTrashSelection(const std::vector<std::string>& ids) override {
    if (const auto reorder = handlers().onReorderTrainingTrashSelection) reorder(ids);
  }
  void showCardPreview(const QVariantMap& preview) override {
    // Previews go through the pointer routes, as they do for the boards and hands, and not through
    // the build's handlers.
    if (table_.state_->pointer.showPreview) table_.state_->pointer.showPreview(preview);
  }
  void hideCardPreview(const std::string& sceneCardId) override {
    if (table_.state_->pointer.hidePreview) table_.state_->pointer.hidePreview(sceneCardId);
  }

 private:
  // A handler may rebuild the table and replace the handlers; each call works on a copy.
  [[nodiscard]] SceneTableHandlers handlers() const { return table_.state_->handlers; }
  [[nodiscard]] bool showsOpponent() const {
    return table_.state_->inputs && table_.state_->inputs->discardViewerShowsOpponent;
  }
  SceneTablePresenter& table_;
};

SceneTablePresenter::SceneTablePresenter(Scheduler& scheduler, QObject* parent)
    : SceneTableAvailableSize(parent),
      scheduler_(scheduler),
      state_(std::make_unique<State>()),
      layers_({QStringLiteral("key"), QStringLiteral("layer"), QStringLiteral("x"), QStringLiteral("y"),
               QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("ignoresPointer")}),
      boardRoutes_(std::make_unique<BoardRoutes>(*this)),
      handRoutes_(std::make_unique<HandRoutes>(*this)),
      selfBoard_(scheduler),
      opponentBoard_(scheduler),
      choiceRoutes_(std::make_unique<ChoiceRoutes>(*this)),
      trashViewer_(std::make_unique<SceneTrashViewer>()) {
  // The views receive plain pointers to route objects this presenter owns, so the routes must
  // exist for as long as the views may call them.
  trashViewer_->setHandlers(choiceRoutes_.get());
  cardActions_.setDialog(&cardActionsDialog_);
  selfBoard_.setHandlers(boardRoutes_.get());
  opponentBoard_.setHandlers(boardRoutes_.get());
  playerHand_.setDragHandlers(handRoutes_.get());
  const auto preview = [this] { return stripPreview(); };
  // These callbacks capture the presenter and look the routes up when they run. Routes set later
  // therefore take effect without handing the actions out again.
  playerHand_.setActions({.cardSecondaryTap = [this](const std::string& id) {
                            route([&](const SceneTableRouting& r) { r.handCardSecondaryTap(id); });
                          },
                          .trainingPaintStart = [this](const std::string& id, const QVariantMap& event) {
                            if (state_->pointer.trainingPaintStart) state_->pointer.trainingPaintStart(id, event);
                          },
                          .preview = preview(),
                          .cardRectChanged =
                              [this](const std::string& id, const SceneRect& rect) {
                                ++rectReports_;
                                if (state_->pointer.laneMotionCurrentRect) state_->pointer.laneMotionCurrentRect(id, rect);
                              },
                          .laneMotionOriginsConsumed =
                              [this](const std::set<std::string>& ids) {
                                // The strip reports a set and the route takes a list, so the ids
                                // are copied across in the set's order.
                                if (state_->pointer.laneMotionOriginsConsumed) {
                                  state_->pointer.laneMotionOriginsConsumed({ids.begin(), ids.end()});
                                }
                              }});
  opponentHand_.setActions({.preview = preview()});
  // This strip stands in the opponent's lane, so its taps are routed as taps on the opponent's
  // hand, and a secondary tap deliberately does nothing.
  localSelfHand_.setActions(
      {.cardTap = [this](const std::string& id) { route([&](const SceneTableRouting& r) { r.opponentHandCardTap(id); }); },
       .cardSecondaryTap = [](const std::string&) {},
       .preview = preview()});
  publicSecondHand_.setPreviewActions(preview());
}

SceneTablePresenter::~SceneTablePresenter() = default;

// Both callbacks read the pointer routes at the moment they run, so they can be given out in the
// constructor before any routes are set.
SceneStripPreviewActions SceneTablePresenter::stripPreview() {
  return SceneStripPreviewActions{.show = [this](const QVariantMap& map) {
                                    if (state_->pointer.showPreview) state_->pointer.showPreview(map);
                                  },
                                  .hide = [this](const std::string& id) {
                                    if (state_->pointer.hidePreview) state_->pointer.hidePreview(id);
                                  }};
}

// The four values are stored before the one rebuild, so no build mixes new inputs with old
// handlers or playmats.
void SceneTablePresenter::setInputs(const SceneTableInputs& inputs, const SceneTableHandlers& handlers,
                                    const QString& selfPlaymat, const QString& opponentPlaymat) {
  state_->inputs = inputs;
  state_->handlers = handlers;
  selfPlaymat_ = selfPlaymat;
  opponentPlaymat_ = opponentPlaymat;
  rebuild();
}

// With no inputs the rebuild takes its early way out and empties the layers. The action controller
// and its dock stay.
void SceneTablePresenter::clear() {
  state_->inputs.reset();
  state_->handlers = {};
  rebuild();
}

void SceneTablePresenter::setMotionMask(const SceneTableMotionMask& mask) {
  state_->mask = mask;
  rebuild();
}

// Does not rebuild. The origins and entrances are read by the next build, so they have to be set
// before the call that triggers the build meant to use them.
void SceneTablePresenter::setLaneMotion(SceneTableLaneMotion motion) {
  state_->laneOrigins = std::move(motion.laneOrigins);
  state_->laneCurrentRects = std::move(motion.currentRects);
  state_->stripEntrances = std::move(motion.stripEntrances);
  state_->stripEntrancesSpent = std::move(motion.stripEntrancesSpent);
}

void SceneTablePresenter::setTargetingFactory(TargetingFactory factory) {
  state_->targeting = std::move(factory);
  rebuild();
}

// Also waits for the next build: the handler is not called with the geometry of the current one.
void SceneTablePresenter::setDropGeometryHandler(std::function<void(const SceneDropGeometry&)> handler) {
  state_->dropGeometry = std::move(handler);
}

// Makes the dock anew for another controller and points the boards and the deck search at it. It
// does not rebuild, so the new dock gets its input from the next build.
void SceneTablePresenter::setActionController(GameSceneController* controller) {
  if (controller == actionController_) return;
  actionController_ = controller;
  selfBoard_.setController(controller);
  opponentBoard_.setController(controller);
  // The dock's hold buttons and selectors belong to one controller; a new one starts afresh.
  // The old dock goes only once the views hold the new one: made at the old one's address, a
  // new dock would otherwise read as unchanged and leave the views with none.
  const auto oldDock = std::move(dock_);
  if (controller != nullptr) {
    dock_ = std::make_unique<SceneActionDockModel>(*controller, scheduler_);
    // The stored handlers are applied here and in setDockHandlers, so it does not matter whether
    // the handlers or the controller come first.
    dock_->setHandlers(state_->dock);
    dock_->setCardActions(&cardActions_, &cardActionsDialog_);
    deckSearch_.setActions(SceneDeckSearchActions::forController(
        *controller,
        [this](const QVariantMap& preview) {
          if (state_->pointer.showPreview) state_->pointer.showPreview(preview);
        },
        [this](const std::string& id) {
          if (state_->pointer.hidePreview) state_->pointer.hidePreview(id);
        }));
  } else {
    deckSearch_.setActions({});
    // Without a controller there is no dock to refresh the card actions, as updateDock returns
    // early, so their targeting is dropped here.
    cardActions_.setTargeting(nullptr);
  }
  // Announced when a dock went, came or was exchanged. The old one is still alive at this point
  // and is destroyed on return.
  if (oldDock != nullptr || dock_ != nullptr) Q_EMIT shownChanged();
}

void SceneTablePresenter::setPointerRoutes(const SceneTablePointerRoutes& routes) { state_->pointer = routes; }

void SceneTablePresenter::setDockHandlers(const SceneActionDockHandlers& handlers) {
  state_->dock = handlers;
  if (dock_) dock_->setHandlers(handlers);
}

// The pointer leads into the stored build. A later rebuild changes what it shows and a clear()
// ends it, so callers should ask again instead of keeping it.
const SceneTableBuildState* SceneTablePresenter::state() const {
  return state_->build ? &*state_->build : nullptr;
}

// The preview is not part of a build, so a change is announced by its own signal and no rebuild
// follows.
void SceneTablePresenter::setCardPreview(const QVariant& preview) {
  if (preview == cardPreview_) return;
  cardPreview_ = preview;
  Q_EMIT cardPreviewChanged();
}

QObject* SceneTablePresenter::statusOverlays() const { return &state_->overlays; }
QObject* SceneTablePresenter::matchClock() const { return &state_->clock; }

bool SceneTablePresenter::ready() const { return state_->build.has_value(); }

// The signals come after the build so that whoever reads back sees the new state. The first goes
// out on every rebuild, the second when the comparison finds a difference in what is shown.
void SceneTablePresenter::rebuild() {
  buildOnce();
  Q_EMIT changed();
  if (shown_.changed(*this)) Q_EMIT shownChanged();
}

// Runs in a fixed order: the targeting is needed for the dock's height, the height for the
// placement, the placement for the layer rows, and the finished build for the children.
void SceneTablePresenter::buildOnce() {
  auto& inputs = state_->inputs;
  if (!inputs || !inputs->viewModel || !inputs->controller) {
    // The layers go, but the child views keep their last input until the next full build replaces
    // it. This way out does not raise the build count.
    state_->build.reset();
    layers_.setRows({});
    dragVisual_.clear();
    cardActions_.setTargeting(nullptr);
    return;
  }
  // The factory may be unset or may return nothing, and both cases lead to the table's own
  // targeting. The object lives for this one build.
  auto targeting = state_->targeting ? state_->targeting(*inputs) : nullptr;
  // Without a catalogue the table's own targeting still answers from the scene.
  if (!targeting) targeting = std::make_unique<SceneTableOwnTargeting>(*inputs, TidewakeCardsById{});
  // Without a dock nothing is asked for, and the placement then gives the dock a height of zero.
  const double asked = dock_ ? estimatedDockHeight(*inputs, targeting.get()) : 0;
  // The height is stored before the signal, so a listener reads the new value. A build that asks
  // for the same height as the last one stays quiet.
  if (asked != dockDesiredHeight_) {
    dockDesiredHeight_ = asked;
    Q_EMIT availableChanged();
  }
  // Written into the stored inputs, so the routing's copies and the motion layer see the height
  // this build used.
  inputs->dockDesiredHeight = dockDesiredHeight_;
  state_->build = SceneTableBuildState::resolve(*inputs, {availableWidth(), availableHeight()}, state_->mask,
                                                *targeting);
  ++buildCount_;
  // The reference leads into the stored state, so nothing called below may clear the table before
  // the children are updated.
  const auto& build = *state_->build;
  if (state_->dropGeometry) state_->dropGeometry(build.dropGeometry);

  std::vector<QVariantMap> rows;
  // The field names must match the roles given to the layer list in the constructor, and the layer
  // number is the enum's value, which starts at 1.
  for (const auto& layer : sceneTableLayers(build.fit, build.placement, build.layerConditions(*inputs))) {
    rows.push_back({{QStringLiteral("key"), QString::fromStdString(layer.key)},
                    {QStringLiteral("layer"), static_cast<int>(layer.kind)},
                    {QStringLiteral("x"), layer.rect.left},
                    {QStringLiteral("y"), layer.rect.top},
                    {QStringLiteral("width"), layer.rect.width()},
                    {QStringLiteral("height"), layer.rect.height()},
                    {QStringLiteral("ignoresPointer"), layer.ignoresPointer}});
  }
  layers_.setRows(rows);
  // Comes after the build because the visual needs its badge scale and whether a drop is possible.
  // Without an active visual the row becomes empty, which removes the previous one.
  dragVisual_ = tableDragVisualRow(*inputs, build);
  updateChildren(build, targeting.get());
}

// Works out a fit of its own, since the build that holds the real one cannot be resolved until
// this height is known.
double SceneTablePresenter::estimatedDockHeight(const SceneTableInputs& inputs,
                                                const SceneTableTargetingSource* targeting) const {
  // The placement estimates the dock from its items as they stand, not as the motion layer
  // holds some back for a moment: a card still in flight does not move the dock.
  const SceneTableFit fit = sceneTableFit({availableWidth(), availableHeight()}, true);
  // Without a session there is no room, and the items are then estimated with an empty one.
  const auto room = inputs.session != nullptr ? inputs.session->room() : std::nullopt;
  const auto heightsFor = [&](const SceneTableTargeting& own) {
    return sceneActionDockEstimatedItemHeights(own, room, inputs.lookedDeckOrderActive, fit);
  };
  // The table's own targeting is reused when that is what the build runs on. For another source a
  // plain one is made from the inputs, just as updateDock does, so the estimate and the dock
  // follow the same choice.
  const auto* own = dynamic_cast<const SceneTableOwnTargeting*>(targeting);
  const auto heights =
      own != nullptr ? heightsFor(own->targeting()) : heightsFor(SceneTableTargeting(sceneTableTargetingInput(inputs, {})));
  // The items are spaced by half the scene gap: 5 for a gap of 10.
  return sceneActionDockDesiredHeight(heights, fit.sceneGap() / 2, false);
}

void SceneTablePresenter::updateChildren(const SceneTableBuildState& build,
                                         const SceneTableTargetingSource* targeting) {
  const auto& inputs = *state_->inputs;
  // The board layers stamp their rest turns with this time, which the card frames read back
  // on the frame clock: any other clock puts the turn's start hours ahead, where it holds.
  const auto now = SceneFrameClock::instance().now();
  // Lane origins are the viewer's own cards: only the own board and hand start from them.
  auto selfBoard = sceneTablePlaymatBoardInput(inputs, build, state_->mask, false, selfPlaymat_.toStdString());
  selfBoard.laneMotionOrigins = state_->laneOrigins;
  selfBoard.laneMotionCurrentRects = state_->laneCurrentRects;
  selfBoard_.setInput(selfBoard, now);
  opponentBoard_.setInput(
      sceneTablePlaymatBoardInput(inputs, build, state_->mask, true, opponentPlaymat_.toStdString()), now);
  auto hand = sceneTablePlayerHandStripInput(inputs, build, state_->mask);
  hand.laneMotionOrigins = state_->laneOrigins;
  playerHand_.setInput(hand);
  // Only the strip the lane shows follows the builds.
  if (build.opponentHandVisible) {
    localSelfHand_.setInput(sceneTableLocalSelfHandStripInput(inputs, build, state_->mask));
  } else {
    // With the training tools open, a back of a training opponent's hidden hand asks to see it.
    const bool requestable = inputs.trainingToolsActive && build.selfIsViewer && inputs.sessionIsOnlineClient &&
                             !inputs.trainingOpponentHandVisible && !inputs.trainingHandViewRequestAwaited;
    if (requestable != state_->handViewRequestable) {
      // The actions are replaced when the answer flips, not on each build. The flag starts false,
      // which matches the actions set in the constructor, where the backs have no tap.
      state_->handViewRequestable = requestable;
      opponentHand_.setActions({.handBackTap = requestable ? std::function<void()>([this] {
                                  // The handler is copied before the call because it may replace
                                  // the stored handlers while it runs.
                                  if (auto request = state_->handlers.onRequestTrainingOpponentHandView) request();
                                })
                                                           : std::function<void()>{},
                                .preview = stripPreview()});
    }
    opponentHand_.setInput(sceneTableOpponentHandStripInput(inputs, build, state_->mask));
  }
  updateDock(build, targeting);
  updateOverlays(build);
  updateChoiceViews(build);
}

// Fills the public second hand, both strips, the deck search and the trash viewer on each full
// build, whether or not their layers are listed. The same hidden ids go to the first four, so a
// card the mask hides is missing from whichever of them would show it.
void SceneTablePresenter::updateChoiceViews(const SceneTableBuildState& build) {
  const auto& inputs = *state_->inputs;
  const auto& mask = state_->mask;
  const auto& fit = build.fit;
  const auto hidden = idSet(mask.hiddenCardIds);
  const auto preview = [this](const SceneHandCard& card) {
    if (state_->pointer.showPreview) state_->pointer.showPreview(handCardPreview(card));
  };
  const auto hidePreview = [this](const std::string& id) {
    if (state_->pointer.hidePreview) state_->pointer.hidePreview(id);
  };

  ScenePublicSecondHandStripInput second;
  // Without a public second hand the strip still gets an input, with that field left at its
  // default, so earlier cards do not linger.
  if (build.opponentPublicSecondHand) second.secondHand = *build.opponentPublicSecondHand;
  second.cardSize = fit.cardSize;
  second.laneWidth = fit.publicSecondHandRect.width();
  second.revealSourceRect = build.neutralRevealSourceRect;
  second.hiddenCardIds = hidden;
  second.hiddenSlotKeys = idSet(mask.hiddenSlotKeys);
  publicSecondHand_.setInput(second);

  SceneRevealedStripInput revealed;
  revealed.cards = build.shownRevealedCards;
  revealed.cardSize = fit.cardSize;
  revealed.laneRect = fit.revealedCardsRect;
  revealed.laneWidth = fit.revealedCardsRect.width();
  // Cards can be targeted when a choice is open, the looked-at deck cards are not being ordered
  // and no hold applies. In the other cases the set stays empty.
  if (build.revealedChoice && !inputs.lookedDeckOrderActive && !build.revealHoldApplies) {
    revealed.targetableIds = idSet(build.revealedChoiceValidIds);
  }
  revealed.interactive = !build.revealHoldApplies;
  // Reordering depends on the choice offering deck placements, independently of whether the
  // ordering has begun.
  revealed.reorderable = build.revealedChoice && !build.revealedChoice->deckPlacementOptions.empty();
  revealed.lookedDeckOrderActive = inputs.lookedDeckOrderActive;
  if (build.revealedChoice) {
    // The hold comes first, then the deck ordering, then the controller's pending selection. While
    // a hold applies the strip therefore shows the held ids even if the controller's selection
    // differs.
    const SceneTableIds chosen = build.revealHoldApplies        ? inputs.revealValidationHoldIds
                                 : inputs.lookedDeckOrderActive ? inputs.lookedDeckOrderSelectedIds
                                                                : inputs.controller->pendingChoiceSelectionIds();
    // The same ids are given twice: the set answers whether a card is selected, the list keeps the
    // order in which they were chosen.
    revealed.selectedIds = idSet(chosen);
    revealed.selectionOrder = chosen;
  }
  revealed.hiddenCardIds = hidden;
  revealed.retainedIds = idSet(mask.retainedRevealedCardIds);
  // An order fixed by the build replaces both the display and the working order. Without one the
  // two come from separate inputs and may differ.
  revealed.displayOrder = build.shownRevealedOrder.value_or(inputs.lookedDeckOrder);
  revealed.workingOrder = build.shownRevealedOrder.value_or(inputs.lookedDeckWorkingOrder);
  revealed.entranceOrigins = state_->stripEntrances;
  // Returns a copy of the handlers as they are at the time of the call. A callback given out in
  // this build thus reaches the newest handlers, and the copy outlives a rebuild it may trigger.
  const auto handlers = [this] { return state_->handlers; };
  // Reports which entrances the strip has used, so that their owner can drop them. This class does
  // not remove them from its own map.
  const auto entered = [this](const SceneIdSet& ids) {
    if (const auto spent = state_->stripEntrancesSpent) spent(std::vector<std::string>(ids.begin(), ids.end()));
  };
  revealedStrip_.setRevealed(
      revealed, {.onEntranceOriginsConsumed = entered,
                 .onSelect =
                     [handlers](const std::string& id) {
                       if (const auto begin = handlers().onBeginLookedDeckOrderWithSelection) begin(id);
                     },
                 .onSelectWithRect =
                     [handlers](const std::string& id, const SceneRect& rect) {
                       if (const auto begin = handlers().onBeginLookedDeckOrderWithSelectionFromRect) begin(id, rect);
                     },
                 .onSecondaryTap =
                     [handlers](const std::string& id) {
                       if (const auto tap = handlers().onRevealedCardSecondaryTap) tap(id);
                     },
                 .onOrderChanged =
                     [handlers](const std::vector<std::string>& ids) {
                       if (const auto change = handlers().onChangeLookedDeckOrder) change(ids);
                     },
                 .onShowPreview = preview,
                 .onHidePreview = hidePreview});

  ScenePreparedHandStripInput prepared;
  // Without a prepared mode the strip gets the counter mode, so it is configured even while its
  // layer is hidden.
  prepared.mode = stripMode(inputs.preparedHandMode.value_or(SceneTablePreparedMode::counter));
  prepared.cards = inputs.preparedHandCards;
  prepared.cardSize = fit.cardSize;
  prepared.laneRect = fit.revealedCardsRect;
  prepared.laneWidth = fit.revealedCardsRect.width();
  prepared.hiddenCardIds = hidden;
  prepared.entranceOrigins = state_->stripEntrances;
  // The choice routes serve as the strip's operations, while entrances and previews use the same
  // callbacks as the revealed strip.
  preparedStrip_.setPrepared(prepared, choiceRoutes_.get(),
                             {.onEntranceOriginsConsumed = entered, .onShowPreview = preview, .onHidePreview = hidePreview});

  // The choice is passed as a pointer into the stored build, or as null when no deck search is
  // open.
  deckSearch_.setInput(build.deckSearchCards, build.deckSearchChoice ? &*build.deckSearchChoice : nullptr,
                       QSizeF(fit.cardSize.width, fit.cardSize.height), fit.sceneGap(),
                       std::set<std::string>(hidden.begin(), hidden.end()));
  updateTrashViewer(build);
}

// The side chosen in the inputs decides which player's trash, order and merged flag are used, so
// both sides keep their own arrangement when the viewer switches between them.
void SceneTablePresenter::updateTrashViewer(const SceneTableBuildState& build) {
  const auto& inputs = *state_->inputs;
  const bool opponent = inputs.discardViewerShowsOpponent;
  const auto& player = opponent ? inputs.viewModel->opponent : inputs.viewModel->self;
  SceneTrashViewerInput viewer;
  // A closed viewer has no tiles, so its layer has nothing to draw when it comes back.
  if (inputs.discardViewerOpen) viewer.trash = player.trash;
  viewer.showsOpponent = opponent;
  viewer.tableSize = build.fit.viewportSize;
  viewer.cardSize = build.fit.cardSize;
  viewer.sceneGap = build.fit.sceneGap();
  viewer.order = opponent ? inputs.opponentDiscardViewerOrder : inputs.selfDiscardViewerOrder;
  viewer.merged = opponent ? inputs.opponentDiscardViewerMerged : inputs.selfDiscardViewerMerged;
  // Has to follow the filling of the trash, because the choice is matched against the cards in the
  // viewer. For a closed viewer that list is empty.
  viewer.pendingChoice = discardViewerPendingChoice(build.trashChoice, viewer.trash);
  if (viewer.pendingChoice) viewer.pendingSelectedIds = inputs.controller->pendingChoiceSelectionIds();
  // The own trash can be selected from whenever the training tools are open, the opponent's just
  // in local training.
  viewer.trainingSelectable = inputs.trainingToolsActive && (!opponent || build.localTraining);
  viewer.trainingSelectionKeys = inputs.trainingSelectionKeys;
  trashViewer_->setInput(std::move(viewer));
}

// Gathers the status overlays and the clock lines from the session. Without a session the fields
// read from it keep their defaults, and without a room the clock has no lines.
void SceneTablePresenter::updateOverlays(const SceneTableBuildState& build) {
  const auto& inputs = *state_->inputs;
  SceneStatusOverlayInput in;
  in.viewModel = *inputs.viewModel;
  if (inputs.session != nullptr) {
    in.room = inputs.session->room();
    const auto replay = inputs.session->replayContext();
    // The result is hidden when there is a replay and that replay does not show it; a live match
    // is not affected.
    in.replayHidesResult = replay && !replay->showsMatchResult;
    // A replay brings its own result and end reason, so the snapshot is consulted just for a live
    // session and may be absent there too.
    if (replay) {
      in.rankedResult = replay->matchRankedResult;
      in.endReason = replay->matchEndReason;
    } else if (const auto snapshot = inputs.session->snapshot()) {
      in.rankedResult = snapshot->rankedResult;
      in.endReason = snapshot->endReason;
    }
    in.sessionPlayerId = inputs.session->playerId();
    in.spectator = inputs.session->isSpectatorSession();
  }
  in.trainingRoom = in.room && in.room->matchMode == protocol::OnlineMatchMode::training;
  state_->overlays.setInput(in);

  std::vector<SceneMatchClockLine> lines;
  // The lines are made from the room's players, so a clock without a room yields none.
  if (build.showClock && build.clock && in.room) {
    const auto& clock = *build.clock;
    lines = sceneMatchClockLines(in.room->players, clock, inputs.viewModel->viewerPlayerId,
                                 [&clock](const std::string& playerId) -> std::int64_t {
                                   // A player the clock has no entry for is shown with 0
                                   // milliseconds left.
                                   const auto* left = clock.remainingMillisecondsByPlayerId.find(playerId);
                                   return left != nullptr ? *left : 0;
                                 });
  }
  // Set on each full build even when empty, so the lines of a clock that has ended disappear.
  state_->clock.setLines(lines);
}

// Chooses the targeting as estimatedDockHeight does but adds the mask, so items the motion layer
// holds back are missing here while the dock keeps the height estimated with them.
void SceneTablePresenter::updateDock(const SceneTableBuildState& build, const SceneTableTargetingSource* targeting) {
  if (!dock_) return;
  const auto& inputs = *state_->inputs;
  if (const auto* own = dynamic_cast<const SceneTableOwnTargeting*>(targeting)) {
    dock_->setInput(sceneTableActionDockInput(own->targeting(), inputs, build, state_->mask));
    cardActions_.setTargeting(&own->targeting());
  } else {
    const SceneTableTargeting plain(sceneTableTargetingInput(inputs, {}));
    dock_->setInput(sceneTableActionDockInput(plain, inputs, build, state_->mask));
    cardActions_.setTargeting(&plain);
  }
}

// The common way from a tap to the handlers. It does nothing before the first build or after a
// clear(). The step runs at once and the routing ends with the call, so a step may capture its
// arguments by reference but must not keep the routing.
void SceneTablePresenter::route(const std::function<void(const SceneTableRouting&)>& step) {
  if (!state_->inputs || !state_->build) return;
  // The handlers may rebuild the table; the routing works on copies of this build.
  const auto inputs = *state_->inputs;
  const auto build = *state_->build;
  const auto mask = state_->mask;
  const auto handlers = state_->handlers;
  step(SceneTableRouting(inputs, build, mask, handlers));
}

// Empty while there is no build; otherwise it starts at the origin and has the size the fit
// settled on, not the raw available size.
QRectF SceneTablePresenter::viewport() const {
  if (!state_->build) return {};
  const auto& size = state_->build->fit.viewportSize;
  return {0, 0, size.width, size.height};
}

double SceneTablePresenter::gap() const { return state_->build ? state_->build->fit.sceneGap() : 0; }
double SceneTablePresenter::cardWidth() const { return state_->build ? state_->build->fit.cardSize.width : 0; }
double SceneTablePresenter::cardHeight() const { return state_->build ? state_->build->fit.cardSize.height : 0; }
// Falls back to 1, not to 0 like the sizes around it, so badges keep their natural scale before
// the first build.
double SceneTablePresenter::badgeScale() const { return state_->build ? state_->build->fit.badgeScale() : 1; }
double SceneTablePresenter::arrowStroke() const {
  return state_->build ? sceneTableArrowStroke(state_->build->fit) : 0;
}
double SceneTablePresenter::arrowHead() const { return state_->build ? sceneTableArrowHead(state_->build->fit) : 0; }

// Without an arrow both ends read as the origin, so the points alone do not tell whether there is
// an arrow to draw.
QPointF SceneTablePresenter::arrowStart() const {
  if (!state_->build || !state_->build->combatArrow) return {};
  return {state_->build->combatArrow->startX, state_->build->combatArrow->startY};
}

QPointF SceneTablePresenter::arrowEnd() const {
  if (!state_->build || !state_->build->combatArrow) return {};
  return {state_->build->combatArrow->endX, state_->build->combatArrow->endY};
}

bool SceneTablePresenter::opponentHandVisible() const { return state_->build && state_->build->opponentHandVisible; }
// Hover stops as soon as a drag state exists, even before the drag shows its visual. Without
// inputs it stays on.
bool SceneTablePresenter::hoverEnabled() const { return !state_->inputs || !state_->inputs->dragState; }
int SceneTablePresenter::ownSpectatorCount() const {
  // The build's count is narrowed to the int this getter returns, and no build counts as no
  // spectators.
  return state_->build ? static_cast<int>(state_->build->ownSpectatorCount) : 0;
}
int SceneTablePresenter::otherSpectatorCount() const {
  return state_->build ? static_cast<int>(state_->build->otherSpectatorCount) : 0;
}

// From here to preparedReorder the callers pass Qt types, which are converted inside the step.
// When route() drops the call, the conversion does not happen either.
void SceneTablePresenter::lifeTap(bool opponent, const QString& id) {
  route([&](const SceneTableRouting& r) { r.lifeTap(opponent, id.toStdString()); });
}
void SceneTablePresenter::deckTap(bool opponent, const QString& id) {
  route([&](const SceneTableRouting& r) { r.deckTap(opponent, id.toStdString()); });
}
void SceneTablePresenter::donDeckTap(bool opponent) {
  route([&](const SceneTableRouting& r) { r.donDeckTap(opponent); });
}
void SceneTablePresenter::donDeckSecondaryTap(bool opponent) {
  route([&](const SceneTableRouting& r) { r.donDeckSecondaryTap(opponent); });
}
void SceneTablePresenter::trashTap(bool opponent) {
  route([&](const SceneTableRouting& r) { r.trashTap(opponent); });
}
void SceneTablePresenter::handCardTap(const QString& id) {
  route([&](const SceneTableRouting& r) { r.handCardTap(id.toStdString()); });
}
void SceneTablePresenter::handCardSecondaryTap(const QString& id) {
  route([&](const SceneTableRouting& r) { r.handCardSecondaryTap(id.toStdString()); });
}
void SceneTablePresenter::preparedCardTap(const QString& id) {
  route([&](const SceneTableRouting& r) { r.preparedCardTap(id.toStdString()); });
}
void SceneTablePresenter::preparedCardRelease(const QString& id, QRectF rect) {
  route([&](const SceneTableRouting& r) {
    // Position and size become the edges the scene works with: x 10 and width 50 give a left of 10
    // and a right of 60.
    r.preparedCardRelease(id.toStdString(), SceneRect::fromLTWH(rect.x(), rect.y(), rect.width(), rect.height()));
  });
}
void SceneTablePresenter::preparedReorder(const QStringList& ids) {
  // The ids keep the order they arrive in, since that order is the message.
  SceneTableIds list;
  for (const auto& id : ids) list.push_back(id.toStdString());
  route([&](const SceneTableRouting& r) { r.preparedReorder(list); });
}

// ==== the motion layer reads what the last build was given

const SceneTableInputs* SceneTablePresenter::motionInputs() const {
  return state_->inputs ? &*state_->inputs : nullptr;
}

}  // namespace zelk::online::game_scene::views
