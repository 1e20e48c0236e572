#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game_scene/views/scene_action_dock_model.h"
#include "game_scene/views/scene_card_actions_model.h"
#include "game_scene/views/scene_deck_search_overlay_model.h"
#include "game_scene/views/scene_hand_strip_models.h"
#include "game_scene/views/scene_playmat_board_presenter.h"
#include "game_scene/views/scene_table_available_size.h"
#include "game_scene/views/scene_keyed_list_model.h"
#include "game_scene/views/scene_notify_gate.h"
#include "game_scene/views/scene_lane_motion.h"
#include "scheduler.h"

namespace zelk::online::game_scene {
struct SceneDropGeometry;
class GameSceneController;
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
struct SceneTablePointerRoutes;
struct SceneActionDockHandlers;
class SceneTrashViewer;

// Where the screen's cards start when they come (back) into a lane, by card id, in table
// coordinates: the own hand, board and cost area from `laneOrigins`, beside where those lanes
// last drew them; the revealed and prepared strips from `stripEntrances`, whose used ids go
// to `stripEntrancesSpent`.
struct SceneTableLaneMotion {
  std::map<std::string, SceneLaneMotionOrigin> laneOrigins{};
  std::map<std::string, SceneRect> currentRects{};
  std::map<std::string, SceneLaneMotionOrigin> stripEntrances{};
  std::function<void(const std::vector<std::string>& ids)> stripEntrancesSpent{};
};

// The match table as its QML view sees it: the fit and placement for the size the view
// reports, the shown layers as keyed rows (a layer that comes or goes is inserted or
// removed, the others keep their delegates), the children's models fed from the same
// build (both boards, both hands, the dock) and the routing of the children's taps.
// Rebuilt on every screen build and on every resize.
class SceneTablePresenter : public SceneTableAvailableSize {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the match screen")
  Q_PROPERTY(double dockDesiredHeight READ dockDesiredHeight NOTIFY availableChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY shownChanged)
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* layers READ layers CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::ScenePlaymatBoardPresenter* selfBoardPresenter READ selfBoardPresenter
                 CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::ScenePlaymatBoardPresenter* opponentBoardPresenter READ
                 opponentBoardPresenter CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::ScenePlayerHandStripModel* playerHandStrip READ playerHandStrip CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneOpponentHandStripModel* opponentHandStrip READ opponentHandStrip
                 CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneLocalSelfHandStripModel* localSelfHandStrip READ
                 localSelfHandStrip CONSTANT)
  // The opponent hand lane shows the other seat's hand face up instead of its backs.
  Q_PROPERTY(bool opponentHandVisible READ opponentHandVisible NOTIFY shownChanged)
  // Null until a build with a controller.
  Q_PROPERTY(zelk::online::game_scene::views::SceneActionDockModel* actionDock READ actionDock NOTIFY shownChanged)
  // The result card, the spectator count and the room's clock.
  Q_PROPERTY(QObject* statusOverlays READ statusOverlays CONSTANT)
  Q_PROPERTY(QObject* matchClock READ matchClock CONSTANT)
  // The previewed card for the preview panel ({ sceneCardId, cardId, label, cardSet, cardName }), or null.
  Q_PROPERTY(QVariant cardPreview READ cardPreview NOTIFY cardPreviewChanged)
  // The picture that follows the pointer while a drag shows its own visual; empty otherwise.
  Q_PROPERTY(QVariantMap dragVisual READ dragVisual NOTIFY shownChanged)
  Q_PROPERTY(QRectF viewport READ viewport NOTIFY shownChanged)
  Q_PROPERTY(double gap READ gap NOTIFY shownChanged)
  Q_PROPERTY(double cardWidth READ cardWidth NOTIFY shownChanged)
  Q_PROPERTY(double cardHeight READ cardHeight NOTIFY shownChanged)
  Q_PROPERTY(double badgeScale READ badgeScale NOTIFY shownChanged)
  Q_PROPERTY(double arrowStroke READ arrowStroke NOTIFY shownChanged)
  Q_PROPERTY(double arrowHead READ arrowHead NOTIFY shownChanged)
  Q_PROPERTY(QPointF arrowStart READ arrowStart NOTIFY shownChanged)
  Q_PROPERTY(QPointF arrowEnd READ arrowEnd NOTIFY shownChanged)
  Q_PROPERTY(bool hoverEnabled READ hoverEnabled NOTIFY shownChanged)
  Q_PROPERTY(QString selfPlaymatId READ selfPlaymatId NOTIFY shownChanged)
  Q_PROPERTY(QString opponentPlaymatId READ opponentPlaymatId NOTIFY shownChanged)
  Q_PROPERTY(int ownSpectatorCount READ ownSpectatorCount NOTIFY shownChanged)
  Q_PROPERTY(int otherSpectatorCount READ otherSpectatorCount NOTIFY shownChanged)
  // The pending choices' views over the table: the opponent's public second hand, the
  // revealed cards, the prepared-hand selection, the deck search and the trash viewer.
  Q_PROPERTY(zelk::online::game_scene::views::ScenePublicSecondHandStripModel* publicSecondHandStrip READ
                 publicSecondHandStrip CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneSecondHandStripModel* revealedStrip READ revealedStrip CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneSecondHandStripModel* preparedStrip READ preparedStrip CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneDeckSearchOverlayModel* deckSearch READ deckSearch CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneTrashViewer* trashViewer READ trashViewer CONSTANT)
  // The host through which the screen opens a card's actions, and the dialog it opens.
  Q_PROPERTY(zelk::online::game_scene::views::SceneSelectedCardActions* selectedCardActions READ selectedCardActions
                 CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneCardPreviewDialogModel* cardActionsDialog READ cardActionsDialog
                 CONSTANT)
  Q_MOC_INCLUDE("game_scene/views/scene_trash_viewer_presenter.h")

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
  // The screen's lane motion for its next `setInputs`, which comes right after: this alone
  // draws nothing. Its strip entrances are where cards coming into the revealed and prepared
  // strips start, by card id; `stripEntrancesSpent` hears the ids whose entrance a strip
  // started. Without them the strips' cards appear in place.
  void setLaneMotion(SceneTableLaneMotion motion);
  // Until set, the table's own targeting answers without the card catalogue: the dock's
  // items then have no card pictures.
  void setTargetingFactory(TargetingFactory factory);
  void setDropGeometryHandler(std::function<void(const SceneDropGeometry&)> handler);
  // The controller the boards and the dock act on; not owned, null drops their actions.
  void setActionController(GameSceneController* controller);
  void setPointerRoutes(const SceneTablePointerRoutes& routes);
  void setDockHandlers(const SceneActionDockHandlers& handlers);
  // None before the first build with a view model.
  [[nodiscard]] const SceneTableBuildState* state() const;
  [[nodiscard]] std::int64_t buildCount() const { return buildCount_; }
  // The drawn card rectangles the views have reported so far (hand and board cards), which
  // the motion layer reads as the cards' current places.
  [[nodiscard]] std::int64_t rectReportCount() const { return rectReports_; }

