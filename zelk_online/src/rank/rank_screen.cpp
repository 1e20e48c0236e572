/*
 * Loads the card catalogue and ranked leaderboards, keeps the player's choice of format, scope and
 * leader, and turns the result into rows for QML. After start() has run the first load, a new
 * choice updates the state, emits changed() and, when a board can be asked for, calls
 * loadLeaderboard(). Answers are checked against a load counter, and the stored board is checked
 * again by rankBoardMatches whenever it is read, so rows of another choice do not show. The item
 * at the end is separate: it watches window presses to manage the focus of a search field.
 */
#include "rank/rank_screen.h"

#include "battle/battle_bounty_poster.h"
#include "battle/battle_screen.h"
#include "game_scene/game_scene_layout.h"
#include "online/online_errors.h"
#include "rank/ranked_leader_eligibility.h"
#include "rank/ranked_read_client.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QTimer>
#include <QTouchEvent>

#include <algorithm>

namespace zelk::online::rank {

namespace {

QString rankText(const std::string& text) { return QString::fromStdString(text); }

// Any name other than "extra", the empty string included, reads as standard.
protocol::OnlineRankedFormat rankFormatFromName(const QString& name) {
  return name == QLatin1String("extra") ? protocol::OnlineRankedFormat::extra : protocol::OnlineRankedFormat::standard;
}

battle::BattleCardCatalog& rankCatalog() { return battle::BattleScreenController::sharedCardCatalog(); }

}  // namespace

// Gives the top of the player's pinned row. With a pitch of 100, a row height of 90 and an area of
// 500, maxTop is 410. For index 6, scroll 300 gives 300, so the pinned row lies on the list row;
// scroll 700 gives -100, clamped to 0; scroll 0 gives 600, past maxTop, so the result is 410 plus
// one device pixel. A row that is not in the list gets that same last position.
double rankPinnedRowTop(std::optional<int> ownIndex, double scroll, double areaHeight, double devicePixel) {
  const double maxTop = std::max(areaHeight - rankRowHeight, 0.0);
  if (!ownIndex) return maxTop + devicePixel;
  const double natural = *ownIndex * rankRowPitch - scroll;
  if (natural >= maxTop) return maxTop + devicePixel;
  return std::clamp(natural, 0.0, maxTop);
}

// Leader scope with no leader chosen matches no board. In global scope the leader id is ignored,
// so a leftover selection does not reject a global board.
bool rankBoardMatches(const protocol::OnlineRankedLeaderboard& board, protocol::OnlineRankedFormat format, RankScope scope,
                      const std::optional<std::string>& leaderId) {
  if (scope == RankScope::leader && !leaderId) return false;
  if (board.format != format) return false;
  if (board.global != (scope == RankScope::global)) return false;
  return scope == RankScope::global || board.leaderId == leaderId;
}

// Account and leader must both agree, since one account can have rows with different leaders.
// Nullopt also covers an own row that is not among the loaded entries.
std::optional<int> rankOwnIndex(const std::vector<protocol::OnlineRankedLeaderboardEntry>& entries,
                                const std::optional<protocol::OnlineRankedLeaderboardEntry>& own) {
  if (!own) return std::nullopt;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].accountId == own->accountId && entries[i].leaderId == own->leaderId) return static_cast<int>(i);
  }
  return std::nullopt;
}

RankScreenController::RankScreenController(QObject* parent) : QObject(parent) {
  // Connected from construction on, so catalogue changes are handled even before start().
  catalogListener_ = connect(&rankCatalog(), &battle::BattleCardCatalog::revisionChanged, this,
                             &RankScreenController::handleCardCatalogChanged);
}

// Cut here while the members still exist; QObject's own destructor would do it only after they are
// destroyed.
RankScreenController::~RankScreenController() {
  disconnect(catalogListener_);
  disconnect(clientListener_);
}

void RankScreenController::setClient(QObject* client) {
  if (clientObject_ == client) return;
  disconnect(clientListener_);
  // Set before client() is called, because client() resolves the ranked client from this pointer.
  // No load starts here.
  clientObject_ = client;
  if (auto* ranked = this->client()) {
    clientListener_ = connect(ranked, &RankedReadClient::changed, this, &RankScreenController::handleClientChanged);
  }
  Q_EMIT clientChanged();
}

RankedReadClient* RankScreenController::client() const { return rankedReadClientFor(clientObject_); }

// Runs once. The initial format is read at this moment, so later changes to it have no effect.
void RankScreenController::start() {
  if (started_) return;
  started_ = true;
  format_ = rankFormatFromName(initialFormat_);
  scope_ = RankScope::global;
  loading_ = true;
  Q_EMIT changed();
  loadInitial().then([](const Future<void>&) {});
}

