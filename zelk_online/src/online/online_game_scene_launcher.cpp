/*
 * Presents an online client as the session a match screen reads, and decides when the page around
 * that screen has to close. A change of the client reaches both the session, which passes it on to
 * its listeners, and the host, which watches for the room to vanish. Cards are read on first
 * demand and their outcome arrives through callbacks. Replacing the client replaces the session
 * too, so whatever was built on the old session must go beforehand.
 */
#include "online/online_game_scene_launcher.h"

#include "cards/card_repository.h"
#include "online/online_errors.h"

#include <stdexcept>

namespace zelk::online {

cards::TidewakeCardsById cardsByIdOf(const cards::TidewakeCardList& cards) {
  cards::TidewakeCardsById byId;
  // A null list yields an empty map, so a load that delivers null counts as done, not as failed.
  if (!cards) return byId;
  for (const auto& card : *cards) byId[card->id()] = card;
  return byId;
}

// --- The client as the match session -----------------------------------------------------------

OnlineGameSceneSession::OnlineGameSceneSession(OnlineGameClient& client) : client_(client) {
  // No context object is passed, so Qt does not cut this connection when the session dies; dispose
  // has to, since the lambda holds this.
  listening_ = QObject::connect(&client_, &OnlineGameClient::changed, [this] {
    if (!disposed_) notifyListeners();
  });
}

OnlineGameSceneSession::~OnlineGameSceneSession() { dispose(); }

std::optional<std::string> OnlineGameSceneSession::errorMessage() const {
  // A failed operation hides the client's own error until the next attempt clears it.
  if (operationError_) return operationError_;
  if (!client_.errorMessage()) return std::nullopt;
  return client_.errorMessage()->toStdString();
}

void OnlineGameSceneSession::attempt(const std::function<void()>& operation) {
  operationError_.reset();
  try {
    operation();
  } catch (...) {
    operationError_ = errorText(std::current_exception());
  }
  notifyListeners();
}

void OnlineGameSceneSession::requestRematch() {
  attempt([this] { client_.requestRematch(); });
}

void OnlineGameSceneSession::leaveRoom() {
  attempt([this] { client_.leaveRoom(); });
}

void OnlineGameSceneSession::chooseFirstPlayer(bool hostStarts) {
  attempt([this, hostStarts] { client_.chooseFirstPlayer(hostStarts); });
}

void OnlineGameSceneSession::dispose() {
  if (disposed_) return;
  disposed_ = true;
  QObject::disconnect(listening_);
  releaseListeners();
}

// --- The page ------------------------------------------------------------------------------------

OnlineGameSceneHost::OnlineGameSceneHost(OnlineGameClient& client, Scheduler& scheduler, Page page,
                                         std::function<QFuture<cards::TidewakeCardList>()> loadCards)
    : client_(&client),
      scheduler_(scheduler),
      page_(std::move(page)),
      loadCards_(std::move(loadCards)),
      session_(std::make_unique<OnlineGameSceneSession>(client)) {
  if (!loadCards_) loadCards_ = [] { return cards::CardRepository::shared().loadAllCards(); };
  listen();
}

// Clearing the shared flag disarms a card load that finishes later: its continuation holds its own
// copy of the pointer and checks it before touching the host.
OnlineGameSceneHost::~OnlineGameSceneHost() {
  *alive_ = false;
  QObject::disconnect(listening_);
}

void OnlineGameSceneHost::listen() {
  QObject::disconnect(listening_);
  listening_ = QObject::connect(client_, &OnlineGameClient::changed, [this] { clientChanged(); });
}

void OnlineGameSceneHost::setClient(OnlineGameClient& client) {
  client_ = &client;
  session_ = std::make_unique<OnlineGameSceneSession>(client);
  listen();
  hadRoom_ = client.room().has_value();
  // A close still waiting was decided for the previous client and must not hit the page of the new
  // one.
  scheduledClose_.cancel();
  closeScheduled_ = false;
}

void OnlineGameSceneHost::clientChanged() {
  if (client_->room()) {
    hadRoom_ = true;
    return;
  }
  // Two changes without a room in one frame schedule a single close: the first sets
  // closeScheduled_, the second returns here.
  if (!hadRoom_ || closeScheduled_) return;
  closeScheduled_ = true;
  // A room that comes back within the frame keeps the page.
  scheduledClose_ = scheduler_.afterNextFrame([this] {
    closeScheduled_ = false;
    if (page_.isShown() && !client_->room()) page_.close();
  });
}

const std::optional<cards::TidewakeCardsById>& OnlineGameSceneHost::cardsById() {
  if (!cardsRequested_) requestCards();
  return cardsById_;
}

void OnlineGameSceneHost::retryCards() {
  if (cardsById_ || !cardsError_) return;
  requestCards();
}

void OnlineGameSceneHost::requestCards() {
  cardsRequested_ = true;
  cardsError_.reset();
  const auto failed = [this](std::exception_ptr error) {
    cardsError_ = errorText(error);
    if (cardsFailed_) cardsFailed_();
  };
  QFuture<cards::TidewakeCardList> loading;
  try {
    loading = loadCards_();
  } catch (...) {
    failed(std::current_exception());
    return;
  }
  loading.then(client_, [this, failed, alive = alive_](QFuture<cards::TidewakeCardList> done) {
    if (!*alive) return;
    try {
      // A future that failed also reports itself as cancelled. After a plain cancel
      // waitForFinished just returns, and the throw after it supplies the error, so result is not
      // asked for a value that is missing.
      if (done.isCanceled() && done.resultCount() == 0) {
        done.waitForFinished();  // throws the failure, if it carries one
        throw std::runtime_error("Reading the cards was cancelled.");
      }
      cardsById_ = cardsByIdOf(done.result());
    } catch (...) {
      failed(std::current_exception());
      return;
    }
    if (cardsLoaded_) cardsLoaded_();
  });
}

}  // namespace zelk::online
