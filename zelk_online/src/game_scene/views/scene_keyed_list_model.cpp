/*
 * Holds a flat list of maps and turns a full new list into row signals that keep existing
 * delegates. setFields fixes which field names are exposed and under which role numbers, and data
 * and roleNames read that same order. setRows filters the input, removes vanished rows, then walks
 * the wanted list once, and its begin and end calls enclose the change to rows_ so that views stay
 * in step with it.
 */
#include "game_scene/views/scene_keyed_list_model.h"

#include <QSet>

#include <algorithm>

namespace zelk::online::game_scene::views {
namespace {

const QString keyedListModelKeyField = QStringLiteral("key");

QString keyOf(const QVariantMap& row) { return row.value(keyedListModelKeyField).toString(); }

}  // namespace

SceneKeyedListModel::SceneKeyedListModel(QStringList fields, QObject* parent) : QAbstractListModel(parent) {
  setFields(std::move(fields));
}

void SceneKeyedListModel::setFields(QStringList fields) {
  // Taking the key out first leaves it exactly once and at the front, so its role is Qt::UserRole
  // whatever the caller passed.
  fields.removeAll(keyedListModelKeyField);
  fields.prepend(keyedListModelKeyField);
  if (fields == fields_) return;
  // Role numbers follow list positions, so a new list renumbers them, which a view learns through
  // a reset.
  beginResetModel();
  fields_ = std::move(fields);
  roleOfField_.clear();
  for (int field = 0; field < fields_.size(); ++field) roleOfField_.insert(fields_[field], Qt::UserRole + field);
  endResetModel();
}

void SceneKeyedListModel::setRows(const std::vector<QVariantMap>& incoming) {
  std::vector<QVariantMap> rows;
  QSet<QString> keys;
  for (const auto& row : incoming) {
    const QString key = keyOf(row);
    if (key.isEmpty() || keys.contains(key)) continue;
    keys.insert(key);
    rows.push_back(row);
  }
  if (keepsRowPlaces_) {
    // The rows already shown in their present order, then the new ones as given.
    QHash<QString, int> place;
    for (int i = 0; i < count(); ++i) place.insert(keyOf(rows_[static_cast<std::size_t>(i)]), i);
    std::ranges::stable_sort(rows, [&](const QVariantMap& a, const QVariantMap& b) {
      // A new key gets count(), past the shown places, and the stable sort keeps such rows in the
      // order given: with A, B, C shown, incoming C, D, A becomes A, C, D.
      return place.value(keyOf(a), count()) < place.value(keyOf(b), count());
    });
  }
  const int before = count();
  // Backwards, so that an erase leaves the indexes still to visit unchanged.
  for (int i = count() - 1; i >= 0; --i) {
    if (keys.contains(keyOf(rows_[static_cast<std::size_t>(i)]))) continue;
    beginRemoveRows({}, i, i);
    rows_.erase(rows_.begin() + i);
    endRemoveRows();
  }
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const auto& wanted = rows[static_cast<std::size_t>(i)];
    // Most rebuilds keep the order: look at the row's own place before searching.
    const QString key = keyOf(wanted);
    const int found = i < count() && keyOf(rows_[static_cast<std::size_t>(i)]) == key ? i : indexOf(key);
    if (found < 0) {
      beginInsertRows({}, i, i);
      rows_.insert(rows_.begin() + i, wanted);
      endInsertRows();
      continue;
    }
    // With A, B, C shown and C, A, B wanted, step 0 finds C at 2 and moves it to 0; A and B then
    // match in place.
    if (found != i) {
      // found > i: every row before i already holds its final place.
      beginMoveRows({}, found, found, {}, i);
      auto moving = std::move(rows_[static_cast<std::size_t>(found)]);
      rows_.erase(rows_.begin() + found);
      rows_.insert(rows_.begin() + i, std::move(moving));
      endMoveRows();
    }
    auto& current = rows_[static_cast<std::size_t>(i)];
    if (current != wanted) {
      // Taken before current is overwritten. If the maps differ just in fields outside fields_,
      // the list is empty, which Qt takes to mean that any role may have changed.
      const QList<int> roles = changedRoles(current, wanted);
      current = wanted;
      Q_EMIT dataChanged(index(i), index(i), roles);
    }
  }
  // Sent once after the whole diff; one row out and one in leaves the count equal and sends
  // nothing.
  if (count() != before) Q_EMIT countChanged();
}

// Both maps are sorted by field name, so one walk over the two finds every field that
// differs; a field missing on one side reads as an empty value there.
QList<int> SceneKeyedListModel::changedRoles(const QVariantMap& before, const QVariantMap& after) const {
  QList<int> roles;
  const auto note = [&](const QString& field, const QVariant& was, const QVariant& is) {
    if (was == is) return;
    const auto role = roleOfField_.constFind(field);
    if (role != roleOfField_.cend()) roles.push_back(*role);
  };
  auto was = before.cbegin();
  auto is = after.cbegin();
  while (was != before.cend() || is != after.cend()) {
    if (is == after.cend() || (was != before.cend() && was.key() < is.key())) {
      note(was.key(), was.value(), QVariant());
      ++was;
    } else if (was == before.cend() || is.key() < was.key()) {
      note(is.key(), QVariant(), is.value());
      ++is;
    } else {
      note(was.key(), was.value(), is.value());
      ++was;
      ++is;
    }
  }
  // The walk runs by field name while roles follow fields_, so the result needs its own sort.
  std::sort(roles.begin(), roles.end());
  return roles;
}

QVariantMap SceneKeyedListModel::row(int index) const {
  if (index < 0 || index >= count()) return {};
  return rows_[static_cast<std::size_t>(index)];
}

int SceneKeyedListModel::indexOf(const QString& key) const {
  for (int i = 0; i < count(); ++i) {
    if (keyOf(rows_[static_cast<std::size_t>(i)]) == key) return i;
  }
  return -1;
}

int SceneKeyedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant SceneKeyedListModel::data(const QModelIndex& index, int role) const {
  const int field = role - Qt::UserRole;
  if (!index.isValid() || index.row() >= count() || field < 0 || field >= fields_.size()) return {};
  // A field the row lacks reads as an invalid QVariant.
  return rows_[static_cast<std::size_t>(index.row())].value(fields_[field]);
}

QHash<int, QByteArray> SceneKeyedListModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (int field = 0; field < fields_.size(); ++field) names.insert(Qt::UserRole + field, fields_[field].toUtf8());
  return names;
}

}  // namespace zelk::online::game_scene::views
