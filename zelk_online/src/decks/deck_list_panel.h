#pragma once

// The deck list at the left of the deck builder: one tile per deck, a primary
// click selects, a primary drag moves the deck to another slot, a secondary
// click opens the deck's menu. The panel never changes a deck or the
// selection: it reports choices and, after a drag, the whole list in its new
// order. It shows an order of its own only while a drag runs or settles.

#include "game_scene/views/scene_keyed_list_model.h"
#include "scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::decks {

inline constexpr double deckCardAspectRatio = 0.7142857143;
inline constexpr double deckListSlotGap = 8;
inline constexpr std::chrono::milliseconds deckListSlideDuration{160};
// A drag released sooner than this without changing the order still selects.
inline constexpr std::chrono::milliseconds deckListShortDragLimit{300};

// The column's measures for the width the deck column receives.
struct DeckListGeometry {
  double pictureWidth = 0;
  double slotHeight = 0;

  [[nodiscard]] static DeckListGeometry forColumnWidth(double width);
  [[nodiscard]] double pitch() const { return slotHeight + deckListSlotGap; }
  [[nodiscard]] double slotTopForIndex(int index, int count) const;
  [[nodiscard]] double contentHeight(int count) const;
};

// The number a deck tile shows over its picture: the digits that end the
// display name after a white-space character, or none.
[[nodiscard]] std::optional<std::string> deckDuplicateLabel(const std::string& displayName);

struct DeckListPlacement {
  std::string deckId;
  double top = 0;
  double height = 0;
  bool dragged = false;
  bool settling = false;
};

// Press, drag and release over deck ids, with pointer positions in the
// scrolled content's coordinates. Events arrive from the tile under the
// pointer (with its deck id) or from the pointer's own route (without one);
// whichever ends the press first ends it, so a release acts once.
class DeckListPanelLogic {
 public:
  using Clock = std::chrono::steady_clock;

  struct Hooks {
    std::function<void(const std::string& deckId)> onSelect;
    std::function<void(const std::vector<std::string>& deckIds)> onReorder;
    std::function<void()> redraw;
    std::function<bool()> shown;
  };

  explicit DeckListPanelLogic(Hooks hooks) : hooks_(std::move(hooks)) {}

  // New inputs from the page; true when the deck order differs from before
  // (the open menu closes then).
  bool setDecks(std::vector<std::string> deckIds);
  void setColumnWidth(double width);

  void pointerDown(int pointer, int buttons, const std::string& deckId, double localY, double contentY,
                   Clock::time_point time);
  void pointerMove(int pointer, const std::string* tileDeckId, double contentY);
  void pointerUp(int pointer, const std::string* tileDeckId, Clock::time_point time);
  void pointerCancel(int pointer);
  // The dragged tile has slid into its slot.
  void settleFinished();
  void dispose();

  [[nodiscard]] const std::vector<std::string>& decks() const { return decks_; }
  [[nodiscard]] const DeckListGeometry& geometry() const { return geometry_; }
  [[nodiscard]] std::vector<std::string> visualDecks() const;
  [[nodiscard]] std::vector<DeckListPlacement> placements() const;
  [[nodiscard]] const std::optional<std::string>& draggedDeckId() const { return draggedDeckId_; }
  [[nodiscard]] const std::optional<int>& targetIndex() const { return targetIndex_; }
  [[nodiscard]] const std::optional<double>& dragTop() const { return dragTop_; }
  [[nodiscard]] bool settling() const { return settling_; }
  [[nodiscard]] bool tracking() const { return trackedPointer_.has_value(); }

 private:
  void startDrag(const std::string& deckId, int pointer);
  void updateDragPosition(double contentY);
  void finishDrag(Clock::time_point releaseTime);
  void clearDragState(bool notify = true);
  void releasePointerTracking();
  [[nodiscard]] double clampDragTop(double top) const;
  [[nodiscard]] int targetIndexForCenter(double contentY) const;
  [[nodiscard]] int indexOf(const std::string& deckId) const;
  [[nodiscard]] bool shown() const { return !hooks_.shown || hooks_.shown(); }
  [[nodiscard]] int count() const { return static_cast<int>(decks_.size()); }

