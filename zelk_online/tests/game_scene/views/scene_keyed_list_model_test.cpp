/*
 * Checks that replacing a whole list of rows reaches the view as small changes, and that unchanged
 * rows are not built again. The model tests fill the model, attach signal spies and then call
 * setRows again, so the spies count the second call alone. Rows are matched by their "key" field,
 * and the fields named in the constructor become roles. The cache test counts calls of the row
 * maker and checks whether the returned maps still share their data.
 */
#include "game_scene/views/scene_keyed_list_model.h"
#include "game_scene/views/scene_row_cache.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

  // From a, b, c to c, a, d: b is removed, d is inserted, one move brings c before a, and only a
  // has a new value.
  model.setRows({row("c", 3), row("a", 10), row("d", 4)});

  EXPECT_EQ(keys(model), QStringList({"c", "a", "d"}));
  // A reset would make a view throw away its delegates, and with them their state and running
  // animations.
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(moved.count(), 1);
  ASSERT_EQ(changed.count(), 1);
  // Row 1 is the place of a in the new order; it stood at 0 before.
  EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
  // Qt::UserRole is the key itself, so the constructor's fields start one above it, in the order
  // given.
  EXPECT_EQ(model.data(model.index(1), Qt::UserRole + 1).toInt(), 10);
}

TEST(SceneKeyedListModel, SameRowsChangeNothingAndRepeatedKeysAreDropped) {
  SceneKeyedListModel model({"value"});
  // The first row of a repeated key wins, and a row with an empty key is dropped as well.
  model.setRows({row("a", 1), row("a", 2), row("", 3), row("b", 4)});
  EXPECT_EQ(keys(model), QStringList({"a", "b"}));
  EXPECT_EQ(model.row(0).value("value").toInt(), 1);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  // These are exactly the rows that survived the first call, so there is nothing to announce.
  model.setRows({row("a", 1), row("b", 4)});
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(moved.count(), 0);
  EXPECT_EQ(model.roleNames().value(Qt::UserRole), "key");
}

// Each change announces exactly the roles of the fields that read otherwise, a field that
// comes or goes included.
TEST(SceneKeyedListModel, AChangedRowAnnouncesOnlyTheFieldsThatReadOtherwise) {
  struct Case {
    const char* name;
    QVariantMap before;
    QVariantMap after;
    QList<int> roles;
  };
  const int a = Qt::UserRole + 1;
  const int b = Qt::UserRole + 2;
  const int c = Qt::UserRole + 3;
  const std::vector<Case> cases = {
      {"one value", {{"key", "k"}, {"a", 1}, {"b", 2}}, {{"key", "k"}, {"a", 1}, {"b", 3}}, {b}},
      {"field added", {{"key", "k"}, {"a", 1}}, {{"key", "k"}, {"a", 1}, {"c", 5}}, {c}},
      {"field dropped", {{"key", "k"}, {"a", 1}, {"b", 2}}, {{"key", "k"}, {"b", 2}}, {a}},
      {"several", {{"key", "k"}, {"a", 1}, {"c", 3}}, {{"key", "k"}, {"a", 2}, {"b", 2}}, {a, b, c}},
      {"unknown field only", {{"key", "k"}, {"a", 1}}, {{"key", "k"}, {"a", 1}, {"other", 9}}, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    SceneKeyedListModel model({"a", "b", "c"});
    model.setRows({test.before});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setRows({test.after});
    // The case with only an unknown field expects a signal too: the row differs although no role
    // does. Its role list is empty, which Qt views take to mean that any role may have changed.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(2).value<QList<int>>(), test.roles);
    EXPECT_EQ(model.row(0), test.after);
  }
}

// A view that places its delegates from their rows keeps them stacked as they came: a new
// order only changes values, a gone row leaves and a new one comes last.
TEST(SceneKeyedListModel, RowsThatKeepTheirPlacesAreNeverMoved) {
  SceneKeyedListModel model({"value"});
  model.setKeepsRowPlaces(true);
  model.setRows({row("a", 0), row("b", 1), row("c", 2)});
  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

  model.setRows({row("c", 0), row("a", 1), row("b", 2)});
  EXPECT_EQ(keys(model), QStringList({"a", "b", "c"}));
  EXPECT_EQ(moved.count(), 0);
  // Each value holds the row's place in the order, so a rotation changes all three: c from 2 to 0,
  // a from 0 to 1, b from 1 to 2.
  EXPECT_EQ(changed.count(), 3);
  // The model's index no longer tells the order of the rows passed in, so a row has to be looked
  // up by key.
  EXPECT_EQ(model.row(model.indexOf("c")).value("value").toInt(), 0);

  model.setRows({row("d", 0), row("c", 1), row("a", 2)});
  // The gap left by b closes, and d goes last although it was passed first.
  EXPECT_EQ(keys(model), QStringList({"a", "c", "d"}));
  EXPECT_EQ(moved.count(), 0);
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(model.row(model.indexOf("d")).value("value").toInt(), 0);
}

TEST(SceneRowCache, AValueThatReadsAsBeforeAtItsPlaceKeepsItsRow) {
  SceneRowCache<std::string> cache;
  int made = 0;
  // The row contains its index, so a cached row is right only at the place it was made for.
  const auto make = [&made](const std::string& value, int index) {
    ++made;
    return QVariantMap{{"key", QString::fromStdString(value)}, {"z", index}};
  };
  const auto first = cache.rows({"a", "b", "c"}, make);
  EXPECT_EQ(made, 3);

  // "b" changes to "x"; "c" stays at its place.
  made = 0;
  const auto second = cache.rows({"a", "x", "c"}, make);
  EXPECT_EQ(made, 1);
  // isSharedWith asks whether both maps use the same data, so a row made again with equal content
  // would fail here.
  EXPECT_TRUE(second[0].isSharedWith(first[0]));
  EXPECT_TRUE(second[2].isSharedWith(first[2]));
  EXPECT_EQ(second[1].value("key").toString(), "x");

  // Places count: a swap makes both rows again, with their new places.
  made = 0;
  const auto third = cache.rows({"c", "x", "a"}, make);
  EXPECT_EQ(made, 2);
  EXPECT_TRUE(third[1].isSharedWith(second[1]));
  EXPECT_EQ(third[0].value("z").toInt(), 0);
  EXPECT_EQ(third[2].value("z").toInt(), 2);

  made = 0;
  EXPECT_TRUE(cache.rows({}, make).empty());
  // An empty list clears the cache. The list before it had "c" at place 0 as well, so a row left
  // over from it would keep the count at 0.
  EXPECT_EQ(cache.rows({"c"}, make).size(), 1U);
  EXPECT_EQ(made, 1);
}

}  // namespace scene_keyed_list_model_test
}  // namespace zelk::online::game_scene::views