  [[nodiscard]] double dockDesiredHeight() const { return dockDesiredHeight_; }
  [[nodiscard]] bool ready() const;

  [[nodiscard]] SceneKeyedListModel* layers() { return &layers_; }
  [[nodiscard]] ScenePlaymatBoardPresenter* selfBoardPresenter() { return &selfBoard_; }
  [[nodiscard]] ScenePlaymatBoardPresenter* opponentBoardPresenter() { return &opponentBoard_; }
  [[nodiscard]] ScenePlayerHandStripModel* playerHandStrip() { return &playerHand_; }
  [[nodiscard]] SceneOpponentHandStripModel* opponentHandStrip() { return &opponentHand_; }
  [[nodiscard]] SceneLocalSelfHandStripModel* localSelfHandStrip() { return &localSelfHand_; }
  [[nodiscard]] bool opponentHandVisible() const;
  [[nodiscard]] SceneActionDockModel* actionDock() const { return dock_.get(); }
  [[nodiscard]] QObject* statusOverlays() const;
  [[nodiscard]] QObject* matchClock() const;
  [[nodiscard]] QVariant cardPreview() const { return cardPreview_; }
  [[nodiscard]] QVariantMap dragVisual() const { return dragVisual_; }
  void setCardPreview(const QVariant& preview);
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