// Both requests are started before the first await, so they run side by side. The catalogue is
// taken and the board requested only when both have succeeded; without a client the profile future
// has already failed.
Future<void> RankScreenController::loadInitial() {
  QPointer<RankScreenController> self(this);
  auto* ranked = client();
  auto cards = rankCatalog().loadAllCards();
  auto profile = ranked != nullptr ? ranked->getRankedProfile()
                                   : Future<protocol::OnlineRankedProfile>::failed(
                                         std::make_exception_ptr(std::runtime_error("Login required.")));
  // The failure is kept for later because co_await is not allowed inside a catch handler, and the
  // profile may still need waiting for.
  std::exception_ptr failure;
  try {
    const auto list = co_await cards;
    (void)co_await profile;
    // The controller may have been destroyed during the wait; no member may be touched before this
    // check. The same holds after the second wait.
    if (!self) co_return;
    takeCatalog(list);
    // False, because this coroutine clears loading_ itself.
    loadLeaderboard(false);
  } catch (...) {
    failure = std::current_exception();
  }
  // Waited for even after a failure of the catalogue, so that its answer lands unobserved.
  if (!profile.isDone()) {
    try {
      (void)co_await profile;
    } catch (...) {
    }
  }
  if (!self) co_return;
  if (failure) errorText_ = online::errorText(failure);
  loading_ = false;
  Q_EMIT changed();
}

// Replaces the whole catalogue state; a null list leaves both the lookup and the leaders empty.
// For a repeated id the lookup keeps the first card.
void RankScreenController::takeCatalog(const cards::TidewakeCardList& list) {
  cardsById_.clear();
  std::vector<cards::TidewakeCardPtr> all;
  if (list) {
    for (const auto& card : *list) {
      if (!card) continue;
      cardsById_.emplace(card->id(), card);
      all.push_back(card);
    }
  }
  leaders_ = catalogLeaders(all);
}

// Requests the board of the current choice. In leader scope without a leader it returns before
// touching the counter or loading_. A failed request leaves board_ as it was, so rows that still
// match stay visible beside the error.
void RankScreenController::loadLeaderboard(bool updateLoading) {
  if (scope_ == RankScope::leader && !selectedLeaderId_) return;
  auto* ranked = client();
  // Raised before the client check, so even a call that ends there invalidates requests under way.
  // If load 4 is pending when load 5 starts, answer 4 finds 4 != 5 and is dropped.
  const int generation = ++loadGeneration_;
  if (updateLoading) {
    loading_ = true;
    Q_EMIT changed();
  }
  if (ranked == nullptr) {
    errorText_ = "Login required.";
    if (updateLoading) loading_ = false;
    Q_EMIT changed();
    return;
  }
  const bool global = scope_ == RankScope::global;
  const auto leaderId = global ? std::nullopt : selectedLeaderId_;
  QPointer<RankScreenController> self(this);
  QPointer<RankedReadClient> source(ranked);
  ranked->getRankedLeaderboard(format_, global, leaderId)
      .then([self, source, generation, updateLoading](const Future<protocol::OnlineRankedLeaderboard>& done) {
        // Gone, or an answer for a choice the player has already left.
        if (!self || generation != self->loadGeneration_) return;
        if (done.hasError()) {
          self->errorText_ = online::errorText(done.error());
        } else {
          self->board_ = done.get();
          self->errorText_.reset();
          // A stale board is still shown, but together with the reason it could not be refreshed.
          if (source && source->rankedLeaderboardStale()) {
            self->errorText_ = source->rankedLeaderboardError().value_or("The leaderboard could not be loaded.");
          }
        }
        // A dropped answer does not get here; whoever raised the counter has to settle loading_.
        if (updateLoading) self->loading_ = false;
        Q_EMIT self->changed();
      });
}

void RankScreenController::handleClientChanged() {
  // A board the client fetched for someone else (the lobby) counts when it is this choice's.
  if (auto* ranked = client()) {
    const auto current = ranked->rankedLeaderboard();
    if (current && rankBoardMatches(*current, format_, scope_, selectedLeaderId_)) board_ = current;
  }
  Q_EMIT changed();
}

void RankScreenController::handleCardCatalogChanged() {
  const auto list = rankCatalog().activeCards();
  // An empty catalogue is ignored, which keeps the present leaders and the selection.
  if (!list || list->empty()) return;
  takeCatalog(list);
  // A selected leader that the new catalogue lacks cannot stay chosen, so the screen falls back to
  // the global board and loads it.
  const bool dropped = selectedLeaderId_ && !cardsById_.contains(*selectedLeaderId_);
  if (dropped) {
    selectedLeaderId_.reset();
    scope_ = RankScope::global;
  }
  Q_EMIT changed();
  if (dropped) loadLeaderboard();
}

