#pragma once

#include "game_scene/views/scene_keyed_list_model.h"

#include <QQmlParserStatus>

namespace zelk::online::game_scene::views {

// The cards of a pile of backs as rows, bottom first ("cardKey", "cardIndex", "cardTop"), known
// by their depth under the top card: a card that comes or goes inserts or removes the bottom
// row and every other row keeps its delegate, so a deck that loses a card to a draw does not
// make the pile again.
class ScenePileCardsModel : public SceneKeyedListModel, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(int cardCount READ cardCount WRITE setCardCount NOTIFY layoutChanged)
  // The deck while some of its top cards are shown elsewhere keeps at least one back.
  Q_PROPERTY(bool topDeckPreview READ topDeckPreview WRITE setTopDeckPreview NOTIFY layoutChanged)
  Q_PROPERTY(int shownCount READ shownCount NOTIFY layoutChanged)
  Q_PROPERTY(double badgeScale READ badgeScale WRITE setBadgeScale NOTIFY layoutChanged)
  Q_PROPERTY(double pileWidth READ pileWidth WRITE setPileWidth NOTIFY layoutChanged)
  Q_PROPERTY(double pileHeight READ pileHeight WRITE setPileHeight NOTIFY layoutChanged)
  Q_PROPERTY(QString pileKey READ pileKey WRITE setPileKey NOTIFY layoutChanged)
  Q_PROPERTY(double cardHeight READ cardHeight NOTIFY layoutChanged)

 public:
  explicit ScenePileCardsModel(QObject* parent = nullptr);

  [[nodiscard]] int cardCount() const { return cardCount_; }
  [[nodiscard]] bool topDeckPreview() const { return topDeckPreview_; }
  // The backs drawn.
  [[nodiscard]] int shownCount() const;
  [[nodiscard]] double badgeScale() const { return badgeScale_; }
  [[nodiscard]] double pileWidth() const { return pileWidth_; }
  [[nodiscard]] double pileHeight() const { return pileHeight_; }
  [[nodiscard]] QString pileKey() const { return pileKey_; }
  [[nodiscard]] double cardHeight() const { return cardHeight_; }

  void setCardCount(int count);
  void setTopDeckPreview(bool preview);
  void setBadgeScale(double scale);
  void setPileWidth(double width);
  void setPileHeight(double height);
  void setPileKey(const QString& key);

  void classBegin() override { ready_ = false; }
  void componentComplete() override;

 Q_SIGNALS:
  void layoutChanged();

 private:
  // Lays the pile out again; while QML still sets the first values, nothing is made.
  void relayout();
  template <typename T>
  void update(T& field, const T& value) {
    if (field == value) return;
    field = value;
    relayout();
  }

  int cardCount_ = 0;
  bool topDeckPreview_ = false;
  double badgeScale_ = 1;
  double pileWidth_ = 0;
  double pileHeight_ = 0;
  QString pileKey_{};
  double cardHeight_ = 0;
  bool ready_ = true;
};

}  // namespace zelk::online::game_scene::views
