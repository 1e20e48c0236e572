#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>

// The match records carry the engine's, one of which has a member named like Qt's
// "slots" keyword macro, which is set aside while they are read.
#pragma push_macro("slots")
#undef slots
#include "game_scene/screen/game_scene_screen.h"
#pragma pop_macro("slots")
#include "game_scene/views/scene_action_buttons_room.h"
#include "game_scene/views/scene_history_panel.h"
#include "game_scene/views/scene_side_menu.h"
#include "game_scene/views/scene_side_panels.h"

#include "game_scene/views/scene_card_interaction_scope.h"
#include "game_scene/views/scene_empty_click.h"
#include "game_scene/views/scene_table_pointer_listener.h"
#include "game_scene/views/scene_table_presenter.h"
#include "game_scene/views/scene_table_room_presenter.h"
#include "game_scene/screen/game_scene_screen_bug_report_dialog.h"
#include "game_scene/screen/game_scene_screen_clock.h"
#include "game_scene/views/scene_panel_gestures.h"
#include "game_scene/screen/game_scene_screen_training_views.h"

class QQuickItem;

namespace zelk::online::game_scene {

namespace motion {
class SceneMotionScreenLink;
}

// The match screen as its QML page sees it: what to draw, read from the screen state, and
// the page's inputs passed on. The page itself only binds. Until the table views exist the
// table is a plain text account of the match with the legal actions as buttons.
class GameSceneScreenPage : public QObject, private GameSceneScreenEnvironment {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Opened with openGameSceneScreen")
  Q_PROPERTY(QString pageForm READ pageForm NOTIFY changed)
  Q_PROPERTY(QString tableKind READ tableKind NOTIFY changed)
  Q_PROPERTY(QString loadingText READ loadingText CONSTANT)
  Q_PROPERTY(QString seatKey READ seatKey NOTIFY changed)
  Q_PROPERTY(QString stackKey READ stackKey CONSTANT)
  Q_PROPERTY(QStringList seatKeys READ seatKeys NOTIFY changed)
  Q_PROPERTY(int visibleSeat READ visibleSeat NOTIFY changed)
  Q_PROPERTY(QColor selfPlaymatColor READ selfPlaymatColor NOTIFY changed)
  Q_PROPERTY(QColor opponentPlaymatColor READ opponentPlaymatColor NOTIFY changed)
  Q_PROPERTY(QString selfPlaymatId READ selfPlaymatId NOTIFY changed)
  Q_PROPERTY(QString opponentPlaymatId READ opponentPlaymatId NOTIFY changed)
  Q_PROPERTY(QString opponentSummary READ opponentSummary NOTIFY changed)
  Q_PROPERTY(QString selfSummary READ selfSummary NOTIFY changed)
  Q_PROPERTY(QString matchSummary READ matchSummary NOTIFY changed)
  Q_PROPERTY(QString pendingPrompt READ pendingPrompt NOTIFY changed)
  Q_PROPERTY(QStringList actionLabels READ actionLabels NOTIFY changed)
  Q_PROPERTY(bool menuOpen READ menuOpen NOTIFY changed)
  Q_PROPERTY(bool canConcede READ canConcede NOTIFY changed)
  Q_PROPERTY(bool returnToReplayAvailable READ returnToReplayAvailable NOTIFY changed)
  Q_PROPERTY(bool showBranchControls READ showBranchControls NOTIFY changed)
  Q_PROPERTY(bool showLoadingPosition READ showLoadingPosition NOTIFY changed)
  Q_PROPERTY(bool showPreparingReplay READ showPreparingReplay NOTIFY changed)
  Q_PROPERTY(bool showRetryReplay READ showRetryReplay NOTIFY changed)
  Q_PROPERTY(bool canPlayFromHere READ canPlayFromHere NOTIFY changed)
  Q_PROPERTY(int decodeLimit READ decodeLimit CONSTANT)
  Q_PROPERTY(int largeDecodeLimit READ largeDecodeLimit CONSTANT)
  Q_PROPERTY(bool routeAboveFirst MEMBER routeAboveFirst_ NOTIFY routeAboveFirstChanged)
  // The side menu, the desktop side panels and the history drawer.
  Q_PROPERTY(zelk::online::game_scene::views::SceneSideMenuModel* sideMenu READ sideMenu CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneDesktopChatRevealPanelModel* chatRevealPanel READ chatRevealPanel CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneDesktopReplayRevealPanelModel* replayRevealPanel READ replayRevealPanel
                 CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneDesktopRevealHistoryPanelModel* revealHistoryPanel READ
                 revealHistoryPanel CONSTANT)
  // "none", "chat", "replay" or "local".
  Q_PROPERTY(zelk::online::game_scene::views::SceneHistoryPanelModel* historyPanel READ historyPanel CONSTANT)
  // The history drawer's own log lane: the whole history, whatever the side panel shows.
  Q_PROPERTY(zelk::online::game_scene::views::SceneHistoryPanelModel* historyDrawerPanel READ historyDrawerPanel
                 CONSTANT)
  Q_PROPERTY(QString sidePanelKind READ sidePanelKind NOTIFY changed)
  Q_PROPERTY(bool historyOpen READ historyOpen NOTIFY changed)
  Q_PROPERTY(bool hasViewModel READ hasViewModel NOTIFY changed)

