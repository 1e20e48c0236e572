/*
 * Opens a dialog with the given friends and answers through a future with the picked account id,
 * or with none. The friends travel to the view as maps with the keys accountId and username, the
 * same keys the list model reads. The model filters at each read of its rows, and its setters
 * signal when the view should read again.
 */
#include "social/friend_share_picker.h"

#include "localization/application_localization_controller.h"
#include "social/friends_social_index.h"
#include "widgets/overlay_dialogs.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

namespace zelk::online::social {

Future<std::optional<std::string>> showFriendSharePicker(QQuickItem* anyItemOfWindow,
                                                         std::vector<decks::FriendShareChoice> friends,
                                                         QString keyPrefix, QString title) {
  Promise<std::optional<std::string>> chosen;
  if (anyItemOfWindow == nullptr) anyItemOfWindow = itemOfActiveWindow();
  QQmlEngine* engine = anyItemOfWindow ? qmlEngine(anyItemOfWindow) : nullptr;
  // An item without a QML engine or outside a window cannot carry a dialog. The promise is
  // resolved before returning, so the caller is not left waiting.
  if (engine == nullptr || anyItemOfWindow->window() == nullptr) {
    chosen.resolve(std::nullopt);
    return chosen.future();
  }
  QQmlComponent content(engine, QUrl(QStringLiteral("qrc:/ZelkOnline/SocialFriendSharePicker.qml")));
  ZelkOverlayDialogs dialogs;
  auto* result = dialogs.open(anyItemOfWindow, &content);
  if (result == nullptr) {
    chosen.resolve(std::nullopt);
    return chosen.future();
  }
  QVariantList listed;
  for (const auto& entry : friends) {
    listed.push_back(QVariantMap{{QStringLiteral("accountId"), QString::fromStdString(entry.accountId)},
                                 {QStringLiteral("username"), QString::fromStdString(entry.displayName)}});
  }
  if (auto* dialog = result->host() ? result->host()->property("dialogItem").value<QQuickItem*>() : nullptr) {
    dialog->setProperty("friends", listed);
    dialog->setProperty("keyPrefix", keyPrefix);
    // The callers name the picker in English; it is shown in the language of the program.
    dialog->setProperty("title", appTr(title));
  }
  // The promise is captured by value because the local one is gone when the dialog finishes. A
  // value without text becomes an empty string, so dismissal and an empty id both give none.
  QObject::connect(result, &OverlayDialogResult::finished, result, [chosen](const QVariant& value) mutable {
    const auto id = value.toString();
    chosen.resolve(id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString()));
  });
  return chosen.future();
}

void FriendSharePickerModel::setFriends(const QVariantList& friends) {
  friends_ = friends;
  Q_EMIT changed();
}

void FriendSharePickerModel::setSearchText(const QString& text) {
  // Writing the same text again sends no signal, which spares the view another filtering of the
  // list.
  if (text == searchText_) return;
  searchText_ = text;
  Q_EMIT changed();
}

QVariantList FriendSharePickerModel::rows() const {
  std::vector<protocol::OnlineFriendView> views;
  for (const auto& entry : friends_) {
    const auto map = entry.toMap();
    // Only the two fields needed here are filled; a key missing from the map gives an empty text.
    views.push_back({.accountId = map.value(QStringLiteral("accountId")).toString().toStdString(),
                     .username = map.value(QStringLiteral("username")).toString().toStdString()});
  }
  QVariantList rows;
  for (const auto& view : friendSharePickerFriends(views, searchText_)) {
    const auto username = QString::fromStdString(view.username);
    rows.push_back(QVariantMap{{QStringLiteral("accountId"), QString::fromStdString(view.accountId)},
                               {QStringLiteral("username"), username},
                               {QStringLiteral("initial"), friendInitial(username)}});
  }
  return rows;
}

// Tells an empty friend list from a search without matches. With three friends and a search that
// fits none it gives the second text; as soon as one row is left it is empty.
QString FriendSharePickerModel::emptyText() const {
  if (friends_.isEmpty()) return QStringLiteral("No friends yet.");
  return rows().isEmpty() ? QStringLiteral("No friend found.") : QString();
}

}  // namespace zelk::online::social
