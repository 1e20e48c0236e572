#pragma once

// Real clients signed up on a running stand-in: registered, verified through the
// stand-in's development link and named, as a player does it.

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <stdexcept>
#include <string>

#include "online/online_game_client.h"
#include "support/standin_server_fixture.h"

namespace zelk::test {

// Waits for the future and gives its value, or throws its error's text.
template <typename T>
T settledOnStandin(const online::Future<T>& future, int timeoutMs = 15'000) {
  if (!waitUntil([&] { return future.isDone(); }, timeoutMs)) throw std::runtime_error("The stand-in did not answer.");
  if (future.hasError()) throw std::runtime_error(online::errorText(future.error()));
  if constexpr (!std::is_void_v<T>) return future.get();
}

// A client of the stand-in that neither downloads the catalogue nor configures pictures.
inline online::OnlineGameClient::Dependencies standinClientDependencies(const StandinServer& server,
                                                                        online::Scheduler& scheduler) {
  online::OnlineGameClient::Dependencies deps;
  deps.scheduler = &scheduler;
  deps.synchronizeCatalog = [](const QString&) { return online::Future<void>::ready(); };
  deps.configureCardPictures = [](const QString&, const QString&) {};
  deps.servers = server.onlineServerSettings();
  return deps;
}

inline void signUpOnStandin(online::OnlineGameClient& client, const StandinServer& server, const std::string& email,
                            const std::string& username) {
  const auto start = settledOnStandin(
      client.registerAccount(email, "long-password", "long-password", server.productionUrl(0).toString()));
  QNetworkAccessManager network;
  QNetworkRequest request(QUrl(client.resolveServerHttpUrl(QString::fromStdString(start.developmentUrl.value_or("")))));
  request.setSslConfiguration(StandinServer::trustedTls());
  auto* reply = network.get(request);
  if (!waitUntil([&] { return reply->isFinished(); })) throw std::runtime_error("The verification link did not open.");
  reply->deleteLater();
  if (!settledOnStandin(client.completeEmailVerification(start.flowId))) throw std::runtime_error("Not verified.");
  settledOnStandin(client.setUsername(username));
}

// Makes `winner` and `loser` friends and plays one friend match between them,
// which `loser` concedes; gives the winner's replay id of it (empty when none came).
inline std::string playFriendMatchOnStandin(online::OnlineGameClient& winner, online::OnlineGameClient& loser) {
  settledOnStandin(winner.listSocial());
  settledOnStandin(loser.listSocial());
  settledOnStandin(winner.sendFriendRequest(*loser.account()->username));
  if (!waitUntil([&] { return !loser.social().incomingRequests.empty(); })) return {};
  settledOnStandin(loser.respondFriendRequest(true, loser.social().incomingRequests[0].requestId));
  if (!waitUntil([&] { return !winner.social().friends.empty(); })) return {};
  const protocol::OnlineSavedDeck shortDeck{.id = "deck-2", .name = "Short", .leaderId = "TW01-001",
                                            .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt};
  settledOnStandin(winner.upsertDeck(shortDeck));
  settledOnStandin(loser.upsertDeck(shortDeck));
  settledOnStandin(winner.sendGameInvite("deck-2", loser.account()->accountId, protocol::OnlineMatchMode::normal));
  if (!waitUntil([&] { return loser.incomingGameInvites().size() == 1; })) return {};
  settledOnStandin(loser.respondGameInvite(true, loser.incomingGameInvites()[0].inviteId, "deck-2"));
  if (!waitUntil([&] { return winner.room() && loser.room(); }, 15'000)) return {};
  winner.chooseFirstPlayer(true);
  if (!waitUntil([&] { return winner.snapshot() && loser.snapshot(); }, 15'000)) return {};
  (void)loser.submitAction(
      engine::GameAction{.type = engine::GameActionType::concede, .playerId = loser.account()->accountId});
  waitUntil(
      [&] {
        if (winner.replays().empty()) settledOnStandin(winner.listReplays());
        return !winner.replays().empty();
      },
      15'000);
  winner.leaveRoom();
  return winner.replays().empty() ? std::string() : winner.replays()[0].replayId;
}

}  // namespace zelk::test
