#pragma once

#include <QColor>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

#include "settings/color_themes.h"
#include "settings/playmat_catalog.h"
#include "settings/preferences_store.h"

namespace zelk::online::settings {

namespace preference_keys {
inline const QString colorTheme = QStringLiteral("zelk_ui_color_theme_v1");
inline const QString backgroundColor = QStringLiteral("zelk_ui_background_color_v1");
inline const QString playmat = QStringLiteral("zelk_ui_playmat_v1");
inline const QString deckBuilderFormat = QStringLiteral("zelk_ui_deck_builder_format_v1");
inline const QString deckBuilderSort = QStringLiteral("zelk_ui_deck_builder_sort_v1");
inline const QString deckBuilderSeparate = QStringLiteral("zelk_ui_deck_builder_separate_v1");
inline const QString friendsRecentEmojis = QStringLiteral("zelk_ui_friends_recent_emojis_v1");
inline const QString friendsRecentReactions = QStringLiteral("zelk_ui_friends_recent_reactions_v1");
inline const QString friendNicknames = QStringLiteral("zelk_ui_friend_nicknames_v1");
inline const QString betaNoticeSeen = QStringLiteral("zelk_ui_beta_notice_seen_v1");
inline const QString gameGestureNoticeSeen = QStringLiteral("zelk_ui_game_gesture_notice_seen_v1");
inline const QString battleDeck = QStringLiteral("zelk_ui_battle_deck_v1");
inline const QString battleMode = QStringLiteral("zelk_ui_battle_mode_v1");
inline const QString battlePrivateFormat = QStringLiteral("zelk_ui_battle_private_format_v1");
}  // namespace preference_keys

// The user's interface choices on this machine. Screens listen to `changed`
// and rebuild. Every setter holds the new value first, then saves it, then
// notifies; when saving fails it raises PreferencesStoreError, keeps the value
// held but unsaved and does not notify.
class UiPreferencesController : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString colorThemeId READ colorThemeId NOTIFY changed)
  Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY changed)
  Q_PROPERTY(QColor foregroundColor READ foregroundColor NOTIFY changed)
  Q_PROPERTY(QString playmatId READ playmatId NOTIFY changed)
  Q_PROPERTY(QColor playmatColor READ playmatColor NOTIFY changed)

 public:
  static constexpr int recentEmojiLimit = 9;
  static constexpr std::chrono::milliseconds cardFlightDuration{230};
  static constexpr std::chrono::milliseconds cardSelectionTapDuration{300};

  explicit UiPreferencesController(std::shared_ptr<PreferencesStore> store, QObject* parent = nullptr);

  // Reads every stored value, each key on its own: a key of another type than
  // expected counts as absent. Notifies once at the end. A failing store ends
  // the load where it failed (values read so far stay, no notification) and
  // raises PreferencesStoreError.
  void load();

  [[nodiscard]] QString colorThemeId() const { return colorThemeId_; }
  [[nodiscard]] const UiColorThemeChoice& selectedColorTheme() const;
  [[nodiscard]] QRgb resolveBackgroundColor() const { return selectedColorTheme().backgroundColor; }
  [[nodiscard]] QString playmatId() const { return playmatId_; }
  [[nodiscard]] const PlaymatChoice& selectedPlaymat() const;
  [[nodiscard]] QString deckBuilderFormatFilter() const { return deckBuilderFormatFilter_; }
  [[nodiscard]] QString deckBuilderSortMode() const { return deckBuilderSortMode_; }
  [[nodiscard]] bool deckBuilderSeparateEventStage() const { return deckBuilderSeparateEventStage_; }
  [[nodiscard]] QStringList friendsRecentEmojis() const { return friendsRecentEmojis_; }
  [[nodiscard]] QStringList friendsRecentReactions() const { return friendsRecentReactions_; }
  [[nodiscard]] std::optional<QString> friendNickname(const QString& accountId, const QString& friendAccountId) const;

  void setColorTheme(const QString& id);
  void setPlaymat(const QString& id);
  void setDeckBuilderFormatFilter(const QString& value);
  void setDeckBuilderSortMode(const QString& value);
  void setDeckBuilderSeparateEventStage(bool separate);
  // The caller passes the whole list in its new order, the newest first.
  void setFriendsRecentEmojis(const QStringList& emojis);
  void setFriendsRecentReactions(const QStringList& reactions);
  // A nickname that is absent or blank removes the entry.
  void setFriendNickname(const QString& accountId, const QString& friendAccountId,
                         const std::optional<QString>& nickname);

  void setBattleDeckIdForAccount(const QString& accountId, const QString& deckId);
  void setBattleModeForAccount(const QString& accountId, const QString& value);
  void setBattlePrivateFormatForAccount(const QString& accountId, const QString& value);
  [[nodiscard]] std::optional<QString> battleDeckIdForAccount(const QString& accountId) const;
  [[nodiscard]] std::optional<QString> battleModeForAccount(const QString& accountId) const;
  [[nodiscard]] std::optional<QString> battlePrivateFormatForAccount(const QString& accountId) const;

  // True exactly once per machine: the first call in a run, when the store does
  // not yet say the notice was seen.
  bool claimBetaNotice();
  bool claimGameGestureNotice();

  [[nodiscard]] QColor backgroundColor() const { return QColor::fromRgba(resolveBackgroundColor()); }
  [[nodiscard]] QColor foregroundColor() const {
    return QColor::fromRgba(foregroundForBackground(resolveBackgroundColor()));
  }
  [[nodiscard]] QColor playmatColor() const { return QColor::fromRgba(selectedPlaymat().color); }

 Q_SIGNALS:
  void changed();

 private:
  bool claimNotice(bool& claimed, const QString& key);
  void storeNicknames();

  std::shared_ptr<PreferencesStore> store_;
  QString colorThemeId_ = QStringLiteral("default");
  QString playmatId_ = QStringLiteral("blue");
  QString deckBuilderFormatFilter_ = QStringLiteral("all");
  QString deckBuilderSortMode_ = QStringLiteral("number");
  bool deckBuilderSeparateEventStage_ = true;
  QStringList friendsRecentEmojis_;
  QStringList friendsRecentReactions_;
  QMap<QString, QString> friendNicknames_;
  bool betaNoticeClaimed_ = false;
  bool gameGestureNoticeClaimed_ = false;
};

// Recent emoji lists: no empty entries, the first occurrence of each text, at most nine.
QStringList normalizeRecentEmojis(const QStringList& entries);
// An emoji whose UTF-8 bytes were once read as Windows-1252 characters, put
// back together; any other text is returned unchanged.
QString repairLegacyMojibake(const QString& entry);
// The stored nickname map; anything but a JSON object of texts gives no nicknames.
QMap<QString, QString> decodeFriendNicknames(const QString& stored);

}  // namespace zelk::online::settings
