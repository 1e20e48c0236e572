// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_table_wiring.h"
#include "game_scene/views/scene_table_children.h"

#include "game_scene/views/scene_match_clock.h"
#include "game_scene/views/scene_status_overlays.h"

#include "game_scene/views/scene_table_presenter.h"

namespace zelk::online::game_scene::views {

namespace {

SceneRect sceneRect(QRectF rect) { return SceneRect::fromLTWH(rect.x(), rect.y(), rect.width(), rect.height()); }

}  // namespace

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
};

// The boards' taps take the table's routing; their drags, sweeps and previews go on to the
// screen's pointer input.
class SceneTablePresenter::BoardRoutes : public ScenePlaymatBoardHandlers {
 public:
  explicit BoardRoutes(SceneTablePresenter& table) : table_(table) {}

  void boardCardTap(const std::string& id, bool isLeader, bool opponent) override {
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
    if (routes().donRangeStart) routes().donRangeStart(id, event);
  }
  void costAreaSelectorTap() override {
    if (routes().costAreaSelectorTap) routes().costAreaSelectorTap();
  }
  void trashTap(bool opponent) override { table_.trashTap(opponent); }
  void selectTrainingDeck(const std::string&) override {
    table_.route([&](const SceneTableRouting& r) { r.deckTap(false, sceneTrainingDeckId); });
  }
  void selectTrainingDonDeck(const std::string& playerId) override {
    const bool opponent = table_.state_->inputs && playerId != table_.state_->inputs->viewModel->self.playerId;
    table_.route([&](const SceneTableRouting& r) { r.donDeckTap(opponent); });
  }
  void selectTrainingLife(const std::string& playerId, int lifeIndex) override {
    const bool opponent = table_.state_->inputs && playerId != table_.state_->inputs->viewModel->self.playerId;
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
    const auto payload = sceneTableBoardDragPayload(*inputs->viewModel, itemId);
    if (!payload) return;
    std::optional<SceneRect> visual;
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
  // The motion layer reads these once it lands; until then the table only counts them.
  void recordLaneMotionCurrentRect(const std::string&, const SceneRect&) override { ++table_.rectReports_; }

 private:
  [[nodiscard]] const SceneTablePointerRoutes& routes() const { return table_.state_->pointer; }
  SceneTablePresenter& table_;
};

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

SceneTablePresenter::SceneTablePresenter(Scheduler& scheduler, QObject* parent)
    : SceneTableAvailableSize(parent),
      scheduler_(scheduler),
      state_(std::make_unique<State>()),
      layers_({QStringLiteral("key"), QStringLiteral("layer"), QStringLiteral("x"), QStringLiteral("y"),
               QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("ignoresPointer")}),
      boardRoutes_(std::make_unique<BoardRoutes>(*this)),
      handRoutes_(std::make_unique<HandRoutes>(*this)),
      selfBoard_(scheduler),
      opponentBoard_(scheduler) {
  selfBoard_.setHandlers(boardRoutes_.get());
  opponentBoard_.setHandlers(boardRoutes_.get());
  playerHand_.setDragHandlers(handRoutes_.get());
  const auto preview = [this] {
    return SceneStripPreviewActions{.show = [this](const QVariantMap& map) {
                                      if (state_->pointer.showPreview) state_->pointer.showPreview(map);
                                    },
                                    .hide = [this](const std::string& id) {
                                      if (state_->pointer.hidePreview) state_->pointer.hidePreview(id);
                                    }};
  };
  playerHand_.setActions({.cardSecondaryTap = [this](const std::string& id) {
                            route([&](const SceneTableRouting& r) { r.handCardSecondaryTap(id); });
                          },
                          .trainingPaintStart = [this](const std::string& id, const QVariantMap& event) {
                            if (state_->pointer.trainingPaintStart) state_->pointer.trainingPaintStart(id, event);
                          },
                          .preview = preview(),
                          .cardRectChanged = [this](const std::string&, const SceneRect&) { ++rectReports_; }});
  opponentHand_.setActions({.preview = preview()});
}

SceneTablePresenter::~SceneTablePresenter() = default;

void SceneTablePresenter::setInputs(const SceneTableInputs& inputs, const SceneTableHandlers& handlers,
                                    const QString& selfPlaymat, const QString& opponentPlaymat) {
  state_->inputs = inputs;
  state_->handlers = handlers;
  selfPlaymat_ = selfPlaymat;
  opponentPlaymat_ = opponentPlaymat;
  rebuild();
}

void SceneTablePresenter::clear() {
  state_->inputs.reset();
  state_->handlers = {};
  rebuild();
}

void SceneTablePresenter::setMotionMask(const SceneTableMotionMask& mask) {
  state_->mask = mask;
  rebuild();
}

void SceneTablePresenter::setTargetingFactory(TargetingFactory factory) {
  state_->targeting = std::move(factory);
  rebuild();
}

void SceneTablePresenter::setDropGeometryHandler(std::function<void(const SceneDropGeometry&)> handler) {
  state_->dropGeometry = std::move(handler);
}

void SceneTablePresenter::setActionController(GameSceneController* controller) {
  if (controller == actionController_) return;
  actionController_ = controller;
  selfBoard_.setController(controller);
  opponentBoard_.setController(controller);
  // The dock's hold buttons and selectors belong to one controller; a new one starts afresh.
  dock_.reset();
  if (controller != nullptr) {
    dock_ = std::make_unique<SceneActionDockModel>(*controller, scheduler_);
    dock_->setHandlers(state_->dock);
  }
}

void SceneTablePresenter::setPointerRoutes(const SceneTablePointerRoutes& routes) { state_->pointer = routes; }

void SceneTablePresenter::setDockHandlers(const SceneActionDockHandlers& handlers) {
  state_->dock = handlers;
  if (dock_) dock_->setHandlers(handlers);
}

const SceneTableBuildState* SceneTablePresenter::state() const {
  return state_->build ? &*state_->build : nullptr;
}

void SceneTablePresenter::setDockDesiredHeight(double height) {
  if (height == dockDesiredHeight_) return;
  dockDesiredHeight_ = height;
  Q_EMIT availableChanged();
  rebuild();
}

void SceneTablePresenter::setCardPreview(const QVariant& preview) {
  if (preview == cardPreview_) return;
  cardPreview_ = preview;
  Q_EMIT cardPreviewChanged();
}

QObject* SceneTablePresenter::statusOverlays() const { return &state_->overlays; }
QObject* SceneTablePresenter::matchClock() const { return &state_->clock; }

bool SceneTablePresenter::ready() const { return state_->build.has_value(); }

void SceneTablePresenter::rebuild() {
  // The dock's height follows its items, which follow the build; a second pass fits it.
  if (buildOnce()) buildOnce();
  Q_EMIT changed();
}

bool SceneTablePresenter::buildOnce() {
  auto& inputs = state_->inputs;
  if (!inputs || !inputs->viewModel || !inputs->controller) {
    state_->build.reset();
    layers_.setRows({});
    return false;
  }
  inputs->dockDesiredHeight = dockDesiredHeight_;
  const auto targeting = state_->targeting ? state_->targeting(*inputs) : nullptr;
  state_->build = SceneTableBuildState::resolve(*inputs, {availableWidth(), availableHeight()}, state_->mask,
                                                targeting.get());
  ++buildCount_;
  const auto& build = *state_->build;
  if (state_->dropGeometry) state_->dropGeometry(build.dropGeometry);

  std::vector<QVariantMap> rows;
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
  updateChildren(build, targeting.get());
  if (!dock_) return false;
  const double asked = dock_->desiredHeight();
  if (asked == dockDesiredHeight_) return false;
  dockDesiredHeight_ = asked;
  Q_EMIT availableChanged();
  return true;
}

void SceneTablePresenter::updateChildren(const SceneTableBuildState& build,
                                         const SceneTableTargetingSource* targeting) {
  const auto& inputs = *state_->inputs;
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(scheduler_.monotonicNow().time_since_epoch());
  selfBoard_.setInput(sceneTablePlaymatBoardInput(inputs, build, state_->mask, false, selfPlaymat_.toStdString()), now);
  opponentBoard_.setInput(
      sceneTablePlaymatBoardInput(inputs, build, state_->mask, true, opponentPlaymat_.toStdString()), now);
  playerHand_.setInput(sceneTablePlayerHandStripInput(inputs, build, state_->mask));
  opponentHand_.setInput(sceneTableOpponentHandStripInput(inputs, build, state_->mask));
  updateDock(build, targeting);
  updateOverlays(build);
}

void SceneTablePresenter::updateOverlays(const SceneTableBuildState& build) {
  const auto& inputs = *state_->inputs;
  SceneStatusOverlayInput in;
  in.viewModel = *inputs.viewModel;
  if (inputs.session != nullptr) {
    in.room = inputs.session->room();
    in.hasReplayContext = inputs.session->replayContext().has_value();
    in.sessionPlayerId = inputs.session->playerId();
  }
  in.trainingRoom = in.room && in.room->matchMode == protocol::OnlineMatchMode::training;
  state_->overlays.setInput(in);

  std::vector<SceneMatchClockLine> lines;
  if (build.showClock && build.clock && in.room) {
    const auto& clock = *build.clock;
    lines = sceneMatchClockLines(in.room->players, clock, inputs.viewModel->viewerPlayerId,
                                 [&clock](const std::string& playerId) -> std::int64_t {
                                   const auto* left = clock.remainingMillisecondsByPlayerId.find(playerId);
                                   return left != nullptr ? *left : 0;
                                 });
  }
  state_->clock.setLines(lines);
}

void SceneTablePresenter::updateDock(const SceneTableBuildState& build, const SceneTableTargetingSource* targeting) {
  if (!dock_) return;
  const auto& inputs = *state_->inputs;
  if (const auto* own = dynamic_cast<const SceneTableOwnTargeting*>(targeting)) {
    dock_->setInput(sceneTableActionDockInput(own->targeting(), inputs, build, state_->mask));
  } else {
    const SceneTableTargeting plain(sceneTableTargetingInput(inputs, {}));
    dock_->setInput(sceneTableActionDockInput(plain, inputs, build, state_->mask));
  }
}

void SceneTablePresenter::route(const std::function<void(const SceneTableRouting&)>& step) {
  if (!state_->inputs || !state_->build) return;
  // The handlers may rebuild the table; the routing works on copies of this build.
  const auto inputs = *state_->inputs;
  const auto build = *state_->build;
  const auto mask = state_->mask;
  const auto handlers = state_->handlers;
  step(SceneTableRouting(inputs, build, mask, handlers));
}

QRectF SceneTablePresenter::viewport() const {
  if (!state_->build) return {};
  const auto& size = state_->build->fit.viewportSize;
  return {0, 0, size.width, size.height};
}

double SceneTablePresenter::gap() const { return state_->build ? state_->build->fit.sceneGap() : 0; }
double SceneTablePresenter::cardWidth() const { return state_->build ? state_->build->fit.cardSize.width : 0; }
double SceneTablePresenter::cardHeight() const { return state_->build ? state_->build->fit.cardSize.height : 0; }
double SceneTablePresenter::badgeScale() const { return state_->build ? state_->build->fit.badgeScale() : 1; }
double SceneTablePresenter::arrowStroke() const {
  return state_->build ? sceneTableArrowStroke(state_->build->fit) : 0;
}
double SceneTablePresenter::arrowHead() const { return state_->build ? sceneTableArrowHead(state_->build->fit) : 0; }

QPointF SceneTablePresenter::arrowStart() const {
  if (!state_->build || !state_->build->combatArrow) return {};
  return {state_->build->combatArrow->startX, state_->build->combatArrow->startY};
}

QPointF SceneTablePresenter::arrowEnd() const {
  if (!state_->build || !state_->build->combatArrow) return {};
  return {state_->build->combatArrow->endX, state_->build->combatArrow->endY};
}

bool SceneTablePresenter::hoverEnabled() const { return !state_->inputs || !state_->inputs->dragState; }
int SceneTablePresenter::ownSpectatorCount() const {
  return state_->build ? static_cast<int>(state_->build->ownSpectatorCount) : 0;
}
int SceneTablePresenter::otherSpectatorCount() const {
  return state_->build ? static_cast<int>(state_->build->otherSpectatorCount) : 0;
}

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
    r.preparedCardRelease(id.toStdString(), SceneRect::fromLTWH(rect.x(), rect.y(), rect.width(), rect.height()));
  });
}
void SceneTablePresenter::preparedReorder(const QStringList& ids) {
  SceneTableIds list;
  for (const auto& id : ids) list.push_back(id.toStdString());
  route([&](const SceneTableRouting& r) { r.preparedReorder(list); });
}

// ==== the motion layer reads what the last build was given

const SceneTableInputs* SceneTablePresenter::motionInputs() const {
  return state_->inputs ? &*state_->inputs : nullptr;
}

}  // namespace zelk::online::game_scene::views
