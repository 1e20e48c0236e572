#include "game_scene/views/scene_pile_cards_model.h"

#include "game_scene/views/scene_piles.h"

namespace zelk::online::game_scene::views {

ScenePileCardsModel::ScenePileCardsModel(QObject* parent)
    : SceneKeyedListModel({QStringLiteral("key"), QStringLiteral("cardKey"), QStringLiteral("cardIndex"),
                           QStringLiteral("cardTop")},
                          parent) {
  // Each delegate is placed from its own row: a shorter pile only changes values.
  setKeepsRowPlaces(true);
}

void ScenePileCardsModel::setCardCount(int count) { update(cardCount_, count); }
void ScenePileCardsModel::setTopDeckPreview(bool preview) { update(topDeckPreview_, preview); }
void ScenePileCardsModel::setBadgeScale(double scale) { update(badgeScale_, scale); }
void ScenePileCardsModel::setPileWidth(double width) { update(pileWidth_, width); }
void ScenePileCardsModel::setPileHeight(double height) { update(pileHeight_, height); }
void ScenePileCardsModel::setPileKey(const QString& key) { update(pileKey_, key); }

int ScenePileCardsModel::shownCount() const {
  return topDeckPreview_ ? sceneTopDeckPreviewPileCount(cardCount_) : cardCount_;
}

void ScenePileCardsModel::componentComplete() {
  ready_ = true;
  relayout();
}

void ScenePileCardsModel::relayout() {
  if (!ready_) return;
  const auto layout = scenePileLayout(shownCount(), badgeScale_, {pileWidth_, pileHeight_}, pileKey_);
  cardHeight_ = layout.cardHeight;
  std::vector<QVariantMap> rows;
  rows.reserve(layout.cards.size());
  const int count = static_cast<int>(layout.cards.size());
  for (const auto& card : layout.cards) {
    // Known by the depth under the top: a card drawn off the top takes away the bottom
    // delegate, and the top card, the only one drawn whole, stays where it is.
    rows.push_back({{QStringLiteral("key"), QStringLiteral("depth-%1").arg(count - 1 - card.index)},
                    {QStringLiteral("cardKey"), card.key},
                    {QStringLiteral("cardIndex"), card.index},
                    {QStringLiteral("cardTop"), card.top}});
  }
  setRows(rows);
  Q_EMIT layoutChanged();
}

}  // namespace zelk::online::game_scene::views