void RankScreenController::selectFormat(protocol::OnlineRankedFormat format) {
  if (format == format_) return;
  format_ = format;
  // Eligible leaders depend on the format, so the choice is cleared and nothing is loaded until a
  // leader is selected again.
  if (scope_ == RankScope::leader) selectedLeaderId_.reset();
  Q_EMIT changed();
  if (scope_ == RankScope::global) loadLeaderboard();
}

void RankScreenController::selectScope(RankScope scope) {
  if (scope == scope_) return;
  scope_ = scope;
  if (scope_ == RankScope::leader) selectedLeaderId_.reset();
  // What was loading belongs to the scope left.
  ++loadGeneration_;
  // The counter was just raised, so the pending answer will not clear this flag, and no new load
  // starts until a leader is chosen.
  if (scope_ == RankScope::leader) loading_ = false;
  Q_EMIT changed();
  if (scope_ == RankScope::global) {
    loadLeaderboard();
    return;
  }
  QPointer<RankScreenController> self(this);
  // Deferred to the event loop, after the handlers of changed() have run. The scope is checked
  // again because the player may have switched back by then.
  QTimer::singleShot(0, this, [self] {
    if (self && self->scope_ == RankScope::leader) Q_EMIT self->leaderSearchFocusRequested();
  });
}

void RankScreenController::selectLeader(const std::string& leaderId) {
  if (leaderId.empty() || selectedLeaderId_ == leaderId) return;
  selectedLeaderId_ = leaderId;
  Q_EMIT changed();
  loadLeaderboard();
}

void RankScreenController::selectFormat(const QString& format) { selectFormat(rankFormatFromName(format)); }

void RankScreenController::selectScope(const QString& scope) {
  selectScope(scope == QLatin1String("leader") ? RankScope::leader : RankScope::global);
}

void RankScreenController::selectLeader(const QString& leaderId) { selectLeader(leaderId.toStdString()); }

void RankScreenController::retry() {
  if (loading_) return;
  loadLeaderboard();
}

// board_ is not cleared on a new choice, so it is filtered here. After a switch from standard to
// extra it still holds the standard board, and this returns no rows until an extra one arrives.
std::vector<protocol::OnlineRankedLeaderboardEntry> RankScreenController::shownEntries() const {
  if (!board_ || !rankBoardMatches(*board_, format_, scope_, selectedLeaderId_)) return {};
  return board_->entries;
}

std::optional<protocol::OnlineRankedLeaderboardEntry> RankScreenController::ownEntry() const {
  if (!board_ || !rankBoardMatches(*board_, format_, scope_, selectedLeaderId_)) return std::nullopt;
  return board_->selfEntry;
}

std::optional<int> RankScreenController::ownIndex() const { return rankOwnIndex(shownEntries(), ownEntry()); }

std::vector<cards::TidewakeCardPtr> RankScreenController::eligibleLeaders() const {
  return leadersForFormat(leaders_, format_);
}

QString RankScreenController::formatName() const {
  return format_ == protocol::OnlineRankedFormat::extra ? QStringLiteral("extra") : QStringLiteral("standard");
}

QString RankScreenController::scopeName() const {
  return scope_ == RankScope::leader ? QStringLiteral("leader") : QStringLiteral("global");
}

QString RankScreenController::selectedLeaderIdText() const { return rankText(selectedLeaderId_.value_or("")); }

// Falls back to the raw id when the catalogue has no card for it.
QString RankScreenController::selectedLeaderLabel() const {
  if (!selectedLeaderId_) return {};
  const auto card = cardsById_.find(*selectedLeaderId_);
  return rankText(card != cardsById_.end() && card->second ? leaderLabel(*card->second) : *selectedLeaderId_);
}

QString RankScreenController::emptyText() const {
  return waitingForLeader() ? QStringLiteral("Choose a Leader to view its ranking.")
                            : QStringLiteral("No ranked players yet.");
}

// Position 12 gives "#12", or "#-" when showPosition is false. An unknown leader keeps its id but
// has hasCard false and an empty set and name.
QVariantMap rankLeaderboardRowMap(const protocol::OnlineRankedLeaderboardEntry& entry,
                                  const cards::TidewakeCardsById& cardsById, bool showPosition) {
  const auto card = cardsById.find(entry.leaderId);
  const bool known = card != cardsById.end() && card->second;
  return {{QStringLiteral("positionText"), showPosition ? QStringLiteral("#%1").arg(entry.position) : QStringLiteral("#-")},
          {QStringLiteral("username"), rankText(entry.username)},
          {QStringLiteral("bountyText"), rankText(battle::detail::formatPosterPennicks(entry.bounty) + " Pennicks")},
          {QStringLiteral("countryCode"), rankText(entry.countryCode)},
          {QStringLiteral("leaderId"), rankText(entry.leaderId)},
          {QStringLiteral("hasCard"), known},
          {QStringLiteral("cardSet"), known ? rankText(card->second->set()) : QString()},
          {QStringLiteral("cardName"), known ? rankText(card->second->name()) : QString()},
          {QStringLiteral("isSelf"), entry.isSelf},
          {QStringLiteral("accountId"), rankText(entry.accountId)}};
}

