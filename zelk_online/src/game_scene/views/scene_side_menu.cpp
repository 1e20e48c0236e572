/*
 * Builds the side menu's rows from the session, the client and two flags, and carries out what is
 * pressed. The model keeps the rows of its last build: the view reads them as variant maps, and a
 * press is checked against them before anything happens. An accepted press closes the menu, runs
 * its action at once or after the next frame, and then builds the rows again. Exceptions derived
 * from std::exception that an action throws are shown as notifications instead of leaving the
 * press.
 */
#include "game_scene/views/scene_side_menu.h"

#include <exception>
#include <memory>

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"
#include "navigation/app_error_notifications.h"

namespace zelk::online::game_scene::views {

SceneActionButtonTextStyle sceneSideMenuActionButtonTextStyle() { return {}; }

QString sceneHandViewRequestSentence(const std::string& requesterName) {
  return appTrFilled(QStringLiteral("{requester} wants to view your hand."),
                     {{QStringLiteral("requester"), QString::fromStdString(requesterName)}});
}

namespace {

// These keys join the two ends of the menu: the build puts them into the rows and press compares
// against them, so a new button needs both a row and a branch in press.
const QString requestHandViewKey = QStringLiteral("game-scene-request-hand-view");
const QString spectatorHomeKey = QStringLiteral("game-scene-spectator-back-to-menu");
const QString declineSpectatorKey = QStringLiteral("game-scene-decline-spectator-hand");
const QString allowSpectatorKey = QStringLiteral("game-scene-allow-spectator-hand");
const QString declineTrainingKey = QStringLiteral("game-scene-decline-training-hand");
const QString allowTrainingKey = QStringLiteral("game-scene-allow-training-hand");
const QString returnToReplayKey = QStringLiteral("game-scene-menu-return-to-replay");
const QString reportBugKey = QStringLiteral("game-scene-menu-report-bug");
const QString opponentProfileKey = QStringLiteral("game-scene-menu-opponent-profile");
const QString muteOpponentKey = QStringLiteral("game-scene-menu-mute-opponent");
const QString reportPlayerKey = QStringLiteral("game-scene-menu-report-player");
const QString concedeKey = QStringLiteral("game-scene-menu-concede");

SceneSideMenuEntry gap() { return {}; }

SceneSideMenuEntry button(QString key, QString text, QString icon, QString kind = QStringLiteral("outlined"),
                          bool enabled = true) {
  return {.kind = SceneSideMenuEntryKind::button, .key = std::move(key), .text = std::move(text),
          .buttonKind = std::move(kind), .icon = std::move(icon), .enabled = enabled};
}

// Appends the question, a gap, the answers row and a closing gap. The answers row is pressed
// through declineKey or allowKey; its own key, blockKey, is not accepted by offers.
void addRequest(std::vector<SceneSideMenuEntry>& entries, const std::string& requester, const QString& blockKey,
                const QString& declineKey, const QString& allowKey) {
  entries.push_back({.kind = SceneSideMenuEntryKind::requestText, .key = blockKey + QStringLiteral("-text"),
                     .text = sceneHandViewRequestSentence(requester)});
  entries.push_back(gap());
  entries.push_back({.kind = SceneSideMenuEntryKind::requestAnswers, .key = blockKey, .declineKey = declineKey,
                     .allowKey = allowKey});
  entries.push_back(gap());
}

// An empty step does nothing, so callers pass optional callbacks without testing them. After a
// reported error control returns normally, and the caller's remaining steps still run.
void sideMenuReported(const std::function<void()>& step) {
  if (!step) return;
  try {
    step();
  } catch (const std::exception& error) {
    AppErrorNotifications::instance().show(error);
  }
}

}  // namespace

std::vector<SceneSideMenuEntry> sceneSideMenuEntries(const SceneSideMenuInputs& inputs) {
  std::vector<SceneSideMenuEntry> entries;
  const auto* session = inputs.session;
  if (session != nullptr && session->isSpectatorSession()) {
    const bool visible = session->spectatedHandVisible();
    const bool canRequest = session->canRequestSpectatedHand();
    // Visible wins over canRequest, and the pending text is what remains when both are false.
    // Whether the button is enabled follows canRequest alone, so a pending request keeps its row
    // but cannot be pressed again.
    const QString text = visible      ? QStringLiteral("Friend hand visible")
                         : canRequest ? QStringLiteral("Request to view hand")
                                      : QStringLiteral("Hand request pending");
    entries.push_back(button(requestHandViewKey, text, visible ? QStringLiteral("eye") : QStringLiteral("eye-outline"),
                             QStringLiteral("outlined"), canRequest));
    entries.push_back(gap());
    entries.push_back(button(spectatorHomeKey, QStringLiteral("Back to Home"), QStringLiteral("home")));
    entries.push_back(gap());
  }
  const auto* client = inputs.client;
  if (client != nullptr) {
    // The two requests are independent: with both pending, the spectator's block comes first and
    // the training one follows.
    if (const auto requester = client->pendingSpectatorHandViewRequester()) {
      addRequest(entries, *requester, QStringLiteral("game-scene-spectator-hand-request"), declineSpectatorKey,
                 allowSpectatorKey);
    }
    if (const auto requester = client->pendingTrainingHandViewRequester()) {
      addRequest(entries, *requester, QStringLiteral("game-scene-training-hand-request"), declineTrainingKey,
                 allowTrainingKey);
    }
  }
  if (inputs.returnToReplay) {
    entries.push_back(button(returnToReplayKey, QStringLiteral("Return to replay"), QStringLiteral("replay")));
    entries.push_back(gap());
  }
  // This row is present in every build. The blocks above can therefore end with a gap and the
  // blocks below begin with one, without leaving a gap at either end of the menu.
  entries.push_back(button(reportBugKey, QStringLiteral("Report bug"), QStringLiteral("bug")));
  const auto room = client != nullptr ? client->menuRoom() : std::nullopt;
  if (room && room->guestPlayerId) {
    const bool muted = room->chatMutedForCurrentMatch;
    entries.push_back(gap());
    entries.push_back(button(opponentProfileKey, QStringLiteral("Opponent profile"), QStringLiteral("account")));
    entries.push_back(gap());
    // Once muted, the row stays as a disabled status line, and offers then turns its key down.
    entries.push_back(button(muteOpponentKey,
                             muted ? QStringLiteral("Chat muted for this match") : QStringLiteral("Mute opponent"),
                             QStringLiteral("volume-off"), QStringLiteral("outlined"), !muted));
    entries.push_back(gap());
    entries.push_back(button(reportPlayerKey, QStringLiteral("Report player"), QStringLiteral("report")));
  }
  if (inputs.canConcede) {
    entries.push_back(gap());
    entries.push_back(button(concedeKey, QStringLiteral("Concede"), QStringLiteral("flag"), QStringLiteral("danger")));
  }
  return entries;
}

SceneSideMenuModel::SceneSideMenuModel(Scheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {}

// Rows change only here, so a new session, client, controller or callback shows up in the menu
// after the next rebuild. Without a controller there is no concede row, and the replay row depends
// on its callback being set.
void SceneSideMenuModel::rebuild() {
  entries_ = sceneSideMenuEntries({.session = session_,
                                   .client = client_,
                                   .canConcede = controller_ != nullptr && controller_->canConcede(),
                                   .returnToReplay = static_cast<bool>(callbacks_.onReturnToReplay)});
  Q_EMIT changed();
}

QVariantList SceneSideMenuModel::entries() const {
  QVariantList rows;
  for (const auto& entry : entries_) {
    // Indexed by the enum's numeric value, so the strings must stay in the order of
    // SceneSideMenuEntryKind, and a new kind needs its string at the matching place.
    static const QString kinds[] = {QStringLiteral("button"), QStringLiteral("requestText"),
                                    QStringLiteral("requestAnswers"), QStringLiteral("gap")};
    rows.append(QVariantMap{{QStringLiteral("kind"), kinds[static_cast<int>(entry.kind)]},
                            {QStringLiteral("key"), entry.key},
                            {QStringLiteral("text"), entry.text},
                            {QStringLiteral("buttonKind"), entry.buttonKind},
                            {QStringLiteral("icon"), entry.icon},
                            {QStringLiteral("enabled"), entry.enabled},
                            {QStringLiteral("declineKey"), entry.declineKey},
                            {QStringLiteral("allowKey"), entry.allowKey}});
  }
  return rows;
}

// A button counts only while enabled, whereas both answers of a request row are accepted whenever
// the row exists. Text rows and gaps match nothing.
bool SceneSideMenuModel::offers(const QString& key) const {
  for (const auto& entry : entries_) {
    if (entry.kind == SceneSideMenuEntryKind::button && entry.key == key) return entry.enabled;
    if (entry.kind == SceneSideMenuEntryKind::requestAnswers && (entry.declineKey == key || entry.allowKey == key)) {
      return true;
    }
  }
  return false;
}

void SceneSideMenuModel::afterNextFrame(std::function<void()> callback) {
  // Finished tasks are cleared on a later call, because the running callback only sets its flag
  // and leaves waiting_ alone. The flag is shared, so it stays valid for the callback even when
  // the vector moves its entries.
  std::erase_if(waiting_, [](const Waiting& waiting) { return *waiting.done; });
  auto done = std::make_shared<bool>(false);
  // The menu has started to close when the callback runs.
  auto task = scheduler_.afterNextFrame([done, callback = std::move(callback)] {
    *done = true;
    // By now press has returned, so an error has to be reported from here.
    sideMenuReported(callback);
  });
  waiting_.push_back({std::move(done), std::move(task)});
}

void SceneSideMenuModel::press(const QString& key) {
  // Only what the last build offered can be pressed: a stale view acts on nothing.
  if (!offers(key)) return;
  // Closing comes before the action, and a failure to close is reported without stopping the
  // action.
  sideMenuReported(callbacks_.closeMenu);
  if (key == returnToReplayKey) {
    sideMenuReported(callbacks_.onReturnToReplay);
  } else if (key == requestHandViewKey) {
    // offers looks at the rows of the last build, not at the current pointers, so the session is
    // tested again here, as the client is below.
    if (session_ != nullptr) sideMenuReported([this] { session_->requestSpectatedHandView(); });
  } else if (key == declineSpectatorKey || key == allowSpectatorKey) {
    // One call serves both answers: the allow key passes true and the decline key false. Capturing
    // by reference works because the step runs before press returns.
    if (client_ != nullptr) sideMenuReported([&] { client_->respondSpectatorHandView(key == allowSpectatorKey); });
  } else if (key == declineTrainingKey || key == allowTrainingKey) {
    if (client_ != nullptr) sideMenuReported([&] { client_->respondTrainingOpponentHandView(key == allowTrainingKey); });
  } else if (key == spectatorHomeKey) {
    // The callback is copied when pressed, so replacing callbacks_ before the next frame does not
    // change what runs. An empty one is scheduled too and then does nothing.
    afterNextFrame(callbacks_.onBackToHome);
  } else if (key == reportBugKey) {
    afterNextFrame(callbacks_.onReportBug);
  } else if (key == opponentProfileKey) {
    afterNextFrame(callbacks_.onOpenOpponentProfile);
  } else if (key == muteOpponentKey) {
    afterNextFrame(callbacks_.onMuteOpponent);
  } else if (key == reportPlayerKey) {
    afterNextFrame(callbacks_.onReportOpponent);
  } else if (key == concedeKey) {
    afterNextFrame(callbacks_.onConcede);
  }
  // Brings the rows up to date with actions that ran at once, such as an answered request.
  // Deferred actions have not run yet, so their effects need a later rebuild to show.
  rebuild();
}

}  // namespace zelk::online::game_scene::views
