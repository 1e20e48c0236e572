#pragma once

// The hovered card shown large in the deck builder. A new card's picture is
// prepared unseen while the previous one stays on screen; the two swap after
// the frame that follows the new picture's first frame, so the overview never
// flashes empty between two cards.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "scheduler.h"

namespace zelk::online::decks {

class DeckCardOverviewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // {id, set, name} of the card to show, or an empty map.
  Q_PROPERTY(QVariantMap card READ card WRITE setCard NOTIFY cardChanged)
  Q_PROPERTY(QVariantMap displayed READ displayed NOTIFY overviewChanged)
  Q_PROPERTY(QVariantMap loading READ loading NOTIFY overviewChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY overviewChanged)
  // The frame hook: the id of the card whose loading picture has its first
  // frame on screen (or was available at once), else empty.
  Q_PROPERTY(QString loadingFrameCardId READ loadingFrameCardId WRITE setLoadingFrameCardId NOTIFY
                 loadingFrameCardIdChanged)
  // A swap planned while the view is hidden is dropped when its frame comes.
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

 public:
  explicit DeckCardOverviewModel(QObject* parent = nullptr);
  DeckCardOverviewModel(Scheduler& scheduler, QObject* parent = nullptr);

  [[nodiscard]] QVariantMap card() const { return card_; }
  void setCard(const QVariantMap& card);
  [[nodiscard]] QVariantMap displayed() const { return displayed_; }
  [[nodiscard]] QVariantMap loading() const { return loading_; }
  [[nodiscard]] bool empty() const { return displayed_.isEmpty() && loading_.isEmpty(); }
  [[nodiscard]] bool shown() const { return shown_; }
  void setShown(bool shown);
  [[nodiscard]] QString loadingFrameCardId() const { return loadingFrameCardId_; }
  void setLoadingFrameCardId(const QString& cardId);

 Q_SIGNALS:
  void cardChanged();
  void overviewChanged();
  void shownChanged();
  void loadingFrameCardIdChanged();

 private:
  [[nodiscard]] Scheduler& scheduler() const;
  // The loading picture of that card has its first frame (or was available at
  // once): it becomes the displayed one after the next frame, unless the input
  // moved on meanwhile.
  void markLoadingCardReady(const QString& cardId, int generation);
  void swap(const QString& cardId, int generation);

  Scheduler* scheduler_ = nullptr;
  QVariantMap card_;
  QVariantMap displayed_;
  QVariantMap loading_;
  int generation_ = 0;
  QString readyCardId_;
  QString loadingFrameCardId_;
  bool shown_ = true;
  bool started_ = false;
  ScheduledTask swapTask_;
};

}  // namespace zelk::online::decks
