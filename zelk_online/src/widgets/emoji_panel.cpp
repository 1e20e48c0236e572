/*
 * Gives an emoji panel its state: the host's recent emojis, the selected category and the order of
 * the category buttons. The emoji and flag lookups are passed on to the catalogue and flag
 * functions, and each setter emits its signal only on a real change, so bound views are not
 * refreshed for nothing.
 */
#include "widgets/emoji_panel.h"

#include "widgets/country_flags.h"
#include "widgets/emoji_catalog.h"

#include <QVariantMap>

namespace zelk::online {

EmojiPanelModel::EmojiPanelModel(QObject* parent)
    : QObject(parent), selected_(static_cast<int>(EmojiCategory::smileys)) {}

void EmojiPanelModel::setRecentEmojis(const QStringList& emojis) {
  if (emojis == recentEmojis_) return;
  recentEmojis_ = emojis;
  Q_EMIT recentEmojisChanged();
}

QString EmojiPanelModel::selectedCategory() const {
  // selected_ holds the enum value, so it has to index the full list; the list without the recent
  // row would be off by one.
  return QString::fromLatin1(emojiCategoryInfos()[static_cast<std::size_t>(selected_)].word);
}

QStringList EmojiPanelModel::catalogEmojis() const { return emojisOfCategory(static_cast<EmojiCategory>(selected_)); }

QVariantList EmojiPanelModel::categories() const {
  QVariantList list;
  // The order affects the buttons alone. As selected_ does not depend on it, switching the order
  // keeps the selection.
  for (const auto& info : dataSetOrder_ ? emojiDataSetCategories() : emojiCatalogCategories()) {
    list.append(QVariantMap{{QStringLiteral("word"), QString::fromLatin1(info.word)},
                            {QStringLiteral("label"), emojiCategoryLabel(info.category)},
                            {QStringLiteral("icon"), QStringLiteral("qrc:/ZelkOnline/resources/assets/ui/emoji/") +
                                                         QString::fromLatin1(info.icon)}});
  }
  return list;
}

void EmojiPanelModel::setDataSetOrder(bool dataSetOrder) {
  if (dataSetOrder == dataSetOrder_) return;
  dataSetOrder_ = dataSetOrder;
  Q_EMIT categoriesChanged();
}

void EmojiPanelModel::selectCategory(const QString& word) {
  const EmojiCategoryInfo* info = emojiCategoryByWord(word);
  // The recent row is a known word but has no catalogue emojis, so selecting it would empty the
  // grid.
  if (info == nullptr || info->category == EmojiCategory::recent) return;
  const int index = static_cast<int>(info->category);
  if (index == selected_) return;
  selected_ = index;
  Q_EMIT selectedCategoryChanged();
}

QString EmojiPanelModel::flagCodeFor(const QString& emoji) const { return emojiFlagCode(emoji).value_or(QString()); }

QUrl EmojiPanelModel::flagImageFor(const QString& emoji) const {
  const auto code = emojiFlagCode(emoji);
  // An empty URL tells the view to draw the emoji as text.
  return code ? flagImageSource(*code) : QUrl();
}

QStringList EmojiPanelModel::recentAfterChoice(const QStringList& recent, const QString& emoji) const {
  return recentEmojisAfterChoice(recent, emoji);
}

}  // namespace zelk::online