  [[nodiscard]] ScenePublicSecondHandStripModel* publicSecondHandStrip() { return &publicSecondHand_; }
  [[nodiscard]] SceneSecondHandStripModel* revealedStrip() { return &revealedStrip_; }
  [[nodiscard]] SceneSecondHandStripModel* preparedStrip() { return &preparedStrip_; }
  [[nodiscard]] SceneDeckSearchOverlayModel* deckSearch() { return &deckSearch_; }
  [[nodiscard]] SceneTrashViewer* trashViewer() { return trashViewer_.get(); }
  [[nodiscard]] SceneSelectedCardActions* selectedCardActions() { return &cardActions_; }
  [[nodiscard]] SceneCardPreviewDialogModel* cardActionsDialog() { return &cardActionsDialog_; }

 Q_SIGNALS:
  // Every build, for what reads the build itself (the motion layer).
  void changed();
  // Only when a property the view binds reads otherwise than after the last build.
  void shownChanged();
  void cardPreviewChanged();

 private:
  struct State;
  class BoardRoutes;
  class HandRoutes;
  class ChoiceRoutes;
  void availableSizeChanged() override { rebuild(); }
  void rebuild();
  // One build from the inputs: the dock's height first, which the placement reserves, then the
  // state and the child views.
  void buildOnce();
  // The height the dock's items ask for, as the placement reserves it.
  [[nodiscard]] double estimatedDockHeight(const SceneTableInputs& inputs,
                                           const SceneTableTargetingSource* targeting) const;
  void updateChildren(const SceneTableBuildState& build, const SceneTableTargetingSource* targeting);
  void updateDock(const SceneTableBuildState& build, const SceneTableTargetingSource* targeting);
  void updateOverlays(const SceneTableBuildState& build);
  void updateChoiceViews(const SceneTableBuildState& build);
  void updateTrashViewer(const SceneTableBuildState& build);
  void route(const std::function<void(const SceneTableRouting&)>& step);
  // The strips' previews go to the screen's pointer input.
  [[nodiscard]] SceneStripPreviewActions stripPreview();

  Scheduler& scheduler_;
  std::unique_ptr<State> state_;
  SceneKeyedListModel layers_;
  std::unique_ptr<BoardRoutes> boardRoutes_;
  std::unique_ptr<HandRoutes> handRoutes_;
  ScenePlaymatBoardPresenter selfBoard_;
  ScenePlaymatBoardPresenter opponentBoard_;
  ScenePlayerHandStripModel playerHand_;
  SceneOpponentHandStripModel opponentHand_;
  SceneLocalSelfHandStripModel localSelfHand_;
  std::unique_ptr<SceneActionDockModel> dock_;
  std::unique_ptr<ChoiceRoutes> choiceRoutes_;
  ScenePublicSecondHandStripModel publicSecondHand_;
  SceneSecondHandStripModel revealedStrip_;
  SceneSecondHandStripModel preparedStrip_;
  SceneDeckSearchOverlayModel deckSearch_;
  std::unique_ptr<SceneTrashViewer> trashViewer_;
  SceneCardPreviewDialogModel cardActionsDialog_;
  SceneSelectedCardActions cardActions_;
  GameSceneController* actionController_ = nullptr;
  QString selfPlaymat_;
  QString opponentPlaymat_;
  double dockDesiredHeight_ = 0;
  std::int64_t buildCount_ = 0;
  std::int64_t rectReports_ = 0;
  QVariant cardPreview_;
  QVariantMap dragVisual_;
  SceneNotifyGate shown_{&SceneTablePresenter::shownChanged};

  // ==== the motion layer reads what the last build was given
 public:
  // None before the first build.
  [[nodiscard]] const SceneTableInputs* motionInputs() const;
};

}  // namespace zelk::online::game_scene::views
