#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/tidewake_card.h"
#include "game_scene/game_scene_view_model.h"
#include "game_scene/screen/game_scene_screen_bug_report_request.h"
#include "room_records.h"

namespace zelk::online::game_scene {

class GameSceneScreen;
class GameSceneSession;
enum class SceneMobilePanelSide;

// The close of a mobile panel's drawer is waited for this long at most.
inline constexpr std::chrono::milliseconds sceneMobilePanelCloseDelay{280};
inline constexpr std::chrono::milliseconds sceneEmergencyCloseDelay{2000};
inline constexpr std::chrono::milliseconds sceneOpponentNoticeDuration{4000};
inline constexpr const char* sceneMemoryClosingText =
    "Zelk Online is closing to protect your PC from high memory pressure.";
inline constexpr const char* sceneOpponentMutedText = "Chat muted for this match";
inline constexpr const char* sceneOpponentReportedText = "Your report has been sent successfully.";
inline constexpr std::size_t sceneBugReportCardOptionLimit = 20;

// The catalogue cards of the match in plain card-id order.
[[nodiscard]] std::vector<SceneBugReportCard> sceneBugReportCards(const TidewakeCardsById& cardsById);

// Up to 20 cards, in the order given, whose id or name contains the trimmed query in any
// case; an empty query offers nothing.
[[nodiscard]] std::vector<SceneBugReportCard> sceneBugReportCardOptions(const std::vector<SceneBugReportCard>& cards,
                                                                        const std::string& query);

// The report as it is sent: where it happened comes from the view model and the room of
// the moment the dialog opened.
[[nodiscard]] protocol::OnlineBugReportSubmission sceneBugReportSubmission(
    const SceneBugReportDraft& draft, const SceneViewModel* model, const std::optional<protocol::OnlineRoomView>& room,
    const std::string& gameMode);

// The game mode a report names, first match wins: a spectator, a replay, a local game, a
// ranked series, a normal match, else training.
[[nodiscard]] std::string sceneBugReportGameMode(const GameSceneSession& session, bool activeSessionIsReplay);

// The match screen's periphery: the mobile panels that open one at a time, memory-safety
// mode and the first-game notice, local history steps, rematch, the opponent's menu and
// the bug report. It works on the screen's state and runs on the UI event loop.
class GameSceneScreenPeriphery {
 public:
  explicit GameSceneScreenPeriphery(GameSceneScreen& screen) : screen_(screen) {}

  // ---- mobile panels
  void openMenu();
  void openHistory();
  void openReveal();
  void openBottomUtility();
  void closeMenu();
  void closeHistory();
  void closeMobilePanel(SceneMobilePanelSide side);
  void requestMobilePanelOpen(SceneMobilePanelSide side);
  // A drawer reported that it opened or closed.
  void handleMobilePanelChanged(SceneMobilePanelSide side, bool opened);

  // ---- memory safety and the gesture notice
  void enterSceneSafetyMode();
  void leaveSceneSafetyMode();
  void handleSafetyMemoryWarning(const std::string& sampleLine);
  void handleSafetyMemoryCritical(const std::string& sampleLine);
  void showFirstGameGestureNoticeIfNeeded();

  // ---- local history and rematch
  void navigateLocalHistory(bool back, bool wholeTurn = false);
  void undoLocalAction() { navigateLocalHistory(true); }
  void redoLocalAction() { navigateLocalHistory(false); }
  void undoLocalTurn() { navigateLocalHistory(true, true); }
  void redoLocalTurn() { navigateLocalHistory(false, true); }
  void requestRematch();

  // ---- the opponent of an online match
  void muteOpponent();
  void reportOpponent();
  void openOpponentProfile();

  // ---- the bug report
  void openBugReport();
  [[nodiscard]] std::string bugReportGameMode() const;
  // Sends a finished report; none when the screen has no way to send one.
  [[nodiscard]] std::optional<std::function<void(const protocol::OnlineBugReportSubmission&, SceneBugReportDone)>>
  effectiveBugReportSubmitter() const;

 private:
  void retainMobilePanelSide(SceneMobilePanelSide side);
  void beginMobilePanelClose(SceneMobilePanelSide side);
  void completeMobilePanelClose(SceneMobilePanelSide side);
  void setDrawer(SceneMobilePanelSide side, bool open);
  void changed();
  void opponentAction(bool mute);
  [[nodiscard]] bool bottomUtilityAvailable() const;
  [[nodiscard]] bool alive(const std::weak_ptr<bool>& token) const;

  GameSceneScreen& screen_;
};

}  // namespace zelk::online::game_scene
