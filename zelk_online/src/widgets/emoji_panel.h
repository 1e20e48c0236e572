#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zelk::online {

inline constexpr int emojiPanelWidth = 420;
inline constexpr int emojiPanelHeight = 360;
inline constexpr int emojiPanelColumns = 9;

// What the emoji panel shows: the first nine of the host's recent emojis, the
// eight category buttons and the selected category's emojis. The selection
// starts on smileys and lives as long as the panel; the recent list is the
// host's, who also closes the panel.
class EmojiPanelModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList recentEmojis READ recentEmojis WRITE setRecentEmojis NOTIFY recentEmojisChanged)
  Q_PROPERTY(QStringList shownRecentEmojis READ shownRecentEmojis NOTIFY recentEmojisChanged)
  Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY selectedCategoryChanged)
  Q_PROPERTY(QStringList catalogEmojis READ catalogEmojis NOTIFY selectedCategoryChanged)
  // {word, label, icon} of each catalogue category in button order.
  Q_PROPERTY(QVariantList categories READ categories NOTIFY categoriesChanged)
  Q_PROPERTY(int columns READ columns CONSTANT)
  // The friends page's panel lists the categories in the data set's order.
  Q_PROPERTY(bool dataSetOrder READ dataSetOrder WRITE setDataSetOrder NOTIFY categoriesChanged)

 public:
  explicit EmojiPanelModel(QObject* parent = nullptr);

  QStringList recentEmojis() const { return recentEmojis_; }
  void setRecentEmojis(const QStringList& emojis);
  QStringList shownRecentEmojis() const { return recentEmojis_.mid(0, emojiPanelColumns); }
  QString selectedCategory() const;
  QStringList catalogEmojis() const;
  QVariantList categories() const;
  int columns() const { return emojiPanelColumns; }
  bool dataSetOrder() const { return dataSetOrder_; }
  void setDataSetOrder(bool dataSetOrder);

  // An unknown word, or the recent row, leaves the selection as it is.
  Q_INVOKABLE void selectCategory(const QString& word);
  // Empty when the emoji is drawn as text.
  Q_INVOKABLE QString flagCodeFor(const QString& emoji) const;
  Q_INVOKABLE QUrl flagImageFor(const QString& emoji) const;
  // How a host keeps its recent list after a choice.
  Q_INVOKABLE QStringList recentAfterChoice(const QStringList& recent, const QString& emoji) const;

 Q_SIGNALS:
  void recentEmojisChanged();
  void selectedCategoryChanged();
  void categoriesChanged();

 private:
  QStringList recentEmojis_;
  int selected_;
  bool dataSetOrder_ = false;
};

}  // namespace zelk::online