 public:
  struct Options {
    TidewakeCardsById cardsById{};
    settings::UiPreferencesController* uiPreferences = nullptr;
    SceneSafetyService* safetyService = nullptr;
    SceneOnlineClient* onlineClient = nullptr;
    bool showGestureNotice = false;
    std::function<void(const protocol::OnlineBugReportSubmission&, SceneBugReportDone)> bugReportSubmitter{};
  };

  // The session must outlive the page unless it is handed over in `owned`.
  GameSceneScreenPage(GameSceneSession& session, Options options, Scheduler& scheduler,
                      std::unique_ptr<GameSceneSession> owned = nullptr, QObject* parent = nullptr);
  ~GameSceneScreenPage() override;

  [[nodiscard]] GameSceneScreen& screen() { return *screen_; }
  // The screen that takes input now: the shown seat of a local match, else the screen.
  [[nodiscard]] GameSceneScreen& shownScreen() const;
  // The page's item, once it is on the navigation stack.
  void attach(QQuickItem* item);
  // The item that draws the page, where the page is owned by its host instead.
  void observe(QQuickItem* item);

  [[nodiscard]] QString pageForm() const;
  [[nodiscard]] QString tableKind() const;
  [[nodiscard]] QString loadingText() const { return QStringLiteral("Waiting for the match snapshot."); }
  [[nodiscard]] QString seatKey() const;
  [[nodiscard]] QString stackKey() const;
  [[nodiscard]] QStringList seatKeys() const;
  [[nodiscard]] int visibleSeat() const;
  [[nodiscard]] QString selfPlaymatId() const;
  [[nodiscard]] QString opponentPlaymatId() const;
  [[nodiscard]] QColor selfPlaymatColor() const;
  [[nodiscard]] QColor opponentPlaymatColor() const;
  [[nodiscard]] QString opponentSummary() const;
  [[nodiscard]] QString selfSummary() const;
  [[nodiscard]] QString matchSummary() const;
  [[nodiscard]] QString pendingPrompt() const;
  [[nodiscard]] QStringList actionLabels() const;
  [[nodiscard]] bool menuOpen() const;
  [[nodiscard]] bool canConcede() const;
  [[nodiscard]] bool returnToReplayAvailable() const;
  [[nodiscard]] bool showBranchControls() const;
  [[nodiscard]] bool showLoadingPosition() const;
  [[nodiscard]] bool showPreparingReplay() const;
  [[nodiscard]] bool showRetryReplay() const;
  [[nodiscard]] bool canPlayFromHere() const;
  // The page is never a seat: its pictures are always decoded within the match's limits.
  [[nodiscard]] int decodeLimit() const { return screen_->composition().decodeLimit; }
  [[nodiscard]] int largeDecodeLimit() const { return screen_->composition().largeDecodeLimit; }

