#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <string>

#include "game_scene/views/scene_board_layer_models.h"
#include "game_scene/views/scene_keyed_list_model.h"
#include "scheduler.h"

namespace zelk::online::game_scene {
class GameSceneController;
struct SceneRect;
}  // namespace zelk::online::game_scene

// The board's records stay out of this header: the QML type registration
// includes it beside Qt headers whose keywords those records use as names.
namespace zelk::online::game_scene::views {

struct ScenePlaymatBoardInput;

// The match screen's handlers of what a board cannot settle with the
// controller alone. `opponentBoard` tells which board's callbacks the table
// gave (the own board's or the opponent board's).
class ScenePlaymatBoardHandlers {
 public:
  virtual ~ScenePlaymatBoardHandlers() = default;
  virtual void boardCardTap(const std::string& instanceId, bool isLeader, bool opponentBoard) = 0;
  virtual void boardCardSecondaryTap(const std::string& instanceId, bool isLeader, bool opponentBoard) = 0;
  virtual void donTap(const std::string& donId, bool opponentBoard) = 0;
  virtual void donSecondaryTap(const std::string& donId, bool opponentBoard) = 0;
  virtual void donRangeStart(const std::string& donId, const QVariantMap& event) = 0;
  virtual void costAreaSelectorTap() = 0;
  // Opens the trash viewer on that side.
  virtual void trashTap(bool opponentBoard) = 0;
  // The training tools' selections of a whole pile or of one Life index.
  virtual void selectTrainingDeck(const std::string& playerId) = 0;
  virtual void selectTrainingDonDeck(const std::string& playerId) = 0;
  virtual void selectTrainingLife(const std::string& playerId, int lifeIndex) = 0;
  virtual void showCardPreview(const QVariant& preview) = 0;
  virtual void hideCardPreview(const std::string& cardId) = 0;
  virtual void startDrag(const std::string& itemId, QRectF rect, QVariant visualRect, QVariantMap event) = 0;
  virtual void updateDrag(QVariantMap event) = 0;
  virtual void endDrag(QVariantMap event) = 0;
  virtual void cancelDrag(QVariantMap event) = 0;
  // Table coordinates.
  virtual void recordLaneMotionCurrentRect(const std::string& id, const SceneRect& rect) = 0;
  // The cards whose lane origin a layer has started from.
  virtual void consumeLaneMotionOrigins(const std::vector<std::string>& /*ids*/) {}
};

// One player's half of the table for the view: the hit-test frame it sits
// in, its labels and piles, its Life slots and the layers below them. The
// table gives it a new input on every build; the board keeps no state of
// its own beyond what its layers animate. Taps that answer a pending choice
// go to the controller, the rest to the screen's handlers.
class ScenePlaymatBoardPresenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(QString boardKey READ boardKey NOTIFY changed)
  Q_PROPERTY(QString frameKey READ frameKey NOTIFY changed)
  Q_PROPERTY(QString side READ side NOTIFY changed)
  Q_PROPERTY(QString playerId READ playerId NOTIFY changed)
  Q_PROPERTY(QString playmatId READ playmatId NOTIFY changed)
  Q_PROPERTY(bool isOpponent READ isOpponent NOTIFY changed)
  // The hit-test frame in table coordinates, and the board inside it.
  Q_PROPERTY(QRectF frame READ frame NOTIFY changed)
  Q_PROPERTY(QRectF board READ board NOTIFY changed)
  Q_PROPERTY(double scale READ scale NOTIFY changed)
  Q_PROPERTY(zelk::online::game_scene::views::SceneBoardCardLayerModel* cardLayer READ cardLayer CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneCostDonLayerModel* costDonLayer READ costDonLayer CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneAttachedDonLaneModel* attachedDonLanes READ attachedDonLanes CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* lifeSlots READ lifeSlots CONSTANT)
  // Board coordinates unless said.
  Q_PROPERTY(QVariantMap combatPower READ combatPower NOTIFY changed)
  Q_PROPERTY(QVariantMap costDonCount READ costDonCount NOTIFY changed)
  Q_PROPERTY(QVariantMap costAreaSelector READ costAreaSelector NOTIFY changed)
  Q_PROPERTY(QVariantMap deckPile READ deckPile NOTIFY changed)
  Q_PROPERTY(QVariantMap donDeckPile READ donDeckPile NOTIFY changed)
  Q_PROPERTY(QVariantMap trash READ trash NOTIFY changed)
  Q_PROPERTY(bool showTargetableDonHitLayer READ showTargetableDonHitLayer NOTIFY changed)
  Q_PROPERTY(QVariantMap draggedDonGroup READ draggedDonGroup NOTIFY changed)

