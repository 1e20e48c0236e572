#pragma once

#include "http_routes.h"
#include "message_registry.h"
#include "standin_options.h"

#include <QByteArray>
#include <QObject>
#include <QList>
#include <QSslCipher>
#include <QSslConfiguration>

#include <array>
#include <memory>

namespace zelk::server {

class CardPicturePublication;
class AccountService;
class ReplayService;
class StaffService;
class RoomService;
// Decks, social state, the ranked queue and news.
class DeckService;
class NewsService;
class RankedQueueService;
class RankedRatingService;
class RankedDevelopmentSeed;
class SocialService;
class GameServerInstance;
class TlsListener;
class UpdateContent;

// The whole stand-in: the two production game servers, the development game
// server and the content server, in one process on loopback.
class StandinServer : public QObject {
  Q_OBJECT

 public:
  explicit StandinServer(StandinOptions options, QObject* parent = nullptr);
  ~StandinServer() override;

  // Loads the certificate and opens every port; false with the reason when one fails.
  bool start(QString* error);
  // Builds the services and their messages without opening anything: what start() does
  // first. A data folder of ":memory:" keeps all their storage in memory, for runs
  // that must leave nothing behind.
  bool prepare(QString* error);
  // Every message the game servers understand, once prepared.
  [[nodiscard]] const MessageRegistry& messages() const { return messages_; }
  // Adds the HTTP resources of a game server, once prepared.
  void buildGameRoutes(HttpRouter& router);
  // The content server's HTTP resources (downloads, card pictures), once prepared.
  [[nodiscard]] const HttpRouter& contentRoutes() const { return contentRouter_; }
  // "zelk_server ready production=P1,P2 development=P3 content=P4", with the bound ports.
  [[nodiscard]] QByteArray readyLine() const;

  // Closes every port and client; stopped() follows once they are gone.
  void stop();

  static constexpr int stopGraceMs = 3'000;

 Q_SIGNALS:
  void stopped();

 private:
  void buildRoutesAndMessages();
  [[nodiscard]] QString storagePath(const char* file) const;
  bool prepared_ = false;
  [[nodiscard]] std::shared_ptr<CardPicturePublication> cardPictures() const;
  void instanceClosed();
  // Publishes a release newer than the one offered and announces it to every connected client.
  void publishNewerRelease();

  StandinOptions options_;
  QSslConfiguration tls_;
  MessageRegistry messages_;
  HttpRouter contentRouter_;
  std::shared_ptr<CardPicturePublication> cardPictures_;
  std::array<GameServerInstance*, 3> instances_{};  // production, production, development
  TlsListener* content_ = nullptr;
  int instancesOpen_ = 0;
  bool stopping_ = false;
  std::unique_ptr<AccountService> accounts_;
  // The ratings outlive the replays' storage thread, which records the ranked games.
  std::unique_ptr<RankedRatingService> rankedRatings_;
  // Replays and the staff tools, which read the accounts: destroyed before them.
  std::unique_ptr<ReplayService> replays_;
  std::unique_ptr<StaffService> staff_;
  std::unique_ptr<RoomService> rooms_;
  // Decks, social state, the ranked queue and news.
  std::unique_ptr<DeckService> decks_;
  std::unique_ptr<SocialService> social_;
  std::unique_ptr<RankedQueueService> rankedQueue_;
  std::unique_ptr<RankedDevelopmentSeed> rankedSeed_;
  std::unique_ptr<NewsService> news_;
  std::shared_ptr<UpdateContent> updateContent_;
};

// The suites the stand-in offers: TLS 1.3, and TLS 1.2 with ECDHE and an AEAD cipher.
QList<QSslCipher> forwardSecretAeadCiphers();

// Reads a PEM certificate and its private key into a server-side TLS configuration.
bool loadServerTls(const QString& certificateFile, const QString& keyFile, QSslConfiguration* tls, QString* error);

}  // namespace zelk::server
