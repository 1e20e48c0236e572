#pragma once

// The meta-object compiler cannot read the standard library's concepts that
// this header pulls in, and needs none of its names.
#ifndef Q_MOC_RUN
#include "cards/card_visual_network.h"
#include "online/online_future.h"
#endif
#include "scheduler.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace zelk::online::cards {

inline constexpr int deckListTileDecodeWidth = 180;
inline constexpr int cardThumbnailDecodeWidth = 220;

// One picture as loaded: the same card at another decode width or size is another picture.
struct ProgressiveCardVisualKey {
  int cacheWidth = 0;
  QString cardId;
  CardVisualSize size = CardVisualSize::small;
  friend bool operator==(const ProgressiveCardVisualKey&, const ProgressiveCardVisualKey&) = default;
};

// Starts the picture loads of a page's many card views a few at a time, one
// batch after a frame, and tells the views when a batch is done. Created
// paused; 0 loads per frame pauses it.
class ProgressiveCardVisualLoadController : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  using Load = std::function<Future<void>()>;

  explicit ProgressiveCardVisualLoadController(QObject* parent = nullptr);
  ~ProgressiveCardVisualLoadController() override;

  // Tests drive the frame ends with a manual scheduler.
  static void setSchedulerForTesting(Scheduler* scheduler);

  // True when the picture is loaded and may be shown; otherwise the owner shows
  // its placeholder and hears `changed` when it may ask again. Never notifies.
  bool requestCard(const QObject* owner, const ProgressiveCardVisualKey& key, Load load);
  // Forgets what the owner asked for; a load already started goes on.
  Q_INVOKABLE void release(const QObject* owner);
  Q_INVOKABLE void setLoadsPerFrame(int loads);
  int loadsPerFrame() const { return loadsPerFrame_; }
  // Completes when nothing waits, loads or is planned; at once when idle.
  Future<void> whenIdle();
  // Stops waiting: every picture asked for counts as loaded.
  Q_INVOKABLE void revealPendingFallbacks();
  void dispose();

  bool isIdle() const;
  bool isLoaded(const ProgressiveCardVisualKey& key) const;
  int queuedCount() const { return static_cast<int>(queue_.size()); }
  int inFlightCount() const { return static_cast<int>(inFlight_.size()); }

 Q_SIGNALS:
  void changed();

 private:
  struct Request {
    const QObject* owner = nullptr;
    ProgressiveCardVisualKey key;
    Load load;
  };

  void scheduleDrain();
  void drainNextBatch();
  void completeIdleWaitersIfNeeded();
  void eraseQueued(const QObject* owner);
  Scheduler& scheduler() const;

  std::vector<Request> queue_;  // one entry per owner, in insertion order
  std::vector<std::pair<const QObject*, ProgressiveCardVisualKey>> ownerKeys_;
  std::vector<ProgressiveCardVisualKey> loaded_;
  std::vector<ProgressiveCardVisualKey> inFlight_;
  std::vector<Promise<void>> idleWaiters_;
  int loadsPerFrame_ = 0;
  bool drainScheduled_ = false;
  bool disposed_ = false;
  ScheduledTask drainTask_;
  // Shared with the running batch, which may end after the controller.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Hands one controller to the progressive card views below it.
class ProgressiveCardVisualScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(ProgressiveCardVisualLoadController* controller READ controller WRITE setController NOTIFY
                 controllerChanged)

 public:
  explicit ProgressiveCardVisualScope(QQuickItem* parent = nullptr);
  ~ProgressiveCardVisualScope() override;
  ProgressiveCardVisualLoadController* controller() const { return controller_; }
  void setController(ProgressiveCardVisualLoadController* controller);

  // The controller of the nearest scope above the item, or none.
  static ProgressiveCardVisualLoadController* maybeControllerOf(const QQuickItem* item);
  static ProgressiveCardVisualScope* maybeOf(const QQuickItem* item);

 Q_SIGNALS:
  void controllerChanged();

 private:
  QPointer<ProgressiveCardVisualLoadController> controller_;
};

// The state of one progressive card view: asks its scope's controller for the
// small picture and says whether it may be shown yet.
class ProgressiveCardVisualState : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString cardId READ cardId WRITE setCardId NOTIFY inputsChanged)
  Q_PROPERTY(QString cardSet READ cardSet WRITE setCardSet NOTIFY inputsChanged)
  Q_PROPERTY(int cacheWidth READ cacheWidth WRITE setCacheWidth NOTIFY inputsChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
  Q_PROPERTY(bool hasController READ hasController NOTIFY loadedChanged)

 public:
  explicit ProgressiveCardVisualState(QQuickItem* parent = nullptr);
  ~ProgressiveCardVisualState() override;

  QString cardId() const { return cardId_; }
  void setCardId(const QString& id);
  QString cardSet() const { return cardSet_; }
  void setCardSet(const QString& set);
  int cacheWidth() const { return cacheWidth_; }
  void setCacheWidth(int width);
  bool loaded() const { return loaded_; }
  bool hasController() const { return controller_ != nullptr; }

 Q_SIGNALS:
  void inputsChanged();
  void loadedChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void inputsMoved(bool keyChanged);
  void syncController();
  void ask();

  QString cardId_;
  QString cardSet_;
  int cacheWidth_ = cardThumbnailDecodeWidth;
  bool loaded_ = false;
  bool complete_ = false;
  QObject owner_;
  QPointer<ProgressiveCardVisualLoadController> controller_;
  // The scope is held as a plain object: one being destroyed is no longer a whole scope.
  [[nodiscard]] ProgressiveCardVisualScope* scope() const;
  QPointer<QObject> scope_;
  QMetaObject::Connection controllerListener_;
  QMetaObject::Connection scopeListener_;
};

}  // namespace zelk::online::cards
