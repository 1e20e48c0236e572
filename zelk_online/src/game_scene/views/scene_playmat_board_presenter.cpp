// The board's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_playmat_board.h"
#include "game_scene/views/scene_board_rows.h"

#include "game_scene/views/scene_playmat_board_presenter.h"

#include "game_scene/views/scene_view_style.h"
#include "game_scene/views/scene_notify_gate.h"
#include "game_scene/views/scene_row_cache.h"
#include "game_scene/motion/motion_quick_rows.h"
#include "game_scene/views/scene_view_rows.h"

namespace zelk::online::game_scene::views {
namespace {

// Turns one board's input into the rows and rectangles a view binds to, and routes its taps back
// out. setInput normalises and stores an input, hands each layer its share, has rebuild derive the
// remaining rows, and announces a change only if the gate sees one. The deck, DON!! deck and Life
// records behind the rows stay in State, so a tap is judged against what was last built. Layer
// callbacks are wired once, in the constructor, and read the handlers and the input at the moment
// they run.
QRectF qrect(const SceneRect& rect) { return {rect.left, rect.top, rect.width(), rect.height()}; }

// The faceDown case breaks out instead of returning, so every path, even a value outside the
// enumerators, ends in a valid word.
QString lifeSlotKind(SceneLifeSlotKind kind) {
  switch (kind) {
    case SceneLifeSlotKind::publicReveal: return QStringLiteral("publicReveal");
    case SceneLifeSlotKind::reserved: return QStringLiteral("reserved");
    case SceneLifeSlotKind::known: return QStringLiteral("known");
    case SceneLifeSlotKind::faceDown: break;
  }
  return QStringLiteral("faceDown");
}

QString deckVariant(SceneDeckPileVariant variant) {
  switch (variant) {
    case SceneDeckPileVariant::topDeckPreview: return QStringLiteral("topDeckPreview");
    case SceneDeckPileVariant::publicReveal: return QStringLiteral("publicReveal");
    case SceneDeckPileVariant::back: break;
  }
  return QStringLiteral("back");
}

// Glow blurs and opacities of the battle power: the losing one glows a little less.
constexpr double combatFontSize = 50;
// Blur sizes at scale 1. rebuild multiplies them by the board's scale, so at 0.5 they become 7 and
// 2.5.
constexpr double combatGlowBlurs[2] = {14, 5};
// The first index is the losing flag taken as 0 or 1: losing lowers the first opacity from 0.88 to
// 0.82 and raises the second from 0.56 to 0.58.
constexpr double combatGlowOpacities[2][2] = {{0.88, 0.56}, {0.82, 0.58}};

}  // namespace

// Held through a pointer so that the header needs only forward declarations of the board's
// records, which must not meet Qt's keywords there.
struct ScenePlaymatBoardPresenter::State {
  // What the view last read; a build that changes none of it announces nothing.
  SceneNotifyGate shown{&ScenePlaymatBoardPresenter::changed};
  // The input after scenePlaymatGivenInput, not as the table handed it over. Default values until
  // the first setInput.
  ScenePlaymatBoardInput input;
  // Whether the table has handed over an input yet.
  bool given = false;
  // Kept beside its row because the row tells the view only that a tap is possible, while deckTap
  // needs the target id itself.
  SceneDeckPile deck;
  SceneDonDeckPile donDeck;
  // In paint order, so a slot's position is not its Life index; look slots up by their index
  // field.
  std::vector<SceneLifeSlot> lifeSlots;
  // The trash pile lists every card it draws.
  SceneRowCache<SceneTrashTile> trashTile;
};

// The names given to lifeSlots_ are the fields rebuild fills for each slot. A field added to one
// place has to be added to the other.
ScenePlaymatBoardPresenter::ScenePlaymatBoardPresenter(Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      state_(std::make_unique<State>()),
      cardLayer_(scheduler),
      lifeSlots_({"index", "kind", "x", "y", "width", "height", "tileKey", "hoverKey", "card", "selected",
                  "selectionOrder", "selectedKey", "targetable", "targetKey", "tappable", "hidden", "preview", "z"}) {
  // The callbacks capture this. The layers are members declared after state_, so they are
  // destroyed before the state their callbacks read.
  wireLayers();
  // The view binds to every row before the table's first input arrives.
  rebuild();
}

// Defaulted here rather than in the header because deleting the unique_ptr needs the complete
// State.
ScenePlaymatBoardPresenter::~ScenePlaymatBoardPresenter() = default;

// The reference points at the stored input, which the next accepted setInput overwrites in place.
// Copy it to keep the old values.
const ScenePlaymatBoardInput& ScenePlaymatBoardPresenter::input() const { return state_->input; }

QString ScenePlaymatBoardPresenter::side() const { return text(state_->input.side()); }
// For the own side this gives game-scene-board-self, and frameKey appends -frame to it.
QString ScenePlaymatBoardPresenter::boardKey() const { return QStringLiteral("game-scene-board-") + side(); }
QString ScenePlaymatBoardPresenter::frameKey() const { return boardKey() + QStringLiteral("-frame"); }
QString ScenePlaymatBoardPresenter::playerId() const { return text(state_->input.player.playerId); }
QString ScenePlaymatBoardPresenter::playmatId() const { return text(state_->input.playmatId); }
bool ScenePlaymatBoardPresenter::isOpponent() const { return state_->input.isOpponent; }
double ScenePlaymatBoardPresenter::scale() const { return state_->input.scale(); }

// Only the own board's cards may be dragged, and the two layers report the same way.
template <typename Actions>
void ScenePlaymatBoardPresenter::wireDrags(Actions& actions) {
  // Evaluated on each event, not at wiring time, so a later setHandlers or a change of side takes
  // effect without wiring again. Each drag callback holds its own copy.
  const auto ownBoard = [this] { return handlers_ != nullptr && !state_->input.isOpponent; };
  actions.dragStart = [this, ownBoard](const std::string& id, QRectF rect, QVariant visual, QVariantMap event) {
    if (ownBoard()) handlers_->startDrag(id, rect, visual, event);
  };
  actions.dragUpdate = [this, ownBoard](QVariantMap event) {
    if (ownBoard()) handlers_->updateDrag(event);
  };
  actions.dragEnd = [this, ownBoard](QVariantMap event) {
    if (ownBoard()) handlers_->endDrag(event);
  };
  actions.dragCancel = [this, ownBoard](QVariantMap event) {
    if (ownBoard()) handlers_->cancelDrag(event);
  };
  // Motion reports need only a handler and pass for both sides; the own-board limit covers drags
  // alone.
  actions.currentRectChanged = [this](const std::string& id, const SceneRect& rect) {
    if (handlers_) handlers_->recordLaneMotionCurrentRect(id, rect);
  };
  actions.originsConsumed = [this](const std::vector<std::string>& ids) {
    if (handlers_) handlers_->consumeLaneMotionOrigins(ids);
  };
}

void ScenePlaymatBoardPresenter::wireLayers() {
  SceneBoardCardActions cards{.tap = [this](const std::string& id, bool isLeader) {
                                if (handlers_) handlers_->boardCardTap(id, isLeader, state_->input.isOpponent);
                              },
                              .secondaryTap = [this](const std::string& id, bool isLeader) {
                                if (handlers_) handlers_->boardCardSecondaryTap(id, isLeader, state_->input.isOpponent);
                              },
                              .showPreview = [this](const std::string& id) { showBoardCardPreview(id); },
                              .hidePreview = [this](const std::string& id) {
                                if (handlers_) handlers_->hideCardPreview(id);
                              }};
  wireDrags(cards);
  cardLayer_.setActions(std::move(cards));
  SceneCostDonActions dons{.donTap = [this](const std::string& id) {
                             if (handlers_) handlers_->donTap(id, state_->input.isOpponent);
                           },
                           .donSecondaryTap = [this](const std::string& id) {
                             if (handlers_) handlers_->donSecondaryTap(id, state_->input.isOpponent);
                           },
                           .rangeStart = [this](const std::string& id, QVariantMap event) {
                             // Tests viewerBoard rather than isOpponent, so an own-side board that
                             // is not the viewer's starts no range selection either.
                             if (handlers_ && state_->input.viewerBoard) handlers_->donRangeStart(id, event);
                           },
                           .costAreaTap = [this] { costAreaSelectorTap(); }};
  wireDrags(dons);
  costDonLayer_.setActions(std::move(dons));
  // DON!! attached to cards report through the same donTap handler as those in the cost area, so
  // that handler receives ids from both places.
  attachedDonLanes_.setTap([this](const std::string& id) {
    if (handlers_) handlers_->donTap(id, state_->input.isOpponent);
  });
}

void ScenePlaymatBoardPresenter::setInput(const ScenePlaymatBoardInput& given, std::chrono::microseconds now) {
  // The table builds on every pointer move and frame; a board whose input is unchanged keeps its rows.
  auto next = scenePlaymatGivenInput(given);
  // Comparing after normalising means that a change in a field emptied for this board causes no
  // rebuild. The given flag lets the first input through even when it equals the default one;
  // without it the layers would never receive that input.
  if (state_->given && next == state_->input) return;
  state_->given = true;
  // Stored before the layers and rebuild run, since the layer callbacks and rebuild both read
  // state_->input.
  state_->input = std::move(next);
  const auto& input = state_->input;
  cardLayer_.setInput(scenePlaymatBoardCardLayerInput(input), now);
  costDonLayer_.setInput(scenePlaymatCostDonLayerInput(input), input.pendingSelectedDonIds);
  attachedDonLanes_.setLanes(scenePlaymatAttachedDonLanes(input), input.cardFlightDuration);
  rebuild();
  // The check has to follow rebuild, which refills the properties the view reads. An input can
  // differ without altering any of them, and then no signal goes out.
  if (state_->shown.changed(*this)) Q_EMIT changed();
}

// Refills every row from the stored input in one pass and emits nothing itself; setInput decides
// on the signal. It must also cope with the default input and its empty board rectangle, because
// the constructor calls it before any real one.
void ScenePlaymatBoardPresenter::rebuild() {
  const auto& input = state_->input;
  const auto layout = input.layout();
  const double s = layout.scale();
  const QString sideWord = side();

  const auto hit = scenePlaymatHitFrame(input);
  frame_ = qrect(hit.hitRect);
  // The board's place inside the hit frame, whose origin offsets are reused below to shift the
  // Life slots. The frame itself is in table coordinates.
  board_ = QRectF(hit.originX, hit.originY, input.boardRect.width(), input.boardRect.height());

  const auto power = sceneCombatPowerDisplay(input);
  // False when there is no battle power to show, so it is also a valid index into the opacities
  // below.
  const bool losing = power && power->losing;
  QVariantMap combat = rectRow(layout.zoneRect(ScenePlaymatZone::combatPower, input.isOpponent));
  // The value key carries the side, the power and the verdict: 7000 and losing on the own side
  // gives game-scene-combat-power-value-self-7000-true. A change of number or verdict thus changes
  // the key, while the outer key stays the same.
  combat.insert({{QStringLiteral("key"), QStringLiteral("game-scene-combat-power-") + sideWord},
                 {QStringLiteral("shown"), power.has_value()},
                 {QStringLiteral("valueKey"),
                  power ? QStringLiteral("game-scene-combat-power-value-%1-%2-%3")
                              .arg(sideWord)
                              .arg(power->power)
                              .arg(losing ? QStringLiteral("true") : QStringLiteral("false"))
                        : QStringLiteral("game-scene-combat-power-value-empty")},
                 {QStringLiteral("text"), power ? QString::number(power->power) : QString()},
                 {QStringLiteral("losing"), losing},
                 {QStringLiteral("fontSize"), combatFontSize * s},
                 {QStringLiteral("glowBlurs"), QVariantList{combatGlowBlurs[0] * s, combatGlowBlurs[1] * s}},
                 {QStringLiteral("glowOpacities"),
                  QVariantList{combatGlowOpacities[losing][0], combatGlowOpacities[losing][1]}}});
  combatPower_ = combat;

  const SceneRect lane = layout.costAreaLaneRect(input.isOpponent);
  const double stripHeight = 22 * s;
  // The strip lies above the opponent's lane and below the own one. At scale 1, an opponent lane
  // with its top at 300 gets a strip from 278 to 300, and an own lane with its bottom at 500 gets
  // one from 500 to 522.
  const SceneRect strip = input.isOpponent ? SceneRect::fromLTWH(lane.left, lane.top - stripHeight, lane.width(), stripHeight)
                                           : SceneRect::fromLTWH(lane.left, lane.bottom, lane.width(), stripHeight);
  QVariantMap count = rectRow(strip);
  count.insert({{QStringLiteral("shown"), input.showCostDonCount},
                {QStringLiteral("key"), QStringLiteral("game-scene-cost-don-count-") + sideWord},
                {QStringLiteral("label"), text(sceneCostDonCountLabel(input))}});
  costDonCount_ = count;

  QVariantMap selector = rectRow(lane);
  // The selector covers the whole lane, but its corner radius and border width are worked out from
  // the size of a single card.
  const SceneSize card = layout.cardSize();
  selector.insert({{QStringLiteral("shown"), input.showCostAreaSelector},
                   {QStringLiteral("selected"), input.costAreaSelected},
                   {QStringLiteral("key"), QStringLiteral("game-scene-cost-area-selector-") + sideWord},
                   {QStringLiteral("selectedKey"), input.costAreaSelected
                                                       ? QStringLiteral("game-scene-cost-area-selected-") + sideWord
                                                       : QString()},
                   {QStringLiteral("radius"), sceneCardFrameRadius(card)},
                   {QStringLiteral("borderWidth"), sceneCardHaloBorderWidth(card)}});
  costAreaSelector_ = selector;

  state_->deck = scenePlaymatDeckPile(input);
  const auto& deck = state_->deck;
  QVariantMap deckRow = rectRow(deck.rect);
  // The tappable flag is only the presence of a tap target, the same condition deckTap checks
  // first. Without a reveal, revealCard is an invalid QVariant, not an empty map.
  deckRow.insert({{QStringLiteral("variant"), deckVariant(deck.variant)},
                  {QStringLiteral("count"), deck.count},
                  {QStringLiteral("pileKey"), QStringLiteral("game-scene-stack-") + sideWord + QStringLiteral("-deck")},
                  {QStringLiteral("hoverKey"), text(deck.hoverKey)},
                  {QStringLiteral("topKey"), text(deck.topKey)},
                  {QStringLiteral("tileKey"), text(deck.tileKey)},
                  {QStringLiteral("selected"), deck.selected},
                  {QStringLiteral("selectedKey"), text(deck.selectedKey)},
                  {QStringLiteral("targetable"), deck.targetable},
                  {QStringLiteral("targetKey"), text(deck.targetableKey)},
                  {QStringLiteral("tappable"), deck.tapTargetId.has_value()},
                  {QStringLiteral("revealCard"), deck.reveal ? QVariant(sceneHandCardRow(deck.reveal->card)) : QVariant()}});
  deckPile_ = deckRow;

  state_->donDeck = scenePlaymatDonDeckPile(input);
  const auto& donDeck = state_->donDeck;
  QVariantMap donDeckRow = rectRow(donDeck.rect);
  // The selected and target keys are filled in whether or not the pile is selected or targetable,
  // so the flags decide what is shown. Unlike the pile and hover keys, these two do not name the
  // side.
  donDeckRow.insert({{QStringLiteral("count"), donDeck.count},
                     {QStringLiteral("pileKey"), QStringLiteral("game-scene-stack-") + sideWord + QStringLiteral("-don-deck")},
                     {QStringLiteral("hoverKey"), QStringLiteral("game-scene-hover-") + sideWord + QStringLiteral("-don-deck")},
                     {QStringLiteral("selected"), donDeck.selected},
                     {QStringLiteral("selectedKey"), QStringLiteral("game-scene-selected-don-deck")},
                     {QStringLiteral("targetable"), donDeck.targetable},
                     {QStringLiteral("targetKey"), QStringLiteral("game-scene-targetable-don-deck")},
                     {QStringLiteral("tappable"), donDeck.tap},
                     {QStringLiteral("secondaryTappable"), donDeck.secondaryTap},
                     {QStringLiteral("topHidden"), donDeck.topHidden}});
  donDeckPile_ = donDeckRow;

  QVariantMap trashRow = rectRow(scenePlaymatTrashPileRect(input));
  trashRow.insert({{QStringLiteral("tile"), state_->trashTile.row(sceneTrashTile(input.player, input.hiddenCardIds, input.hiddenSlotKeys),
                                                             sceneTrashTileRow)},
                   {QStringLiteral("hoverKey"), QStringLiteral("game-scene-hover-") + sideWord + QStringLiteral("-trash")},
                   {QStringLiteral("targetable"), input.trashTargetable},
                   {QStringLiteral("targetKey"), QStringLiteral("game-scene-targetable-trash-") + sideWord}});
  trash_ = trashRow;

  showTargetableDonHitLayer_ = scenePlaymatShowsTargetableDonHitLayer(input);

  // Without a dragged group the map holds nothing but shown, so a reader must check that before
  // asking for any other field.
  QVariantMap group{{QStringLiteral("shown"), false}};
  if (const auto dragged = scenePlaymatDraggedDonGroup(input)) {
    group = rectRow(dragged->rect);
    QVariantList dons;
    for (const auto& don : dragged->dons) {
      std::optional<SceneOffset> gather;
      // Offsets are matched by DON!! id. One without an entry keeps an empty gather, and if an id
      // were listed twice the last entry would win.
      for (const auto& [id, offset] : dragged->gatherOffsets) {
        if (id == don.id) gather = offset;
      }
      QVariantMap row{{QStringLiteral("id"), text(don.id)},
                      {QStringLiteral("rested"), don.rested},
                      {QStringLiteral("selected"), dragged->selectedIds.contains(don.id)}};
      // Uses the same flight duration that setInput gives the attached DON!! lanes.
      motion::sceneMotionAddGatherOffsetFields(row, gather, dragged->gatherStartedAt, input.cardFlightDuration);
      dons.push_back(row);
    }
    group.insert({{QStringLiteral("shown"), true},
                  {QStringLiteral("dons"), dons},
                  {QStringLiteral("targetable"), dragged->targetable}});
  }
  draggedDonGroup_ = group;

  state_->lifeSlots = scenePlaymatLifeSlots(input);
  std::vector<QVariantMap> rows;
  // Counts up in paint order. If the slots arrive as 4, 3, 2, 1, 0, index 4 gets z 0 and index 0
  // gets z 4, which puts the top card above the others.
  int z = 0;
  for (const auto& slot : state_->lifeSlots) {
    // The slot sits in the frame, beside the board rather than inside it.
    QVariantMap row = rectRow(slot.rect.translate(hit.originX, hit.originY));
    // A hidden slot or one without a card offers no preview. A publicly revealed card always does,
    // and for other kinds sceneLifeTilePreviews decides.
    const bool previews = !slot.hidden && slot.card &&
                          (slot.kind == SceneLifeSlotKind::publicReveal || sceneLifeTilePreviews({.card = slot.card}, true));
    // A selectionOrder of -1 means no ordinal. The selected key needs only a target id, while the
    // target key also needs the slot to be targetable. A slot whose tap rejects the choice counts
    // as tappable too.
    row.insert({{QStringLiteral("key"), QStringLiteral("life-slot-%1").arg(slot.index)},
                {QStringLiteral("index"), slot.index},
                {QStringLiteral("kind"), lifeSlotKind(slot.kind)},
                {QStringLiteral("tileKey"), text(slot.key)},
                {QStringLiteral("hoverKey"), text(slot.hoverKey)},
                {QStringLiteral("card"), slot.card ? QVariant(sceneHandCardRow(*slot.card)) : QVariant(QVariantMap())},
                {QStringLiteral("selected"), slot.selected},
                {QStringLiteral("selectionOrder"), slot.selectionOrdinal.value_or(-1)},
                {QStringLiteral("selectedKey"),
                 slot.targetId.empty() ? QString() : QStringLiteral("game-scene-selected-") + text(slot.targetId)},
                {QStringLiteral("targetable"), slot.targetable},
                {QStringLiteral("targetKey"), slot.targetable ? QStringLiteral("game-scene-targetable-") + text(slot.targetId)
                                                              : QString()},
                {QStringLiteral("tappable"), slot.tap != SceneLifeTap::none},
                {QStringLiteral("hidden"), slot.hidden},
                {QStringLiteral("preview"), previews},
                {QStringLiteral("z"), z++}});
    rows.push_back(std::move(row));
  }
  // The lifeSlots property is CONSTANT, so the view learns of slot changes from the model and not
  // from the changed signal.
  lifeSlots_.setRows(rows);
}

// ---- taps

void ScenePlaymatBoardPresenter::deckTap() {
  const auto& target = state_->deck.tapTargetId;
  if (!target) return;
  // The training id stands for the whole pile and goes to the handlers on either side. Any other
  // target is a deck-top card and goes to the controller, from the own board only.
  if (*target == sceneTrainingDeckId) {
    if (handlers_) handlers_->selectTrainingDeck(state_->input.player.playerId);
    return;
  }
  if (controller_ && !state_->input.isOpponent) controller_->selectDeckTopCard(*target);
}

void ScenePlaymatBoardPresenter::donDeckTap() {
  // A hidden top card blocks the tap even while the pile is marked tappable.
  if (!state_->donDeck.tap || state_->donDeck.topHidden) return;
  // Training is settled before the side is looked at, so in that mode the opponent's DON!! deck
  // can be selected as well.
  if (state_->input.trainingMode) {
    if (handlers_) handlers_->selectTrainingDonDeck(state_->input.player.playerId);
    return;
  }
  if (controller_ && !state_->input.isOpponent) controller_->resolvePendingDonDeck(false);
}

void ScenePlaymatBoardPresenter::donDeckSecondaryTap() {
  if (!state_->donDeck.secondaryTap || state_->donDeck.topHidden) return;
  // Differs from the plain tap's call only in the argument, true instead of false. There is no
  // training branch, so this tap never selects the pile.
  if (controller_ && !state_->input.isOpponent) controller_->resolvePendingDonDeck(true);
}

void ScenePlaymatBoardPresenter::lifeTap(int index) {
  // Searches by Life index because the slots are stored last index first: with five slots,
  // position 0 holds index 4.
  const auto slot = std::ranges::find(state_->lifeSlots, index, &SceneLifeSlot::index);
  // An index without a slot, or a slot that is currently hidden, swallows the tap whatever its tap
  // kind says.
  if (slot == state_->lifeSlots.end() || slot->hidden) return;
  switch (slot->tap) {
    case SceneLifeTap::none: return;
    case SceneLifeTap::rejectChoice:
      // Rejecting concerns the pending choice as a whole, so no card id goes along.
      if (controller_) controller_->rejectPendingLifeChoice();
      return;
    case SceneLifeTap::target: break;
  }
  const std::string& target = slot->targetId;
  if (target.starts_with(sceneTrainingLifePrefix)) {
    // Takes the digits after the prefix, so __training-life:2 selects index 2. If the rest is no
    // whole number, ok stays false and the tap is dropped instead of reaching selectLifeCard as a
    // card id.
    const QString encoded = text(target.substr(std::string_view(sceneTrainingLifePrefix).size()));
    bool ok = false;
    const int lifeIndex = encoded.toInt(&ok);
    if (ok && handlers_) handlers_->selectTrainingLife(state_->input.player.playerId, lifeIndex);
    return;
  }
  // Has no side check, unlike the deck taps, so a targeted Life card on the opponent's board can
  // be chosen too.
  if (controller_) controller_->selectLifeCard(target);
}

void ScenePlaymatBoardPresenter::trashTap() {
  // An empty trash opens no viewer; otherwise both sides may open theirs.
  if (handlers_ && !state_->input.player.trash.empty()) handlers_->trashTap(state_->input.isOpponent);
}

void ScenePlaymatBoardPresenter::costAreaSelectorTap() {
  // Reached both from the view and from the cost lane's own tap callback, so the check that the
  // selector is shown sits here, where it covers both.
  if (handlers_ && state_->input.showCostAreaSelector) handlers_->costAreaSelectorTap();
}

void ScenePlaymatBoardPresenter::showPreview(const QVariant& preview) {
  // An invalid or null preview means there is nothing to show and never reaches the handlers.
  if (handlers_ && preview.isValid() && !preview.isNull()) handlers_->showCardPreview(preview);
}

void ScenePlaymatBoardPresenter::hidePreview(const QString& cardId) {
  if (handlers_) handlers_->hideCardPreview(cardId.toStdString());
}

void ScenePlaymatBoardPresenter::showBoardCardPreview(const std::string& instanceId) {
  if (!handlers_) return;
  const auto& player = state_->input.player;
  const SceneBoardCard* card = sceneCombatCard(player, instanceId, true);
  // The stage is tried only when the combat lookup found no card. Either way the pointer leads
  // into the stored input, so it must not be kept beyond this call.
  if (card == nullptr && player.stage && player.stage->instanceId == instanceId) card = &*player.stage;
  if (card == nullptr) return;
  // Goes through showPreview so that a result without a preview is dropped there.
  showPreview(SceneViewStyle::instance().visibleCardPreview(text(card->cardId), text(card->label()),
                                                            text(card->instanceId), false, false));
}

}  // namespace zelk::online::game_scene::views
