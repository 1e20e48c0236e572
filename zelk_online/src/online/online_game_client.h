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
#include "maintenance_records.h"
#include "online_envelope.h"
#include "ranked_records.h"
#include "room_records.h"
// The replay, match, deck and social records carry the engine's, one of which has a
// member named like Qt's "slots" keyword macro, which is set aside while they are read.
#pragma push_macro("slots")
#undef slots
#include "admin_records.h"
#include "online/online_live_replay_recorder.h"
#include "replay_records.h"
#include "report_records.h"
#include "account_records.h"
#include "match_messages.h"
#include "models/card_instances.h"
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
inline constexpr std::chrono::milliseconds replayRequestTimeout{30'000};
inline constexpr std::chrono::milliseconds serverMonitorTimeout{4'000};
// Resolved replay branch states kept, each a whole game state.
inline constexpr std::size_t replayBranchCacheLimit = 4;
// Abandoned sign-in requests remembered so that their late answers are ignored.
inline constexpr std::size_t retiredAuthRequestLimit = 32;
// Online match: deltas that arrive early wait this long for the one missing before them.
inline constexpr std::size_t matchDeltaBufferLimit = 32;
inline constexpr std::chrono::milliseconds matchDeltaGapTimeout{500};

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
  // probe, the shared card repository and the card picture network.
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
  // The game servers this client chooses among: the build's, unless it was given others.
  [[nodiscard]] const OnlineServerSettings& servers() const { return dependencies_.servers; }
  [[nodiscard]] const std::optional<QString>& serverUrl() const { return serverUrl_; }
  // The one connection and match error text the screens show.
  [[nodiscard]] const std::optional<QString>& errorMessage() const { return errorMessage_; }
  // The last refusal that answered a request still waiting: its sender was handed it. Gone
  // once a refusal came that answered none.
  [[nodiscard]] const std::optional<QString>& lastRequestRefusal() const { return lastRequestRefusal_; }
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
  // How many times a reconnect found the server without the room it was waiting for: the
  // match shown was gone (it ended meanwhile, or the server started anew).
  [[nodiscard]] int roomsGoneOnReconnect() const { return roomsGoneOnReconnect_; }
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
  // Asks the server for a "pong"; answered too, within its time, by anything that comes in
  // meanwhile.
  Future<void> pingTransport();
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

  // --- Replays --------------------------------------------------------------------
  // The account's replays in the server's order.
  [[nodiscard]] std::vector<protocol::OnlineReplaySummary> replays() const { return replays_; }
  Future<std::vector<protocol::OnlineReplaySummary>> listReplays();
  // Decoded off the event loop.
  Future<protocol::OnlineReplayData> getReplay(std::string replayId);
  // Cached (the last four positions of one replay); a fetch in flight is shared.
  Future<protocol::OnlineReplayBranchState> getReplayBranchState(std::string replayId, std::int64_t serverActionSequence);
  // Forgets the cache; given a replay id, only when the cache belongs to that replay.
  void clearReplayBranchCache(const std::optional<std::string>& replayId = std::nullopt);
  [[nodiscard]] std::optional<protocol::OnlineReplayStatus> replayStatusFor(const std::string& replayId) const;
  [[nodiscard]] bool hasPreparedLiveReplay(const std::string& replayId) const;
  [[nodiscard]] std::optional<protocol::OnlineReplayData> takePreparedLiveReplay(const std::string& replayId);
  // What the match synchronisation feeds with every snapshot, acknowledgement and patch.
  [[nodiscard]] OnlineLiveReplayRecorder& liveReplayRecorder() { return liveReplayRecorder_; }
  // On entering or leaving a room, or a new match: the recording and the branch cache start over.
  void resetLiveReplayRecorder();
  // A replay reply in any of its codecs ("replayData", a bug report's replay).
  Future<protocol::OnlineReplayData> decodeReplayEnvelope(const protocol::OnlineEnvelope& reply);

  // --- Ranked, reports and staff ---------------------------------------------------
  [[nodiscard]] const protocol::OnlineRankedProfile& rankedProfile() const { return rankedProfile_; }
  [[nodiscard]] const std::optional<protocol::OnlineRankedLeaderboard>& rankedLeaderboard() const {
    return rankedLeaderboard_;
  }
  // True while the current leaderboard is a cached one shown after a failed request.
  [[nodiscard]] bool rankedLeaderboardStale() const { return rankedLeaderboardStale_; }
  [[nodiscard]] const std::optional<std::string>& rankedLeaderboardError() const { return rankedLeaderboardError_; }
  Future<protocol::OnlineRankedProfile> getRankedProfile();
  Future<protocol::OnlineRankedProfile> getPublicRankedProfile(std::string accountId);
  // A failure with a cached board of the same key returns that board, marked stale.
  Future<protocol::OnlineRankedLeaderboard> getRankedLeaderboard(protocol::OnlineRankedFormat format, bool global,
                                                                 std::optional<std::string> leaderId = std::nullopt);
  // Validated before anything is sent.
  Future<protocol::OnlineBugReportReceipt> submitBugReport(protocol::OnlineBugReportSubmission submission);
  Future<protocol::OnlinePlayerReportReceipt> submitPlayerReport(protocol::OnlinePlayerReportSubmission submission);
  Future<protocol::OnlinePlayerReportReceipt> reportCurrentOpponent();
  Future<protocol::OnlineAdminBugReportOverview> getAdminBugReportOverview();
  Future<protocol::OnlineAdminModerationOverview> getAdminModerationOverview();
  Future<protocol::OnlineAdminBugReportPage> listAdminBugReports(
      std::optional<protocol::OnlineBugReportCategory> category = std::nullopt, std::optional<std::string> cursor = std::nullopt,
      std::optional<protocol::OnlineBugReportScope> scope = std::nullopt, std::optional<std::string> search = std::nullopt,
      std::optional<protocol::OnlineBugReportStatus> status = std::nullopt);
  Future<protocol::OnlineAdminPlayerReportPage> listAdminPlayerReports(
      std::optional<std::string> cursor = std::nullopt, std::optional<std::string> search = std::nullopt,
      std::optional<protocol::OnlinePlayerReportSource> source = std::nullopt);
  Future<protocol::OnlineAdminUserPage> listAdminUsers(std::string search);
  Future<protocol::OnlineAdminBugReport> updateAdminBugReport(protocol::OnlineAdminBugReportUpdate update);
  Future<protocol::OnlineReplayData> getAdminBugReportReplay(std::string reportId);
  Future<protocol::OnlineModerationActionView> applyAdminModerationAction(
      protocol::OnlineAdminModerationActionRequest request);
  Future<protocol::OnlineAdminPlayerReport> updateAdminPlayerReport(protocol::OnlineAdminPlayerReportUpdate update);
  Future<protocol::OnlineAdminUser> updateAdminUserProfile(std::string accountId, protocol::OnlineAccountProfile profile);
  Future<boost::json::object> getAdminReleasePipeline();
  Future<protocol::OnlineAdminMaintenanceSnapshot> getAdminMaintenance();
  Future<protocol::OnlineAdminMaintenanceSnapshot> scheduleAdminMaintenance(
      protocol::OnlineMaintenanceScheduleRequest request);
  Future<protocol::OnlineAdminMaintenanceSnapshot> cancelAdminMaintenance(std::int64_t expectedRevision,
                                                                         std::string maintenanceId);
  Future<boost::json::object> requestAdminReleasePromotion();
  Future<protocol::OnlineServerMonitorView> getServerMonitorSnapshot();
  // --- Online match: actions, synchronisation, rooms, chat, training, spectating ---
  // Queues the action and returns its id ("client-action-N") at once; the outcome
  // arrives later as an acknowledgement and a notification.
  std::string submitAction(const engine::GameAction& action);
  [[nodiscard]] std::vector<std::string> pendingActionIds() const { return pendingActionIds_; }
  [[nodiscard]] bool hasPendingActions() const { return !pendingActionIds_.empty(); }
  [[nodiscard]] const std::optional<protocol::OnlineActionAck>& lastAcceptedAction() const { return lastAcceptedAction_; }
  [[nodiscard]] const std::optional<protocol::OnlineActionAck>& lastRejectedAction() const { return lastRejectedAction_; }
  [[nodiscard]] const std::optional<protocol::OnlineActionAck>& lastOpponentAction() const { return lastOpponentAction_; }
  [[nodiscard]] const std::optional<protocol::OnlineMatchSnapshot>& snapshot() const { return snapshot_; }
  [[nodiscard]] const std::optional<std::string>& playerId() const { return playerId_; }
  [[nodiscard]] const std::optional<boost::json::object>& wireState() const { return wireState_; }
  [[nodiscard]] const std::optional<std::string>& wireMatchId() const { return wireMatchId_; }
  [[nodiscard]] bool resynchronizationPending() const { return resynchronizationPending_; }
  [[nodiscard]] std::size_t bufferedDeltaCount() const { return deltaBuffer_.size(); }
  [[nodiscard]] std::int64_t trainingRewindResetCount() const { return trainingRewindResetCount_; }

  [[nodiscard]] const std::optional<protocol::OnlineRoomView>& waitingPrivateRoom() const { return waitingPrivateRoom_; }
  Future<protocol::OnlineRoomView> createPrivateRoom(std::string deckId, protocol::OnlinePrivateRoomFormat format,
                                                     std::string playmatId, bool timerEnabled);
  // The code loses its white space and is upper-cased before it is sent.
  Future<protocol::OnlineRoomView> joinPrivateRoom(std::string code, std::string deckId, std::string playmatId);
  void leaveRoom();
  void chooseFirstPlayer(bool hostStarts);
  void requestRematch();
  Future<void> muteCurrentOpponent();
  Future<protocol::OnlineOpponentProfileView> getCurrentOpponentProfile();
  [[nodiscard]] std::vector<protocol::OnlineRoomChatMessage> roomChatMessages() const { return roomChatMessages_; }
  // Whether the line went out: nothing is sent without a seat in the room, when the
  // chat is muted or when the text is blank.
  bool sendRoomChatMessage(const std::string& text);

  [[nodiscard]] bool trainingRewindPending() const;
  void requestTrainingRewind(std::int64_t count, protocol::OnlineTrainingRewindUnit unit);
  void respondTrainingRewind(bool accept);
  void cancelTrainingRewind();
  [[nodiscard]] bool trainingOwnHandVisible() const;
  [[nodiscard]] bool trainingOpponentHandVisible() const;
  void hideTrainingHand();
  void requestTrainingOpponentHandView();
  void respondTrainingOpponentHandView(bool accept);
  [[nodiscard]] protocol::OnlineHandsByPlayerId privateHandsByPlayerId() const;
  [[nodiscard]] const std::optional<std::string>& trainingHandViewRequestId() const { return trainingHandViewRequestId_; }
  [[nodiscard]] const std::optional<std::string>& trainingHandViewRequesterName() const {
    return trainingHandViewRequesterName_;
  }
  [[nodiscard]] bool trainingOpponentHandViewRequested() const { return trainingOpponentHandViewRequested_; }

  [[nodiscard]] const std::optional<protocol::OnlineRoomView>& spectatorRoom() const { return spectatorRoom_; }
  [[nodiscard]] const std::optional<protocol::OnlineMatchSnapshot>& spectatorSnapshot() const { return spectatorSnapshot_; }
  [[nodiscard]] const std::optional<std::string>& spectatedPlayerId() const { return spectatedPlayerId_; }
  [[nodiscard]] const std::optional<std::string>& spectatorHandViewRequestId() const { return spectatorHandViewRequestId_; }
  [[nodiscard]] const std::optional<std::string>& spectatorHandViewRequesterName() const {
    return spectatorHandViewRequesterName_;
  }
  [[nodiscard]] bool spectatorHandViewRequested() const { return spectatorHandViewRequested_; }
  [[nodiscard]] bool spectatedHandVisible() const { return spectatedHandVisible_; }
  // Counts the watchings begun: a page over one of them leaves only its own.
  [[nodiscard]] std::uint64_t spectatingNumber() const { return spectatingNumber_; }
  // The watching a page opened now shows: the current one, else the next to begin.
  [[nodiscard]] std::uint64_t shownSpectatingNumber() const {
    return spectatorRoom_ ? spectatingNumber_ : spectatingNumber_ + 1;
  }
  // The server ended the watching (the players left the room); its last look stays.
  [[nodiscard]] bool spectatingEnded() const { return spectatingEnded_; }
  void requestSpectatorHandView();
  void respondSpectatorHandView(bool accept);
  void stopSpectating();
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
  // The player report of one friend message, answered with the report's receipt.
  Future<protocol::OnlinePlayerReportReceipt> reportFriendMessage(std::string messageId);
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

 Q_SIGNALS:
  void changed();

 protected:
  // Restores a lost or stale authenticated connection.
  virtual Future<void> recoverAuthenticatedTransport();
  // Clears everything that belongs to the signed-in account; does not notify.
  void clearAuthState();

  // Where the rooms, the spectator session and the reports join the battles and
  // friends of this client.
  // A private room the player created and that waits for its guest.
  [[nodiscard]] virtual bool holdsWaitingPrivateRoom() const { return waitingPrivateRoom_.has_value(); }
  // Leaves that room and waits for the server's answer.
  virtual Future<void> leaveWaitingPrivateRoom();
  // The answer to "spectateFriend", for the spectator session.
  virtual void applySpectatorReply(const protocol::OnlineEnvelope& reply) { handleSpectatorEnvelope(reply); }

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

  // Replays.
  struct ReplayBranchCache {
    std::optional<std::string> replayId;
    // In the order they were stored.
    std::vector<std::pair<std::int64_t, protocol::OnlineReplayBranchState>> resolved;
    std::map<std::int64_t, Future<protocol::OnlineReplayBranchState>> inFlight;
  };
  Future<protocol::OnlineReplayBranchState> fetchReplayBranchState(std::string replayId, std::int64_t sequence);
  Future<protocol::OnlineEnvelope> sendReadRequest(std::string type, boost::json::object payload,
                                                  std::chrono::milliseconds timeout = defaultRequestTimeout);
  void clearReplayAccountState();
  void handleReplayStatus(const protocol::OnlineEnvelope& envelope);
  void handleReplayList(const protocol::OnlineEnvelope& envelope);

  // Ranked, reports and staff.
  void clearRankedAccountState();
  void requireAdminState() const;
  Future<protocol::OnlineEnvelope> sendPlainRequest(std::string type, boost::json::object payload);
  Future<boost::json::object> sendStaffMutation(std::string type, std::string scope, boost::json::object payload);
  Future<protocol::OnlineAdminMaintenanceSnapshot> adoptAdminMaintenance(boost::json::object payload);
  void handleRankedProfile(const protocol::OnlineEnvelope& envelope);
  void handleRankedLeaderboard(const protocol::OnlineEnvelope& envelope);
  void handleRankedResult(const protocol::OnlineEnvelope& envelope);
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

  // Online match: actions, synchronisation, rooms.
  struct QueuedOnlineAction {
    std::string actionId;
    protocol::OnlineEnvelope envelope;
    // Written once on a socket that went away before the answer came.
    bool resentAfterTransportLoss = false;
  };
  void sendNextQueuedActionIfIdle();
  void removePendingAction(const std::optional<std::string>& actionId);
  void clearPendingActions();
  void preparePendingActionsForTransportReplacement();
  void handleActionAccepted(const protocol::OnlineEnvelope& envelope);
  void handleActionRejected(const protocol::OnlineEnvelope& envelope);
  void handleOpponentAction(const protocol::OnlineEnvelope& envelope);
  void handleMatchBootstrap(const protocol::OnlineEnvelope& envelope);
  void handleMatchDelta(const protocol::OnlineEnvelope& envelope);
  void applyMatchDelta(const protocol::OnlineEnvelope& envelope);
  void bufferWireDelta(const protocol::OnlineEnvelope& envelope, std::int64_t sequence);
  void drainWireDeltaBuffer();
  void deltaGapExpired();
  void requestWireResynchronization(const std::string& reason, std::optional<std::int64_t> receivedSequence,
                                    std::optional<std::int64_t> expectedSequence = std::nullopt,
                                    std::optional<std::string> receivedMatchId = std::nullopt);
  [[nodiscard]] protocol::OnlineMatchSnapshot snapshotFromWireState(const boost::json::object& state,
                                                                    const boost::json::object& payload) const;
  void resetWireMatchState(bool preserveMatchHistory = false);
  [[nodiscard]] bool isRetired(const std::string& matchId) const;
  void setMatchSnapshot(std::optional<protocol::OnlineMatchSnapshot> snapshot);
  void keepRoomView(protocol::OnlineRoomView view);
  void synchronizeRoomChat();
  void checkFirstPlayerChoice();
  void handleRoomChatMessage(const protocol::OnlineEnvelope& envelope);
  void handleTrainingRewindApplied(const protocol::OnlineEnvelope& envelope);
  void handleTrainingHandViewRequest(const protocol::OnlineEnvelope& envelope);
  void handleTrainingHandViewRequestSent(const protocol::OnlineEnvelope& envelope);
  void handleTrainingHandViewResult(const protocol::OnlineEnvelope& envelope);
  // Notices that change nothing here but whose unused keys must still be of their types.
  void handleRoomNotice(const protocol::OnlineEnvelope& envelope);
  void handleSpectatorEnvelope(const protocol::OnlineEnvelope& envelope);
  void handleSpectatorHandViewRequest(const protocol::OnlineEnvelope& envelope);
  void handleSpectatorHandViewRequestSent(const protocol::OnlineEnvelope& envelope);
  void handleSpectatorHandViewResult(const protocol::OnlineEnvelope& envelope);
  void handleSpectatorLeft(const protocol::OnlineEnvelope& envelope);
  void clearSpectatorState();
  // After the session was resumed on a new socket: the watched match is asked for again.
  void watchAgainAfterReconnecting();
  void clearIncomingTrainingHandView();
  [[nodiscard]] std::optional<std::string> opponentPlayerId() const;
  Future<protocol::OnlineRoomView> sendRoomEntry(std::string type, boost::json::object payload, std::string purpose,
                                                 std::string resourceId);
  Future<void> sendRoomRequest(std::string type, boost::json::object payload);
  void sendRoomMessage(std::string type, boost::json::object payload);
  // Sends the request; a failure clears the pending mark and shows its text.
  void requestHandView(std::string type, bool& pendingMark);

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
  int roomsGoneOnReconnect_ = 0;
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

  // Replays.
  std::vector<protocol::OnlineReplaySummary> replays_;
  std::map<std::string, protocol::OnlineReplayStatus> replayStatuses_;
  ReplayBranchCache replayBranchCache_;
  OnlineLiveReplayRecorder liveReplayRecorder_;

  // Ranked.
  protocol::OnlineRankedProfile rankedProfile_;
  std::optional<protocol::OnlineRankedLeaderboard> rankedLeaderboard_;
  std::map<std::string, protocol::OnlineRankedLeaderboard> rankedLeaderboardCache_;
  bool rankedLeaderboardStale_ = false;
  std::optional<std::string> rankedLeaderboardError_;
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
  std::optional<QString> lastRequestRefusal_;

  // Online match: actions, synchronisation, rooms.
  std::uint64_t nextActionNumber_ = 1;
  std::vector<QueuedOnlineAction> actionQueue_;
  std::optional<QueuedOnlineAction> inFlightAction_;
  std::vector<std::string> pendingActionIds_;
  std::optional<protocol::OnlineActionAck> lastAcceptedAction_;
  std::optional<protocol::OnlineActionAck> lastRejectedAction_;
  std::optional<protocol::OnlineActionAck> lastOpponentAction_;
  std::optional<protocol::OnlineMatchSnapshot> snapshot_;
  std::optional<std::string> playerId_;
  std::optional<boost::json::object> wireState_;
  std::optional<std::string> wireMatchId_;
  std::vector<std::string> retiredMatchIds_;
  std::map<std::int64_t, protocol::OnlineEnvelope> deltaBuffer_;
  ScheduledTask deltaGapTimer_;
  bool resynchronizationPending_ = false;
  bool trainingRewindAwaitingSnapshot_ = false;
  std::int64_t trainingRewindResetCount_ = 0;
  std::optional<protocol::OnlineRoomView> waitingPrivateRoom_;
  std::vector<protocol::OnlineRoomChatMessage> roomChatMessages_;
  std::uint64_t nextRoomChatNumber_ = 1;
  ScheduledTask actionQueueResume_;
  std::optional<protocol::OnlineRoomView> spectatorRoom_;
  std::optional<protocol::OnlineMatchSnapshot> spectatorSnapshot_;
  std::optional<std::string> spectatedPlayerId_;
  std::optional<std::string> spectatorHandViewRequestId_;
  std::optional<std::string> spectatorHandViewRequesterName_;
  bool spectatorHandViewRequested_ = false;
  bool spectatedHandVisible_ = false;
  std::uint64_t spectatingNumber_ = 0;
  std::optional<std::string> spectatorJoinRequestId_;
  bool spectatingEnded_ = false;
  std::optional<std::string> trainingHandViewRequestId_;
  std::optional<std::string> trainingHandViewRequesterName_;
  bool trainingOpponentHandViewRequested_ = false;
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
