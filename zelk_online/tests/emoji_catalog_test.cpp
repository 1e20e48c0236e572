/*
 * Checks the emoji data behind the picker: which emojis are flags and with what code, what each
 * category holds, and how a choice changes the recent list. Emojis are built from code points by
 * fromPoints, so the expected values do not depend on how an editor or font shows them. The recent
 * category has a label but no catalogue entries, since its content comes from the player's
 * choices.
 */
#include "widgets/emoji_catalog.h"

#include <gtest/gtest.h>

namespace zelk::online {
namespace emoji_catalog_test {

// Code points above U+FFFF take two QChars each, so the conversion has to go through UCS-4.
QString fromPoints(std::initializer_list<char32_t> points) {
  return QString::fromUcs4(points.begin(), static_cast<qsizetype>(points.size()));
}

TEST(EmojiFlagCode, ReadsRegionalIndicatorPairsAndTheThreeSubdivisionFlags) {
  // A subdivision flag is a black flag, one invisible tag character per letter and a closing
  // cancel tag. The tag for 'a' is U+E0061, so 'g' gives U+E0067; only lower case letters work
  // here.
  const auto subdivision = [](const char* letters) {
    QString emoji = fromPoints({0x1F3F4});
    for (const char* c = letters; *c != '\0'; ++c) emoji += fromPoints({char32_t(0xE0061 + (*c - 'a'))});
    return emoji + fromPoints({0xE007F});
  };
  struct Case {
    QString emoji;
    std::optional<QString> code;
  };
  // Regional indicators run from U+1F1E6 for A to U+1F1FF for Z, so the second case covers both
  // ends. The "ustx" sequence is well formed but is not one of the three known subdivisions. One
  // or three indicators are not a pair, and a black flag without tags has no code.
  const Case cases[] = {
      {fromPoints({0x1F1EB, 0x1F1F7}), QStringLiteral("fr")},
      {fromPoints({0x1F1E6, 0x1F1FF}), QStringLiteral("az")},
      {subdivision("gbeng"), QStringLiteral("gb-eng")},
      {subdivision("gbsct"), QStringLiteral("gb-sct")},
      {subdivision("gbwls"), QStringLiteral("gb-wls")},
      {subdivision("ustx"), std::nullopt},
      {fromPoints({0x1F1EB}), std::nullopt},
      {fromPoints({0x1F1EB, 0x1F1F7, 0x1F1EB}), std::nullopt},
      {fromPoints({0x1F600}), std::nullopt},
      {fromPoints({0x1F3F4}), std::nullopt},
      {QString(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(emojiFlagCode(c.emoji), c.code) << c.emoji.toStdString();
}

TEST(EmojiCatalog, HasTheEightCategoriesInButtonOrderWithTheirLabels) {
  QStringList words, labels;
  // This list leaves out the recent category, which is why that one is checked separately below.
  for (const auto& info : emojiCatalogCategories()) {
    words << QLatin1String(info.word);
    labels << QString::fromUtf8(info.label);
    EXPECT_FALSE(emojisOfCategory(info.category).isEmpty()) << info.word;
  }
  EXPECT_EQ(words.join(' '), "smileys animals foods activities travel objects symbols flags");
  EXPECT_EQ(labels.join('|'),
            "Smileys & people|Animals & nature|Food & drink|Activities|Travel & places|Objects|Symbols|Flags");
  EXPECT_EQ(emojiCategoryLabel(EmojiCategory::recent), "Recent");
  EXPECT_TRUE(emojisOfCategory(EmojiCategory::recent).isEmpty());
}

TEST(EmojiCatalog, ComesFromTheUnicodeListWithoutSkinToneVariants) {
  const QStringList& smileys = emojisOfCategory(EmojiCategory::smileys);
  EXPECT_EQ(smileys.front(), fromPoints({0x1F600}));
  EXPECT_TRUE(smileys.contains(fromPoints({0x1F44B})));  // waving hand, from the people group
  for (const auto& info : emojiCatalogCategories()) {
    for (const QString& emoji : emojisOfCategory(info.category)) {
      // These five code points are the skin tone modifiers. Going through UCS-4 matters, because
      // single QChars would only show surrogate halves and never match.
      for (uint point : emoji.toUcs4()) ASSERT_FALSE(point >= 0x1F3FB && point <= 0x1F3FF) << info.word;
    }
  }
  EXPECT_TRUE(emojisOfCategory(EmojiCategory::flags).contains(fromPoints({0x1F1EB, 0x1F1F7})));
  EXPECT_TRUE(emojisOfCategory(EmojiCategory::animals).contains(fromPoints({0x1F436})));
}

TEST(RecentEmojisAfterChoice, PutsTheEmojiFirstOnceAndKeepsNine) {
  const QStringList nine = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  EXPECT_EQ(recentEmojisAfterChoice({}, "x"), QStringList{"x"});
  EXPECT_EQ(recentEmojisAfterChoice(recentEmojisAfterChoice({"a"}, "x"), "x"), (QStringList{"x", "a"}));
  // An emoji already in the list moves to the front, so nothing is lost.
  EXPECT_EQ(recentEmojisAfterChoice(nine, "e"), (QStringList{"e", "a", "b", "c", "d", "f", "g", "h", "i"}));
  // A new emoji makes ten, and the oldest, "i", falls off the end.
  EXPECT_EQ(recentEmojisAfterChoice(nine, "x"), (QStringList{"x", "a", "b", "c", "d", "e", "f", "g", "h"}));
}

}  // namespace emoji_catalog_test
}  // namespace zelk::online
