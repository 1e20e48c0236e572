#pragma once

// The rows of the conversation list, newest first, each under the message's
// entrance key. A new state of the conversation changes rows in place where
// their key stays, so a shown item keeps its state (its entrance motion
// above all) when the server's copy of a message replaces the one shown
// while it was on its way.

#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace zelk::online::social {

struct FriendsMessageListRow {
  QString key;
  QVariantMap values;
};

class FriendsMessageListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the friends page.")
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  using QAbstractListModel::QAbstractListModel;

  // The names every row holds; each is a role of the same name.
  static const QStringList& fieldNames();

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Keys must be unique. Rows whose key stays are updated in place, moved
  // where their place changed; the others are removed or inserted.
  void update(std::vector<FriendsMessageListRow> rows);
  // Drops every row at once, for another conversation.
  void reset(std::vector<FriendsMessageListRow> rows);

  Q_INVOKABLE int rowOfKey(const QString& key) const;
  Q_INVOKABLE QVariantMap rowAt(int row) const;

 Q_SIGNALS:
  void countChanged();

 private:
  std::vector<FriendsMessageListRow> rows_;
};

}  // namespace zelk::online::social