  [[nodiscard]] views::SceneSideMenuModel* sideMenu() { return &sideMenu_; }
  [[nodiscard]] views::SceneDesktopChatRevealPanelModel* chatRevealPanel() { return &chatRevealPanel_; }
  [[nodiscard]] views::SceneDesktopReplayRevealPanelModel* replayRevealPanel() { return &replayRevealPanel_; }
  [[nodiscard]] views::SceneDesktopRevealHistoryPanelModel* revealHistoryPanel() { return &revealHistoryPanel_; }
  [[nodiscard]] views::SceneHistoryPanelModel* historyPanel() { return &historyPanel_; }
  [[nodiscard]] views::SceneHistoryPanelModel* historyDrawerPanel() { return &historyDrawerPanel_; }
  [[nodiscard]] QString sidePanelKind() const;
  [[nodiscard]] bool historyOpen() const { return shownScreen().state().startDrawerOpen; }
  [[nodiscard]] bool hasViewModel() const { return shownModel() != nullptr; }

  Q_INVOKABLE void requestBack();
  Q_INVOKABLE void setHistoryOpen(bool open);
  // A click beside the open drawers closes them; one on a way home then goes home too.
  Q_INVOKABLE void closeDrawers(bool thenHome);
  Q_INVOKABLE void backToHome();
  // The player entered a room elsewhere (an invitation accepted over this page): a match of
  // no room, a local match or a replay, leaves for it as its way home does, without asking.
  // False, and nothing done, for the live match of a room.
  bool leaveForRoom();
  Q_INVOKABLE void concede();
  Q_INVOKABLE void setMenuOpen(bool open);
  Q_INVOKABLE void submitAction(int index);
  Q_INVOKABLE void retryReplay();
  Q_INVOKABLE void returnToReplay();
  Q_INVOKABLE void playFromHere();
  Q_INVOKABLE void answerConfirmation(int id, bool confirmed);
  // The page's route was removed and its pop transition ended.
  Q_INVOKABLE void routeRemoved();

 Q_SIGNALS:
  void changed();
  void routeAboveFirstChanged();
  void confirmationRequested(int id, const QString& title, const QString& text, const QString& confirmLabel,
                             const QString& confirmKey);
  void popToFirstRequested();
  void leaveRouteRequested();

 private:
  // The environment of the screen.
  Scheduler& scheduler() override { return scheduler_; }
  void confirm(const SceneConfirmation& dialog, std::function<void(bool)> answer) override;
  [[nodiscard]] bool routeAboveFirst() const override { return routeAboveFirst_; }
  void popToFirstRoute() override { Q_EMIT popToFirstRequested(); }
  void leaveRoute() override { Q_EMIT leaveRouteRequested(); }
  void afterRouteRemoved(std::function<void()> done) override;
  void reportError(const std::string& message) override;
  void rebuild() override;

  // The update coordinator of the nearest scope above the page's item.
  void refreshUpdateCoordinator();
  [[nodiscard]] std::shared_ptr<const SceneViewModel> shownModel() const;
  [[nodiscard]] QString playerSummary(const ScenePlayerView& player) const;
  void guarded(const std::function<void()>& step);
  // Gives the menu and the panels what the shown screen has now.
  void refreshSideViews();
  void refreshRoomChat();
  void refreshReplayControls();
  [[nodiscard]] LocalSelfHistorySession* shownHistorySession() const;

  Scheduler& scheduler_;
  QPointer<QQuickItem> item_;
  std::unique_ptr<GameSceneSession> ownedSession_;
  std::unique_ptr<GameSceneScreen> screen_;
  std::map<int, std::function<void(bool)>> confirmations_;
  int nextConfirmation_ = 1;
  std::vector<std::function<void()>> afterRemoval_;
  bool routeAboveFirst_ = false;
  bool leavingForRoom_ = false;
  // Built after the screen and ended before it: they point into its sessions.
  views::SceneSideMenuModel sideMenu_;
  views::SceneDesktopChatRevealPresentation chatRevealPresentation_{};
  views::SceneDesktopChatRevealPanelModel chatRevealPanel_{chatRevealPresentation_};
  views::SceneDesktopReplayRevealPanelModel replayRevealPanel_{};
  views::SceneDesktopRevealHistoryPanelModel revealHistoryPanel_{};
  views::SceneHistoryPanelModel historyPanel_;
  // The client whose room chat the log lane shows now: the lane is made anew only when it changes.
  OnlineGameClient* historyChatClient_ = nullptr;
  // Room chat lines and rewind requests change the client without changing the match: the
  // chat/reveal panel and the training panel and banner follow the client itself.
  QMetaObject::Connection chatClientListener_;
  views::SceneHistoryPanelModel historyDrawerPanel_;
  SceneOnlineClient* onlineClient_ = nullptr;
  bool emitting_ = false;
  bool changedAgain_ = false;

