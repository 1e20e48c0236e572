/*
 * Turns the online client's futures and exceptions into the callbacks the match screen works with.
 * A request can fail by throwing as it is started or later through its future, and both ways end
 * in the same callback, so the screen handles one form of failure. Fetches pass a value on through
 * answerWhenDone(), while requests whose result is not needed go through startRequest() and report
 * only success or an error text. Calls that have no callback send what they throw to the error
 * notifier.
 */
#include "game_scene/screen/online_scene_client.h"

#include <exception>
#include <functional>

#include "navigation/app_error_notifications.h"
#include "online/online_errors.h"

namespace zelk::online::game_scene {
namespace {

// Answers once the fetch completes; an answer that throws reaches the error notifier.
template <typename T>
void answerWhenDone(const Future<T>& future, SceneOnlineClient::Answer<T> answer) {
  // The answer gets either a pointer with an empty text, or null with the failure's text; the
  // pointer tells which.
  future.then([answer = std::move(answer)](const Future<T>& done) {
    try {
      if (done.hasError()) {
        answer(nullptr, errorText(done.error()));
      } else {
        // The pointer is only sure to be valid while the answer runs, so an answer that needs the
        // value later must copy it.
        const T& value = done.get();
        answer(&value, "");
      }
    } catch (const std::exception& error) {
      AppErrorNotifications::instance().show(error);
    }
  });
}

// Covers only what the operation throws before it returns; there is no callback to tell.
void reportFailure(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const std::exception& error) {
    AppErrorNotifications::instance().show(error);
  }
}

}  // namespace

void OnlineSceneClient::getReplay(const std::string& replayId, Answer<protocol::OnlineReplayData> answer) {
  try {
    const Future<protocol::OnlineReplayData> fetched = client_.getReplay(replayId);
    answerWhenDone(fetched, std::move(answer));
  } catch (const std::exception& error) {
    // Reached when the client throws instead of giving a future: an exception reading "offline"
    // becomes null and "offline". The answer then runs before getReplay() returns, so a caller
    // must have its own state ready before calling.
    answer(nullptr, error.what());
  }
}

void OnlineSceneClient::getReplayBranchState(const std::string& replayId, std::int64_t serverActionSequence,
                                             Answer<protocol::OnlineReplayBranchState> answer) {
  try {
    const Future<protocol::OnlineReplayBranchState> fetched =
        client_.getReplayBranchState(replayId, serverActionSequence);
    answerWhenDone(fetched, std::move(answer));
  } catch (const std::exception& error) {
    answer(nullptr, error.what());
  }
}

void OnlineSceneClient::requestRematch() {
  reportFailure([this] { client_.requestRematch(); });
}

void OnlineSceneClient::leaveRoom() {
  reportFailure([this] { client_.leaveRoom(); });
}

// ---- the opponent menu and the bug report

namespace online_scene_client_detail {

// Answers once the request completes: none when it succeeded, else the failure's text.
template <typename T>
void doneWhenSettled(const Future<T>& future, SceneOnlineClient::Done done) {
  future.then([done = std::move(done)](const Future<T>& settled) {
    try {
      // The result's value is never read, which lets the same code serve Future<void> and futures
      // that carry a receipt.
      done(settled.hasError() ? std::optional<std::string>(errorText(settled.error())) : std::nullopt);
    } catch (const std::exception& error) {
      AppErrorNotifications::instance().show(error);
    }
  });
}

template <typename T>
void startRequest(const std::function<Future<T>()>& request, const SceneOnlineClient::Done& done) {
  try {
    const Future<T> started = request();
    // Passes a copy of done, so the catch below still has one to call if attaching the
    // continuation throws.
    doneWhenSettled(started, done);
  } catch (const std::exception& error) {
    done(std::string(error.what()));
  }
}

}  // namespace online_scene_client_detail

void OnlineSceneClient::muteCurrentOpponent(Done done) {
  // Declared as a std::function because startRequest() cannot deduce T from a bare lambda.
  const std::function<Future<void>()> request = [this] { return client_.muteCurrentOpponent(); };
  online_scene_client_detail::startRequest(request, done);
}

void OnlineSceneClient::reportCurrentOpponent(Done done) {
  const std::function<Future<protocol::OnlinePlayerReportReceipt>()> request = [this] {
    return client_.reportCurrentOpponent();
  };
  online_scene_client_detail::startRequest(request, done);
}

void OnlineSceneClient::getCurrentOpponentProfile(Answer<protocol::OnlineOpponentProfileView> answer) {
  try {
    const Future<protocol::OnlineOpponentProfileView> fetched = client_.getCurrentOpponentProfile();
    answerWhenDone(fetched, std::move(answer));
  } catch (const std::exception& error) {
    answer(nullptr, error.what());
  }
}

void OnlineSceneClient::submitBugReport(const protocol::OnlineBugReportSubmission& submission, Done done) {
  // Uses the same submitter as hosts without this class, so done is told of success and failure
  // alike on both paths.
  sceneBugReportSubmitterOf(client_)(submission, std::move(done));
}

std::function<void(const protocol::OnlineBugReportSubmission&, SceneBugReportDone)> sceneBugReportSubmitterOf(
    OnlineGameClient& client) {
  // The returned function keeps a reference to the client, so it must not be called once the
  // client is gone.
  return [&client](const protocol::OnlineBugReportSubmission& submission, SceneBugReportDone done) {
    const std::function<Future<protocol::OnlineBugReportReceipt>()> request = [&client, submission] {
      return client.submitBugReport(submission);
    };
    online_scene_client_detail::startRequest(request, done);
  };
}

}  // namespace zelk::online::game_scene
