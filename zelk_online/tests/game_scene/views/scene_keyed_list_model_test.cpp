#include "game_scene/views/scene_keyed_list_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_keyed_list_model_test {

QVariantMap row(const QString& key, int value) { return {{"key", key}, {"value", value}}; }

QStringList keys(const SceneKeyedListModel& model) {
  QStringList result;
  for (int i = 0; i < model.count(); ++i) result.push_back(model.row(i).value("key").toString());
  return result;
}

TEST(SceneKeyedListModel, RebuildsAreDiffedSoRowsKeepTheirIdentity) {
  SceneKeyedListModel model({"value"});
  model.setRows({row("a", 1), row("b", 2), row("c", 3)});
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

  model.setRows({row("c", 3), row("a", 10), row("d", 4)});

  EXPECT_EQ(keys(model), QStringList({"c", "a", "d"}));
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(moved.count(), 1);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
  EXPECT_EQ(model.data(model.index(1), Qt::UserRole + 1).toInt(), 10);
}

TEST(SceneKeyedListModel, SameRowsChangeNothingAndRepeatedKeysAreDropped) {
  SceneKeyedListModel model({"value"});
  model.setRows({row("a", 1), row("a", 2), row("", 3), row("b", 4)});
  EXPECT_EQ(keys(model), QStringList({"a", "b"}));
  EXPECT_EQ(model.row(0).value("value").toInt(), 1);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  model.setRows({row("a", 1), row("b", 4)});
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(moved.count(), 0);
  EXPECT_EQ(model.roleNames().value(Qt::UserRole), "key");
}

}  // namespace scene_keyed_list_model_test
}  // namespace zelk::online::game_scene::views