  // ==== the match table and the room table before the match, fed from the shown screen
  Q_PROPERTY(zelk::online::game_scene::views::SceneTablePresenter* tablePresenter READ tablePresenter CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneRoomTablePresenter* roomTablePresenter READ roomTablePresenter
                 CONSTANT)
  // The room table's dock: waiting notices, the first-player choice, the way home.
  Q_PROPERTY(zelk::online::game_scene::views::SceneRoomActionDockModel* roomActionDock READ roomActionDock CONSTANT)
  // The table's pointer routing: every pointer of the table, and clicks on its empty space.
  Q_PROPERTY(QObject* tablePointerTarget READ tablePointerTarget CONSTANT)
  Q_PROPERTY(QObject* emptyClickTarget READ emptyClickTarget CONSTANT)

 public:
  [[nodiscard]] views::SceneTablePresenter* tablePresenter() const { return table_.get(); }
  [[nodiscard]] views::SceneRoomTablePresenter* roomTablePresenter() const { return roomTable_.get(); }
  [[nodiscard]] views::SceneRoomActionDockModel* roomActionDock() { return &roomActionDock_; }
  [[nodiscard]] QObject* tablePointerTarget() const { return tablePointer_.get(); }
  [[nodiscard]] QObject* emptyClickTarget() const { return emptyClick_.get(); }
  // A shown table hands over its scene area and its card scope: positions map into the
  // area, and its card frames report to the shown screen's pointer input.
  Q_INVOKABLE void bindTable(QQuickItem* sceneArea, zelk::online::game_scene::views::SceneCardInteractionScope* scope);

 private:
  class CardHandlers;
  void updateTables();
  void wireTablePointer();
  [[nodiscard]] GameSceneScreenPointer& shownPointer() const { return shownScreen().pointerInput(); }

  std::unique_ptr<views::SceneTablePresenter> table_;
  std::unique_ptr<views::SceneRoomTablePresenter> roomTable_;
  views::SceneRoomActionDockModel roomActionDock_;
  std::unique_ptr<views::SceneTablePointerTarget> tablePointer_;
  std::unique_ptr<views::SceneEmptyClickTarget> emptyClick_;
  std::unique_ptr<CardHandlers> cardHandlers_;
  std::unique_ptr<ScenePointerSurface> surface_;
  QPointer<QQuickItem> sceneArea_;
  QPointer<views::SceneCardInteractionScope> cardScope_;
  // Hands the shown screen's hovered, pressed and release-lifting card to the card frames.
  void publishCardInteraction();

  // ==== the periphery: the bottom notice, the closing notice, the first-game notice, the
  // bug report dialog, the opponent's profile and the ranked clock strip
  Q_PROPERTY(QString snackText READ snackText NOTIFY peripheryChanged)
  Q_PROPERTY(QString blockingNoticeText READ blockingNoticeText NOTIFY peripheryChanged)
  Q_PROPERTY(zelk::online::game_scene::detail::GameBugReportDialogState* bugReportDialog READ bugReportDialog NOTIFY
                 peripheryChanged)
  Q_PROPERTY(zelk::online::game_scene::views::SceneMatchClock* matchClock READ matchClock CONSTANT)
  // The swipes over the table that open the mobile panels one at a time.
  Q_PROPERTY(zelk::online::game_scene::views::ScenePanelGestures* panelGestures READ panelGestures CONSTANT)

