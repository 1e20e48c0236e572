/*
 * Checks how the preferences controller reads, cleans, saves and announces the user's interface
 * choices. Most tests seed an in-memory store, call load() and compare the controller's getters
 * with what the store then holds. Others call a setter and look at the stored key, or build a
 * second controller on the same store to act as a later run. Counting changed signals and store
 * writes shows when the controller notifies and when it leaves storage alone. Two free functions,
 * for nicknames and for garbled emojis, are also tested directly.
 */
#include "settings/ui_preferences_controller.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/memory_preferences_store.h"

namespace zelk::online::settings {
namespace ui_preferences_controller_test {

namespace keys = preference_keys;

// GoogleTest builds a new fixture for each test, so stored values never leak between them. The
// controller is not loaded here, which lets a test seed the store before it calls load().
class UiPreferencesTest : public ::testing::Test {
 protected:
  // Must stay declared before the controller: members are initialised in declaration order, and
  // the controller is built from this pointer.
  std::shared_ptr<MemoryPreferencesStore> store = std::make_shared<MemoryPreferencesStore>();
  UiPreferencesController preferences{store};
};

TEST_F(UiPreferencesTest, AnEmptyStoreGivesTheDefaultsAndWritesNothing) {
  QSignalSpy changed(&preferences, &UiPreferencesController::changed);
  preferences.load();
  // Loading notifies once even when nothing was stored.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(preferences.colorThemeId(), "default");
  EXPECT_EQ(preferences.resolveBackgroundColor(), 0xFF202426u);
  EXPECT_EQ(preferences.playmatId(), "blue");
  EXPECT_EQ(preferences.deckBuilderFormatFilter(), "all");
  EXPECT_EQ(preferences.deckBuilderSortMode(), "number");
  EXPECT_TRUE(preferences.deckBuilderSeparateEventStage());
  EXPECT_TRUE(preferences.friendsRecentEmojis().isEmpty());
  EXPECT_TRUE(preferences.friendsRecentReactions().isEmpty());
  EXPECT_FALSE(preferences.friendNickname("a", "b").has_value());
  EXPECT_FALSE(preferences.battleDeckIdForAccount("a").has_value());
  EXPECT_EQ(store->writeCount(), 0);
}

TEST_F(UiPreferencesTest, ReadsEveryStoredChoice) {
  // The keys are spelled out here instead of taken from preference_keys, so changing a constant,
  // which would orphan values users already saved, makes this test fail.
  store->setString("zelk_ui_color_theme_v1", "manga");
  store->setString("zelk_ui_playmat_v1", "yellow");
  store->setString("zelk_ui_deck_builder_format_v1", "extra");
  store->setString("zelk_ui_deck_builder_sort_v1", "cost");
  store->setBoolean("zelk_ui_deck_builder_separate_v1", false);
  store->setStringList("zelk_ui_friends_recent_emojis_v1", {"😀", "🎉"});
  store->setStringList("zelk_ui_friends_recent_reactions_v1", {"👍"});
  // A nickname's key is the account id, "::" and the friend's id. The blanks around the stored
  // name are trimmed when it is read, giving "Buddy".
  store->setString("zelk_ui_friend_nicknames_v1", R"({"me::you":" Buddy "})");
  store->setBoolean("zelk_ui_beta_notice_seen_v1", true);
  store->setBoolean("zelk_ui_game_gesture_notice_seen_v1", true);
  preferences.load();
  EXPECT_EQ(preferences.colorThemeId(), "manga");
  EXPECT_EQ(preferences.selectedPlaymat().displayNameText(), "Gold");
  EXPECT_EQ(preferences.deckBuilderFormatFilter(), "extra");
  EXPECT_EQ(preferences.deckBuilderSortMode(), "cost");
  EXPECT_FALSE(preferences.deckBuilderSeparateEventStage());
  EXPECT_EQ(preferences.friendsRecentEmojis(), (QStringList{"😀", "🎉"}));
  EXPECT_EQ(preferences.friendsRecentReactions(), QStringList{"👍"});
  EXPECT_EQ(preferences.friendNickname("me", "you"), QString("Buddy"));
  // A claim answers whether the notice is still to be shown, so a flag already stored as seen
  // makes it false.
  EXPECT_FALSE(preferences.claimBetaNotice());
  EXPECT_FALSE(preferences.claimGameGestureNotice());
}

TEST_F(UiPreferencesTest, AValueOfTheWrongTypeCountsAsAbsentAndTheRestStillLoads) {
  store->setInteger(keys::colorTheme, 3);
  store->setBoolean(keys::playmat, true);
  // The text "no" is not read as false: the setting keeps its default, true.
  store->setString(keys::deckBuilderSeparate, "no");
  store->setString(keys::friendsRecentEmojis, "😀");
  store->setString(keys::friendNicknames, R"({"me::you":"Buddy"})");
  preferences.load();
  EXPECT_EQ(preferences.colorThemeId(), "default");
  EXPECT_EQ(preferences.playmatId(), "blue");
  EXPECT_TRUE(preferences.deckBuilderSeparateEventStage());
  EXPECT_EQ(preferences.friendNickname("me", "you"), QString("Buddy"));

  // A later nickname save keeps the nicknames stored before.
  preferences.setFriendNickname("me", "other", QString("Pal"));
  // Saving one nickname writes the whole map, so the earlier entry survives only because load()
  // read it despite the unusable values beside it.
  const auto stored = decodeFriendNicknames(*store->string(keys::friendNicknames));
  EXPECT_EQ(stored.value("me::you"), "Buddy");
  EXPECT_EQ(stored.value("me::other"), "Pal");
}

struct ThemeCase {
  std::optional<QString> storedId;
  // Needs 64 bits: an opaque ARGB colour such as 0xFF10241F is 4279247903, more than a signed
  // 32-bit integer can hold.
  std::optional<qint64> legacyBackground;
  const char* expected;
};

TEST_F(UiPreferencesTest, ChoosesTheThemeFromTheIdOrElseTheOlderBackgroundColour) {
  // A recognised id beats the background: "violet" wins although 0xFF10241F alone gives
  // "dark_green". An id that is not recognised, "sepia", lets the background decide, so white
  // gives "manga". A colour that matches no theme ends at "default".
  const ThemeCase cases[] = {
      {QString("graphite"), std::nullopt, "default"},
      {QString("violet"), 0xFF10241F, "violet"},
      {std::nullopt, 0xFF10241F, "dark_green"},
      {QString("sepia"), 0xFFFFFFFF, "manga"},
      {std::nullopt, 0xFF123456, "default"},
  };
  for (const auto& testCase : cases) {
    // Each case has its own store and controller, since an id left by one case would override the
    // background of the next.
    auto caseStore = std::make_shared<MemoryPreferencesStore>();
    if (testCase.storedId) caseStore->setString(keys::colorTheme, *testCase.storedId);
    if (testCase.legacyBackground) caseStore->setInteger(keys::backgroundColor, *testCase.legacyBackground);
    UiPreferencesController casePreferences(caseStore);
    casePreferences.load();
    EXPECT_EQ(casePreferences.colorThemeId(), testCase.expected) << testCase.storedId.value_or("-").toStdString();
  }
}

TEST_F(UiPreferencesTest, ChoosingAThemeStoresAKnownIdAndRemovesTheOlderBackgroundKey) {
  store->setInteger("zelk_ui_background_color_v1", 0xFF10241F);
  preferences.load();
  // Attached after load(), so the load's own notice is not in the count checked at the end.
  QSignalSpy changed(&preferences, &UiPreferencesController::changed);
  preferences.setColorTheme("graphite");
  EXPECT_EQ(store->string(keys::colorTheme), QString("default"));
  EXPECT_FALSE(store->contains(keys::backgroundColor));
  preferences.setColorTheme("neon");
  EXPECT_EQ(store->string(keys::colorTheme), QString("default"));
  preferences.setColorTheme("gildra");
  EXPECT_EQ(preferences.selectedColorTheme().displayNameText(), "Gold");
  // One notice for each of the three calls, including "neon", which left the stored id at
  // "default".
  EXPECT_EQ(changed.count(), 3);
}

TEST_F(UiPreferencesTest, UnknownPlaymatsAndOtherOutOfRangeValuesFallBackToTheirDefaults) {
  store->setString(keys::playmat, "Blue");
  store->setString(keys::deckBuilderFormat, "legacy");
  store->setString(keys::deckBuilderSort, "name");
  preferences.load();
  EXPECT_EQ(preferences.playmatId(), "blue");
  EXPECT_EQ(preferences.deckBuilderFormatFilter(), "all");
  EXPECT_EQ(preferences.deckBuilderSortMode(), "number");
  preferences.setPlaymat("mauve");
  // The setter stores the id it fell back to, not the rejected text, so an unknown value never
  // reaches the store this way.
  EXPECT_EQ(store->string(keys::playmat), QString("blue"));
  preferences.setDeckBuilderSortMode("power");
  EXPECT_EQ(store->string(keys::deckBuilderSort), QString("number"));
  preferences.setDeckBuilderFormatFilter("standard");
  EXPECT_EQ(store->string(keys::deckBuilderFormat), QString("standard"));
}

// Of the entries 0 to 10 the first nine, 0 to 8, remain. The second list loses its blank and its
// repeat. Both results are written back, so the store matches what the getters return.
TEST_F(UiPreferencesTest, RecentListsAreNormalizedAndRewrittenAtLoad) {
  QStringList eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back(QString::number(i));
  store->setStringList(keys::friendsRecentEmojis, eleven);
  store->setStringList(keys::friendsRecentReactions, {"👍", "", "👍"});
  preferences.load();
  EXPECT_EQ(preferences.friendsRecentEmojis(), eleven.mid(0, 9));
  EXPECT_EQ(store->stringList(keys::friendsRecentEmojis), eleven.mid(0, 9));
  EXPECT_EQ(store->stringList(keys::friendsRecentReactions), QStringList{"👍"});
}

TEST_F(UiPreferencesTest, AnAlreadyTidyRecentListIsNotRewritten) {
  store->setStringList(keys::friendsRecentEmojis, {"😀", "🎉"});
  // Taken after seeding, so that only writes made by load() can change the count.
  const int writesBefore = store->writeCount();
  preferences.load();
  EXPECT_EQ(store->writeCount(), writesBefore);
}

TEST_F(UiPreferencesTest, SettingARecentListKeepsNineDistinctEntriesNewestFirst) {
  // Twelve entries go in. Dropping the second 🎉 and the blank leaves ten, and the limit of nine
  // then cuts the last one, "8". A repeated entry keeps its first, newest position.
  preferences.setFriendsRecentReactions({"🎉", "😀", "🎉", "", "1", "2", "3", "4", "5", "6", "7", "8"});
  EXPECT_EQ(preferences.friendsRecentReactions(), (QStringList{"🎉", "😀", "1", "2", "3", "4", "5", "6", "7"}));
}

struct MojibakeCase {
  QString stored;
  QString repaired;
};

// The damage comes from reading an emoji's UTF-8 bytes as one Windows-1252 character each, so a
// single emoji is stored as several characters. Text that is not such a sequence must come back
// unchanged: a lone "é" is no complete UTF-8 sequence as a byte, and an intact emoji has no
// Windows-1252 form.
TEST(RepairLegacyMojibake, RestoresEmojisReadAsWindows1252AndLeavesOtherTextAlone) {
  const MojibakeCase cases[] = {
      {QString::fromUtf8("\xC3\xB0\xC5\xB8\xCB\x9C\xE2\x82\xAC"), QString::fromUtf8("😀")},  // "ðŸ˜€"
      {QString::fromUtf8("\xC3\xA2\xC2\x9D\xC2\xA4"), QString::fromUtf8("❤")},               // "â\x9d¤"
      {"plain text", "plain text"},
      {QString::fromUtf8("é"), QString::fromUtf8("é")},
      {QString::fromUtf8("😀"), QString::fromUtf8("😀")},
      {"", ""},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(repairLegacyMojibake(testCase.stored), testCase.repaired) << testCase.stored.toStdString();
  }
}

// The repair is saved during load(), not just shown, so the store holds the real emoji afterwards.
TEST_F(UiPreferencesTest, LoadRepairsABrokenEmojiAndStoresTheRepair) {
  store->setStringList(keys::friendsRecentEmojis, {QString::fromUtf8("\xC3\xB0\xC5\xB8\xCB\x9C\xE2\x82\xAC")});
  preferences.load();
  EXPECT_EQ(store->stringList(keys::friendsRecentEmojis), QStringList{QString::fromUtf8("😀")});
}

// Both accounts name the same friend, and the account part of the key keeps the two names apart.
// Blank text and nullopt each remove an entry; once the last one is gone the store holds an empty
// object, "{}", and the key itself stays.
TEST_F(UiPreferencesTest, NicknamesBelongToOneAccountAndBlanksRemoveThem) {
  preferences.setFriendNickname("alice", "carol", QString(" Caro "));
  preferences.setFriendNickname("bob", "carol", QString("C"));
  EXPECT_EQ(preferences.friendNickname("alice", "carol"), QString("Caro"));
  EXPECT_EQ(preferences.friendNickname("bob", "carol"), QString("C"));
  const auto stored = QJsonDocument::fromJson(store->string(keys::friendNicknames)->toUtf8()).object();
  EXPECT_EQ(stored.value("alice::carol").toString(), "Caro");
  preferences.setFriendNickname("alice", "carol", QString("   "));
  EXPECT_FALSE(preferences.friendNickname("alice", "carol").has_value());
  preferences.setFriendNickname("bob", "carol", std::nullopt);
  EXPECT_EQ(store->string(keys::friendNicknames), QString("{}"));
}

// Text that is empty, malformed or not an object gives an empty map instead of an error. Within an
// object each entry is judged alone: the number and the blank are dropped, while " Dee" is kept
// and trimmed.
TEST(DecodeFriendNicknames, KeepsOnlyNonBlankTextsOfAnObject) {
  EXPECT_TRUE(decodeFriendNicknames("").isEmpty());
  EXPECT_TRUE(decodeFriendNicknames("not json").isEmpty());
  EXPECT_TRUE(decodeFriendNicknames(R"(["a"])").isEmpty());
  const auto decoded = decodeFriendNicknames(R"({"a::b":1,"a::c":" ","a::d":" Dee"})");
  EXPECT_EQ(decoded.size(), 1);
  EXPECT_EQ(decoded.value("a::d"), "Dee");
}

TEST_F(UiPreferencesTest, TheBetaNoticeIsClaimedOncePerMachine) {
  EXPECT_TRUE(preferences.claimBetaNotice());
  EXPECT_FALSE(preferences.claimBetaNotice());
  // Shares the store but never calls load(), so the refused claim shows that the seen flag is
  // found without loading. The two notices have separate flags, and the other one can still be
  // claimed.
  UiPreferencesController nextRun(store);
  EXPECT_FALSE(nextRun.claimBetaNotice());
  EXPECT_TRUE(nextRun.claimGameGestureNotice());
  EXPECT_EQ(store->boolean(keys::betaNoticeSeen), true);
}

// The account id is appended to the key after a dot. An account without a stored choice reads as
// nullopt, not as another account's value or a default.
TEST_F(UiPreferencesTest, LobbyChoicesAreKeptPerAccount) {
  preferences.setBattleDeckIdForAccount("acc1", "deck-7");
  preferences.setBattleModeForAccount("acc1", "ranked");
  preferences.setBattlePrivateFormatForAccount("acc2", "extra");
  EXPECT_EQ(store->string("zelk_ui_battle_deck_v1.acc1"), QString("deck-7"));
  EXPECT_EQ(store->string("zelk_ui_battle_mode_v1.acc1"), QString("ranked"));
  EXPECT_EQ(store->string("zelk_ui_battle_private_format_v1.acc2"), QString("extra"));
  EXPECT_EQ(preferences.battleModeForAccount("acc1"), QString("ranked"));
  EXPECT_FALSE(preferences.battleModeForAccount("acc2").has_value());
  EXPECT_EQ(preferences.battlePrivateFormatForAccount("acc2"), QString("extra"));
}

TEST_F(UiPreferencesTest, AFailedSaveKeepsTheValueUnsavedRaisesAndDoesNotNotify) {
  QSignalSpy changed(&preferences, &UiPreferencesController::changed);
  // The second flag makes saving fail; the first, used in the next test, makes loading fail.
  store->setFailing(false, true);
  EXPECT_THROW(preferences.setPlaymat("red"), PreferencesStoreError);
  // The choice is set in memory before the save is tried, so it holds for this run although the
  // store never received it. The exception leaves the setter before changed is emitted.
  EXPECT_EQ(preferences.playmatId(), "red");
  EXPECT_EQ(changed.count(), 0);
  store->setFailing(false, false);
  EXPECT_FALSE(store->contains(keys::playmat));
}

TEST_F(UiPreferencesTest, AFailingStoreEndsTheLoadWithoutNotifying) {
  QSignalSpy changed(&preferences, &UiPreferencesController::changed);
  store->setFailing(true, false);
  // The error reaches the caller, who must handle it; the controller stays usable with its
  // defaults.
  EXPECT_THROW(preferences.load(), PreferencesStoreError);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(preferences.colorThemeId(), "default");
}

}  // namespace ui_preferences_controller_test
}  // namespace zelk::online::settings
