#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace zelk::online::game_scene::views {

// A list model whose rows are known by their "key": every rebuild is diffed
// into removals, moves, insertions and changed values, never a reset, so a
// delegate (and any animation it runs) lives as long as its key.
class SceneKeyedListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  // Every row carries these fields, "key" first.
  explicit SceneKeyedListModel(QStringList fields = {}, QObject* parent = nullptr);

  void setFields(QStringList fields);
  // For views that place each delegate from its row's own fields: a row then stays where
  // it first came and new rows come last, so a new order only changes values. A move
  // restacks the delegates, and a restack makes the scene graph drop and re-add every
  // delegate after the first one out of place, which repaints all of them.
  void setKeepsRowPlaces(bool keeps) { keepsRowPlaces_ = keeps; }
  // Rows without a key, or with a key seen before in the same list, are
  // dropped: two delegates must never share one key.
  void setRows(const std::vector<QVariantMap>& rows);

  [[nodiscard]] int count() const { return static_cast<int>(rows_.size()); }
  Q_INVOKABLE QVariantMap row(int index) const;
  Q_INVOKABLE int indexOf(const QString& key) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();

 private:
  [[nodiscard]] QList<int> changedRoles(const QVariantMap& before, const QVariantMap& after) const;

  QStringList fields_;
  QHash<QString, int> roleOfField_;
  std::vector<QVariantMap> rows_;
  bool keepsRowPlaces_ = false;
};

}  // namespace zelk::online::game_scene::views
