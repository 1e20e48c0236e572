#include "standin_server.h"

#include "accounts/account_service.h"
#include "replays/replay_service.h"
#include "staff/staff_service.h"
// Decks, social state, the ranked queue and news.
#include "decks/deck_service.h"
#include "news/news_service.h"
#include "ranked/ranked_queue_service.h"
#include "ranked/ranked_development_seed.h"
#include "ranked/ranked_ratings.h"
#include "social/social_service.h"

#include "catalog_routes.h"
#include "content/card_picture_routes.h"
#include "content/pool_card_catalog.h"
#include "content/update_publication.h"
#include "content/update_routes.h"
#include "core_messages.h"
#include "game_server_instance.h"
#include "json_date_time.h"
#include "localization_routes.h"
#include "request_bounds.h"
#include "service_storage.h"
#include "matches/battle_starts.h"
#include "matches/room_service.h"
#include "tls_listener.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslCipher>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

#include <sys/stat.h>

namespace zelk::server {

// Filters the list of the TLS library by name and keeps its order of preference.
// ECDHE-RSA-AES128-GCM-SHA256 stays; ECDHE-RSA-AES128-SHA256 goes for want of an authenticated
// mode, and AES256-GCM-SHA384 goes because its key exchange is not ephemeral.
QList<QSslCipher> forwardSecretAeadCiphers() {
  QList<QSslCipher> kept;
  for (const QSslCipher& cipher : QSslConfiguration::supportedCiphers()) {
    const QString name = cipher.name();
    // TLS 1.3 suites are all ephemeral and authenticated; from TLS 1.2 only ECDHE with GCM or ChaCha20-Poly1305.
    const bool tls13 = name.startsWith(QLatin1String("TLS_"));
    const bool ecdheAead = name.startsWith(QLatin1String("ECDHE-")) &&
                           (name.contains(QLatin1String("-GCM-")) || name.contains(QLatin1String("CHACHA20-POLY1305")));
    if (tls13 || ecdheAead) kept.append(cipher);
  }
  return kept;
}

// Fills `tls` only on success and `error` only on failure, so a caller's configuration is
// untouched when a file is wrong.
bool loadServerTls(const QString& certificateFile, const QString& keyFile, QSslConfiguration* tls, QString* error) {
  // A missing file and a file without a PEM certificate both give an empty list and so the same
  // message. The file may hold a whole chain, with the server's own certificate first.
  const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificateFile, QSsl::Pem);
  if (chain.isEmpty()) {
    *error = QStringLiteral("no certificate in %1").arg(certificateFile);
    return false;
  }
  QFile keyInput(keyFile);
  if (!keyInput.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read the key %1: %2").arg(keyFile, keyInput.errorString());
    return false;
  }
  const QByteArray keyPem = keyInput.readAll();
  // QSslKey must be told the algorithm and is null when the PEM does not match it, so RSA is tried
  // first and EC second. Only when both are null is the file refused.
  QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
  if (key.isNull()) key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
  if (key.isNull()) {
    *error = QStringLiteral("no RSA or EC private key in %1").arg(keyFile);
    return false;
  }
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificateChain(chain);
  configuration.setPrivateKey(key);
  configuration.setProtocol(QSsl::TlsV1_2OrLater);
  configuration.setCiphers(forwardSecretAeadCiphers());
  // The listeners ask clients for no certificate of their own; who a client is gets settled later,
  // by signing in.
  configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
  *tls = configuration;
  return true;
}

