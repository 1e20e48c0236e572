// The replay members of the client: the account's replay list, whole replays and
// branch states decoded off the event loop, the small branch cache, the replay status
// table the server's messages feed, and the prepared replays of the live recorder.

#include "online/online_game_client.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

#include "json_errors.h"
#include "json_reading.h"
#include "replay_payload.h"

namespace zelk::online {
namespace {

using protocol::OnlineEnvelope;
using protocol::OnlineReplayBranchState;
using protocol::OnlineReplayData;

// One of the two members is set. Carrying the error as a value lets the continuation below run on
// failure too, since QFuture::then skips a continuation that takes a plain result when the earlier
// step threw.
template <typename T>
struct Decoded {
  std::optional<T> value;
  std::exception_ptr error;
};

// Runs the decoding on the thread pool and settles the Future back on the client's
// thread; nothing but the payload text crosses over. A client destroyed meanwhile
// never hears of the result.
template <typename T>
Future<T> decodeOffEventLoop(QObject* client, std::function<T()> decode) {
  Promise<T> promise;
  auto future = promise.future();
  QtConcurrent::run([decode = std::move(decode)]() -> Decoded<T> {
    try {
      return {decode(), nullptr};
    } catch (...) {
      return {std::nullopt, std::current_exception()};
    }
  }).then(client, [client, promise](Decoded<T> decoded) mutable {
    // A worker that finished before this continuation was attached would run it at once; the
    // caller always hears of the result in a later turn of its event loop.
    QMetaObject::invokeMethod(
        client,
        [promise, decoded = std::move(decoded)]() mutable {
          if (decoded.error) {
            promise.reject(decoded.error);
          } else {
            promise.resolve(std::move(*decoded.value));
          }
        },
        Qt::QueuedConnection);
  });
  return future;
}

// Missing and null give an empty text, which the callers report as an empty payload; a value of
// another type throws at once.
std::string dataText(const boost::json::object& payload) {
  const auto* data = payload.if_contains("data");
  if (data == nullptr || data->is_null()) return {};
  if (!data->is_string()) throw protocol::JsonTypeError("Key 'data' is not a string.");
  return std::string(data->get_string());
}

// A missing or non-string codec is not an error here: callers compare the result with the codecs
// they know and read anything else as plain JSON.
std::string codecOf(const boost::json::object& payload) {
  const auto* codec = payload.if_contains("codec");
  return codec != nullptr && codec->is_string() ? std::string(codec->get_string()) : std::string();
}

// The list is built completely before it is returned, so one bad entry throws and replays_ keeps
// its earlier content. A missing or null list gives an empty one and so clears replays_.
std::vector<protocol::OnlineReplaySummary> summariesOf(const boost::json::object& payload) {
  std::vector<protocol::OnlineReplaySummary> summaries;
  const auto* list = payload.if_contains("replays");
  if (list == nullptr || list->is_null()) return summaries;
  if (!list->is_array()) throw protocol::JsonTypeError("Key 'replays' is not a list.");
  for (const auto& item : list->get_array()) {
    summaries.push_back(protocol::OnlineReplaySummary::fromJson(OnlineGameClient::requiredMap(item)));
  }
  return summaries;
}

OnlineEnvelope requestOf(std::string type, boost::json::object payload, std::string requestId) {
  OnlineEnvelope envelope;
  envelope.type = std::move(type);
  envelope.payload = std::move(payload);
  envelope.requestId = std::move(requestId);
  return envelope;
}

}  // namespace

Future<OnlineEnvelope> OnlineGameClient::sendReadRequest(std::string type, boost::json::object payload,
                                                         std::chrono::milliseconds timeout) {
  return sendAuthenticatedReadRequest(requestOf(std::move(type), std::move(payload), nextRequestId()), timeout);
}

Future<OnlineEnvelope> OnlineGameClient::sendPlainRequest(std::string type, boost::json::object payload) {
  return sendRequest(requestOf(std::move(type), std::move(payload), nextRequestId()));
}

// --- Replay list and status ---------------------------------------------------------

Future<std::vector<protocol::OnlineReplaySummary>> OnlineGameClient::listReplays() {
  requireCompleteAccount();
  boost::json::object payload{};
  const auto reply = co_await sendReadRequest("listReplays", std::move(payload));
  replays_ = summariesOf(reply.payload);
  notifyListeners();
  co_return replays_;
}

void OnlineGameClient::handleReplayList(const OnlineEnvelope& envelope) { replays_ = summariesOf(envelope.payload); }

void OnlineGameClient::handleReplayStatus(const OnlineEnvelope& envelope) {
  const auto* id = envelope.payload.if_contains("replayId");
  if (id == nullptr || !id->is_string() || id->get_string().empty()) return;
  // Any type but replayReady is stored as failed, so this must be called for status messages only.
  // A later message for the same id replaces the earlier status.
  replayStatuses_[std::string(id->get_string())] =
      envelope.type == "replayReady" ? protocol::OnlineReplayStatus::ready : protocol::OnlineReplayStatus::failed;
}

// Nullopt means no status has been stored for the id since the table was last cleared, which is
// different from failed.
std::optional<protocol::OnlineReplayStatus> OnlineGameClient::replayStatusFor(const std::string& replayId) const {
  const auto found = replayStatuses_.find(replayId);
  return found == replayStatuses_.end() ? std::nullopt : std::optional(found->second);
}

// The branch cache is not part of this; clearReplayBranchCache empties it.
void OnlineGameClient::clearReplayAccountState() {
  replays_.clear();
  replayStatuses_.clear();
}

// --- Whole replays ---------------------------------------------------------------------

Future<OnlineReplayData> OnlineGameClient::getReplay(std::string replayId) {
  requireCompleteAccount();
  boost::json::object payload{{"replayId", replayId}};
  const auto reply = co_await sendReadRequest("getReplay", std::move(payload), replayRequestTimeout);
  // decodeReplayEnvelope copies the text out of reply before it starts the worker, so the worker
  // does not depend on this coroutine's envelope.
  co_return co_await decodeReplayEnvelope(reply);
}

Future<OnlineReplayData> OnlineGameClient::decodeReplayEnvelope(const OnlineEnvelope& reply) {
  const auto codec = codecOf(reply.payload);
  if (codec == protocol::compactReplayCodec) {
    auto data = dataText(reply.payload);
    if (data.empty()) return Future<OnlineReplayData>::failed(std::make_exception_ptr(
        protocol::FormatException("Compact replay payload is empty.")));
    std::function<OnlineReplayData()> decode = [data = std::move(data)] {
      return protocol::decodeCompactReplayPayload(data);
    };
    return decodeOffEventLoop(this, std::move(decode));
  }
  if (codec == protocol::compressedReplayCodec) {
    auto data = dataText(reply.payload);
    if (data.empty()) return Future<OnlineReplayData>::failed(std::make_exception_ptr(
        protocol::FormatException("Replay payload is empty.")));
    std::function<OnlineReplayData()> decode = [data = std::move(data)] {
      return protocol::decodeCompressedReplayPayload(data);
    };
    return decodeOffEventLoop(this, std::move(decode));
  }
  try {
    // An envelope without a known codec holds the replay as JSON and is read at once on the
    // calling thread; an exception is put into the Future, where the worker's errors arrive as
    // well.
    return Future<OnlineReplayData>::ready(protocol::readReplayData(reply.payload));
  } catch (...) {
    return Future<OnlineReplayData>::failed(std::current_exception());
  }
}

// --- Branch states --------------------------------------------------------------------------

void OnlineGameClient::clearReplayBranchCache(const std::optional<std::string>& replayId) {
  // With an id, the cache is left alone unless it belongs to that replay; without one it is
  // emptied whatever it holds. Requests under way keep running.
  if (replayId && replayBranchCache_.replayId != replayId) return;
  replayBranchCache_ = {};
}

Future<OnlineReplayBranchState> OnlineGameClient::getReplayBranchState(std::string replayId,
                                                                       std::int64_t serverActionSequence) {
  auto& cache = replayBranchCache_;
  // The cache holds one replay at a time. Asking for another drops both the resolved states and
  // the in-flight entries of the one before.
  if (cache.replayId != replayId) {
    cache = {};
    cache.replayId = replayId;
  }
  for (const auto& [sequence, state] : cache.resolved) {
    if (sequence == serverActionSequence) return Future<OnlineReplayBranchState>::ready(state);
  }
  // Callers asking for the same position while the first is still waiting share one request.
  if (const auto inFlight = cache.inFlight.find(serverActionSequence); inFlight != cache.inFlight.end()) {
    return inFlight->second;
  }
  auto fetch = fetchReplayBranchState(replayId, serverActionSequence);
  // The entry is stored before the continuation is attached, so the continuation finds it even if
  // the fetch has already ended; the other order could leave a finished request in inFlight.
  cache.inFlight.insert_or_assign(serverActionSequence, fetch);
  fetch.then([this, replayId, serverActionSequence](const Future<OnlineReplayBranchState>& done) {
    auto& current = replayBranchCache_;
    // If another replay was opened meanwhile, the late result must not enter its cache, where the
    // same sequence number means a different position.
    if (current.replayId != replayId) return;
    // The isSameAs test keeps an older request from removing a newer one for the same sequence,
    // begun after the cache was cleared.
    if (const auto entry = current.inFlight.find(serverActionSequence);
        entry != current.inFlight.end() && entry->second.isSameAs(done)) {
      current.inFlight.erase(entry);
    }
    // Failures are not remembered, so the next call asks the server again.
    if (done.hasError()) return;
    // New states go to the end and the oldest leave from the front; a hit does not move an entry.
    // Were the limit 2, storing sequences 4, 9 and 12 in turn would drop 4.
    current.resolved.emplace_back(serverActionSequence, done.get());
    while (current.resolved.size() > replayBranchCacheLimit) current.resolved.erase(current.resolved.begin());
  });
  return fetch;
}

Future<OnlineReplayBranchState> OnlineGameClient::fetchReplayBranchState(std::string replayId, std::int64_t sequence) {
  requireCompleteAccount();
  boost::json::object request{{"replayId", replayId}, {"serverActionSequence", sequence}};
  const auto reply = co_await sendReadRequest("getReplayBranchState", std::move(request), replayRequestTimeout);
  const auto& payload = reply.payload;
  const auto codec = codecOf(payload);
  if (codec == protocol::compactBranchStateCodec) {
    auto data = dataText(payload);
    if (data.empty()) throw protocol::FormatException("Replay branch payload is empty.");
    OnlineReplayBranchState branch;
    const auto* id = payload.if_contains("replayId");
    // The compact payload decodes to the game state alone, so the ids come from the envelope, and
    // the requested values stand in when it lacks them.
    branch.replayId = id != nullptr && id->is_string() ? std::string(id->get_string()) : replayId;
    branch.serverActionSequence = protocol::detail::integerIfNumber(payload, "serverActionSequence").value_or(sequence);
    std::vector<std::pair<std::string, std::string>> playmats;
    if (const auto* map = payload.if_contains("playmatIdsByPlayerId"); map != nullptr && !map->is_null()) {
      for (const auto& entry : requiredMap(*map)) {
        // Entries that are not strings are skipped, so one odd playmat does not cost the whole
        // branch.
        if (entry.value().is_string()) playmats.emplace_back(entry.key(), entry.value().get_string());
      }
    }
    branch.playmatIdsByPlayerId = protocol::OnlineTextMap(std::move(playmats));
    std::function<engine::GameState()> decode = [data = std::move(data)] {
      return protocol::decodeCompactBranchStatePayload(data);
    };
    branch.state = co_await decodeOffEventLoop(this, std::move(decode));
    co_return branch;
  }
  if (codec == protocol::compressedReplayCodec) {
    auto data = dataText(payload);
    if (data.empty()) throw protocol::FormatException("Replay branch payload is empty.");
    // Here the payload decodes to the whole branch, so nothing is filled in from the envelope.
    std::function<OnlineReplayBranchState()> decode = [data = std::move(data)] {
      return protocol::decodeCompressedBranchStatePayload(data);
    };
    co_return co_await decodeOffEventLoop(this, std::move(decode));
  }
  co_return OnlineReplayBranchState::fromJson(payload);
}

// --- Live replays ---------------------------------------------------------------------------

bool OnlineGameClient::hasPreparedLiveReplay(const std::string& replayId) const {
  return liveReplayRecorder_.hasPreparedReplay(replayId);
}

std::optional<OnlineReplayData> OnlineGameClient::takePreparedLiveReplay(const std::string& replayId) {
  return liveReplayRecorder_.takePreparedReplay(replayId);
}

void OnlineGameClient::resetLiveReplayRecorder() {
  liveReplayRecorder_.reset();
  // Called without an id, so cached branches go whichever replay they belong to.
  clearReplayBranchCache();
}

}  // namespace zelk::online
