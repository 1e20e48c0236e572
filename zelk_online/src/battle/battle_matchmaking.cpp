// The lobby's ranked queue and private room requests, and moving whatever is
// pending to a newly chosen deck.

#include "battle/battle_screen.h"

#include "online/online_errors.h"

#include <QRegularExpression>

namespace zelk::online::battle {
namespace {

using protocol::OnlinePrivateRoomFormat;
using protocol::OnlineRankedFormat;

// Every format other than standard is judged by the extra verdict.
const decks::DeckFormatLegality& verdictFor(const decks::DeckLegalityReport& report, OnlineRankedFormat format) {
  return format == OnlineRankedFormat::standard ? report.standard : report.extra;
}

std::string joinedIssues(const std::vector<std::string>& issues) {
  std::string joined;
  for (const auto& issue : issues) {
    if (!joined.empty()) joined += ' ';
    joined += issue;
  }
  return joined;
}

// Removes whitespace anywhere in the code, not just at the ends, and raises the case: " ab 12"
// becomes "AB12". Input of whitespace alone becomes empty.
std::string normalizedRoomCode(const std::string& code) {
  return QString::fromStdString(code)
      .remove(QRegularExpression(QStringLiteral("\\s+")))
      .toUpper()
      .toStdString();
}

}  // namespace

// Leaves the queue when it is already searching in this format, otherwise joins it with the
// selected deck. While searching in standard, a press on standard leaves, and a press on extra
// sends a join for extra. With no deck selected nothing is sent, and the busy flag is simply
// cleared again.
Future<void> BattleScreenController::toggleRankedQueue(OnlineRankedFormat format) {
  // The controller can be destroyed while a request is awaited. The pointer then turns null, and
  // members must not be touched after that.
  QPointer<BattleScreenController> self(this);
  auto* lobby = lobbyClient();
  if (rankedQueueBusy_ || lobby == nullptr) co_return;
  rankedQueueBusy_ = true;
  Q_EMIT stateChanged();
  std::optional<QString> failure;
  try {
    const auto queue = lobby->rankedQueue();
    if (queue.searching && queue.format == format) {
      co_await lobby->leaveRankedQueue();
    } else if (const auto deck = selectedRankedDeck()) {
      const auto report = decks::evaluateDeckLegality(*deck, cardsById_);
      const auto& verdict = verdictFor(report, format);
      if (!verdict.isLegal()) {
        // Thrown so that an illegal deck takes the same path to the log and the notice as a failed
        // request.
        throw StateError("This deck is not legal in " + std::string(detail::rankedFormatLabel(format)) + ": " +
                         joinedIssues(verdict.issues));
      }
      selectedDeckId_ = deck->id();
      co_await lobby->joinRankedQueue(deck->id(), format, playmatId());
    }
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  // Logged before the check on self, as this needs only the local text; the failure is recorded
  // even when the controller is gone.
  if (failure) detail::writeBattleDebugLog(QStringLiteral("Ranked queue unavailable: ") + *failure);
  if (!self) co_return;
  if (failure) showNotice(*failure);
  rankedQueueBusy_ = false;
  Q_EMIT stateChanged();
}

Future<void> BattleScreenController::createPrivateRoom() {
  QPointer<BattleScreenController> self(this);
  auto* lobby = lobbyClient();
  if (creatingPrivateRoom_ || lobby == nullptr) co_return;
  // With a room already waiting, the same action leaves it and creates nothing.
  if (lobby->waitingPrivateRoom()) {
    lobby->leaveRoom();
    co_return;
  }
  const auto deck = selectedRankedDeck();
  if (!deck) {
    showNotice(QStringLiteral("Create a deck first."));
    co_return;
  }
  creatingPrivateRoom_ = true;
  Q_EMIT stateChanged();
  // The exception is kept until after the check on self, because showing it needs a living
  // controller.
  std::exception_ptr failure;
  try {
    co_await lobby->createPrivateRoom(deck->id(), privateRoomFormat_, playmatId(), privateRoomTimerEnabled_);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) showNotice(QString::fromStdString(errorText(failure)));
  creatingPrivateRoom_ = false;
  Q_EMIT stateChanged();
}

// Answers true only when the join request completes without throwing. A missing deck or a failed
// request also shows a notice; an empty code returns false silently.
Future<bool> BattleScreenController::joinPrivateRoom(std::string code) {
  QPointer<BattleScreenController> self(this);
  auto* lobby = lobbyClient();
  if (lobby == nullptr) co_return false;
  const auto deck = selectedRankedDeck();
  if (!deck) {
    showNotice(QStringLiteral("Create a deck first."));
    co_return false;
  }
  const auto normalized = normalizedRoomCode(code);
  if (normalized.empty()) co_return false;
  std::exception_ptr failure;
  try {
    co_await lobby->joinPrivateRoom(normalized, deck->id(), playmatId());
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (self) showNotice(QString::fromStdString(errorText(failure)));
    co_return false;
  }
  co_return true;
}

// Moves what is pending to the given deck. One thing is handled per call: a running search comes
// first, then a pending invitation, then a waiting room. The deck is taken by value so that it
// lives on across the awaits.
Future<void> BattleScreenController::synchronizePendingBattleForDeck(decks::SavedDeck deck) {
  QPointer<BattleScreenController> self(this);
  auto* lobby = lobbyClient();
  if (lobby == nullptr) co_return;
  // Copies of the state before any request, so the branches below keep working from what was
  // pending at the start.
  const auto queue = lobby->rankedQueue();
  const auto pending = lobby->pendingBattle();
  const auto room = lobby->waitingPrivateRoom();
  const bool queueOnOtherDeck = queue.searching && queue.deckId != deck.id();
  const bool pendingOnOtherDeck = pending && pending->senderDeckId != deck.id();
  // A queue or invitation that already uses this deck needs no move. No deck is compared for a
  // waiting room, so one always goes on.
  if (!queueOnOtherDeck && !pendingOnOtherDeck && !room) co_return;
  // Shares the flag of toggleRankedQueue(), which ignores presses until this is done.
  rankedQueueBusy_ = true;
  Q_EMIT stateChanged();
  bool failed = false;
  try {
    const auto report = decks::evaluateDeckLegality(deck, cardsById_);
    if (queue.searching) {
      const auto format = queue.format.value_or(OnlineRankedFormat::standard);
      if (verdictFor(report, format).isLegal()) {
        bool joinFailed = false;
        try {
          co_await lobby->joinRankedQueue(deck.id(), format, playmatId());
        } catch (...) {
          // C++ allows no co_await inside a catch handler, so the failure is noted here and the
          // queue is left after it.
          joinFailed = true;
        }
        if (joinFailed) {
          failed = true;
          co_await lobby->leaveRankedQueue();
        }
      } else {
        // The deck is not legal in the searched format, so the search ends; failed stays false and
        // no notice follows.
        co_await lobby->leaveRankedQueue();
      }
    } else if (!pending) {
      if (room && room->privateSettings) {
        const auto settings = *room->privateSettings;
        // An unlimited room takes any deck; the others need the verdict of their own format.
        const bool legal = settings.format == OnlinePrivateRoomFormat::unlimited ||
                           (settings.format == OnlinePrivateRoomFormat::standard ? report.standard.isLegal()
                                                                                 : report.extra.isLegal());
        // The old room is left in either case, and a new one with the same settings is made only
        // for a legal deck.
        lobby->leaveRoom();
        if (legal) {
          co_await waitForNextTurn();
          // The controller may have gone during the wait, and playmatId() needs it.
          if (self) {
            co_await lobby->createPrivateRoom(deck.id(), settings.format, playmatId(), settings.timerEnabled);
          }
        }
      }
    } else {
      bool inviteFailed = false;
      try {
        // Sent again to the same friend in the same mode, with only the deck and playmat taken
        // anew.
        co_await lobby->sendGameInvite(deck.id(), pending->friendAccountId, pending->matchMode, playmatId());
      } catch (...) {
        inviteFailed = true;
      }
      if (inviteFailed) {
        failed = true;
        co_await lobby->cancelPendingBattle();
      }
    }
  } catch (...) {
    // Also reached when leaving the queue or cancelling the invitation throws.
    failed = true;
  }
  if (!self) co_return;
  if (failed) {
    showNotice(QStringLiteral("The pending battle was stopped because the selected deck could not replace the previous deck."));
  }
  rankedQueueBusy_ = false;
  Q_EMIT stateChanged();
}

}  // namespace zelk::online::battle
