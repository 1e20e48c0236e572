#include "game_scene/views/scene_pile_cards_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace zelk::online::game_scene::views {
namespace scene_pile_cards_model_test {

QString field(const ScenePileCardsModel& model, int row, const char* name) {
  return model.row(row).value(QString::fromLatin1(name)).toString();
}

// The row of the card with this index among the pile's cards.
int rowOfCard(const ScenePileCardsModel& model, int cardIndex) {
  for (int row = 0; row < model.count(); ++row) {
    if (model.row(row).value(QStringLiteral("cardIndex")).toInt() == cardIndex) return row;
  }
  return -1;
}

TEST(ScenePileCardsModel, ADrawTakesAwayOnlyTheBottomRowAndTheTopCardKeepsItsRow) {
  ScenePileCardsModel model;
  model.setPileKey(QStringLiteral("game-scene-stack-self-deck"));
  model.setBadgeScale(0.8);
  model.setPileWidth(80);
  model.setPileHeight(130);
  model.setCardCount(45);
  ASSERT_EQ(model.count(), 45);
  const int top = rowOfCard(model, 44);
  ASSERT_GE(top, 0);
  const QString topKey = field(model, top, "key");
  EXPECT_EQ(field(model, top, "cardKey"), QStringLiteral("game-scene-stack-self-deck-card-44"));

  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  model.setCardCount(44);
  ASSERT_EQ(model.count(), 44);
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(inserted.count(), 0);
  EXPECT_EQ(reset.count(), 0);
  // The top card is the same row, still at the top of the pile, now with the next index.
  const int newTop = rowOfCard(model, 43);
  ASSERT_GE(newTop, 0);
  EXPECT_EQ(field(model, newTop, "key"), topKey);
  EXPECT_EQ(model.row(newTop).value(QStringLiteral("cardTop")).toDouble(), 0.0);
  EXPECT_EQ(field(model, newTop, "cardKey"), QStringLiteral("game-scene-stack-self-deck-card-43"));
  // Every row names its card by its index, as the pile's layout does.
  for (int row = 0; row < model.count(); ++row) {
    EXPECT_EQ(field(model, row, "cardKey"),
              QStringLiteral("game-scene-stack-self-deck-card-") + field(model, row, "cardIndex"));
  }

  model.setCardCount(0);
  EXPECT_EQ(model.count(), 0);
}

// QML sets the first values one by one; the pile is laid out once they are all there.
TEST(ScenePileCardsModel, NothingIsLaidOutBeforeTheComponentIsComplete) {
  ScenePileCardsModel model;
  model.classBegin();
  model.setCardCount(3);
  model.setPileKey(QStringLiteral("deck"));
  EXPECT_EQ(model.count(), 0);
  model.componentComplete();
  ASSERT_EQ(model.count(), 3);
  EXPECT_EQ(field(model, rowOfCard(model, 0), "cardKey"), QStringLiteral("deck-card-0"));
}

}  // namespace scene_pile_cards_model_test
}  // namespace zelk::online::game_scene::views
