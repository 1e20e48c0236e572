#pragma once

#include "accounts/account_service.h"
#include "message_registry.h"
// The engine's records have a member named like Qt's "slots" keyword macro, which is
// set aside while they are read.
#pragma push_macro("slots")
#undef slots
#include "compact_replay.h"
#include "game_engine.h"
#include "game_state_json.h"
#pragma pop_macro("slots")

#include "accounts/account_request_limits.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zelk::server {

class ReplayAnswers;

// The replays of finished matches, one per player and match, kept in one SQLite file in
// their compact form. Each player reads only their own replays; the frames are rebuilt
// with the engine for clients that cannot expand them.
class ReplayService {
 public:
  // Opens (and creates) the database; throws std::runtime_error when it cannot.
  ReplayService(const QString& databasePath, const AccountService& accounts);
  ~ReplayService();
  ReplayService(const ReplayService&) = delete;
  ReplayService& operator=(const ReplayService&) = delete;

  void registerMessages(MessageRegistry& messages);

  // Whether the replay is the account's own: its key and owner are read, not the replay.
  [[nodiscard]] bool ownsReplay(const std::string& accountId, const std::string& replayId) const;
  // Whether a friend shared the replay with the account, who may then watch it too.
  std::function<bool(const std::string& accountId, const std::string& replayId)> sharedWith;

  // Keeps a finished match's replay for the account whose side it shows. It is written at
  // once, through the connection of the calling thread (the event loop's, or the storage
  // thread's within work given to runOnStorageThread), so that a match announces only a
  // replay that is kept: the answer is why it could not be written (a full disk, an id
  // already taken: a replay never replaces another), or none. A written replay must also
  // expand, which is checked on a worker thread, so that a finished match holds up no other
  // client; one that does not is removed again. `checked` then runs on the event loop with
  // the reason the replay was not kept after all, or none; it never runs when the replay
  // was not written, nor once the service is gone.
  [[nodiscard]] std::optional<std::string> keepReplay(
      const std::string& accountId, protocol::OnlineCompactReplayData replay,
      std::function<void(const std::optional<std::string>& error)> checked);
  // Runs `work` on the thread that writes the replays, after all work given to it before,
  // and then `then` on the event loop, unless the service is gone by then. Work done there
  // (a match's replays encoded and stored) holds up no other client.
  void runOnStorageThread(std::function<void()> work, std::function<void()> then = nullptr);
  // The account's replay list, read and made on the storage thread, given to `listed` on
  // the event loop.
  void replaySummariesOffTheLoop(const std::string& accountId, std::function<void(boost::json::array)> listed);
  // The account's replay list as "replayList" carries it, the latest match first: the
  // summaries kept beside the replays, read without the replays themselves.
  [[nodiscard]] boost::json::array replaySummaries(const std::string& accountId) const;
  // The replay of that id, whoever it belongs to; for the staff tools.
  [[nodiscard]] std::optional<protocol::OnlineCompactReplayData> replay(const std::string& replayId) const;
  // The account's replay of a match, if it has one.
  [[nodiscard]] std::optional<std::string> replayIdForMatch(const std::string& accountId,
                                                            const std::string& matchId) const;
  // Answers a replay request in the form the connection understands, made off the event
  // loop; throws RequestRefused when the connection waits for too many answers already.
  void replyWithReplay(Session& session, const protocol::OnlineEnvelope& request,
                       protocol::OnlineCompactReplayData replay) const;

  // How often one account's replays may be listed: a few at once, then one a second.
  static constexpr int listBurst = 4;
  static constexpr qint64 listIntervalMs = 1'000;

 private:
  // Ends the storage thread once it has done all it was given.
  void stopStorageThread();
  // The connection of the calling thread: the storage thread has one of its own.
  QSqlDatabase database() const;
  // The replay's stored text as it is stored, for reading off the loop.
  [[nodiscard]] std::optional<QByteArray> replayText(const std::string& replayId) const;
  // What names the answers made of a replay the account may see, read without the replay
  // itself; none when it may not see it.
  [[nodiscard]] std::optional<std::string> visibleReplayKey(const std::string& accountId, const std::string& replayId) const;

  QString connectionName_;
  RequestBudget listBudget_{listBurst, listIntervalMs};
  QElapsedTimer listClock_;
  QString storageConnectionName_;
  const AccountService& accounts_;
  // The thread every stored match's replay is written on, with its own connection.
  std::unique_ptr<QThread> storageThread_;
  std::unique_ptr<QObject> storage_;
  std::unique_ptr<QThreadPool> workers_;
  std::unique_ptr<ReplayAnswers> slowAnswers_;
  // Lives on the service's thread; the answers queued for it die with it.
  std::unique_ptr<QObject> answers_;
};

// The full state at one position: the initial state carried through the engine actions up
// to that sequence, each followed by its forced steps.
[[nodiscard]] engine::GameState replayStateAt(const protocol::OnlineCompactReplayData& replay, std::int64_t sequence);

}  // namespace zelk::server
