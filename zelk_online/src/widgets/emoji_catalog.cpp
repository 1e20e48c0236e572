/*
 * Holds the emoji categories and derives from them the emoji lists, flag codes, recent list and
 * quick reactions that the panels show. The generated table is split by category once, and
 * emojiCatalog() then merges the default reactions, the favourites and those lists without
 * duplicates. quickReactionChoices() fills up from that catalogue, so the order of the merge
 * decides which emojis are offered first. Lists built on first use are static, which keeps the
 * returned references and spans valid.
 */
#include "widgets/emoji_catalog.h"

#include "widgets/emoji_catalog_table.h"

#include <QList>

#include <array>

namespace zelk::online {
namespace {

// The rows must stay in the order of the EmojiCategory enum, because emojiCategoryLabel() and
// EmojiPanelModel use the enum value as an index here.
constexpr std::array<EmojiCategoryInfo, 9> categories{{
    {EmojiCategory::recent, "recent", "Recent", "recent.svg"},
    {EmojiCategory::smileys, "smileys", "Smileys & people", "smileys.svg"},
    {EmojiCategory::animals, "animals", "Animals & nature", "animals.svg"},
    {EmojiCategory::foods, "foods", "Food & drink", "foods.svg"},
    {EmojiCategory::activities, "activities", "Activities", "activities.svg"},
    {EmojiCategory::travel, "travel", "Travel & places", "travel.svg"},
    {EmojiCategory::objects, "objects", "Objects", "objects.svg"},
    {EmojiCategory::symbols, "symbols", "Symbols", "symbols.svg"},
    {EmojiCategory::flags, "flags", "Flags", "flags.svg"},
}};

constexpr char32_t regionalIndicatorA = 0x1F1E6;
constexpr char32_t regionalIndicatorZ = 0x1F1FF;
constexpr char32_t blackFlag = 0x1F3F4;
constexpr char32_t tagLetterA = 0xE0061;
constexpr char32_t tagLetterZ = 0xE007A;
constexpr char32_t cancelTag = 0xE007F;
constexpr qsizetype recentLimit = 9;
constexpr qsizetype quickReactionCount = 6;

// The heart and the victory hand end in the emoji presentation selector.
constexpr const char* defaultQuickReactions[] = {"\U0001F44D", "\u2764\uFE0F", "\U0001F602",
                                                 "\U0001F62E", "\U0001F622", "\U0001F64F"};
// emojiCatalog() splits this text at spaces; entries that are also default reactions keep their
// earlier place there.
constexpr const char* favouriteEmojis =
    "😀 😃 😄 😁 😆 😅 😂 🤣 🙂 😉 😊 😇 🥰 😍 🤩 😘 😚 😋 😛 😜 🤪 🤔 🤨 😐 😑 😳 😎 😭 😡 💀 👍 👎 👊 ✊ "
    "\u270C\uFE0F 🤞 👌 🤌 👈 👉 👏 🙌 🙏 🤝 💪 👀 🔥 🎉 🎊 🎯 🏆 ⚡ ✨ 💥 💯 \u2764\uFE0F 💙 💚 💛 💜 ✅ ❌ ⛔ 🚨 "
    "💡 💬 📝 📦 🎁 🎲 🎮 📱 💻 ⏰ 🔒 🔑 🔍 💰";

}  // namespace

std::span<const EmojiCategoryInfo> emojiCategoryInfos() { return categories; }

std::span<const EmojiCategoryInfo> emojiCatalogCategories() { return std::span(categories).subspan(1); }

std::span<const EmojiCategoryInfo> emojiDataSetCategories() {
  // Static because the returned span points into this array.
  static const std::array<EmojiCategoryInfo, 8> ordered{categories[1], categories[2], categories[3], categories[5],
                                                        categories[4], categories[6], categories[7], categories[8]};
  return ordered;
}

const EmojiCategoryInfo* emojiCategoryByWord(const QString& word) {
  for (const auto& info : categories) {
    if (word == QLatin1String(info.word)) return &info;
  }
  return nullptr;
}

QString emojiCategoryLabel(EmojiCategory category) {
  return QString::fromUtf8(categories[static_cast<std::size_t>(category)].label);
}

const QStringList& emojisOfCategory(EmojiCategory category) {
  static const std::array<QStringList, 9> lists = [] {
    std::array<QStringList, 9> sorted;
    for (std::size_t i = 0; i < detail::generatedEmojiCount; ++i) {
      const auto& row = detail::generatedEmojiTable[i];
      // Rows with a category outside 1 to 8 are dropped, which also leaves list 0, the recent row,
      // empty.
      if (row.category > 0 && row.category < static_cast<int>(sorted.size()))
        sorted[static_cast<std::size_t>(row.category)].append(QString::fromUtf8(row.utf8));
    }
    return sorted;
  }();
  return lists[static_cast<std::size_t>(category)];
}

std::optional<QString> emojiFlagCode(const QString& emoji) {
  // These characters take two UTF-16 units each, so the text is compared by code point: a regional
  // flag is then exactly two points.
  const QList<uint> points = emoji.toUcs4();
  const auto regional = [](uint point) { return point >= regionalIndicatorA && point <= regionalIndicatorZ; };
  if (points.size() == 2 && regional(points[0]) && regional(points[1])) {
    QString code;
    // Each letter is the distance from the first indicator: U+1F1F8 U+1F1EA gives 18 and 4, hence
    // "se".
    for (uint point : points) code.append(QChar(u'a' + static_cast<char16_t>(point - regionalIndicatorA)));
    return code;
  }
  // A subdivision flag is a black flag, tag letters and a closing cancel tag. Fewer than three
  // points leave no room for letters, and a black flag joined to another symbol fails on the last
  // point.
  if (points.size() < 3 || points.front() != blackFlag || points.back() != cancelTag) return std::nullopt;
  QString tags;
  for (qsizetype i = 1; i + 1 < points.size(); ++i) {
    if (points[i] < tagLetterA || points[i] > tagLetterZ) return std::nullopt;
    tags.append(QChar(u'a' + static_cast<char16_t>(points[i] - tagLetterA)));
  }
  for (const char* subdivision : {"gbeng", "gbsct", "gbwls"}) {
    // The image names carry a hyphen after the country, so "gbeng" becomes "gb-eng". Other tag
    // sequences, even well formed ones, have no code.
    if (tags == QLatin1String(subdivision)) return tags.left(2) + u'-' + tags.mid(2);
  }
  return std::nullopt;
}

QStringList recentEmojisAfterChoice(const QStringList& recent, const QString& emoji) {
  QStringList next = recent;
  // Removing before prepending moves a known emoji instead of repeating it; a new one added to
  // nine entries pushes out the last.
  next.removeAll(emoji);
  next.prepend(emoji);
  return next.mid(0, recentLimit);
}

const QStringList& emojiCatalog() {
  static const QStringList catalog = [] {
    QStringList all;
    const auto add = [&all](const QString& emoji) {
      // The first occurrence wins, so an emoji keeps the place of the earliest source that lists
      // it.
      if (!emoji.isEmpty() && !all.contains(emoji)) all.append(emoji);
    };
    for (const char* emoji : defaultQuickReactions) add(QString::fromUtf8(emoji));
    for (const auto& emoji : QString::fromUtf8(favouriteEmojis).split(u' ', Qt::SkipEmptyParts)) add(emoji);
    for (const auto& info : emojiDataSetCategories()) {
      for (const auto& emoji : emojisOfCategory(info.category)) add(emoji);
    }
    return all;
  }();
  return catalog;
}

QStringList quickReactionChoices(const QStringList& recentReactions) {
  QStringList choices;
  for (const QStringList* source : {&recentReactions, &emojiCatalog()}) {
    for (const auto& emoji : *source) {
      // Recent 🔥 👍 gives 🔥 👍, then the defaults ❤️ 😂 😮 😢; 👍 is not repeated and 🙏 no longer fits.
      // An empty recent list gives the six defaults.
      if (choices.size() == quickReactionCount) return choices;
      if (!emoji.isEmpty() && !choices.contains(emoji)) choices.append(emoji);
    }
  }
  return choices;
}

}  // namespace zelk::online