 public:
  explicit ScenePlaymatBoardPresenter(Scheduler& scheduler, QObject* parent = nullptr);
  ~ScenePlaymatBoardPresenter() override;

  // `now` starts the rest turns of the board cards.
  void setInput(const ScenePlaymatBoardInput& input, std::chrono::microseconds now);
  // Neither is owned; either may be null, which drops what it would handle.
  void setController(GameSceneController* controller) { controller_ = controller; }
  void setHandlers(ScenePlaymatBoardHandlers* handlers) { handlers_ = handlers; }

  [[nodiscard]] const ScenePlaymatBoardInput& input() const;

  [[nodiscard]] QString boardKey() const;
  [[nodiscard]] QString frameKey() const;
  [[nodiscard]] QString side() const;
  [[nodiscard]] QString playerId() const;
  [[nodiscard]] QString playmatId() const;
  [[nodiscard]] bool isOpponent() const;
  [[nodiscard]] QRectF frame() const { return frame_; }
  [[nodiscard]] QRectF board() const { return board_; }
  [[nodiscard]] double scale() const;
  [[nodiscard]] SceneBoardCardLayerModel* cardLayer() { return &cardLayer_; }
  [[nodiscard]] SceneCostDonLayerModel* costDonLayer() { return &costDonLayer_; }
  [[nodiscard]] SceneAttachedDonLaneModel* attachedDonLanes() { return &attachedDonLanes_; }
  [[nodiscard]] SceneKeyedListModel* lifeSlots() { return &lifeSlots_; }
  [[nodiscard]] QVariantMap combatPower() const { return combatPower_; }
  [[nodiscard]] QVariantMap costDonCount() const { return costDonCount_; }
  [[nodiscard]] QVariantMap costAreaSelector() const { return costAreaSelector_; }
  [[nodiscard]] QVariantMap deckPile() const { return deckPile_; }
  [[nodiscard]] QVariantMap donDeckPile() const { return donDeckPile_; }
  [[nodiscard]] QVariantMap trash() const { return trash_; }
  [[nodiscard]] bool showTargetableDonHitLayer() const { return showTargetableDonHitLayer_; }
  [[nodiscard]] QVariantMap draggedDonGroup() const { return draggedDonGroup_; }

  Q_INVOKABLE void deckTap();
  Q_INVOKABLE void donDeckTap();
  Q_INVOKABLE void donDeckSecondaryTap();
  Q_INVOKABLE void lifeTap(int index);
  Q_INVOKABLE void trashTap();
  Q_INVOKABLE void costAreaSelectorTap();
  Q_INVOKABLE void showPreview(const QVariant& preview);
  Q_INVOKABLE void hidePreview(const QString& cardId);

 Q_SIGNALS:
  void changed();

 private:
  struct State;
  void wireLayers();
  template <typename Actions>
  void wireDrags(Actions& actions);
  void rebuild();
  void showBoardCardPreview(const std::string& instanceId);

  std::unique_ptr<State> state_;
  GameSceneController* controller_ = nullptr;
  ScenePlaymatBoardHandlers* handlers_ = nullptr;
  SceneBoardCardLayerModel cardLayer_;
  SceneCostDonLayerModel costDonLayer_;
  SceneAttachedDonLaneModel attachedDonLanes_;
  SceneKeyedListModel lifeSlots_;
  QRectF frame_;
  QRectF board_;
  QVariantMap combatPower_;
  QVariantMap costDonCount_;
  QVariantMap costAreaSelector_;
  QVariantMap deckPile_;
  QVariantMap donDeckPile_;
  QVariantMap trash_;
  bool showTargetableDonHitLayer_ = false;
  QVariantMap draggedDonGroup_;
};

}  // namespace zelk::online::game_scene::views
