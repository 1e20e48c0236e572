/*
 * Holds the player's interface choices in memory and mirrors them in a key-value store. load()
 * fills the fields and replaces unknown values with defaults; after that the getters answer from
 * memory, and the setters clean their input before holding and saving it. The battle choices per
 * account are the exception: they go straight to the store at each call and send no notification.
 * The one-time notices combine a stored flag with a flag for the current run.
 */
#include "settings/ui_preferences_controller.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <array>

namespace zelk::online::settings {
namespace {

const QStringList deckBuilderFormats{QStringLiteral("standard"), QStringLiteral("extra"), QStringLiteral("all")};
const QStringList deckBuilderSortModes{QStringLiteral("cost"), QStringLiteral("number")};

// An absent value and an unknown one are treated alike. The match is exact, so "Extra" is not
// "extra" and gives the fallback.
QString oneOf(const std::optional<QString>& value, const QStringList& allowed, const QString& fallback) {
  return value && allowed.contains(*value) ? *value : fallback;
}

// Account "a1" with the battle mode key gives "zelk_ui_battle_mode_v1.a1". Changing this form
// would lose sight of the values already stored.
QString perAccountKey(const QString& baseKey, const QString& accountId) {
  return baseKey + QLatin1Char('.') + accountId;
}

// Both ids are in the key, so one friend can have a different nickname under each account of the
// player, as in "a1::f2".
QString nicknameKey(const QString& accountId, const QString& friendAccountId) {
  return accountId + QStringLiteral("::") + friendAccountId;
}

// The characters Windows-1252 puts at the bytes 0x80 to 0x9F; zero where it leaves the byte unassigned.
constexpr std::array<char16_t, 32> windows1252HighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Characters up to 0xFF stand for their own byte, which also covers bytes the table leaves
// unassigned, such as 0x81. A zero in the table can never match, because a zero character has
// already returned by then. U+20AC is found at index 0 and gives 0x80.
std::optional<char> windows1252Byte(char16_t character) {
  if (character <= 0xFF) return static_cast<char>(character);
  for (std::size_t index = 0; index < windows1252HighControls.size(); ++index) {
    if (windows1252HighControls[index] == character) return static_cast<char>(0x80 + index);
  }
  return std::nullopt;
}

}  // namespace

QStringList normalizeRecentEmojis(const QStringList& entries) {
  QStringList normalized;
  for (const auto& entry : entries) {
    if (entry.isEmpty() || normalized.contains(entry)) continue;
    normalized.push_back(entry);
    // Stopping here drops the tail, which is the oldest part of a list passed newest first.
    if (normalized.size() == UiPreferencesController::recentEmojiLimit) break;
  }
  return normalized;
}

// Maps each character back to its byte and reads the bytes as UTF-8. For example, U+00F0 U+0178
// U+02DC U+20AC gives F0 9F 98 80, which decodes to the single emoji U+1F600.
QString repairLegacyMojibake(const QString& entry) {
  QByteArray bytes;
  bytes.reserve(entry.size());
  for (const QChar character : entry) {
    const auto byte = windows1252Byte(character.unicode());
    // An emoji stored correctly as surrogates ends here at once, since these are neither below
    // 0x100 nor in the table. A repaired one is therefore not changed again at the next load.
    if (!byte) return entry;
    bytes.push_back(*byte);
  }
  // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder would
  // wait for more bytes.
  QStringDecoder strictUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // The decoder works lazily: the conversion to QString does the decoding, so hasError() means
  // something only after this line. With auto here, nothing would have been decoded yet.
  QString decoded = strictUtf8(bytes);
  if (strictUtf8.hasError()) return entry;
  return decoded;
}

QMap<QString, QString> decodeFriendNicknames(const QString& stored) {
  QMap<QString, QString> nicknames;
  if (stored.isEmpty()) return nicknames;
  QJsonParseError error;
  const auto document = QJsonDocument::fromJson(stored.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return nicknames;
  const QJsonObject object = document.object();
  for (auto entry = object.begin(); entry != object.end(); ++entry) {
    // A bad entry is skipped alone, so the others survive: {"a1::f2":" Bo ","a1::f3":5} gives just
    // "Bo" for a1::f2.
    if (!entry.value().isString()) continue;
    const QString nickname = entry.value().toString().trimmed();
    if (!nickname.isEmpty()) nicknames.insert(entry.key(), nickname);
  }
  return nicknames;
}

UiPreferencesController::UiPreferencesController(std::shared_ptr<PreferencesStore> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {}

void UiPreferencesController::load() {
  namespace keys = preference_keys;
  std::optional<QString> themeId;
  if (const auto stored = store_->string(keys::colorTheme)) themeId = knownColorThemeId(*stored);
  // The older setting, a plain background colour, counts only when no known theme id is stored.
  // The first theme with exactly that background is taken.
  if (!themeId) {
    if (const auto legacyBackground = store_->integer(keys::backgroundColor)) {
      for (const auto& theme : colorThemeChoices()) {
        // Compared in 64 bits, an opaque colour such as 0xFF000000 stays 4278190080 and does not
        // turn negative.
        if (static_cast<qint64>(theme.backgroundColor) == *legacyBackground) {
          themeId = theme.idText();
          break;
        }
      }
    }
  }
  // A theme found through the old colour is not written back, so the search repeats at each load
  // until setColorTheme stores an id.
  colorThemeId_ = themeId.value_or(QStringLiteral("default"));

  const auto storedPlaymat = store_->string(keys::playmat);
  playmatId_ = storedPlaymat && PlaymatCatalog::choiceById(*storedPlaymat) != nullptr
                   ? *storedPlaymat
                   : PlaymatCatalog::defaultChoice().idText();

  deckBuilderFormatFilter_ = oneOf(store_->string(keys::deckBuilderFormat), deckBuilderFormats, QStringLiteral("all"));
  deckBuilderSortMode_ = oneOf(store_->string(keys::deckBuilderSort), deckBuilderSortModes, QStringLiteral("number"));
  deckBuilderSeparateEventStage_ = store_->boolean(keys::deckBuilderSeparate).value_or(true);

  const auto loadRecent = [this](const QString& key, QStringList& held) {
    const QStringList stored = store_->stringList(key).value_or(QStringList{});
    QStringList repaired;
    for (const auto& entry : stored) {
      // Repair comes before the removal of duplicates, because a damaged entry and an intact one
      // may become the same emoji.
      if (!entry.isEmpty()) repaired.push_back(repairLegacyMojibake(entry));
    }
    held = normalizeRecentEmojis(repaired);
    // Only a list that changed is written back. An absent key compares as an empty list and stays
    // absent. This write means that loading can also fail on saving.
    if (held != stored) store_->setStringList(key, held);
  };
  loadRecent(keys::friendsRecentEmojis, friendsRecentEmojis_);
  loadRecent(keys::friendsRecentReactions, friendsRecentReactions_);

  friendNicknames_ = decodeFriendNicknames(store_->string(keys::friendNicknames).value_or(QString()));
  Q_EMIT changed();
}

const UiColorThemeChoice& UiPreferencesController::selectedColorTheme() const {
  const auto* theme = colorThemeById(colorThemeId_);
  return theme != nullptr ? *theme : defaultColorTheme();
}

const PlaymatChoice& UiPreferencesController::selectedPlaymat() const {
  const auto* choice = PlaymatCatalog::choiceById(playmatId_);
  return choice != nullptr ? *choice : PlaymatCatalog::defaultChoice();
}

std::optional<QString> UiPreferencesController::friendNickname(const QString& accountId,
                                                               const QString& friendAccountId) const {
  const auto found = friendNicknames_.find(nicknameKey(accountId, friendAccountId));
  if (found == friendNicknames_.end()) return std::nullopt;
  return found.value();
}

void UiPreferencesController::setColorTheme(const QString& id) {
  colorThemeId_ = knownColorThemeId(id).value_or(QStringLiteral("default"));
  store_->setString(preference_keys::colorTheme, colorThemeId_);
  // The old colour is removed only once the id is saved. If saving throws, the colour is still
  // there for load() to find a theme by.
  store_->remove(preference_keys::backgroundColor);
  Q_EMIT changed();
}

void UiPreferencesController::setPlaymat(const QString& id) {
  // An unknown id is replaced before saving, so the store receives the default playmat's id and
  // not the text passed in.
  playmatId_ = PlaymatCatalog::choiceById(id) != nullptr ? id : PlaymatCatalog::defaultChoice().idText();
  store_->setString(preference_keys::playmat, playmatId_);
  Q_EMIT changed();
}

void UiPreferencesController::setDeckBuilderFormatFilter(const QString& value) {
  deckBuilderFormatFilter_ = oneOf(value, deckBuilderFormats, QStringLiteral("all"));
  store_->setString(preference_keys::deckBuilderFormat, deckBuilderFormatFilter_);
  Q_EMIT changed();
}

void UiPreferencesController::setDeckBuilderSortMode(const QString& value) {
  deckBuilderSortMode_ = oneOf(value, deckBuilderSortModes, QStringLiteral("number"));
  store_->setString(preference_keys::deckBuilderSort, deckBuilderSortMode_);
  Q_EMIT changed();
}

void UiPreferencesController::setDeckBuilderSeparateEventStage(bool separate) {
  deckBuilderSeparateEventStage_ = separate;
  store_->setBoolean(preference_keys::deckBuilderSeparate, separate);
  Q_EMIT changed();
}

void UiPreferencesController::setFriendsRecentEmojis(const QStringList& emojis) {
  friendsRecentEmojis_ = normalizeRecentEmojis(emojis);
  store_->setStringList(preference_keys::friendsRecentEmojis, friendsRecentEmojis_);
  Q_EMIT changed();
}

void UiPreferencesController::setFriendsRecentReactions(const QStringList& reactions) {
  friendsRecentReactions_ = normalizeRecentEmojis(reactions);
  store_->setStringList(preference_keys::friendsRecentReactions, friendsRecentReactions_);
  Q_EMIT changed();
}

void UiPreferencesController::setFriendNickname(const QString& accountId, const QString& friendAccountId,
                                                const std::optional<QString>& nickname) {
  const QString key = nicknameKey(accountId, friendAccountId);
  const QString trimmed = nickname.value_or(QString()).trimmed();
  if (trimmed.isEmpty()) {
    friendNicknames_.remove(key);
  } else {
    friendNicknames_.insert(key, trimmed);
  }
  storeNicknames();
  Q_EMIT changed();
}

// Writes the whole map as one JSON object under a single key. Nicknames must have been loaded
// before one is changed, or the stored ones not in memory are overwritten.
void UiPreferencesController::storeNicknames() {
  QJsonObject object;
  for (auto entry = friendNicknames_.begin(); entry != friendNicknames_.end(); ++entry) {
    object.insert(entry.key(), entry.value());
  }
  store_->setString(preference_keys::friendNicknames,
                    QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

// The battle setters store the text as given, with no check against known decks, modes or formats;
// the getters return it equally unchecked.
void UiPreferencesController::setBattleDeckIdForAccount(const QString& accountId, const QString& deckId) {
  store_->setString(perAccountKey(preference_keys::battleDeck, accountId), deckId);
}

void UiPreferencesController::setBattleModeForAccount(const QString& accountId, const QString& value) {
  store_->setString(perAccountKey(preference_keys::battleMode, accountId), value);
}

void UiPreferencesController::setBattlePrivateFormatForAccount(const QString& accountId, const QString& value) {
  store_->setString(perAccountKey(preference_keys::battlePrivateFormat, accountId), value);
}

std::optional<QString> UiPreferencesController::battleDeckIdForAccount(const QString& accountId) const {
  return store_->string(perAccountKey(preference_keys::battleDeck, accountId));
}

std::optional<QString> UiPreferencesController::battleModeForAccount(const QString& accountId) const {
  return store_->string(perAccountKey(preference_keys::battleMode, accountId));
}

std::optional<QString> UiPreferencesController::battlePrivateFormatForAccount(const QString& accountId) const {
  return store_->string(perAccountKey(preference_keys::battlePrivateFormat, accountId));
}

bool UiPreferencesController::claimBetaNotice() { return claimNotice(betaNoticeClaimed_, preference_keys::betaNoticeSeen); }

bool UiPreferencesController::claimGameGestureNotice() {
  return claimNotice(gameGestureNoticeClaimed_, preference_keys::gameGestureNoticeSeen);
}

// The run's flag is set before the store is touched. If the store then throws, later calls in this
// run return false without trying again. The seen mark is saved before true is returned, so the
// caller shows the notice only after it is recorded.
bool UiPreferencesController::claimNotice(bool& claimed, const QString& key) {
  if (claimed) return false;
  claimed = true;
  if (store_->boolean(key).value_or(false)) return false;
  store_->setBoolean(key, true);
  return true;
}

}  // namespace zelk::online::settings
