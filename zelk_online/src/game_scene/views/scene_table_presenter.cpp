// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_table_wiring.h"
#include "game_scene/views/scene_board_card_layer.h"
#include "game_scene/views/scene_cost_don_layer.h"

#include "game_scene/views/scene_table_presenter.h"

#include <set>

#include "game_scene/scene_lanes.h"

namespace zelk::online::game_scene::views {

namespace {


QStringList textsOf(const SceneTableIds& ids) {
  QStringList out;
  for (const auto& id : ids) out.push_back(QString::fromStdString(id));
  return out;
}

std::set<std::string> setOf(const SceneTableIds& ids) { return {ids.begin(), ids.end()}; }

QVariantMap rectValue(const SceneRect& rect) {
  return {{QStringLiteral("x"), rect.left},
          {QStringLiteral("y"), rect.top},
          {QStringLiteral("width"), rect.width()},
          {QStringLiteral("height"), rect.height()}};
}

QVariantMap boardValues(const SceneTableBoardInputs& board, const ScenePlayerView& side, const SceneRect& boardRect) {
  const auto layout = ScenePlaymatLayout::resolve(boardRect.size());
  const bool mirror = board.isOpponent;
  const auto lifeRects = layout.lifeRects(std::max<std::int64_t>(1, side.lifeCount), mirror);
  return {
      {QStringLiteral("scale"), layout.scale()},
      {QStringLiteral("deckRect"), rectValue(sceneCardPileRect(layout.zoneRect(ScenePlaymatZone::deck, mirror),
                                                               side.deckCount, layout.scale()))},
      {QStringLiteral("donDeckRect"), rectValue(sceneCardPileRect(layout.zoneRect(ScenePlaymatZone::donDeck, mirror),
                                                                  side.donDeckCount, layout.scale()))},
      {QStringLiteral("trashRect"), rectValue(layout.zoneRect(ScenePlaymatZone::trash, mirror))},
      {QStringLiteral("lifeRect"), rectValue(boundingSceneRect(lifeRects))},
      {QStringLiteral("acts"), board.acts},
      {QStringLiteral("deckCount"), static_cast<int>(side.deckCount)},
      {QStringLiteral("donDeckCount"), static_cast<int>(side.donDeckCount)},
      {QStringLiteral("trashCount"), static_cast<int>(side.trash.size())},
      {QStringLiteral("lifeCount"), static_cast<int>(side.lifeCount)},
      {QStringLiteral("handCount"), static_cast<int>(side.handCount)},
      {QStringLiteral("displayName"), QString::fromStdString(side.displayName)},
      {QStringLiteral("showCostDonCount"), board.showCostDonCount},
      {QStringLiteral("costDonCount"), static_cast<int>(side.costArea.size())},
      {QStringLiteral("targetableDeckIds"), textsOf(board.targetableDeckIds)},
      {QStringLiteral("deckTrainingMode"), board.deckTrainingMode},
      {QStringLiteral("deckSelectedForTraining"), board.deckSelectedForTraining},
      {QStringLiteral("topDeckPreviewCount"), static_cast<int>(board.topDeckPreviewCount)},
      {QStringLiteral("donDeckTargetable"), board.donDeckTargetable},
      {QStringLiteral("donDeckSelectedForTraining"), board.donDeckSelectedForTraining},
      {QStringLiteral("trashTargetable"), board.trashTargetable},
      {QStringLiteral("lifeTargetIds"), textsOf(board.lifeTargetIds)},
      {QStringLiteral("selectedLifeIds"), textsOf(board.selectedLifeIds)},
      {QStringLiteral("lifeChoicePending"), board.lifeChoicePending},
  };
}

}  // namespace

struct SceneTablePresenter::State {
  std::optional<SceneTableInputs> inputs{};
  SceneTableHandlers handlers{};
  SceneTableMotionMask mask{};
  TargetingFactory targeting{};
  std::function<void(const SceneDropGeometry&)> dropGeometry{};
  std::optional<SceneTableBuildState> build{};
};

SceneTablePresenter::SceneTablePresenter(Scheduler& scheduler, QObject* parent)
    : SceneTableAvailableSize(parent),
      scheduler_(scheduler),
      state_(std::make_unique<State>()),
      layers_({QStringLiteral("key"), QStringLiteral("layer"), QStringLiteral("x"), QStringLiteral("y"),
               QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("ignoresPointer")}),
      selfHand_({QStringLiteral("key"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                 QStringLiteral("height"), QStringLiteral("cardId"), QStringLiteral("cardSet"),
                 QStringLiteral("cardName"), QStringLiteral("label"), QStringLiteral("hidden"),
                 QStringLiteral("targetable"), QStringLiteral("selected")}),
      selfCards_(scheduler),
      opponentCards_(scheduler) {}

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

const SceneTableBuildState* SceneTablePresenter::state() const {
  return state_->build ? &*state_->build : nullptr;
}

void SceneTablePresenter::setDockDesiredHeight(double height) {
  if (height == dockDesiredHeight_) return;
  dockDesiredHeight_ = height;
  if (state_->inputs) state_->inputs->dockDesiredHeight = height;
  emit availableChanged();
  rebuild();
}

bool SceneTablePresenter::ready() const { return state_->build.has_value(); }

void SceneTablePresenter::rebuild() {
  auto& inputs = state_->inputs;
  if (!inputs || !inputs->viewModel || !inputs->controller) {
    state_->build.reset();
    layers_.setRows({});
    selfHand_.setRows({});
    emit changed();
    return;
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

  const SceneViewModel& vm = *inputs->viewModel;
  updateHand(build);
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
      scheduler_.monotonicNow().time_since_epoch());
  std::map<std::string, int> ordinals;
  for (const auto& [id, ordinal] : build.cardSelectionOrdinals) ordinals[id] = static_cast<int>(ordinal);
  for (const bool opponent : {false, true}) {
    const auto board = sceneTableBoardInputs(*inputs, build, state_->mask, opponent);
    const ScenePlayerView& side = opponent ? vm.opponent : vm.self;
    const SceneRect& rect = opponent ? build.fit.opponentBoardRect : build.fit.selfBoardRect;
    (opponent ? opponentBoard_ : selfBoard_) = boardValues(board, side, rect);

    SceneBoardCardLayerInput cards;
    cards.player = side;
    cards.isOpponent = opponent;
    cards.boardRect = rect;
    cards.mirrored = opponent;
    cards.scale = rect.width() / ScenePlaymatDesign::size.width;
    cards.selection = inputs->controller->selection();
    cards.selectionOrdinals = ordinals;
    cards.targetableIds = setOf(board.targetableCardIds);
    cards.selectedIds = setOf(board.selectedCardIds);
    cards.nonLiftingSelectedIds = setOf(board.nonLiftingMandatorySourceIds);
    cards.trainingControls = board.boardTrainingMode;
    cards.trainingDragAllowed = board.trainingBoardDragEnabled;
    cards.hiddenIds = setOf(board.hiddenCardIds);
    if (board.hiddenBoardInstanceId) cards.hiddenIds.insert(*board.hiddenBoardInstanceId);
    if (vm.combat) cards.attackingCardId = vm.combat->attackerInstanceId;
    auto& cardLayer = opponent ? opponentCards_ : selfCards_;
    cardLayer.setInput(cards, now);
    cardLayer.setActions({.tap = [this, opponent](const std::string& id, bool isLeader) {
                            route([&](const SceneTableRouting& r) { r.boardCardTap(opponent, id, isLeader); });
                          },
                          .secondaryTap = [this, opponent](const std::string& id, bool isLeader) {
                            route([&](const SceneTableRouting& r) { r.boardCardSecondaryTap(opponent, id, isLeader); });
                          }});

    SceneCostDonLayerInput dons;
    dons.playerId = side.playerId;
    dons.isOpponent = opponent;
    dons.boardRect = rect;
    dons.mirrored = opponent;
    dons.donViews = side.costArea.vector();
    const auto layout = ScenePlaymatLayout::resolve(rect.size());
    dons.slotRects = layout.costAreaRects(static_cast<std::int64_t>(side.costArea.size()), opponent);
    dons.scale = layout.scale();
    dons.targetableDonIds = setOf(board.targetableDonIds);
    dons.choiceDonIds = setOf(board.donStateChoiceIds);
    dons.trainingDonIds = setOf(board.trainingCostDonIds);
    dons.hiddenDonIds = setOf(board.hiddenDonIds);
    dons.dragDropAvailable = board.costDonDragDropAvailable;
    if (board.acts) {
      const auto& selected = inputs->controller->selection().selectedDonIds;
      dons.selectedDonIds = {selected.begin(), selected.end()};
    }
    auto& donLayer = opponent ? opponentDons_ : selfDons_;
    donLayer.setInput(dons, setOf(board.pendingSelectedDonIds));
    donLayer.setActions({.donTap = [this, opponent](const std::string& id) {
                           route([&](const SceneTableRouting& r) { r.donTap(opponent, id); });
                         },
                         .donSecondaryTap = [this, opponent](const std::string& id) {
                           route([&](const SceneTableRouting& r) { r.donSecondaryTap(opponent, id); });
                         }});
  }
  emit changed();
}

void SceneTablePresenter::updateHand(const SceneTableBuildState& build) {
  const auto& inputs = *state_->inputs;
  const auto& hand = inputs.viewModel->self.hand;
  // The player's own order first, then the cards it does not name yet.
  std::vector<const SceneHandCard*> ordered;
  for (const auto& id : inputs.localHandOrder) {
    for (const auto& card : hand) {
      if (card.instanceId == id) ordered.push_back(&card);
    }
  }
  for (const auto& card : hand) {
    if (!sceneTableHas(inputs.localHandOrder, card.instanceId)) ordered.push_back(&card);
  }
  std::erase_if(ordered, [&](const SceneHandCard* card) {
    return sceneTableHas(inputs.hiddenPrimaryHandCardIds, card->instanceId);
  });
  const SceneRect& lane = build.fit.selfHandRect;
  const auto strip = sceneTableHandStripInputs(inputs, build, state_->mask);
  const auto laneLayout =
      SceneLaneLayout::hand(build.fit.cardSize, false, static_cast<std::int64_t>(ordered.size()), lane);
  const auto& selection = inputs.controller->selection();
  std::vector<QVariantMap> rows;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    const SceneHandCard& card = *ordered[i];
    const SceneRect slot = laneLayout.rectForIndex(static_cast<std::int64_t>(i)).translate(-lane.left, -lane.top);
    rows.push_back({{QStringLiteral("key"), QString::fromStdString(card.instanceId)},
                    {QStringLiteral("x"), slot.left},
                    {QStringLiteral("y"), slot.top},
                    {QStringLiteral("width"), slot.width()},
                    {QStringLiteral("height"), slot.height()},
                    {QStringLiteral("cardId"), QString::fromStdString(card.cardId)},
                    {QStringLiteral("cardSet"), card.card ? QString::fromStdString(card.card->set()) : QString()},
                    {QStringLiteral("cardName"), card.card ? QString::fromStdString(card.card->name()) : QString()},
                    {QStringLiteral("label"), QString::fromStdString(card.label())},
                    {QStringLiteral("hidden"), card.hidden || sceneTableHas(strip.hiddenCardIds, card.instanceId)},
                    {QStringLiteral("targetable"), sceneTableHas(strip.targetableIds, card.instanceId)},
                    {QStringLiteral("selected"), selection.selectedHandInstanceId == card.instanceId ||
                                                     sceneTableHas(strip.trainingSelectedIds, card.instanceId)}});
  }
  selfHand_.setRows(rows);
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

}  // namespace zelk::online::game_scene::views