  Hooks hooks_;
  std::vector<std::string> decks_;
  DeckListGeometry geometry_;

  std::optional<int> trackedPointer_;
  std::optional<std::string> pressedDeckId_;
  std::optional<double> pressGrabOffset_;
  std::optional<double> lastContentY_;
  std::optional<Clock::time_point> pressTime_;

  std::optional<std::string> draggedDeckId_;
  std::optional<int> targetIndex_;
  std::optional<double> dragGrabOffset_;
  std::optional<double> dragTop_;
  bool settling_ = false;
};

// The panel for the view: the page's decks (each a map with "id",
// "displayName", "leaderId", "leaderSet", "leaderName", "hasLeader") in,
// keyed tile rows with their places out.
class DeckListPanel : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(DeckListPanelModel)
  Q_PROPERTY(QVariantList decks READ decks WRITE setDecks NOTIFY decksChanged)
  Q_PROPERTY(QString selectedDeckId READ selectedDeckId WRITE setSelectedDeckId NOTIFY selectedDeckIdChanged)
  Q_PROPERTY(double columnWidth READ columnWidth WRITE setColumnWidth NOTIFY layoutChanged)
  Q_PROPERTY(double pictureWidth READ pictureWidth NOTIFY layoutChanged)
  Q_PROPERTY(double slotHeight READ slotHeight NOTIFY layoutChanged)
  Q_PROPERTY(double contentHeight READ contentHeight NOTIFY layoutChanged)
  Q_PROPERTY(int slideDuration READ slideDuration CONSTANT)
  Q_PROPERTY(QObject* tiles READ tiles CONSTANT)
  Q_PROPERTY(bool dragging READ dragging NOTIFY placementsChanged)

 public:
  explicit DeckListPanel(QObject* parent = nullptr);
  ~DeckListPanel() override;

  // Time stamps of pointer events in tests come from a manual clock.
  static void setSchedulerForTesting(Scheduler* scheduler);

  QVariantList decks() const { return deckRows_; }
  void setDecks(const QVariantList& decks);
  QString selectedDeckId() const { return selectedDeckId_; }
  void setSelectedDeckId(const QString& id);
  double columnWidth() const { return columnWidth_; }
  void setColumnWidth(double width);
  double pictureWidth() const { return logic_.geometry().pictureWidth; }
  double slotHeight() const { return logic_.geometry().slotHeight; }
  double contentHeight() const { return logic_.geometry().contentHeight(static_cast<int>(logic_.decks().size())); }
  int slideDuration() const { return static_cast<int>(deckListSlideDuration.count()); }
  QObject* tiles() const { return tiles_; }
  bool dragging() const { return logic_.draggedDeckId().has_value(); }
  const DeckListPanelLogic& logic() const { return logic_; }

  // `deckId` empty: the event came through the pointer's route.
  Q_INVOKABLE void pointerDown(const QString& deckId, int buttons, double localY, double contentY, int pointer = 0);
  Q_INVOKABLE void pointerMove(const QString& deckId, double contentY, int pointer = 0);
  Q_INVOKABLE void pointerUp(const QString& deckId, int pointer = 0);
  Q_INVOKABLE void pointerCancel(int pointer = 0);
  Q_INVOKABLE void settleFinished();
  // A dragged tile offers no menu.
  Q_INVOKABLE bool offersMenu(const QString& deckId) const;
  Q_INVOKABLE void dispose();

 Q_SIGNALS:
  void decksChanged();
  void selectedDeckIdChanged();
  void layoutChanged();
  void placementsChanged();
  void selectRequested(const QString& deckId);
  void reorderRequested(const QStringList& deckIds);
  // The deck order changed under an open menu.
  void closeMenuRequested();

 private:
  void rebuildTiles();
  [[nodiscard]] DeckListPanelLogic::Clock::time_point now() const;

  DeckListPanelLogic logic_;
  game_scene::views::SceneKeyedListModel* tiles_ = nullptr;
  QVariantList deckRows_;
  QString selectedDeckId_;
  double columnWidth_ = 0;
  bool disposed_ = false;
};

}  // namespace zelk::online::decks
