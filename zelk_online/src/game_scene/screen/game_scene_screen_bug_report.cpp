// The in-match bug report: what the dialog is given, and what is sent from where.
#include "game_scene/screen/game_scene_screen.h"

#include <algorithm>
#include <cctype>

#include "enum_names.h"

namespace zelk::online::game_scene {
namespace bug_report_detail {

// Goes through unsigned char because std::tolower is undefined for negative values, which the
// bytes of a UTF-8 name can be where char is signed. It works byte by byte, so a multi-byte letter
// is not folded as one character.
std::string lowerCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Strips blanks at both ends only: "  op 01 " gives first = 2 and last = 6, so five characters,
// "op 01". Text made of blanks alone returns an empty string, which the option search treats as no
// query.
std::string trimmedQuery(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace bug_report_detail

// Null catalogue entries are skipped. The sort by id fixes the order in which
// sceneBugReportCardOptions walks the cards, and with it which matches are kept when there are
// more than the limit.
std::vector<SceneBugReportCard> sceneBugReportCards(const TidewakeCardsById& cardsById) {
  std::vector<SceneBugReportCard> cards;
  cards.reserve(cardsById.size());
  for (const auto& [id, card] : cardsById) {
    if (card) cards.push_back({.cardId = card->id(), .name = card->name()});
  }
  std::sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) { return a.cardId < b.cardId; });
  return cards;
}

std::vector<SceneBugReportCard> sceneBugReportCardOptions(const std::vector<SceneBugReportCard>& cards,
                                                          const std::string& query) {
  const std::string needle = bug_report_detail::lowerCased(bug_report_detail::trimmedQuery(query));
  std::vector<SceneBugReportCard> options;
  // An empty query offers nothing rather than the first cards of the catalogue.
  if (needle.empty()) return options;
  for (const auto& card : cards) {
    // Tested before each card, so the list stops at the limit and the matches with the lowest ids
    // win.
    if (options.size() == sceneBugReportCardOptionLimit) break;
    if (bug_report_detail::lowerCased(card.cardId).find(needle) != std::string::npos ||
        bug_report_detail::lowerCased(card.name).find(needle) != std::string::npos) {
      options.push_back(card);
    }
  }
  return options;
}

// The room and the model are both optional: what they would supply is left unset when they are
// absent, and an empty match id is left out too. The draft's texts are taken as they come; the
// dialog has already trimmed the message.
protocol::OnlineBugReportSubmission sceneBugReportSubmission(const SceneBugReportDraft& draft,
                                                             const SceneViewModel* model,
                                                             const std::optional<protocol::OnlineRoomView>& room,
                                                             const std::string& gameMode) {
  protocol::OnlineBugReportSubmission submission;
  submission.message = draft.message;
  submission.category = draft.category;
  submission.scope = draft.scope;
  submission.cardId = draft.cardId;
  if (room) submission.roomId = room->roomId;
  if (model != nullptr) {
    if (!model->matchId.empty()) submission.matchId = model->matchId;
    submission.phase = std::string(engine::enumName(model->phase));
    submission.turnNumber = model->turnNumber;
  }
  submission.gameMode = gameMode;
  return submission;
}

// The order of the tests decides the name. Watching comes before replay, and a ranked series
// before training, so a room with both a series and the training mode reports "ranked". Without a
// room, a local self game is "soloVsSelf" and any other session that is neither watched nor a
// replay is "normal".
std::string sceneBugReportGameMode(const GameSceneSession& session, bool activeSessionIsReplay) {
  if (session.isSpectatorSession()) return "spectator";
  if (activeSessionIsReplay) return "replay";
  const auto room = session.room();
  const bool training = room && room->matchMode == protocol::OnlineMatchMode::training;
  if (session.isLocalSelfSession()) return training ? "trainingSolo" : "soloVsSelf";
  if (room && room->rankedSeries) return "ranked";
  if (!training) return "normal";
  return "training";
}

std::string GameSceneScreenPeriphery::bugReportGameMode() const {
  const GameSceneSession* session = screen_.state_.activeSession;
  if (session == nullptr) return "normal";
  return sceneBugReportGameMode(*session, dynamic_cast<const ReplayGameSession*>(session) != nullptr);
}

std::optional<std::function<void(const protocol::OnlineBugReportSubmission&, SceneBugReportDone)>>
GameSceneScreenPeriphery::effectiveBugReportSubmitter() const {
  const auto& params = screen_.params_;
  // A submitter given by the host wins over the client, whatever session is shown.
  if (params.bugReportSubmitter) return params.bugReportSubmitter;
  SceneOnlineClient* client = params.onlineClient;
  const bool replay = dynamic_cast<const ReplayGameSession*>(screen_.state_.activeSession) != nullptr;
  // Through the client, only the live online session or a replay can report; a local game gets no
  // submitter here.
  if (client == nullptr || !(screen_.activeSessionIsOnlineClient() || replay)) return std::nullopt;
  // Holds the bare client pointer, so the client must live as long as this function may be called.
  return [client](const protocol::OnlineBugReportSubmission& submission, SceneBugReportDone done) {
    client->submitBugReport(submission, std::move(done));
  };
}

void GameSceneScreenPeriphery::openBugReport() {
  const GameSceneSession* session = screen_.state_.activeSession;
  if (session == nullptr) return;
  // Where the report happened is fixed now, even if the match moves on while the player writes.
  std::shared_ptr<const SceneViewModel> model =
      screen_.state_.controller ? screen_.state_.controller->viewModel() : nullptr;
  auto room = session->room();
  const std::string gameMode = bugReportGameMode();
  SceneBugReportRequest request{.cards = sceneBugReportCards(screen_.params_.cardsById)};
  // Without a submitter request.submit stays empty and the dialog still opens; it shows its
  // no-connection text when the player tries to send.
  if (auto submitter = effectiveBugReportSubmitter()) {
    // The captured shared pointer keeps the model alive for the model.get() below, even after the
    // controller has moved to a newer one.
    request.submit = [model, room = std::move(room), gameMode, submitter = std::move(*submitter)](
                         const SceneBugReportDraft& draft, SceneBugReportDone done) {
      submitter(sceneBugReportSubmission(draft, model.get(), room, gameMode), std::move(done));
    };
  }
  // The dialog may close after the screen is gone, so the token is checked before anything is
  // reached through this.
  screen_.environment_.openBugReport(std::move(request), [this, token = screen_.aliveToken()](bool sent) {
    if (sent && alive(token)) screen_.environment_.showBugReportThanks();
  });
}

}  // namespace zelk::online::game_scene