 public:
  [[nodiscard]] QString snackText() const { return snackText_; }
  [[nodiscard]] QString blockingNoticeText() const { return blockingNoticeText_; }
  [[nodiscard]] detail::GameBugReportDialogState* bugReportDialog() const { return bugReportDialog_.get(); }
  [[nodiscard]] views::SceneMatchClock* matchClock() { return &matchClock_; }
  [[nodiscard]] views::ScenePanelGestures* panelGestures() { return &panelGestures_; }
  // The views' mobile gestures and the tests reach the panels and the report through these.
  Q_INVOKABLE void openBugReport();
  Q_INVOKABLE void openMobilePanel(const QString& side);

 Q_SIGNALS:
  void peripheryChanged();
  void gestureNoticeRequested();
  void bugReportRequested();
  void bugReportThanksRequested();
  void blockingNoticeRequested();
  // Plain texts from the server.
  void opponentProfileRequested(const QString& username, const QString& countryCode, const QString& accountId);

 private:
  void showSnackBar(const std::string& text, std::chrono::milliseconds duration) override;
  void showBlockingNotice(const std::string& text) override;
  void showGestureNotice() override { Q_EMIT gestureNoticeRequested(); }
  void openBugReport(SceneBugReportRequest request, std::function<void(bool sent)> closed) override;
  void showBugReportThanks() override { Q_EMIT bugReportThanksRequested(); }
  void showOpponentProfile(const protocol::OnlineOpponentProfileView& profile, std::function<void()> closed) override;
  void refreshRankedClock();

  QString snackText_{};
  // The controller's refusal last told in the snack bar: each new one is told once.
  QString toldRefusal_{};
  void tellRefusal();
  ScheduledTask snackTimer_{};
  QString blockingNoticeText_{};
  std::unique_ptr<detail::GameBugReportDialogState> bugReportDialog_{};
  bool bugReportOpen_ = false;
  views::SceneMatchClock matchClock_{};
  detail::RankedSceneStatus rankedStatus_{scheduler_, matchClock_};
  // The swipes reach the shown screen's panels as the page's own open requests do.
  class PanelGestureHost final : public views::ScenePanelHost {
   public:
    explicit PanelGestureHost(GameSceneScreenPage& page) : page_(page) {}
    [[nodiscard]] std::optional<views::ScenePanelSide> currentPanel() const override;
    [[nodiscard]] bool panelClosing() const override;
    [[nodiscard]] bool interactionActive() const override;
    void openPanel(views::ScenePanelSide side) override;
    void closePanel(views::ScenePanelSide side) override;

   private:
    GameSceneScreenPage& page_;
  };
  void refreshPanelGestures();
  PanelGestureHost panelGestureHost_{*this};
  views::ScenePanelGestures panelGestures_{};

  // ==== the table's motion layer: the shown screen's part of its builds, and flights grabbed
  // by a press before the screen's own pointer handling sees it.
  void wireMotionLayer();
  void wireHistoryPreviews();
  // True when the press grabbed a flight and a drag of it started.
  bool grabFlightAt(const views::SceneGesturePointer& pointer, const ScenePointerEvent& event);
  // The pointer moved over the table: flying cards under it show their previews.
  void hoverFlightsAt(const ScenePointerEvent& event);
  std::shared_ptr<int> motionToken_;
  std::unique_ptr<motion::SceneMotionScreenLink> motionLink_;
  std::optional<std::pair<detail::SceneDragPayload, SceneRect>> grabbedFlight_{};

  // ==== the training tools: the overlay over the table, and the online room's panel and banner
  Q_PROPERTY(zelk::online::game_scene::TrainingToolsOverlayModel* trainingOverlay READ trainingOverlay CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::TrainingUtilityPanelModel* trainingUtilityPanel READ trainingUtilityPanel
                 CONSTANT)

 public:
  [[nodiscard]] TrainingToolsOverlayModel* trainingOverlay() { return &trainingOverlay_; }
  [[nodiscard]] TrainingUtilityPanelModel* trainingUtilityPanel() { return &trainingUtilityPanel_; }

 private:
  void refreshTrainingViews();
  TrainingToolsOverlayModel trainingOverlay_;
  TrainingUtilityPanelModel trainingUtilityPanel_;
};

}  // namespace zelk::online::game_scene
