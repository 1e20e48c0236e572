#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include "game_scene/views/scene_board_layer_models.h"
#include "game_scene/views/scene_table_available_size.h"
#include "game_scene/views/scene_keyed_list_model.h"
#include "scheduler.h"

namespace zelk::online::game_scene {
struct SceneDropGeometry;
}

// The table's records stay out of this header: the QML type registration includes it
// beside Qt headers whose keywords those records use as names.
namespace zelk::online::game_scene::views {

struct SceneTableInputs;
struct SceneTableHandlers;
struct SceneTableMotionMask;
struct SceneTableBuildState;
class SceneTableTargetingSource;
class SceneTableRouting;

// The match table as its QML view sees it: the fit and placement for the size the view
// reports, the shown layers as keyed rows (a layer that comes or goes is inserted or
// removed, the others keep their delegates), each board's values, and the routing of the
// children's taps. Rebuilt on every screen build and on every resize.
class SceneTablePresenter : public SceneTableAvailableSize {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the match screen")
  Q_PROPERTY(double dockDesiredHeight READ dockDesiredHeight WRITE setDockDesiredHeight NOTIFY availableChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* layers READ layers CONSTANT)
  // The own hand in the player's order, in lane coordinates, until the hand strip takes over.
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* selfHand READ selfHand CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneBoardCardLayerModel* selfCards READ selfCards CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneBoardCardLayerModel* opponentCards READ opponentCards CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneCostDonLayerModel* selfDons READ selfDons CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneCostDonLayerModel* opponentDons READ opponentDons CONSTANT)
  Q_PROPERTY(QRectF viewport READ viewport NOTIFY changed)
  Q_PROPERTY(double gap READ gap NOTIFY changed)
  Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed)
  Q_PROPERTY(double cardHeight READ cardHeight NOTIFY changed)
  Q_PROPERTY(double badgeScale READ badgeScale NOTIFY changed)
  Q_PROPERTY(double arrowStroke READ arrowStroke NOTIFY changed)
  Q_PROPERTY(double arrowHead READ arrowHead NOTIFY changed)
  Q_PROPERTY(QPointF arrowStart READ arrowStart NOTIFY changed)
  Q_PROPERTY(QPointF arrowEnd READ arrowEnd NOTIFY changed)
  Q_PROPERTY(bool hoverEnabled READ hoverEnabled NOTIFY changed)
  Q_PROPERTY(QString selfPlaymatId READ selfPlaymatId NOTIFY changed)
  Q_PROPERTY(QString opponentPlaymatId READ opponentPlaymatId NOTIFY changed)
  // Per side: the piles and training flags the default board draws, keyed like the board's inputs.
  Q_PROPERTY(QVariantMap selfBoard READ selfBoard NOTIFY changed)
  Q_PROPERTY(QVariantMap opponentBoard READ opponentBoard NOTIFY changed)
  Q_PROPERTY(int ownSpectatorCount READ ownSpectatorCount NOTIFY changed)
  Q_PROPERTY(int otherSpectatorCount READ otherSpectatorCount NOTIFY changed)

 public:
  using TargetingFactory = std::function<std::unique_ptr<SceneTableTargetingSource>(const SceneTableInputs&)>;

  explicit SceneTablePresenter(Scheduler& scheduler, QObject* parent = nullptr);
  ~SceneTablePresenter() override;

  // One build of the screen; the handlers are kept until the next build.
  void setInputs(const SceneTableInputs& inputs, const SceneTableHandlers& handlers, const QString& selfPlaymat,
                 const QString& opponentPlaymat);
  void clear();
  // Until the motion layer hands one over, the table draws unmasked.
  void setMotionMask(const SceneTableMotionMask& mask);
  // Until set, the stand-in targeting reads only the open choice's candidates.
  void setTargetingFactory(TargetingFactory factory);
  void setDropGeometryHandler(std::function<void(const SceneDropGeometry&)> handler);
  // None before the first build with a view model.
  [[nodiscard]] const SceneTableBuildState* state() const;
  [[nodiscard]] std::int64_t buildCount() const { return buildCount_; }

  [[nodiscard]] double dockDesiredHeight() const { return dockDesiredHeight_; }
  void setDockDesiredHeight(double height);
  [[nodiscard]] bool ready() const;

  [[nodiscard]] SceneKeyedListModel* layers() { return &layers_; }
  [[nodiscard]] SceneKeyedListModel* selfHand() { return &selfHand_; }
  [[nodiscard]] SceneBoardCardLayerModel* selfCards() { return &selfCards_; }
  [[nodiscard]] SceneBoardCardLayerModel* opponentCards() { return &opponentCards_; }
  [[nodiscard]] SceneCostDonLayerModel* selfDons() { return &selfDons_; }
  [[nodiscard]] SceneCostDonLayerModel* opponentDons() { return &opponentDons_; }
  [[nodiscard]] QRectF viewport() const;
  [[nodiscard]] double gap() const;
  [[nodiscard]] double cardWidth() const;
  [[nodiscard]] double cardHeight() const;
  [[nodiscard]] double badgeScale() const;
  [[nodiscard]] double arrowStroke() const;
  [[nodiscard]] double arrowHead() const;
  [[nodiscard]] QPointF arrowStart() const;
  [[nodiscard]] QPointF arrowEnd() const;
  [[nodiscard]] bool hoverEnabled() const;
  [[nodiscard]] QString selfPlaymatId() const { return selfPlaymat_; }
  [[nodiscard]] QString opponentPlaymatId() const { return opponentPlaymat_; }
  [[nodiscard]] QVariantMap selfBoard() const { return selfBoard_; }
  [[nodiscard]] QVariantMap opponentBoard() const { return opponentBoard_; }
  [[nodiscard]] int ownSpectatorCount() const;
  [[nodiscard]] int otherSpectatorCount() const;

  // The children's taps, routed as the table routes them; `opponent` names the board.
  Q_INVOKABLE void lifeTap(bool opponent, const QString& id);
  Q_INVOKABLE void deckTap(bool opponent, const QString& id);
  Q_INVOKABLE void donDeckTap(bool opponent);
  Q_INVOKABLE void donDeckSecondaryTap(bool opponent);
  Q_INVOKABLE void trashTap(bool opponent);
  Q_INVOKABLE void handCardTap(const QString& id);
  Q_INVOKABLE void handCardSecondaryTap(const QString& id);
  Q_INVOKABLE void preparedCardTap(const QString& id);
  Q_INVOKABLE void preparedCardRelease(const QString& id, QRectF rect);
  Q_INVOKABLE void preparedReorder(const QStringList& ids);

 signals:
  void changed();

 private:
  struct State;
  void availableSizeChanged() override { rebuild(); }
  void rebuild();
  void updateHand(const SceneTableBuildState& build);
  void route(const std::function<void(const SceneTableRouting&)>& step);

  Scheduler& scheduler_;
  std::unique_ptr<State> state_;
  SceneKeyedListModel layers_;
  SceneKeyedListModel selfHand_;
  SceneBoardCardLayerModel selfCards_;
  SceneBoardCardLayerModel opponentCards_;
  SceneCostDonLayerModel selfDons_;
  SceneCostDonLayerModel opponentDons_;
  QString selfPlaymat_;
  QString opponentPlaymat_;
  QVariantMap selfBoard_;
  QVariantMap opponentBoard_;
  double dockDesiredHeight_ = 0;
  std::int64_t buildCount_ = 0;
};

}  // namespace zelk::online::game_scene::views
