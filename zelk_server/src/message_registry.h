#pragma once

#include "online_envelope.h"

#include <boost/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace zelk::server {

class KeptAnswer;
class OutgoingBatch;
class SharedMessage;

// One client's web socket as the message handlers see it.
class Session {
 public:
  virtual ~Session() = default;

  virtual void send(const protocol::OnlineEnvelope& envelope) = 0;
  // Sends the envelope that `build` makes, in its place among this connection's
  // messages. A connection of the stand-in builds and encodes it on a worker thread,
  // so `build` must use only what it holds itself; by default it is built at once.
  virtual void sendBuilt(std::function<protocol::OnlineEnvelope()> build) { send(build()); }
  // Sends a message that other connections are sent too, in its place among this
  // connection's messages; it is built and encoded once for all of them.
  virtual void sendShared(std::shared_ptr<const SharedMessage> message);
  // As sendShared, made in `batch`'s one worker job together with the other connections'
  // messages of the moment; by default it is sent at once.
  virtual void sendSharedInBatch(std::shared_ptr<const SharedMessage> message, OutgoingBatch& batch) {
    (void)batch;
    sendShared(std::move(message));
  }
  // As sendBuilt, built in `batch`'s one worker job together with the other messages of
  // the moment; by default as sendBuilt.
  virtual void sendBuiltInBatch(std::function<protocol::OnlineEnvelope()> build, OutgoingBatch& batch) {
    (void)batch;
    sendBuilt(std::move(build));
  }
  // Answers a request with an answer kept for many (a replay's): only the request id is
  // added to what was written of it once. By default it is built as sendBuilt builds.
  virtual void sendKept(std::shared_ptr<const KeptAnswer> answer, std::optional<std::string> requestId);
  // "production" or "development": the environment of the server instance the client reached.
  [[nodiscard]] virtual const std::string& environment() const = 0;

  // Switches this connection to compressed frames for large envelopes, both
  // ways, and notes whether the client asked for compact replays. Returns false
  // for a connection that cannot compress, which then stays on text frames.
  virtual bool enableWireV2(bool compactReplayV3) {
    (void)compactReplayV3;
    return false;
  }
  [[nodiscard]] virtual bool wireV2Enabled() const { return false; }
  // Whether replays for this client may travel in the compact form.
  [[nodiscard]] virtual bool compactReplayV3Requested() const { return false; }

  // Answers a request with an envelope that carries the request's id.
  void reply(const protocol::OnlineEnvelope& request, std::string type, boost::json::object payload = {});
  void replyError(const protocol::OnlineEnvelope& request, const std::string& code, const std::string& message,
                  bool retryable);

  // Whether the client connects from this computer.
  [[nodiscard]] virtual bool peerIsLoopback() const { return false; }
  // The address the client connects from; empty when none is known.
  [[nodiscard]] virtual std::string peerAddress() const { return {}; }
  // The port of this server that the client reached; 0 when none is known.
  [[nodiscard]] virtual int localPort() const { return 0; }
  // How long ago the client was last heard from (any frame, ping or byte); none when the
  // connection does not watch it.
  [[nodiscard]] virtual std::optional<std::chrono::milliseconds> silentFor() const { return std::nullopt; }
  // The longest a running program stays silent on this connection, which pings it when it
  // is quiet: one silent for longer has stopped or lost its way here. None when not watched.
  [[nodiscard]] virtual std::optional<std::chrono::milliseconds> answersWithin() const { return std::nullopt; }
  // The account this connection signed in as; it ends with the connection.
  std::optional<std::string> signedInAccountId;
  // The digest of the session token this connection signed in or resumed with: the
  // session its sign-out ends.
  std::optional<std::string> sessionTokenDigest;
  // Tells this connection from every other one of the process, even one that
  // reuses its memory later.
  [[nodiscard]] std::uint64_t serial() const { return serial_; }
  // Expires when this connection ends, so that others may hold on to it safely.
  [[nodiscard]] std::weak_ptr<const void> liveness() const { return alive_; }

 private:
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
  std::uint64_t serial_ = nextSerial();
  static std::uint64_t nextSerial();
};

// Thrown by a handler to refuse a request; the client receives it as "error".
class RequestRefused : public std::runtime_error {
 public:
  RequestRefused(std::string code, const std::string& message, bool retryable = false)
      : std::runtime_error(message), code(std::move(code)), retryable(retryable) {}
  std::string code;
  bool retryable;
};

// The web-socket messages the server understands, by envelope type. Each feature
// of the stand-in adds its own handlers, as it adds its HTTP routes.
class MessageRegistry {
 public:
  using Handler = std::function<void(Session&, const protocol::OnlineEnvelope&)>;

  // Throws std::logic_error when the type already has a handler.
  void add(std::string type, Handler handler);
  [[nodiscard]] bool handles(const std::string& type) const { return handlers_.contains(type); }
  // Runs `check` before the type's handler; a check that throws refuses the request.
  // Throws std::logic_error when the type has no handler.
  void guard(const std::string& type, Handler check);

  // Why a request goes beyond what it may hold (`jsonBytes` being the length of its JSON
  // text), judged before its handler reads it, on any thread; none when it is within.
  using Bounds = std::function<std::optional<std::string>(const protocol::OnlineEnvelope&, std::size_t jsonBytes)>;
  void setBounds(Bounds bounds) { bounds_ = std::move(bounds); }
  // None when no bounds were set.
  [[nodiscard]] const Bounds& bounds() const { return bounds_; }

  // Every request (an envelope with a request id) gets exactly one answer: the
  // handler's, or "error" when the type is unknown or the handler refused it.
  void dispatch(Session& session, const protocol::OnlineEnvelope& envelope) const;

 private:
  std::unordered_map<std::string, Handler> handlers_;
  Bounds bounds_;
};

}  // namespace zelk::server
