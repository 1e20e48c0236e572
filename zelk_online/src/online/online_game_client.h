#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "online/online_channel.h"
#include "online/online_errors.h"
#include "online/online_future.h"
#include "online/online_mutation_coordinator.h"
#include "online/online_server_records.h"
#include "online/online_server_defaults.h"
#include "online/production_server_probe.h"
#include "online_envelope.h"
#include "room_records.h"
// Decks, social state, battles waiting to start and news. Their records reach
// the match state, which has a member named like one of Qt's keywords.
#pragma push_macro("slots")
#undef slots
#include "deck_records.h"
#include "news_records.h"
#include "ranked_records.h"
#include "social_records.h"
#pragma pop_macro("slots")
#include "scheduler.h"

namespace zelk::online {

enum class OnlineConnectionPhase { disconnected, connecting, connected };
enum class OnlineRecoveryState { idle, checking, reconnecting, rehydrating, failed };

inline constexpr std::string_view onlineClientVersion = "0.14.0-alpha.24+426";
inline constexpr std::string_view onlineClientPlatform = "windows";
inline constexpr std::int64_t onlineProtocolVersion = 176;

inline constexpr std::chrono::milliseconds defaultRequestTimeout{10'000};
inline constexpr std::chrono::milliseconds heartbeatInterval{15'000};
inline constexpr std::chrono::milliseconds healthCheckPingTimeout{3'000};
inline constexpr std::chrono::milliseconds sessionResumeTimeout{8'000};
inline constexpr std::chrono::milliseconds roomRecoveryTimeout{10'000};
inline constexpr std::chrono::milliseconds logoutTimeout{2'000};
// Abandoned sign-in requests remembered so that their late answers are ignored.
inline constexpr std::size_t retiredAuthRequestLimit = 32;

using protocol::OnlineAccountView;
using protocol::OnlineAuthResult;
using protocol::OnlineEmailVerificationStart;
using protocol::OnlineGoogleLoginStart;

// What an optimistic mutation does to its owner's state as it goes.
struct OnlineMutationSteps {
  // Registers the projection; may throw (a duplicate id), and then nothing is sent.
  std::function<void(const std::string& mutationId)> onBegin;
  // Folds the server's answer into the confirmed value and accepts the mutation.
  std::function<void(const std::string& mutationId, const protocol::OnlineEnvelope& reply)> onAccepted;
  std::function<void(const std::string& mutationId)> onRejected;
};

struct RequestOptions {
  std::chrono::milliseconds timeout = defaultRequestTimeout;
  // Requests made while the connection is being restored go out on the restored one.
  bool waitForRecovery = true;
};

// The one connection of the process to the game server, and everything the
// screens ask of it. It lives on the event loop; screens follow `changed()`,
// which is emitted once after each change (after each incoming message, at most once).
class OnlineGameClient : public QObject {
  Q_OBJECT

 public:
  // What the client reaches the outside world through. Each one left empty
  // takes the application's own: Qt's event loop, a QWebSocket, an HTTPS health
  // probe, the shared card repository; the card picture hook does nothing until
  // the picture network joins.
  struct Dependencies {
    Scheduler* scheduler = nullptr;
    OnlineChannelConnector connectChannel;
    std::function<Future<std::optional<ProductionServerProbe>>(const QString& serverUrl)> probeServer;
    std::function<Future<void>(const QString& serverUrl)> synchronizeCatalog;
    std::function<void(const QString& serverUrl, const QString& assetBaseUrl)> configureCardPictures;
    OnlineServerSettings servers = OnlineServerSettings::build();
  };

  explicit OnlineGameClient(QObject* parent = nullptr);
  explicit OnlineGameClient(Dependencies dependencies, QObject* parent = nullptr);
  ~OnlineGameClient() override;
  OnlineGameClient(const OnlineGameClient&) = delete;
  OnlineGameClient& operator=(const OnlineGameClient&) = delete;

  // --- Connection state -----------------------------------------------------
  [[nodiscard]] OnlineConnectionPhase connectionPhase() const { return connectionPhase_; }
  [[nodiscard]] OnlineRecoveryState recoveryState() const { return recoveryState_; }
  [[nodiscard]] ZelkEnvironment selectedEnvironment() const { return selectedEnvironment_; }
  [[nodiscard]] const std::optional<QString>& serverUrl() const { return serverUrl_; }
  // The one connection and match error text the screens show.
  [[nodiscard]] const std::optional<QString>& errorMessage() const { return errorMessage_; }
  [[nodiscard]] std::optional<Scheduler::Clock::time_point> lastReceivedAtUtc() const { return lastReceivedAtUtc_; }
  [[nodiscard]] std::optional<std::int64_t> serverProtocolVersion() const { return serverProtocolVersion_; }
  [[nodiscard]] const std::optional<QString>& serverBuildTag() const { return serverBuildTag_; }
  [[nodiscard]] const std::optional<QString>& serverEnvironment() const { return serverEnvironment_; }
  [[nodiscard]] bool googleSignInConfigured() const { return googleSignInConfigured_; }
  [[nodiscard]] bool wireV2Offered() const { return wireV2Offered_; }
  [[nodiscard]] bool wireV2Enabled() const { return wireV2Enabled_; }
  [[nodiscard]] bool compactReplayV3Offered() const { return compactReplayV3Offered_; }
  [[nodiscard]] bool multiInstanceRouting() const { return multiInstanceRouting_; }
  [[nodiscard]] bool connectionSuperseded() const { return connectionSuperseded_; }
  [[nodiscard]] bool hasSessionToken() const { return sessionToken_.has_value(); }
  // The text of the error that made the last recovery fail.
  [[nodiscard]] const std::optional<QString>& recoveryErrorMessage() const { return recoveryErrorMessage_; }
  [[nodiscard]] bool isDisposed() const { return disposed_; }
  // Protocol 176, the expected build tag and the selected environment.
  [[nodiscard]] bool serverIsCompatible() const;

  // --- Maintenance and announcements ----------------------------------------
  // The held maintenance state evaluated now, so its phase follows the clock.
  [[nodiscard]] MaintenanceState maintenanceState() const;
  [[nodiscard]] bool newBattlesBlocked() const;
  // Throws StateError with the maintenance's player message (or a fixed text)
  // while new battles are blocked.
  void requireNewBattlesAllowed() const;
  [[nodiscard]] const std::optional<ClientUpdateAnnouncement>& clientUpdateAnnouncement() const {
    return clientUpdateAnnouncement_;
  }
  [[nodiscard]] int clientUpdateAnnouncementRevision() const { return clientUpdateAnnouncementRevision_; }

  // --- Match session members --------------------------------------------------
  [[nodiscard]] bool supportsRematch() const { return !newBattlesBlocked(); }
  // Online opponents' hands are the server's to hide.
  void setLocalSelfOpponentHandHidden(bool) {}
  // Ends the client for good: no socket, no timer, waiting requests fail with
  // "Client disposed." and listeners are dropped.
  void dispose();

  // --- Server choice and connection -------------------------------------------
  // Completes when a socket to a suitable server is open (its greeting may still
  // be on its way). A production URL connects to the least loaded production server.
  Future<void> ensureConnected(QString serverUrl, bool preservePresentation = false);
  using QObject::disconnect;
  // Closes the socket for good; the client can connect again.
  void disconnect();
  void selectEnvironment(ZelkEnvironment environment);
  // An absolute http(s) URL for a link given relative to the connected server.
  [[nodiscard]] QString resolveServerHttpUrl(const QString& link) const;
  Future<QString> selectProductionOnlineServerUrl();
  Future<std::optional<ProductionServerProbe>> probeProductionOnlineServer(const QString& serverUrl);

  // --- Transport operations of the client's features --------------------------
  // "client-request-1", "client-request-2", ...; the counter never resets.
  [[nodiscard]] std::string nextRequestId();
  // Writes one envelope; throws StateError "Not connected to an online server."
  // without an open socket.
  void send(const protocol::OnlineEnvelope& envelope);
  // Sends an envelope with a request id and completes with whatever envelope
  // carries that id back ("error" and "mutationRejected" fail it).
  Future<protocol::OnlineEnvelope> sendRequest(protocol::OnlineEnvelope envelope, RequestOptions options = {});
  // A read that survives a stale connection: checks the transport first and,
  // after a transport failure, restores it and sends the same envelope once more.
  Future<protocol::OnlineEnvelope> sendAuthenticatedReadRequest(
      protocol::OnlineEnvelope envelope, std::chrono::milliseconds timeout = defaultRequestTimeout);
  // The shared transport health check: a ping when the socket has been quiet for
  // 15 seconds, a restore when it is gone or the ping goes unanswered.
  Future<void> ensureMutationTransportHealthy();
  [[nodiscard]] bool mutationTransportNeedsHealthCheck() const;
  // A nested object of a payload; throws protocol::FormatException "Expected object payload.".
  [[nodiscard]] static const boost::json::object& requiredMap(const boost::json::value& value);

  // --- Account ------------------------------------------------------------------
  // The signed-in account as the screens see it: confirmed, with pending changes applied.
  [[nodiscard]] const std::optional<OnlineAccountView>& account() const { return account_; }
  // The secret that resumes the session: hand it only to the secure store.
  [[nodiscard]] const std::optional<std::string>& sessionToken() const { return sessionToken_; }
  [[nodiscard]] const OnlineMutationCoordinator<std::optional<OnlineAccountView>>& accountMutations() const {
    return accountMutations_;
  }

  Future<OnlineAuthResult> login(std::string email, std::string password, QString serverUrl);
  // Registration starts an e-mail verification.
  Future<OnlineEmailVerificationStart> registerAccount(std::string email, std::string password,
                                                      std::string passwordConfirmation, QString serverUrl);
  Future<OnlineGoogleLoginStart> beginGoogleLogin(QString serverUrl);
  // None while the user has not finished in the browser.
  Future<std::optional<OnlineAuthResult>> completeGoogleLogin(std::string flowId);
  // A reset link to open instead of waiting for the mail, which only a
  // development or loopback server may hand out.
  Future<std::optional<std::string>> requestPasswordReset(std::string email, QString serverUrl);
  Future<OnlineEmailVerificationStart> resendEmailVerification(std::string flowId);
  Future<std::optional<OnlineAuthResult>> completeEmailVerification(std::string flowId);
  Future<OnlineEmailVerificationStart> beginEmailChange(std::string currentPassword, std::string newEmail);
  Future<std::optional<OnlineAccountView>> completeEmailChange(std::string flowId);
  Future<OnlineAccountView> setUsername(std::string username);
  Future<OnlineAccountView> setPassword(std::string password, std::string passwordConfirmation);
  Future<OnlineAccountView> changePassword(std::string currentPassword, std::string password,
                                           std::string passwordConfirmation);
  // Optimistic: shown at once, rolled back when the server refuses.
  Future<OnlineAccountView> setLanguage(std::string languageCode);
  Future<OnlineAccountView> setCountry(std::string countryCode);
  // Never fails; always ends signed out and disconnected.
  Future<void> logout();

  // Guards of every account-bound operation; they throw before anything is sent.
  void requireAuthenticated() const;
  void requireCompleteAccount() const;
  void requireAdmin() const;

  // --- Optimistic mutations -----------------------------------------------------
  // "<scope>:<account id or anonymous>:<UTC microseconds>:<counter>".
  [[nodiscard]] std::string newMutationId(std::string_view scope);
  Future<protocol::OnlineEnvelope> sendMutation(std::string type, std::string scope, boost::json::object payload,
                                                OnlineMutationSteps steps,
                                                std::optional<std::string> mutationId = std::nullopt);
  // The server's canonical change in a mutation's reply.
  [[nodiscard]] static boost::json::object mutationResultPayload(const protocol::OnlineEnvelope& reply);

  // --- Recovery and routing -------------------------------------------------------
  Future<OnlineAuthResult> resumeSession(QString serverUrl, std::string sessionToken, bool preservePresentation = false);
  // Shared by every caller while it runs.
  Future<void> recoverAuthenticatedConnection(bool checkCurrentTransportFirst, bool forceTransportReplacement = false);
  // Moves the connection to the server instance that serves the purpose, when
  // the server says another one does.
  Future<void> ensureRoomServerRoute(std::string purpose, std::string resourceId = {});
  [[nodiscard]] std::int64_t authGeneration() const { return authGeneration_; }
  [[nodiscard]] const std::optional<std::string>& activeAuthRequestId() const { return activeAuthRequestId_; }
  [[nodiscard]] const std::vector<std::string>& retiredAuthRequestIds() const { return retiredAuthRequestIds_; }
  // The room the player is in, as far as recovery needs it.
  [[nodiscard]] const std::optional<protocol::OnlineRoomView>& room() const { return room_; }

  // --- Decks, social state, battles waiting to start, news --------------------
  // Decks: the server's list with the pending deck changes applied.
  [[nodiscard]] std::vector<protocol::OnlineSavedDeck> decks() const { return decks_; }
  [[nodiscard]] bool decksLoaded() const { return decksLoaded_; }
  [[nodiscard]] const OnlineMutationCoordinator<std::vector<protocol::OnlineSavedDeck>>& deckMutations() const {
    return deckMutations_;
  }
  // Shared by concurrent callers while it runs.
  Future<std::vector<protocol::OnlineSavedDeck>> listDecks();
  // Create or replace; the deck moves to the end of the list. A retried journal
  // entry passes its own mutation id.
  Future<protocol::OnlineSavedDeck> upsertDeck(protocol::OnlineSavedDeck deck,
                                               std::optional<std::string> mutationId = std::nullopt);
  Future<void> deleteDeck(std::string deckId, std::optional<std::string> mutationId = std::nullopt);
  void setConfirmedDecks(std::vector<protocol::OnlineSavedDeck> decks);
  // The deck store's word once its journal is fully in step with the server:
  // these are the account's decks, loaded; listeners are told.
  void completeDeckSynchronization(std::vector<protocol::OnlineSavedDeck> decks);

  // Social state: what the friends, chat and invite screens show.
  [[nodiscard]] const protocol::OnlineSocialView& social() const { return social_; }
  [[nodiscard]] const OnlineMutationCoordinator<protocol::OnlineSocialView>& socialMutations() const {
    return socialMutations_;
  }
  [[nodiscard]] std::int64_t socialRevision() const { return socialRevision_; }
  [[nodiscard]] bool socialResynchronizationRequested() const { return socialResynchronizationRequested_; }
  // Shared by concurrent callers while it runs.
  Future<protocol::OnlineSocialView> listSocial();
  // Open invitations addressed to the account, newest first.
  [[nodiscard]] std::vector<protocol::OnlineGameInviteView> incomingGameInvites() const;
  // None while the player sits in a room whose match is still on.
  [[nodiscard]] std::vector<protocol::OnlineGameInviteView> presentableIncomingGameInvites() const;

  // Friends and messages; each shows at once and returns once the server answered.
  Future<void> sendFriendRequest(std::string username);
  Future<void> respondFriendRequest(bool accept, std::string requestId);
  Future<void> removeFriend(std::string friendAccountId);
  Future<void> sendFriendMessage(std::string friendAccountId, std::string body = {},
                                 std::optional<protocol::OnlineDeckShareView> deckShare = std::nullopt,
                                 std::optional<protocol::OnlineReplaySummary> replayShare = std::nullopt,
                                 std::optional<std::string> replyToMessageId = std::nullopt);
  Future<void> editFriendMessage(std::string body, std::string messageId);
  Future<void> deleteFriendMessage(std::string messageId);
  // No emoji takes the account's reaction away.
  Future<void> setFriendMessageReaction(std::optional<std::string> emoji, std::string messageId);
  Future<void> markFriendMessagesRead(std::string friendAccountId);
  // The receipt of the player report ("reportId", "createdAtUtc").
  Future<boost::json::object> reportFriendMessage(std::string messageId);
  // The short text a quoted message shows.
  [[nodiscard]] static std::string friendMessageLabel(const protocol::OnlineFriendMessageView& message);

  // Battles waiting to start: one at a time, so starting one ends the others.
  [[nodiscard]] const protocol::OnlineRankedQueueStatus& rankedQueue() const { return rankedQueue_; }
  [[nodiscard]] const OnlineMutationCoordinator<protocol::OnlineRankedQueueStatus>& rankedQueueMutations() const {
    return rankedQueueMutations_;
  }
  Future<void> sendGameInvite(std::string deckId, std::string friendAccountId, protocol::OnlineMatchMode matchMode,
                              std::optional<std::string> playmatId = std::nullopt);
  Future<void> respondGameInvite(bool accept, std::string inviteId, std::optional<std::string> deckId = std::nullopt,
                                 std::optional<std::string> playmatId = std::nullopt);
  Future<void> cancelPendingBattle();
  // Also run by the private-room requests before they create or join a room.
  Future<void> cancelPersonalPendingBattle(bool keepFriendInvite = false, bool keepRankedQueue = false);
  Future<void> joinRankedQueue(std::string deckId, protocol::OnlineRankedFormat format,
                               std::optional<std::string> playmatId = std::nullopt);
  Future<void> leaveRankedQueue();
  Future<void> spectateFriend(std::string friendAccountId);

  // News: the pages read so far with the pending news changes applied.
  [[nodiscard]] const protocol::OnlineNewsPage& news() const { return news_; }
  [[nodiscard]] const OnlineMutationCoordinator<protocol::OnlineNewsPage>& newsMutations() const {
    return newsMutations_;
  }
  static constexpr std::int64_t defaultNewsPageSize = 25;
  // With a cursor the page is added after the posts already shown.
  Future<protocol::OnlineNewsPage> listNews(std::optional<std::string> cursor = std::nullopt,
                                            std::int64_t limit = defaultNewsPageSize);
  Future<void> createNews(std::string title, std::string body, std::string category,
                          std::optional<QByteArray> image = std::nullopt,
                          std::optional<std::string> imageMimeType = std::nullopt);
  Future<void> updateNews(std::string newsId, std::string title, std::string body, std::string category,
                          std::optional<QByteArray> image = std::nullopt,
                          std::optional<std::string> imageMimeType = std::nullopt, bool removeImage = false);
  Future<void> deleteNews(std::string newsId);
  Future<void> setNewsVote(std::string newsId, protocol::OnlineNewsVote vote);
  [[nodiscard]] static protocol::OnlineNewsPage applyCanonicalNewsChange(protocol::OnlineNewsPage page,
                                                                         const std::optional<std::string>& deletedNewsId,
                                                                         const std::optional<protocol::OnlineNewsPost>& post,
                                                                         bool preserveViewerVote = false);

 signals:
  void changed();

 protected:
  // Restores a lost or stale authenticated connection.
  virtual Future<void> recoverAuthenticatedTransport();
  // Clears everything that belongs to the signed-in account; does not notify.
  void clearAuthState();

  // Where the room, spectator and report features join the battles and friends
  // of this client; each does the least that keeps the rest working until then.
  // A private room the player created and that waits for its guest.
  [[nodiscard]] virtual bool holdsWaitingPrivateRoom() const { return false; }
  virtual Future<void> leaveWaitingPrivateRoom() { return Future<void>::ready(); }
  // The answer to "spectateFriend", for the spectator session.
  virtual void applySpectatorReply(const protocol::OnlineEnvelope& reply) { (void)reply; }
  // Sends the player report of one friend message; the receipt's JSON.
  virtual Future<boost::json::object> submitFriendMessageReport(std::string messageId);

 private:
  struct PendingRequest {
    Promise<protocol::OnlineEnvelope> promise;
    ScheduledTask timeout;
  };
  using Handler = void (OnlineGameClient::*)(const protocol::OnlineEnvelope&);

  Future<void> openOnlineChannel(QString serverUrl, bool preservePresentation, QUrl uri);
  void closeTransport(bool preservePresentation);
  void releaseChannel();
  void resetServerFacts();
  void handleFrame(const OnlineFrame& frame);
  void handleSocketEnded();
  void handleEnvelope(const protocol::OnlineEnvelope& envelope);
  void startHeartbeat();
  void heartbeatTick();
  Future<void> performMutationTransportHealthCheck();
  std::optional<PendingRequest> takePendingRequest(const std::optional<std::string>& requestId);
  void failPendingRequests(const std::exception_ptr& error);
  void notifyListeners();

  // Accounts.
  void setConfirmedAccount(std::optional<OnlineAccountView> account);
  void refreshAccountFromMutations();
  void retireAuthenticationRequest(const std::string& requestId);
  bool authAnswerIsStale(const protocol::OnlineEnvelope& envelope);
  Future<protocol::OnlineEnvelope> sendAccountRequest(std::string type, boost::json::object payload);
  Future<OnlineAccountView> sendAccountChange(std::string type, boost::json::object payload);
  Future<OnlineAccountView> sendOptimisticAccountChange(std::string type, boost::json::object payload,
                                                        std::function<OnlineAccountView(const OnlineAccountView&)> projection);
  Future<protocol::OnlineEnvelope> sendMutationRequestWithRecovery(protocol::OnlineEnvelope envelope);
  // Only a development or loopback server may hand out account links.
  [[nodiscard]] bool serverMayHandOutAccountLinks() const;
  [[nodiscard]] OnlineEmailVerificationStart verificationStartFrom(const protocol::OnlineEnvelope& reply) const;

  // Recovery.
  Future<void> performAuthenticatedTransportRecovery(bool checkCurrentTransportFirst, bool forceTransportReplacement);
  void setRecoveryState(OnlineRecoveryState state, std::optional<QString> error = std::nullopt);
  void finishRecovery();
  void maybeCompleteRoomRecovery(const std::string& type);
  void clearRoomState();

  // Decks, social state, battles waiting to start, news.
  void refreshDecksFromMutations();
  Future<std::vector<protocol::OnlineSavedDeck>> fetchDecks();
  void handleDeckList(const protocol::OnlineEnvelope& envelope);
  void handleDeckSaved(const protocol::OnlineEnvelope& envelope);
  void handleDeckDeleted(const protocol::OnlineEnvelope& envelope);
  void clearDeckState();

  void applySocialEnvelope(const protocol::OnlineEnvelope& envelope);
  void applySocialBootstrap(const boost::json::object& payload);
  void applySocialDelta(const boost::json::object& payload);
  void setConfirmedSocial(const protocol::OnlineSocialView& view);
  void refreshSocialFromMutations();
  void requestWireSocialResynchronization(const std::string& reason, std::optional<std::int64_t> expectedRevision,
                                          std::optional<std::int64_t> receivedRevision);
  void resetWireSocialState();
  void clearSocialState();
  Future<protocol::OnlineSocialView> fetchSocial();
  void handleSocialEnvelope(const protocol::OnlineEnvelope& envelope);
  void handleSocialWireEnvelope(const protocol::OnlineEnvelope& envelope);
  // The steps every social mutation shares; the projection is made as it begins.
  using SocialProjection = std::function<protocol::OnlineSocialView(const protocol::OnlineSocialView&)>;
  // Made when the mutation begins, from the visible state of that moment.
  using SocialProjectionFactory = std::function<SocialProjection(const std::string& mutationId)>;
  OnlineMutationSteps socialMutationSteps(SocialProjectionFactory makeProjection);
  Future<void> sendSocialMutation(std::string type, boost::json::object payload, SocialProjectionFactory makeProjection);
  [[nodiscard]] protocol::UtcDateTime utcNow() const;

  void setConfirmedRankedQueue(protocol::OnlineRankedQueueStatus status);
  void refreshRankedQueueFromMutations();
  Future<void> sendRankedQueueMutation(
      std::string type, boost::json::object payload,
      std::function<protocol::OnlineRankedQueueStatus(const protocol::OnlineRankedQueueStatus&)> projection);
  void handleRankedQueueUpdated(const protocol::OnlineEnvelope& envelope);
  void handleRankedMatchFound(const protocol::OnlineEnvelope& envelope);

  void applyNewsPage(protocol::OnlineNewsPage page, bool append);
  void setConfirmedNews(protocol::OnlineNewsPage page);
  void refreshNewsFromMutations();
  Future<void> sendNewsMutation(std::string type, boost::json::object payload);
  void handleNewsPage(const protocol::OnlineEnvelope& envelope);
  void handleNewsChanged(const protocol::OnlineEnvelope& envelope);

  static const std::map<std::string_view, Handler>& dispatchTable();
  void handleConnected(const protocol::OnlineEnvelope& envelope);
  void handleClientUpdateAvailable(const protocol::OnlineEnvelope& envelope);
  void handleMaintenanceStateChanged(const protocol::OnlineEnvelope& envelope);
  void handleAdminMaintenanceSnapshot(const protocol::OnlineEnvelope& envelope);
  void handleWireV2Ready(const protocol::OnlineEnvelope& envelope);
  void handleAuthSucceeded(const protocol::OnlineEnvelope& envelope);
  void handleAccountConnectionSuperseded(const protocol::OnlineEnvelope& envelope);
  void handleAccountConnectionRestored(const protocol::OnlineEnvelope& envelope);
  void handleAccountChanged(const protocol::OnlineEnvelope& envelope);
  void handleLoggedOut(const protocol::OnlineEnvelope& envelope);
  void handleRoomEntered(const protocol::OnlineEnvelope& envelope);
  void handleRoomUpdated(const protocol::OnlineEnvelope& envelope);
  void handleLeftRoom(const protocol::OnlineEnvelope& envelope);
  void handleMatchSnapshot(const protocol::OnlineEnvelope& envelope);
  void handleError(const protocol::OnlineEnvelope& envelope);
  void handleMutationRejected(const protocol::OnlineEnvelope& envelope);

  Dependencies dependencies_;
  Scheduler& scheduler_;

  // Transport.
  std::optional<QString> serverUrl_;
  std::unique_ptr<OnlineChannel> channel_;
  bool channelOpen_ = false;
  std::optional<Promise<void>> channelOpening_;
  ScheduledTask heartbeatTimer_;
  std::optional<Scheduler::Clock::time_point> lastReceivedAtUtc_;
  OnlineConnectionPhase connectionPhase_ = OnlineConnectionPhase::disconnected;
  std::optional<Future<void>> healthCheckInFlight_;
  ZelkEnvironment selectedEnvironment_ = ZelkEnvironment::production;

  // Server facts from the greeting.
  std::optional<std::int64_t> serverProtocolVersion_;
  std::optional<QString> serverBuildTag_;
  std::optional<QString> serverEnvironment_;
  bool googleSignInConfigured_ = false;
  bool wireV2Offered_ = false;
  bool wireV2Enabled_ = false;
  bool compactReplayV3Offered_ = false;
  bool multiInstanceRouting_ = false;

  // Requests.
  std::map<std::string, PendingRequest> pendingRequests_;
  std::uint64_t nextRequestNumber_ = 1;

  // Recovery and the account's hold on this connection.
  OnlineRecoveryState recoveryState_ = OnlineRecoveryState::idle;
  std::optional<QString> recoveryErrorMessage_;
  std::optional<Future<void>> recoveryInFlight_;
  std::optional<Promise<void>> recoveryWaiters_;
  std::optional<Promise<void>> roomRecoveryCompletion_;
  std::optional<std::string> roomRecoveryRoomId_;
  bool roomRecoveryExpectsMatch_ = false;
  std::int64_t authGeneration_ = 0;
  std::int64_t resumeAttempt_ = 0;
  std::optional<std::string> activeAuthRequestId_;
  std::vector<std::string> retiredAuthRequestIds_;
  bool connectionSuperseded_ = false;
  std::optional<std::string> sessionToken_;

  // The account.
  OnlineMutationCoordinator<std::optional<OnlineAccountView>> accountMutations_{std::nullopt};
  std::optional<OnlineAccountView> account_;
  std::uint64_t nextMutationNumber_ = 1;

  // The room, as far as recovery follows it; the match session takes it over.
  std::optional<protocol::OnlineRoomView> room_;
  std::optional<std::string> snapshotRoomId_;
  bool snapshotMatchFinished_ = false;

  // Decks, social state, battles waiting to start, news.
  OnlineMutationCoordinator<std::vector<protocol::OnlineSavedDeck>> deckMutations_{std::vector<protocol::OnlineSavedDeck>{}};
  std::vector<protocol::OnlineSavedDeck> decks_;
  bool decksLoaded_ = false;
  std::optional<Future<std::vector<protocol::OnlineSavedDeck>>> deckFetchInFlight_;
  OnlineMutationCoordinator<protocol::OnlineSocialView> socialMutations_{protocol::OnlineSocialView{}};
  protocol::OnlineSocialView social_;
  // The compact social state the next delta patches, and its revision.
  std::optional<boost::json::object> socialWireBase_;
  std::int64_t socialRevision_ = 0;
  bool socialResynchronizationRequested_ = false;
  std::optional<Future<protocol::OnlineSocialView>> socialFetchInFlight_;
  OnlineMutationCoordinator<protocol::OnlineRankedQueueStatus> rankedQueueMutations_{protocol::OnlineRankedQueueStatus{}};
  protocol::OnlineRankedQueueStatus rankedQueue_;
  OnlineMutationCoordinator<protocol::OnlineNewsPage> newsMutations_{protocol::OnlineNewsPage{}};
  protocol::OnlineNewsPage news_;
  // Pages a "listNews" asked for: their answers are applied by the request, not as a push.
  std::set<std::string> newsListRequestIds_;

  bool disposed_ = false;
  std::optional<ClientUpdateAnnouncement> clientUpdateAnnouncement_;
  int clientUpdateAnnouncementRevision_ = 0;
  MaintenanceState maintenance_;
  std::optional<QString> errorMessage_;
};

}  // namespace zelk::online

template <>
struct zelk::engine::EnumNames<zelk::online::OnlineConnectionPhase> {
  static constexpr std::array<std::string_view, 3> names{"disconnected", "connecting", "connected"};
};
template <>
struct zelk::engine::EnumNames<zelk::online::OnlineRecoveryState> {
  static constexpr std::array<std::string_view, 5> names{"idle", "checking", "reconnecting", "rehydrating", "failed"};
};
