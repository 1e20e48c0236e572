// The overlay's view model; the grid it lays its tiles out on has a file of its own.
#include "game_scene/views/scene_deck_search_overlay.h"

#include <algorithm>

#include "game_scene/views/scene_card_frame.h"
#include "game_scene/views/scene_view_rows.h"

namespace zelk::online::game_scene::views {

// setInput refills all three members together, and grid, previewFor and tap answer from them until
// the next call.
struct SceneDeckSearchOverlayModel::State {
  std::vector<SceneHandCard> cards{};
  std::set<std::string> targetable{};
  std::set<std::string> masked{};
};

// Defaulted here, where State is complete, since unique_ptr cannot delete an incomplete type.
SceneDeckSearchOverlayModel::~SceneDeckSearchOverlayModel() = default;

// The nine names match the keys of the rows that setInput builds, so a field added to one belongs
// in the other too.
SceneDeckSearchOverlayModel::SceneDeckSearchOverlayModel(QObject* parent)
    : QObject(parent),
      state_(std::make_unique<State>()),
      tiles_({QStringLiteral("key"), QStringLiteral("instanceId"), QStringLiteral("cardId"), QStringLiteral("cardSet"),
              QStringLiteral("cardName"), QStringLiteral("label"), QStringLiteral("targetable"),
              QStringLiteral("masked"), QStringLiteral("previewable")}) {}

// Replaces the whole input. A null choice drops the cards as well, which leaves no tiles and makes
// shown() false.
void SceneDeckSearchOverlayModel::setInput(const std::vector<SceneHandCard>& cards,
                                           const engine::PendingEffectChoiceView* choice,
                                           QSizeF cardSize, double sceneGap, const std::set<std::string>& maskedIds) {
  state_->cards = choice != nullptr ? cards : std::vector<SceneHandCard>{};
  state_->targetable.clear();
  if (choice != nullptr) {
    for (const auto& id : choice->validInstanceIds()) state_->targetable.insert(id);
  }
  // Has to be set before the rows are built, because previewFor reads the mask and the cards from
  // the state. A masked card gets previewable false until a later call leaves its id out of the
  // mask.
  state_->masked = maskedIds;
  cardSize_ = cardSize;
  sceneGap_ = sceneGap;
  std::vector<QVariantMap> rows;
  for (const auto& card : state_->cards) {
    // Can be null; the tile then carries an empty set and name but keeps its ids and label.
    const auto* picture = card.card.get();
    rows.push_back({{QStringLiteral("key"), QStringLiteral("game-scene-deck-search-card-") + text(card.instanceId)},
                    {QStringLiteral("instanceId"), text(card.instanceId)},
                    {QStringLiteral("cardId"), text(card.cardId)},
                    {QStringLiteral("cardSet"), picture != nullptr ? text(picture->set()) : QString()},
                    {QStringLiteral("cardName"), picture != nullptr ? text(picture->name()) : QString()},
                    {QStringLiteral("label"), text(card.label())},
                    {QStringLiteral("targetable"), state_->targetable.contains(card.instanceId)},
                    {QStringLiteral("masked"), state_->masked.contains(card.instanceId)},
                    {QStringLiteral("previewable"), !previewFor(card.instanceId).isEmpty()}});
  }
  tiles_.setRows(rows);
  // Sent after the rows are in place, since shown() counts the tiles and listeners read it again
  // on this signal.
  Q_EMIT inputChanged();
}

// Computed afresh from the current cards on each call, so a caller asks again after inputChanged
// or when the table size changes.
QVariantMap SceneDeckSearchOverlayModel::grid(double maxWidth, double maxHeight) const {
  const auto grid =
      sceneDeckSearchGrid(static_cast<int>(state_->cards.size()), cardSize_, sceneGap_, maxWidth, maxHeight);
  return {{QStringLiteral("spacing"), grid.spacing},          {QStringLiteral("columns"), grid.columns},
          {QStringLiteral("rows"), grid.rows},                {QStringLiteral("contentWidth"), grid.contentWidth},
          {QStringLiteral("contentHeight"), grid.contentHeight}, {QStringLiteral("viewportHeight"), grid.viewportHeight},
          {QStringLiteral("scrolls"), grid.scrolls}};
}

// Gives an empty map for a masked or unknown id, and the callers here take empty as having no
// preview.
QVariantMap SceneDeckSearchOverlayModel::previewFor(const std::string& id) const {
  // A card still flying into the grid offers nothing until it lands.
  if (state_->masked.contains(id)) return {};
  const auto& cards = state_->cards;
  const auto card = std::find_if(cards.begin(), cards.end(), [&](const SceneHandCard& c) { return c.instanceId == id; });
  if (card == cards.end()) return {};
  return sceneVisibleCardPreview(text(card->cardId), text(card->label()), text(card->instanceId), false, card->hidden);
}

// Masked cards ignore taps. An unmasked id outside the targetable set goes to reject, even one
// that matches no card. A targetable card without a select callback does nothing rather than
// falling through to reject.
void SceneDeckSearchOverlayModel::tap(const QString& id) {
  const std::string instanceId = id.toStdString();
  if (state_->masked.contains(instanceId)) return;
  if (state_->targetable.contains(instanceId)) {
    if (actions_.select) actions_.select(instanceId);
  } else if (actions_.reject) {
    actions_.reject(instanceId);
  }
}

void SceneDeckSearchOverlayModel::hoverEnter(const QString& id) {
  const QVariantMap preview = previewFor(id.toStdString());
  if (!preview.isEmpty() && actions_.showPreview) actions_.showPreview(preview);
}

// Only the id is passed on; the preview is looked up just to see whether the card has one.
void SceneDeckSearchOverlayModel::hoverExit(const QString& id) {
  if (!previewFor(id.toStdString()).isEmpty() && actions_.hidePreview) actions_.hidePreview(id.toStdString());
}

}  // namespace zelk::online::game_scene::views
