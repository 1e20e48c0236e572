#pragma once

#include "message_registry.h"

#include <boost/json.hpp>

#include <QObject>
#include <QThreadPool>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelk::server {

class KeptAnswer;

// Answers to replay requests that take long to make (a replay's every frame, a position
// rebuilt through the engine): made on worker threads of their own while the event loop
// serves everyone else, a few at a time for each connection, and kept for a while once
// made, so that the same answer asked for again, or by several at once, is made once.
class ReplayAnswers {
 public:
  ReplayAnswers();
  ~ReplayAnswers();
  ReplayAnswers(const ReplayAnswers&) = delete;
  ReplayAnswers& operator=(const ReplayAnswers&) = delete;

  // Answers `request` with a `type` message whose payload `make` returns, made off the
  // loop; `key` names what the payload is made of, and an answer kept under it is sent
  // instead. A RequestRefused thrown by `make` is the answer's error. Throws RequestRefused
  // when the connection already waits for as many answers as it may. Called on the event
  // loop; the answer is sent there too.
  void answer(Session& session, const protocol::OnlineEnvelope& request, std::string type, const std::string& key,
              std::function<boost::json::object()> make);

  // Answers `request` at the cost of a relayed message when the payload of `key` is kept
  // or being made, and gives true; false when the caller must read what the payload is made
  // of and ask answer(). Throws as answer() does.
  bool answerKnown(Session& session, const protocol::OnlineEnvelope& request, const std::string& type,
                   const std::string& key);

  // How many answers one connection may wait for at once.
  static constexpr int maxWaitingPerConnection = 2;
  // How much of the answers made lately is kept, in bytes of their text and, at most as
  // much again each, its compressed form and that form's frames.
  static constexpr std::size_t keptBytes = 96 * 1024 * 1024;

 private:
  struct Waiter {
    Session* session = nullptr;
    std::weak_ptr<const void> alive;
    std::uint64_t serial = 0;
    protocol::OnlineEnvelope request;
  };
  // An answer is kept written, and compressed once a connection on wire v2 asks for it,
  // so that the same answer sent again costs its request id and a copy.
  using Payload = std::shared_ptr<const KeptAnswer>;
  void made(const std::string& key, Payload payload, const std::optional<RequestRefused>& refusal);
  static void send(const Waiter& waiter, const Payload& payload);
  void keep(const std::string& key, Payload payload);
  // What names an answer of `type` made of what `key` names.
  [[nodiscard]] static std::string answerKey(const std::string& type, const std::string& key) {
    return type + "\n" + key;
  }

  std::map<std::string, std::vector<Waiter>> making_;
  std::map<std::uint64_t, int> waitingByConnection_;
  // The answers kept, the one used last at the front.
  std::list<std::pair<std::string, Payload>> kept_;
  std::map<std::string, std::list<std::pair<std::string, Payload>>::iterator> keptByKey_;
  std::size_t keptSize_ = 0;
  std::unique_ptr<QThreadPool> workers_;
  // Lives on the loop's thread; answers queued for it die with it.
  std::unique_ptr<QObject> answers_;
};

}  // namespace zelk::server
