#pragma once

// The small dialog through which the player picks one friend to send a deck or
// a replay to. Callers pass the friends, a key prefix that tells their pickers
// apart and the title; the result is the chosen friend's account id, or none
// when the dialog is dismissed. The caller sends the share itself.

#include "decks/decks_screen_state.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

class QQuickItem;

namespace zelk::online::social {

inline constexpr double friendSharePickerWidth = 440;
inline constexpr double friendSharePickerHeight = 520;

// Opens the picker over the window of `anyItemOfWindow` (none: the window the
// player works in); without a window it yields none at once.
[[nodiscard]] Future<std::optional<std::string>> showFriendSharePicker(QQuickItem* anyItemOfWindow,
                                                                       std::vector<decks::FriendShareChoice> friends,
                                                                       QString keyPrefix, QString title);

// The picker's list for its view: the rows for a search text, and the text
// shown instead of an empty list.
class FriendSharePickerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Each friend: accountId, username.
  Q_PROPERTY(QVariantList friends READ friends WRITE setFriends NOTIFY changed)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  // Each row: accountId, username, initial.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

 public:
  using QObject::QObject;
  QVariantList friends() const { return friends_; }
  void setFriends(const QVariantList& friends);
  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  QVariantList rows() const;
  QString emptyText() const;

 Q_SIGNALS:
  void changed();

 private:
  QVariantList friends_;
  QString searchText_;
};

}  // namespace zelk::online::social