QVariantList RankScreenController::rows() const {
  QVariantList list;
  for (const auto& entry : shownEntries()) list.push_back(rankLeaderboardRowMap(entry, cardsById_));
  return list;
}

QVariantMap RankScreenController::ownRow() const {
  const auto own = ownEntry();
  return own ? rankLeaderboardRowMap(*own, cardsById_) : QVariantMap{};
}

QVariantList RankScreenController::leaderOptions(const QString& text) const {
  QVariantList options;
  for (const auto& card : leaderSearchOptions(eligibleLeaders(), text.toStdString())) {
    options.push_back(QVariantMap{{QStringLiteral("cardId"), rankText(card->id())},
                                  {QStringLiteral("label"), rankText(leaderLabel(*card))},
                                  {QStringLiteral("cardSet"), rankText(card->set())},
                                  {QStringLiteral("cardName"), rankText(card->name())}});
  }
  return options;
}

double RankScreenController::pinnedRowTop(double scroll, double areaHeight, double devicePixelRatio) const {
  // A ratio of 2 makes one device pixel 0.5 logical units; a ratio of zero or less counts as 1.
  return rankPinnedRowTop(ownIndex(), scroll, areaHeight, devicePixelRatio > 0 ? 1.0 / devicePixelRatio : 1.0);
}

double RankScreenController::cardImageRadius(double width, double height) const {
  return game_scene::sceneCardImageRadiusForSize({width, height});
}

RankLeaderFieldFocus::RankLeaderFieldFocus(QQuickItem* parent) : QQuickItem(parent) {
  // Takes no mouse presses itself; it sees them through the filter on the window.
  setAcceptedMouseButtons(Qt::NoButton);
}

RankLeaderFieldFocus::~RankLeaderFieldFocus() {
  if (window_ != nullptr) window_->removeEventFilter(this);
}

void RankLeaderFieldFocus::setField(QQuickItem* field) {
  if (field == field_) return;
  field_ = field;
  Q_EMIT fieldChanged();
}

void RankLeaderFieldFocus::setWithin(QQuickItem* within) {
  if (within == within_) return;
  within_ = within;
  Q_EMIT withinChanged();
}

void RankLeaderFieldFocus::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  // The window is null when the item leaves its scene; watchWindow then only removes the old
  // filter.
  if (change == ItemSceneChange) watchWindow(value.window);
}

void RankLeaderFieldFocus::watchWindow(QQuickWindow* window) {
  if (window == window_) return;
  if (window_ != nullptr) window_->removeEventFilter(this);
  window_ = window;
  if (window_ != nullptr) window_->installEventFilter(this);
}

// Only observes: the press goes on to its target. Nothing happens unless the field has focus when
// the press arrives, and for a touch only the first point counts.
bool RankLeaderFieldFocus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) {
    const auto* pointer = static_cast<const QPointerEvent*>(event);
    const bool focused = field_ != nullptr && field_->hasActiveFocus();
    if (focused && !pointer->points().isEmpty()) {
      const QPointF at = field_->mapFromScene(pointer->points().first().scenePosition());
      // After the press has gone where it goes (and moved the focus, if it does).
      if (!field_->contains(at)) QMetaObject::invokeMethod(this, &RankLeaderFieldFocus::pressedOutside, Qt::QueuedConnection);
    }
  }
  return QQuickItem::eventFilter(watched, event);
}

// Runs once the press has been delivered, so the field is checked again. Focus returns to it if
// the press left focus nowhere, on the window's content item, or on within_ or something inside
// it. If another item took the focus, it keeps it. tappedOutside() is emitted in both cases.
void RankLeaderFieldFocus::pressedOutside() {
  if (field_ == nullptr || field_->window() == nullptr || !field_->isVisible()) return;
  QQuickItem* focused = field_->window()->activeFocusItem();
  const bool keptNearby = focused == nullptr || focused == field_->window()->contentItem() ||
                          (within_ != nullptr && (focused == within_ || within_->isAncestorOf(focused)));
  if (focused != field_ && keptNearby) field_->forceActiveFocus(Qt::MouseFocusReason);
  Q_EMIT tappedOutside();
}

}  // namespace zelk::online::rank
