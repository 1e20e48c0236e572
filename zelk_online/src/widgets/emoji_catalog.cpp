#include "widgets/emoji_catalog.h"

#include "widgets/emoji_catalog_table.h"

#include <QList>

#include <array>

namespace zelk::online {
namespace {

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

}  // namespace

std::span<const EmojiCategoryInfo> emojiCategoryInfos() { return categories; }

std::span<const EmojiCategoryInfo> emojiCatalogCategories() { return std::span(categories).subspan(1); }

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
      if (row.category > 0 && row.category < static_cast<int>(sorted.size()))
        sorted[static_cast<std::size_t>(row.category)].append(QString::fromUtf8(row.utf8));
    }
    return sorted;
  }();
  return lists[static_cast<std::size_t>(category)];
}

std::optional<QString> emojiFlagCode(const QString& emoji) {
  const QList<uint> points = emoji.toUcs4();
  const auto regional = [](uint point) { return point >= regionalIndicatorA && point <= regionalIndicatorZ; };
  if (points.size() == 2 && regional(points[0]) && regional(points[1])) {
    QString code;
    for (uint point : points) code.append(QChar(u'a' + static_cast<char16_t>(point - regionalIndicatorA)));
    return code;
  }
  if (points.size() < 3 || points.front() != blackFlag || points.back() != cancelTag) return std::nullopt;
  QString tags;
  for (qsizetype i = 1; i + 1 < points.size(); ++i) {
    if (points[i] < tagLetterA || points[i] > tagLetterZ) return std::nullopt;
    tags.append(QChar(u'a' + static_cast<char16_t>(points[i] - tagLetterA)));
  }
  for (const char* subdivision : {"gbeng", "gbsct", "gbwls"}) {
    if (tags == QLatin1String(subdivision)) return tags.left(2) + u'-' + tags.mid(2);
  }
  return std::nullopt;
}

QStringList recentEmojisAfterChoice(const QStringList& recent, const QString& emoji) {
  QStringList next = recent;
  next.removeAll(emoji);
  next.prepend(emoji);
  return next.mid(0, recentLimit);
}

}  // namespace zelk::online
