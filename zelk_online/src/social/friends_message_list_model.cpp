/*
 * Keeps the conversation's rows and tells the attached views exactly what changed. The list of
 * field names is the shared key: a name's position gives its role number, and the name itself
 * looks up the value in a row. A fresh state goes through update, which turns the old rows into
 * the new ones by removing, inserting, moving and patching single rows, while reset replaces them
 * in one step.
 */
#include "social/friends_message_list_model.h"

#include <unordered_set>

namespace zelk::online::social {

namespace {

constexpr int firstMessageListRole = Qt::UserRole + 1;

}  // namespace

// Role numbers, role names and the comparison in update all derive from this order. A value stored
// under a name absent here cannot be reached through a role.
const QStringList& FriendsMessageListModel::fieldNames() {
  static const QStringList names{
      QStringLiteral("entranceKey"),    QStringLiteral("kind"),          QStringLiteral("messageId"),
      QStringLiteral("own"),            QStringLiteral("animate"),       QStringLiteral("startsDay"),
      QStringLiteral("dateLabel"),      QStringLiteral("dateKey"),       QStringLiteral("shown"),
      QStringLiteral("content"),        QStringLiteral("placement"),     QStringLiteral("maximumWidth"),
      QStringLiteral("colourRole"),     QStringLiteral("showsTime"),     QStringLiteral("timeLabel"),
      QStringLiteral("segments"),       QStringLiteral("edited"),        QStringLiteral("contentLabel"),
      QStringLiteral("hasReply"),       QStringLiteral("replyMessageId"), QStringLiteral("replyAuthor"),
      QStringLiteral("replyFromSelf"),
      QStringLiteral("replyLabel"),     QStringLiteral("reactions"),     QStringLiteral("empty"),
      QStringLiteral("invite"),         QStringLiteral("resultKey")};
  return names;
}

int FriendsMessageListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant FriendsMessageListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const auto field = role - firstMessageListRole;
  // Built-in roles such as Qt::DisplayRole lie below the first role and give a negative field, so
  // they return an empty value.
  if (field < 0 || field >= fieldNames().size()) return {};
  return rows_[index.row()].values.value(fieldNames()[field]);
}

QHash<int, QByteArray> FriendsMessageListModel::roleNames() const {
  QHash<int, QByteArray> roles;
  for (int i = 0; i < fieldNames().size(); ++i) roles[firstMessageListRole + i] = fieldNames()[i].toUtf8();
  return roles;
}

void FriendsMessageListModel::reset(std::vector<FriendsMessageListRow> rows) {
  const auto before = rows_.size();
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  if (before != rows_.size()) Q_EMIT countChanged();
}

// With old rows A B C and new rows D A C, B is removed first, D is inserted at 0, and A and C
// stay. Nothing trims the list after the second loop, so equal lengths at the end rest on unique
// keys.
void FriendsMessageListModel::update(std::vector<FriendsMessageListRow> rows) {
  const auto before = rows_.size();
  std::unordered_set<QString> wanted;
  for (const auto& row : rows) wanted.insert(row.key);
  // Going from the back keeps the indexes of rows still to be checked valid after an erase.
  for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) {
    if (wanted.contains(rows_[i].key)) continue;
    beginRemoveRows({}, i, i);
    rows_.erase(rows_.begin() + i);
    endRemoveRows();
  }
  // Before each pass, rows 0 to i - 1 already match the new state, so a search for a key needs to
  // look only behind i.
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    auto& next = rows[i];
    if (i < static_cast<int>(rows_.size()) && rows_[i].key == next.key) {
      if (rows_[i].values != next.values) {
        // The changed roles must be collected before the values are moved. If only a value outside
        // the field names differs, the list stays empty, which Qt takes as all roles changed.
        QList<int> changedRoles;
        for (int f = 0; f < fieldNames().size(); ++f) {
          const auto& name = fieldNames()[f];
          if (rows_[i].values.value(name) != next.values.value(name)) changedRoles.push_back(firstMessageListRole + f);
        }
        rows_[i].values = std::move(next.values);
        Q_EMIT dataChanged(index(i), index(i), changedRoles);
      }
      continue;
    }
    int found = -1;
    for (int j = i + 1; j < static_cast<int>(rows_.size()); ++j) {
      if (rows_[j].key == next.key) {
        found = j;
        break;
      }
    }
    if (found < 0) {
      beginInsertRows({}, i, i);
      rows_.insert(rows_.begin() + i, std::move(next));
      endInsertRows();
      continue;
    }
    // `found` is always greater than i, so the target row is a valid one for beginMoveRows, and
    // erasing at `found` does not shift the place of insertion.
    beginMoveRows({}, found, found, {}, i);
    auto moved = std::move(rows_[found]);
    rows_.erase(rows_.begin() + found);
    rows_.insert(rows_.begin() + i, std::move(moved));
    endMoveRows();
    --i;  // compare the moved row's values on the next pass
  }
  if (before != rows_.size()) Q_EMIT countChanged();
}

int FriendsMessageListModel::rowOfKey(const QString& key) const {
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    if (rows_[i].key == key) return i;
  }
  return -1;
}

QVariantMap FriendsMessageListModel::rowAt(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  return rows_[row].values;
}

}  // namespace zelk::online::social
