#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace zelk::online {

// The recent row first (no catalogue category, no button), then the eight
// categories of the emoji catalogue in the order of the panel's buttons.
enum class EmojiCategory { recent, smileys, animals, foods, activities, travel, objects, symbols, flags };

struct EmojiCategoryInfo {
  EmojiCategory category;
  const char* word;   // the identifier word of the category's button
  const char* label;  // English; shown through text lookup
  const char* icon;   // file name below the emoji category icons
};

// All nine, the recent row included.
std::span<const EmojiCategoryInfo> emojiCategoryInfos();
// The eight catalogue categories in button order.
std::span<const EmojiCategoryInfo> emojiCatalogCategories();
// The eight in the order of the emoji data set, which the friends page's
// panel and the flat catalogue follow: travel comes before activities.
std::span<const EmojiCategoryInfo> emojiDataSetCategories();
const EmojiCategoryInfo* emojiCategoryByWord(const QString& word);
QString emojiCategoryLabel(EmojiCategory category);

// The category's emojis in catalogue order; none for the recent row.
const QStringList& emojisOfCategory(EmojiCategory category);

// The flag image code of an emoji: a pair of regional indicators gives its two
// letters in lower case, the three subdivision flags give "gb-eng", "gb-sct"
// and "gb-wls"; every other emoji has none.
std::optional<QString> emojiFlagCode(const QString& emoji);

// The recent list a host keeps after a choice: the emoji moved to the front,
// once, and at most nine entries.
QStringList recentEmojisAfterChoice(const QStringList& recent, const QString& emoji);

// Every emoji once: the six default quick reactions, the favourites, then the
// eight categories in button order. Built on first use.
const QStringList& emojiCatalog();
// The quick reactions of a message: the first six distinct of the recent
// reactions followed by the catalogue.
QStringList quickReactionChoices(const QStringList& recentReactions);

}  // namespace zelk::online
