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

}  // namespace zelk::test