// Only keeps the options. Files, services and sockets wait for prepare() and start(), which can
// report a failure to the caller.
StandinServer::StandinServer(StandinOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {}

StandinServer::~StandinServer() = default;

QString StandinServer::storagePath(const char* file) const {
  // SQLite's name for a database in memory has to reach each service unchanged; joined with a file
  // name it would become an ordinary path. Each connection opened under that name has a database
  // of its own, so the services stay as separate as they are with files.
  if (options_.dataDir == QLatin1String(":memory:")) return options_.dataDir;
  return QDir(options_.dataDir).filePath(QString::fromLatin1(file));
}

// Builds the services without opening a socket. A second call after a success does nothing, so
// start() may follow an earlier prepare(). Exceptions, such as a database that cannot be opened,
// become the error text here.
bool StandinServer::prepare(QString* error) {
  if (prepared_) return true;
  try {
    buildRoutesAndMessages();
  } catch (const std::exception& failure) {
    *error = QString::fromUtf8(failure.what());
    return false;
  }
  prepared_ = true;
  return true;
}

// Every feature of the stand-in adds its messages and content resources here,
void StandinServer::buildRoutesAndMessages() {
  // The order of construction below matters: a service takes references to those it is built on,
  // so accounts come before all that use them, replays before the staff tools, and decks before
  // the social state and the ranked queue. What points the other way is set afterwards as a
  // callback.
  registerCoreMessages(messages_);
  messages_.setBounds(&requestBoundsRefusal);
  updateContent_ = UpdateContent::fromEnvironment();
  registerUpdateRoutes(contentRouter_, updateContent_);
  cardPictures_ = cardPictures();
  registerCardPictureRoutes(contentRouter_, cardPictures_);
  // A first start paints while the other services open their storage.
  if (options_.picturesAtStart && !options_.picturesBeforeReady) cardPictures_->prepareSoon();
  AccountProfileGrants grants;
  for (const auto& email : options_.testerAccounts) grants.testerEmails.push_back(email.toStdString());
  for (const auto& email : options_.adminAccounts) grants.adminEmails.push_back(email.toStdString());
  accounts_ = std::make_unique<AccountService>(storagePath("accounts.sqlite"),
                                               std::move(grants), PasswordWork::Where::workerThreads);
  if (options_.externalSignInTestPage) accounts_->serveExternalSignInTestPage();
  accounts_->registerMessages(messages_);
  // Replays and the staff tools.
  replays_ = std::make_unique<ReplayService>(storagePath("replays.sqlite"), *accounts_);
  replays_->registerMessages(messages_);
  // A report names the opponent of the reporter's own match, or the sender of a message
  // the reporter received: the rooms and the conversations know which.
  ReportSources sources;
  // The rooms are created further down, after the staff service that receives this callback. It
  // therefore reads rooms_ when a report arrives and answers none while there are no rooms.
  sources.currentOpponent = [this](const std::string& accountId) -> std::optional<ReportedPlayer> {
    const auto opponent = rooms_ ? rooms_->currentOpponent(accountId) : std::nullopt;
    if (!opponent) return std::nullopt;
    // The source of a report is the match when there is one and otherwise the room, so it is
    // filled even for an opponent whose match has no id yet.
    ReportedPlayer reported{.accountId = opponent->accountId, .sourceId = opponent->matchId.value_or(opponent->roomId)};
    reported.roomId = opponent->roomId;
    reported.matchId = opponent->matchId;
    reported.gameMode = "private";
    // The evidence is the chat as the room holds it, not as the reporter retells it. A room
    // without chat gives an empty list, so the "messages" field is present either way.
    boost::json::array messages;
    for (const auto& line : opponent->chat) {
      messages.emplace_back(boost::json::object{{"senderDisplayName", line.senderDisplayName},
                                                {"body", line.body},
                                                {"createdAtUtc", protocol::formatUtcDateTime(line.createdAtUtc)}});
    }
    reported.evidence = {{"messages", std::move(messages)}};
    return reported;
  };
  sources.friendMessage = [this](const std::string& accountId,
                                 const std::string& messageId) -> std::optional<ReportedPlayer> {
    // The lookup takes the reporter's account along with the message id, so an id alone does not
    // name a sender. No match means no reported player.
    const auto message = social_ ? social_->receivedMessage(accountId, messageId) : std::nullopt;
    if (!message) return std::nullopt;
    ReportedPlayer reported{.accountId = message->fromAccountId, .sourceId = message->messageId};
    // The reported message, in the form the moderation screen reads evidence messages.
    reported.evidence = {{"message",
                          {{"fromUsername", message->fromUsername},
                           {"body", message->body},
                           {"messageType", message->messageType},
                           {"createdAtUtc", protocol::formatUtcDateTime(message->createdAtUtc)}}}};
    return reported;
  };
  sources.matchSoFar = [this](const std::string& accountId, const std::string& matchId) {
    return rooms_ ? rooms_->matchReplaySoFar(accountId, matchId) : std::nullopt;
  };
  staff_ = std::make_unique<StaffService>(storagePath("staff.sqlite"), *accounts_,
                                          *replays_, std::move(sources));
  staff_->registerMessages(messages_);
  staff_->setDevelopmentRelease(options_.developmentRelease.toStdString());
  // The rooms get the replays in their constructor, but decks, ratings and friendships only
  // through the callbacks set further down, since those services do not exist yet at this point.
  rooms_ = std::make_unique<RoomService>(*accounts_, replays_.get());
  // The options count seconds and the rooms milliseconds: the default of 600 becomes 600'000. The
  // operand is widened first, so the product is computed in 64 bits.
  rooms_->rankedClockMilliseconds = std::int64_t{options_.rankedClockSeconds} * 1000;
  rooms_->awayForfeitMilliseconds = std::int64_t{options_.awayForfeitSeconds} * 1000;
  rooms_->registerMessages(messages_);
  // Decks, social state, the ranked queue and news.
  decks_ = std::make_unique<DeckService>(storagePath("decks.sqlite"), *accounts_);
  decks_->registerMessages(messages_);
  social_ = std::make_unique<SocialService>(storagePath("social.sqlite"), *accounts_, *decks_);
  social_->registerMessages(messages_);
  rankedQueue_ = std::make_unique<RankedQueueService>(*accounts_, *decks_);
  rankedQueue_->registerMessages(messages_);
  // Invitations and the ranked queue end in a room of two, where the match flow takes over.
  // A replay is shared by its owner and then watched by the friend it was shared with.
  social_->ownsReplay = [this](const std::string& accountId, const std::string& replayId) {
    return replays_->ownsReplay(accountId, replayId);
  };
  // Together with ownsReplay above this closes a circle: the social service asks the replays who
  // owns one, and the replays ask the social service whom it was shared with. Neither could
  // receive the other in its constructor.
  replays_->sharedWith = [this](const std::string& accountId, const std::string& replayId) {
    return social_->replaySharedWith(accountId, replayId);
  };
  // What a match's end posts to a conversation is written where its replays are.
  social_->storeOffTheLoop = [this](std::function<void()> work, std::function<void()> then) {
    replays_->runOnStorageThread(std::move(work), std::move(then));
  };
  // Needs all three services, so it cannot move above the ranked queue.
  connectBattleStarts(*social_, *rankedQueue_, *rooms_);
  rooms_->storedDeck = [this](const std::string& accountId, const std::string& deckId) {
    return decks_->deck(accountId, deckId);
  };
  // The reverse of storedDeck: the rooms fetch a deck when they need it, and are told here when an
  // account's decks have changed.
  decks_->decksChanged = [this](const std::string& accountId) { rooms_->decksChanged(accountId); };
  // A battle that starts or ends and a change in the account's own presence lead to the same
  // social call, so friends hear of both in one way.
  rooms_->battleChanged = [this](const std::string& accountId) { social_->presenceChanged(accountId); };
  accounts_->onPresenceChanged([this](const std::string& accountId) { social_->presenceChanged(accountId); });
  accounts_->onSessionResumed([this](Session&, const std::string& accountId) { social_->sessionResumed(accountId); });
  // Copies the two counts into the type of the staff service, which keeps it independent of the
  // room service. Without this callback the server monitor would show 0 for both.
  staff_->roomCounts = [this] {
    const auto occupancy = rooms_->occupancy();
    return StaffService::RoomCounts{.rooms = occupancy.rooms, .activeMatches = occupancy.activeMatches};
  };
  rooms_->matchFinished = [this](const std::string& roomId, std::int64_t matchNumber,
                                 const std::vector<std::string>& accountIds, const std::optional<std::string>& winnerId) {
    // A result is posted between two accounts. The size test also guards the two index accesses;
    // the winner is passed on as it is, even when there is none.
    if (accountIds.size() == 2) social_->postGameResult(roomId, matchNumber, accountIds[0], accountIds[1], winnerId);
  };
  // Only friends watch each other's matches; a ranked game moves the ratings of its Leaders.
  rooms_->areFriends = [this](const std::string& accountId, const std::string& otherId) {
    return social_->friendsWith(accountId, otherId);
  };
  // A match between friends is posted into their conversation, where both can watch it.
  rooms_->matchReplayKept = [this](const std::string& senderId, const std::string& receiverId,
                                   const protocol::OnlineReplaySummary& summary) {
    social_->postFriendMatchReplay(senderId, receiverId, summary);
  };
  rankedRatings_ = std::make_unique<RankedRatingService>(storagePath("ranked.sqlite"), *accounts_);
  rankedRatings_->registerMessages(messages_);
  rooms_->rateRankedGame = [this](protocol::OnlineRankedFormat format, const RoomService::RatedSide& winner,
                                  const RoomService::RatedSide& loser) {
    // Passes on just the account and the Leader of each side. The order carries the result: winner
    // first, loser second.
    return rankedRatings_->recordGame(format, {winner.accountId, winner.leaderId}, {loser.accountId, loser.leaderId});
  };
  // Committed on the replays' storage thread, where a match's end is stored, when the
  // ratings are kept in a file.
  rooms_->rateRankedGameOnStorageThread = rankedRatings_->recordsOnAnyThread();
  rankedRatings_->failLeaderboardsAfter(options_.failLeaderboardsAfter);
  // The seeded players need Leaders that exist in the catalogue being served, so the list of ids
  // follows the same choice of catalogue as the card routes.
  if (options_.rankedSeed) {
    std::vector<std::string> leaderIds;
    if (options_.sampleCardCatalog) {
      leaderIds = {"TW01-001", "TW01-002"};
    } else {
      for (const auto& card : poolCatalogCards(CardTextLanguage::english)) {
        const auto& object = card.as_object();
        const auto* category = object.if_contains("category");
        // Cards without a text category are skipped. A Leader without an "id" makes at() throw,
        // which prepare() reports as its error.
        if (category != nullptr && category->is_string() && category->as_string() == "Leader") {
          leaderIds.emplace_back(object.at("id").as_string());
        }
      }
    }
    rankedSeed_ = std::make_unique<RankedDevelopmentSeed>(*accounts_, *rankedRatings_, std::move(leaderIds));
    rankedSeed_->seedPlayers();
    // The hook holds a plain pointer while rankedSeed_ keeps the object alive, so the seed has to
    // stay as long as ratings can be read. It runs before a read so that an account has its
    // ratings by the time they are looked up.
    rankedRatings_->beforeRead = [seed = rankedSeed_.get()](const std::string& accountId) { seed->seedAccount(accountId); };
  }
  std::vector<std::string> newsManagers;
  for (const auto& email : options_.newsManagerAccounts) newsManagers.push_back(email.toStdString());
  news_ = std::make_unique<NewsService>(storagePath("news.sqlite"), *accounts_,
                                        std::move(newsManagers));
  news_->registerMessages(messages_);
  if (options_.seedNews) news_->seedDevelopmentPosts();
  // Maintenance: no new battle starts while it blocks them; an accepted invite starts one,
  // a declined one does not.
  const auto refuseWhileBlocked = [this](Session&, const protocol::OnlineEnvelope&) {
    staff_->refuseWhileBattlesBlocked();
  };
  // The guard refuses by throwing RequestRefused. These messages lead to a battle whatever their
  // payload says; a new message that does so too belongs in this list.
  for (const char* type : {"joinRankedQueue", "createPrivateRoom", "joinPrivateRoom", "requestRematch"}) {
    messages_.guard(type, refuseWhileBlocked);
  }
  // Needs its own guard because the payload decides. {"accept": true} is checked against
  // maintenance; {"accept": false} passes, so a player can still decline an invitation during a
  // window.
  messages_.guard("respondGameInvite", [this](Session&, const protocol::OnlineEnvelope& request) {
    const auto* accept = request.payload.if_contains("accept");
    if (accept != nullptr && accept->is_bool() && accept->get_bool()) staff_->refuseWhileBattlesBlocked();
  });
  // Sanctions take effect at once: a ban closes online play and the social features to the
  // account, a game chat mute closes the match chat.
  const auto refuseWhileBanned = [this](Session& session, const protocol::OnlineEnvelope&) {
    staff_->refuseWhileSanctioned(session, protocol::OnlineModerationActionType::onlineBan);
  };
  // Wider than the maintenance list: it adds watching, invitations, friend requests and messages.
  // Several types stand in both lists, so this relies on guard() adding a check rather than
  // replacing the earlier one.
  for (const char* type : {"joinRankedQueue", "createPrivateRoom", "joinPrivateRoom", "requestRematch", "spectateFriend",
                           "sendGameInvite", "respondGameInvite", "sendFriendRequest", "respondFriendRequest",
                           "sendFriendMessage", "editFriendMessage", "sendRoomChatMessage"}) {
    messages_.guard(type, refuseWhileBanned);
  }
  // The second guard on this message: it is refused under a ban as well as under a mute. A mute
  // touches no other message here.
  messages_.guard("sendRoomChatMessage", [this](Session& session, const protocol::OnlineEnvelope&) {
    staff_->refuseWhileSanctioned(session, protocol::OnlineModerationActionType::gameChatMute);
  });
}

// and the HTTP resources of each game server here.
void StandinServer::buildGameRoutes(HttpRouter& router) {
  // A client reads the catalogue when it connects and asks for the pictures after signing in,
  // so the pictures are painted in between.
  registerCatalogRoutes(router,
                        options_.sampleCardCatalog ? sampleCardCatalogPublication() : poolCardCatalogPublication(),
                        [pictures = cardPictures_] { pictures->prepareSoon(); });
  // This runs once for each of the three game servers, and each has its own router. The services
  // behind the routes are shared, so an account registered through one server is known to the
  // others.
  registerLocalizationRoutes(router);
  accounts_->registerRoutes(router);
  news_->registerRoutes(router);
}

// The pool's pictures are painted once and kept in the data folder for later starts.
std::shared_ptr<CardPicturePublication> StandinServer::cardPictures() const {
  // The sample cards bring their own publication and do not use the picture folder; only the
  // pool's pictures are kept on disk.
  if (options_.sampleCardCatalog) return sampleCardPicturePublication();
  return std::make_shared<CardPicturePublication>(poolPictureCards(),
                                                  QDir(options_.dataDir).filePath(QStringLiteral("card-pictures")));
}

// The steps stand in the order in which they can fail cheaply: folder, certificate, services, then
// sockets. On false, `error` holds the reason and stop() can still be called, since it copes with
// game servers that were not created.
bool StandinServer::start(QString* error) {
  // The data folder holds accounts, sessions and messages: whatever the stand-in
  // creates there is its user's alone.
  ::umask(S_IRWXG | S_IRWXO);
  if (!QDir().mkpath(options_.dataDir)) {
    *error = QStringLiteral("cannot create the data directory %1").arg(options_.dataDir);
    return false;
  }
  // The mask only affects what is created from now on. A folder left by an earlier start keeps its
  // old permissions, so they are narrowed to the owner explicitly.
  QFile::setPermissions(options_.dataDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (!loadServerTls(options_.certificateFile, options_.keyFile, &tls_, error)) return false;
  if (!prepare(error)) return false;
  // Has to follow prepare(), which creates the publication, and comes before the listeners, so
  // that no client can connect while the pictures are still being painted.
  if (options_.picturesBeforeReady) cardPictures_->prepareNow();

  // The positions are fixed: readyLine() reads 0 and 1 as the production ports and 2 as the
  // development port. Reordering the rows would report the wrong ports.
  const std::array<std::pair<const char*, quint16>, 3> games{{
      {"production", options_.productionPorts[0]},
      {"production", options_.productionPorts[1]},
      {"development", options_.developmentPort},
  }};
  for (std::size_t index = 0; index < games.size(); ++index) {
    // Created with this object as parent, which deletes it; instances_ only points to it. The
    // pointer is stored before the steps that can fail, so stop() also closes a game server whose
    // start was broken off.
    auto* instance = new GameServerInstance(games[index].first, tls_, messages_, options_.webSocketIdleTimeoutMs, this);
    instances_[index] = instance;
    instance->setExternalSignInConfigured(accounts_->externalSignInConfigured());
    try {
      buildGameRoutes(instance->router());
    } catch (const std::exception& failure) {
      *error = QString::fromUtf8(failure.what());
      return false;
    }
    // Hands over a function rather than a value, because the state depends on the clock and is
    // worked out anew at each call.
    instance->setMaintenanceState([this] { return staff_->maintenanceState().toJson(); });
    connect(instance, &GameServerInstance::allClosed, this, &StandinServer::instanceClosed);
    // Listening comes last for each game server, once its routes, its maintenance state and its
    // closing signal are in place.
    if (!instance->listen(games[index].second, error)) return false;
  }
  // The content server answers plain HTTP requests and turns web sockets away. It has its own
  // router, filled in buildRoutesAndMessages().
  content_ = new TlsListener(tls_, contentRouter_, TlsListener::WebSockets::refused, {}, this);
  if (!content_->listen(options_.contentPort, error)) return false;
  // The phases of a window move with the clock alone; every change is announced to everyone.
  staff_->maintenanceChanged = [this](const protocol::OnlineMaintenanceState& state) {
    protocol::OnlineEnvelope changed;
    changed.type = "maintenanceStateChanged";
    changed.payload = state.toJson();
    for (auto* instance : instances_) {
      if (instance != nullptr) instance->broadcast(changed);
    }
  };
  // With a tick each second, a phase that begins by time alone is announced about a second late at
  // most, as long as the event loop is not held up.
  auto* maintenanceClock = new QTimer(this);
  connect(maintenanceClock, &QTimer::timeout, this, [this] {
    // Qt does not support exceptions that leave a slot. Caught here, a failure costs one
    // announcement attempt and the timer keeps ticking.
    try {
      staff_->checkMaintenancePhase();
    } catch (const std::exception& failure) {
      qWarning().noquote() << "Cannot announce the maintenance phase:" << failure.what();
    }
  });
  maintenanceClock->start(std::chrono::seconds(1));
  // Placed after maintenanceChanged is set, so that the scheduling itself is announced. A window
  // starting in 7200 seconds with a lead of 60 minutes is due to be announced 3600 seconds after
  // the start.
  if (options_.maintenanceStartsInSeconds > 0) {
    staff_->scheduleMaintenance(std::chrono::seconds(options_.maintenanceStartsInSeconds),
                                options_.maintenanceLeadMinutes);
  }
  if (options_.publishUpdateAfterSeconds > 0) {
    QTimer::singleShot(std::chrono::seconds(options_.publishUpdateAfterSeconds), this, &StandinServer::publishNewerRelease);
  }
  // Last on purpose: the databases, the seeds and the scheduled window above all need to write.
  // Set earlier, the refusal would hit the start itself.
  if (options_.storageRefusesWrites) setStorageFullForTesting(true);
  return true;
}

void StandinServer::publishNewerRelease() {
  // The timer may fire while the server is closing down; a release is then neither published nor
  // announced.
  if (stopping_) return;
  try {
    const UpdateRelease release = newerStandinRelease(updateContent_->release()->version);
    // Published before it is announced, so a client that reacts at once already finds the new
    // release. If publishing throws, nothing is announced and no second attempt follows.
    updateContent_->publish(release);
    // No null test is needed here, unlike in stop(): the timer that leads here is set near the end
    // of start(), when all game servers exist.
    for (auto* instance : instances_) instance->broadcast(clientUpdateAnnouncement(release.version));
    qInfo().noquote() << "Published the update" << release.version << "and announced it to the connected clients.";
  } catch (const std::exception& failure) {
    qWarning().noquote() << "Cannot publish a newer update:" << failure.what();
  }
}

// Reports the ports actually bound, which matters when an option asked for port 0. Call it only
// after start() has succeeded, as it uses the listeners untested. With the default ports it reads
// "zelk_server ready production=47101,47102 development=47103 content=47110".
QByteArray StandinServer::readyLine() const {
  return "zelk_server ready production=" + QByteArray::number(instances_[0]->port()) + ',' +
         QByteArray::number(instances_[1]->port()) + " development=" + QByteArray::number(instances_[2]->port()) +
         " content=" + QByteArray::number(content_->port());
}

// Returns at once; the end is told by stopped(). A second call does nothing, so the signal is not
// sent twice.
void StandinServer::stop() {
  if (stopping_) return;
  stopping_ = true;
  if (content_ != nullptr) content_->close();
  // All game servers are counted before the first is closed. Counted while closing, one that
  // finishes immediately could bring the number to 0 and end the stop while the others are still
  // open.
  instancesOpen_ = 0;
  for (auto* instance : instances_) {
    if (instance != nullptr) ++instancesOpen_;
  }
  // Without a game server no allClosed will come, for instance when the certificate could not be
  // read. The signal goes through the event loop, so it arrives after stop() has returned here
  // too.
  if (instancesOpen_ == 0) {
    QTimer::singleShot(0, this, &StandinServer::stopped);
    return;
  }
  // Clients that never answer the close frame do not hold the process up.
  QTimer::singleShot(stopGraceMs, this, [this] {
    // Setting the count to 0 makes a late instanceClosed() return early, so stopped() is not
    // emitted again.
    if (instancesOpen_ > 0) {
      instancesOpen_ = 0;
      Q_EMIT stopped();
    }
  });
  for (auto* instance : instances_) {
    if (instance != nullptr) instance->close();
  }
}

void StandinServer::instanceClosed() {
  // A report is ignored outside a stop, and also once the grace time has set the count to 0.
  if (!stopping_ || instancesOpen_ == 0) return;
  // Three open game servers count down 3, 2, 1, 0, and the last one triggers the signal. Should
  // the grace timer fire during the short delay that follows, it finds 0 and stays silent.
  if (--instancesOpen_ == 0) {
    // Let the last close frames leave the sockets before the caller quits.
    QTimer::singleShot(50, this, &StandinServer::stopped);
  }
}

}  // namespace zelk::server
