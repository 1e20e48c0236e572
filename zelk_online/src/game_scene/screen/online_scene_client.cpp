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
  future.then([answer = std::move(answer)](const Future<T>& done) {
    try {
      if (done.hasError()) {
        answer(nullptr, errorText(done.error()));
      } else {
        const T& value = done.get();
        answer(&value, "");
      }
    } catch (const std::exception& error) {
      AppErrorNotifications::instance().show(error);
    }
  });
}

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

}  // namespace zelk::online::game_scene
