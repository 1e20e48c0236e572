/*
 * Runs the frame around the home pages: one controller tracks the selected and the settled tab,
 * another prepares pages one at a time and slides between them. The stack's `pageActivated`,
 * `pageSettled` and `allPagesWarmed` signals have matching handlers on the screen controller,
 * which move the loading modes on and end the start-up phase. Properties may be set before
 * `componentComplete`; that call starts the actual work. Much of the work is put off to a later
 * frame through a `Scheduler`, so callbacks check again whether the state they were made for still
 * holds.
 */
#include "home/home_screen.h"

#include "navigation/app_version.h"
#include "theme/color_scheme.h"
#include "theme/zelk_theme.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zelk::online {

namespace {

// Null selects the Qt event loop's scheduler. The pointers are shared by all instances, and there
// are two so that a test can drive the screen and the page stack separately.
Scheduler* testScheduler = nullptr;
Scheduler* pageStackTestScheduler = nullptr;

using detail::HomeTab;

}  // namespace

namespace detail {

// Guards the cast for indexes that come from QML: 5 gives `admin`, while -1 and 6 give none.
std::optional<HomeTab> homeTabForIndex(int index) {
  if (index < 0 || index >= homeTabCount) return std::nullopt;
  return static_cast<HomeTab>(index);
}

// Going from decks to friends, `selected` is friends and `settled` still decks, so both pages are
// paused during the slide. Once friends settles it becomes foreground and decks drops to
// background warming.
int visualLoadingModeIndex(bool startupReady, HomeTab selected, HomeTab settled, HomeTab page) {
  if (!startupReady) return static_cast<int>(DeckVisualLoadingMode::startupWarm);
  if (selected == page && settled == page) return static_cast<int>(DeckVisualLoadingMode::foreground);
  if (selected == page || settled == page) return static_cast<int>(DeckVisualLoadingMode::transitionPaused);
  return static_cast<int>(DeckVisualLoadingMode::backgroundWarm);
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Loading mode holders

QString VisualLoadingModeHolder::name() const {
  // The numbers are the positions in both loading mode enumerations, so reordering either one
  // means changing these cases too.
  switch (value_) {
    case 0: return QStringLiteral("startupWarm");
    case 1: return QStringLiteral("foreground");
    case 2: return QStringLiteral("transitionPaused");
    default: return QStringLiteral("backgroundWarm");
  }
}

bool VisualLoadingModeHolder::assign(int value) {
  if (value == value_) return false;
  value_ = value;
  Q_EMIT valueChanged();
  return true;
}

// ---------------------------------------------------------------------------
// Home screen

HomeScreenController::HomeScreenController(QObject* parent)
    : QObject(parent),
      deckHolder_(new VisualLoadingModeHolder(static_cast<int>(DeckVisualLoadingMode::startupWarm), this)),
      friendsHolder_(new VisualLoadingModeHolder(static_cast<int>(FriendsVisualLoadingMode::startupWarm), this)) {}

// Disconnects before the members are destroyed; the QObject base would do so only after them, and
// a signal in between would reach a half-destroyed controller.
HomeScreenController::~HomeScreenController() { QObject::disconnect(clientListener_); }

void HomeScreenController::setSchedulerForTesting(Scheduler* scheduler) { testScheduler = scheduler; }

Scheduler& HomeScreenController::scheduler() const {
  return testScheduler != nullptr ? *testScheduler : QtEventLoopScheduler::instance();
}

// Null when no client is set, when it has been destroyed, or when the object is of another type.
// The callers treat all three as having no client.
HomeOnlineClient* HomeScreenController::homeClient() const { return qobject_cast<HomeOnlineClient*>(client_.data()); }

void HomeScreenController::componentComplete() {
  if (started_) return;
  started_ = true;
  start();
}

bool HomeScreenController::clientHoldsSession() const {
  const HomeOnlineClient* client = homeClient();
  return client != nullptr && client->accountProfile().has_value() && client->hasSessionToken();
}

// With a session held, start-up stays open until the stack reports that all pages are warmed, and
// the battle page has to report itself ready. Without one there is nothing to wait for, so battle
// counts as ready at once and the loading modes leave `startupWarm` here. Data, help and admin are
// entered as ready in both cases; decks and friends report through `markPageReady`.
void HomeScreenController::start() {
  warmUp_ = clientHoldsSession();
  startupReady_ = !warmUp_;
  if (startupReady_) readyPages_.append(static_cast<int>(HomeTab::battle));
  deckHolder_->assign(static_cast<int>(deckVisualLoadingMode()));
  friendsHolder_->assign(static_cast<int>(friendsVisualLoadingMode()));
  for (const HomeTab tab : {HomeTab::data, HomeTab::help, HomeTab::admin}) readyPages_.append(static_cast<int>(tab));
  syncAdminOverviewPolling();
  Q_EMIT stateChanged();
}

void HomeScreenController::setClient(QObject* client) {
  if (client == client_) return;
  // The old client may outlive its use here, and its signals must no longer reach this screen.
  QObject::disconnect(clientListener_);
  client_ = client;
  if (auto* home = homeClient()) {
    clientListener_ = connect(home, &HomeOnlineClient::changed, this, &HomeScreenController::handleClientChanged);
  }
  Q_EMIT clientChanged();
  if (!started_) {
    // The page stack reads this while the screen is being built.
    warmUp_ = clientHoldsSession();
    Q_EMIT stateChanged();
    return;
  }
  // A client replaced after the start restarts the friends page, and polling begins anew even if
  // the administrator state is the same, because the counts must now come from the new client.
  // `warmUp_` keeps its value from the start.
  raisePageGeneration();
  syncAdminOverviewPolling();
  Q_EMIT stateChanged();
}

void HomeScreenController::setAccountProfile(const QString& profile) {
  if (profile == accountProfile_) return;
  accountProfile_ = profile;
  Q_EMIT accountProfileChanged();
  handleClientChanged();
}

void HomeScreenController::handleClientChanged() {
  if (!started_) return;
  // An optional without a value differs from both true and false. Polling restarts when the
  // administrator state flips, so an ordinary `changed` signal does not send two more requests.
  if (polledAsAdmin_ != isAdmin()) syncAdminOverviewPolling();
  Q_EMIT stateChanged();
}

void HomeScreenController::raisePageGeneration() {
  ++pageGeneration_;
  Q_EMIT pageGenerationChanged();
}

bool HomeScreenController::isAdmin() const {
  // The client's own account is the fresher one; the screen's input only
  // counts while the client holds none.
  if (const HomeOnlineClient* client = homeClient()) {
    // The client's account decides even when it says less: a client signed in as a player gives
    // false although the screen was opened with "admin".
    if (const auto profile = client->accountProfile()) return *profile == protocol::OnlineAccountProfile::admin;
  }
  return accountProfile_ == QStringLiteral("admin");
}

DeckVisualLoadingMode HomeScreenController::deckVisualLoadingMode() const {
  // The cast holds because the enumeration lists its values in the order `visualLoadingModeIndex`
  // counts them.
  return static_cast<DeckVisualLoadingMode>(
      detail::visualLoadingModeIndex(startupReady_, selectedTab_, settledTab_, HomeTab::decks));
}

FriendsVisualLoadingMode HomeScreenController::friendsVisualLoadingMode() const {
  return static_cast<FriendsVisualLoadingMode>(
      detail::visualLoadingModeIndex(startupReady_, selectedTab_, settledTab_, HomeTab::friends));
}

void HomeScreenController::syncVisualLoadingModes() {
  friendsHolder_->assign(static_cast<int>(friendsVisualLoadingMode()));
  deckHolder_->assign(static_cast<int>(deckVisualLoadingMode()));
}

// `settledTab_` stays behind until the stack reports the page settled, and that gap is what puts
// the loading modes on pause. Selecting the current tab again does nothing, except on friends,
// where a counter lets the page react to the repeated click.
void HomeScreenController::selectTab(int index) {
  const auto tab = detail::homeTabForIndex(index);
  if (!tab) return;
  if (*tab == HomeTab::admin && !isAdmin()) return;
  if (*tab != selectedTab_) {
    // Must come before the new tab is stored, while the old page is still the selected one and can
    // give up the keyboard focus.
    Q_EMIT focusReleaseRequested();
    selectedTab_ = *tab;
    if (*tab == HomeTab::decks) ++decksActivation_;
    Q_EMIT stateChanged();
    syncVisualLoadingModes();
    return;
  }
  if (*tab == HomeTab::friends) {
    ++friendsReselectCount_;
    Q_EMIT stateChanged();
  }
}

// The stack sends this for a page that had to be prepared before it could be shown. Decks reached
// that way raises its activation count here, apart from any raise in `selectTab`.
void HomeScreenController::handlePageActivated(int index) {
  const auto tab = detail::homeTabForIndex(index);
  if (!tab) return;
  selectedTab_ = *tab;
  if (*tab == HomeTab::decks) ++decksActivation_;
  Q_EMIT stateChanged();
}

void HomeScreenController::handlePageSettled(int index) {
  const auto tab = detail::homeTabForIndex(index);
  if (!tab || *tab == settledTab_) return;
  settledTab_ = *tab;
  Q_EMIT stateChanged();
  syncVisualLoadingModes();
  if (*tab != HomeTab::friends) return;
  // The focus is asked for a frame later, and both tabs are checked again because the player may
  // have moved on by then. The request is a counter, so each arrival gives the page a changed
  // value to react to.
  friendsFocusTask_ = scheduler().afterNextFrame([this] {
    if (selectedTab_ != HomeTab::friends || settledTab_ != HomeTab::friends) return;
    ++friendsFocusRequest_;
    Q_EMIT friendsFocusRequestChanged();
  });
}

void HomeScreenController::markPageReady(int index) {
  // Repeated reports must not be stored twice: the page stack compares the length of this list
  // with its page count.
  if (!detail::homeTabForIndex(index) || readyPages_.contains(index)) return;
  readyPages_.append(index);
  Q_EMIT stateChanged();
}

void HomeScreenController::handleAllPagesWarmed() {
  // The stack repeats its report whenever it looks for work and finds none, so all but the first
  // are dropped here. Start-up never reopens.
  if (startupReady_) return;
  startupReady_ = true;
  Q_EMIT stateChanged();
  syncVisualLoadingModes();
}

void HomeScreenController::handleDeckCardSearchFocusChanged(bool focused) {
  if (focused == deckCardSearchFocused_) return;
  deckCardSearchFocused_ = focused;
  Q_EMIT stateChanged();
}

// The old timer is cancelled first, so two never run side by side. Clearing the badge emits
// nothing here; the callers emit `stateChanged` afterwards.
void HomeScreenController::syncAdminOverviewPolling() {
  adminPollTimer_.cancel();
  polledAsAdmin_ = isAdmin();
  if (!*polledAsAdmin_) {
    adminBadgeCount_ = 0;
    return;
  }
  // Asks at once, so the badge does not depend on the 60-second timer for its first count.
  refreshAdminOverview();
  adminPollTimer_ = scheduler().periodic(adminOverviewPollInterval, [this] { refreshAdminOverview(); });
}

void HomeScreenController::refreshAdminOverview() {
  HomeOnlineClient* client = homeClient();
  if (client == nullptr) return;
  std::optional<Future<std::int64_t>> moderation;
  std::optional<Future<std::int64_t>> bugReports;
  try {
    moderation = client->newModerationReportCount();
    bugReports = client->newBugReportCount();
  } catch (...) {
    // A refused request counts as a failed refresh: the badge keeps its count.
    return;
  }
  // The answers may arrive after the controller is gone, so the callback holds a guarded pointer
  // instead of `this`.
  QPointer<HomeScreenController> self(this);
  // Attached to both futures, since either may finish last; the earlier call sees the other one
  // unfinished and returns. With 3 player reports and 4 bug reports the badge becomes 7. If one
  // request failed, the badge keeps its old count instead of showing a partial sum.
  auto apply = [self, moderation = *moderation, bugReports = *bugReports] {
    if (!self || !moderation.isDone() || !bugReports.isDone()) return;
    if (moderation.hasError() || bugReports.hasError()) return;
    // A refresh that ends after the account stopped being an administrator
    // must not bring back the badge that was cleared.
    if (!self->isAdmin()) return;
    // Limits the 64-bit sum before it is narrowed to `int`.
    const auto total = std::clamp<std::int64_t>(moderation.get() + bugReports.get(), 0, 1'000'000);
    // Also ends the second run quietly when both futures were done before either callback ran.
    if (static_cast<int>(total) == self->adminBadgeCount_) return;
    self->adminBadgeCount_ = static_cast<int>(total);
    Q_EMIT self->stateChanged();
  };
  moderation->then([apply](const auto&) { apply(); });
  bugReports->then([apply](const auto&) { apply(); });
}

// ---------------------------------------------------------------------------
// Preloaded page stack

double easeInOutCubic(double t) {
  // The two cubic halves mirror each other and meet at 0.5: 0.25 gives 0.0625 and 0.75 gives
  // 0.9375. Input outside 0 to 1 is held at the ends.
  t = std::clamp(t, 0.0, 1.0);
  return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

// Half a page takes 180 ms; a tenth would take 36 and is raised to 80; three pages would take 1080
// and are cut to 360.
int pageTransitionDuration(double distance) {
  const double milliseconds = std::round(std::abs(distance) * pageTransitionMilliseconds);
  return static_cast<int>(
      std::clamp(milliseconds, double{shortestPageTransitionMilliseconds}, double{pageTransitionMilliseconds}));
}

PreloadedPageStackController::PreloadedPageStackController(QObject* parent) : QObject(parent) {}

PreloadedPageStackController::~PreloadedPageStackController() = default;

void PreloadedPageStackController::setSchedulerForTesting(Scheduler* scheduler) { pageStackTestScheduler = scheduler; }

Scheduler& PreloadedPageStackController::scheduler() const {
  return pageStackTestScheduler != nullptr ? *pageStackTestScheduler : QtEventLoopScheduler::instance();
}

// Several tasks can wait at once, so each handle is kept in `frameTasks_` under its own id until
// its frame comes.
void PreloadedPageStackController::afterFrame(std::function<void()> task) {
  const std::uint64_t id = nextFrameTask_++;
  frameTasks_.emplace(id, scheduler().afterNextFrame([this, id, task = std::move(task)] {
    // The handle goes first, so that the task may register the next one.
    auto handle = frameTasks_.extract(id);
    task();
  }));
}

void PreloadedPageStackController::changed() {
  ++revision_;
  Q_EMIT stateChanged();
}

// The index set by then is shown without a slide. With warm-up, that page alone counts as
// prepared; without it all pages do, and navigation never has to wait.
void PreloadedPageStackController::componentComplete() {
  if (initialized_) return;
  initialized_ = true;
  visibleIndex_ = index_;
  settledIndex_ = index_;
  warmedPages_.clear();
  if (warmUp_) {
    warmedPages_.append(index_);
  } else {
    for (int page = 0; page < pageCount_; ++page) warmedPages_.append(page);
  }
  changed();
  afterFrame([this] { warmNextReadyPage(); });
}

void PreloadedPageStackController::setPageCount(int count) {
  if (count == pageCount_) return;
  pageCount_ = std::max(0, count);
  // Without warm-up, pages added later must count as prepared too, or the stack would never report
  // itself fully warmed.
  if (initialized_ && !warmUp_) {
    for (int page = 0; page < pageCount_; ++page) {
      if (!warmedPages_.contains(page)) warmedPages_.append(page);
    }
  }
  Q_EMIT pageCountChanged();
  if (initialized_) changed();
}

void PreloadedPageStackController::setWarmUp(bool warmUp) {
  // Whether pages are prepared is decided once, when the stack starts.
  if (initialized_ || warmUp == warmUp_) return;
  warmUp_ = warmUp;
  Q_EMIT warmUpChanged();
}

void PreloadedPageStackController::setPersistentPages(const QList<int>& pages) {
  if (pages == persistentPages_) return;
  persistentPages_ = pages;
  Q_EMIT persistentPagesChanged();
  if (initialized_) changed();
}

void PreloadedPageStackController::setReadyPages(const QList<int>& pages) {
  if (pages == readyPages_) return;
  readyPages_ = pages;
  Q_EMIT readyPagesChanged();
  if (!initialized_) return;
  changed();
  // A page that has just become ready may be the one navigation is waiting for.
  afterFrame([this] { warmNextReadyPage(); });
}

void PreloadedPageStackController::setIndex(int index) {
  if (index == index_) return;
  index_ = index;
  Q_EMIT indexChanged();
  if (!initialized_) return;
  // The latest choice wins: a page still waiting for its preparation is forgotten.
  pendingIndex_.reset();
  // Already sliding there, so the animation is left to run on instead of starting over.
  if (moving_ && targetIndex_ == index) {
    changed();
    return;
  }
  if (!warmUp_ || warmedPages_.contains(index)) {
    startNavigation(index);
  } else {
    // If the page is not ready yet, `beginWarmup` returns without effect and the index stays
    // pending. The next `setReadyPages` leads back to it through `warmNextReadyPage`.
    pendingIndex_ = index;
    beginWarmup(index, true);
  }
  changed();
  afterFrame([this] { warmNextReadyPage(); });
}

void PreloadedPageStackController::setProgress(double progress) {
  if (progress == progress_) return;
  progress_ = progress;
  Q_EMIT progressChanged();
}

// Eases between the two ends: from page 2 to page 4 at progress 0.25 the position is 2 + 2 ×
// 0.0625 = 2.125.
double PreloadedPageStackController::position() const {
  if (!positionAnimation_) return settledIndex_;
  const auto [start, target] = *positionAnimation_;
  return start + (target - start) * easeInOutCubic(progress_);
}

bool PreloadedPageStackController::allPagesAreWarmed() const {
  // Comparing lengths is enough as long as neither list holds a page twice.
  return readyPages_.size() == pageCount_ && warmedPages_.size() == pageCount_;
}

void PreloadedPageStackController::warmNextReadyPage() {
  if (allPagesAreWarmed()) {
    Q_EMIT allPagesWarmed();
    return;
  }
  // One preparation at a time, and none begins during a slide. The end of either calls this method
  // again, so returning here loses no work.
  if (warmingIndex_ || moving_) return;
  if (pendingIndex_ && readyPages_.contains(*pendingIndex_)) {
    beginWarmup(*pendingIndex_, true);
    return;
  }
  // Goes through the pages in the order they became ready.
  for (const int page : readyPages_) {
    if (!warmedPages_.contains(page) && page != visibleIndex_) {
      beginWarmup(page, false);
      return;
    }
  }
}

void PreloadedPageStackController::beginWarmup(int page, bool prioritize) {
  if (warmedPages_.contains(page) || !readyPages_.contains(page)) return;
  if (warmingIndex_) {
    // A waiting navigation may push aside a background preparation. The abandoned page is not in
    // `warmedPages_`, so it gets its turn again later.
    if (!prioritize || *warmingIndex_ == page) return;
    ++warmupGeneration_;  // abandons the running preparation
  }
  ++warmupGeneration_;
  warmingIndex_ = page;
  changed();
  completeWarmup(page, warmupGeneration_);
}

void PreloadedPageStackController::completeWarmup(int page, int generation) {
  // Two frame ends: the page has then been laid out and painted in one whole frame.
  afterFrame([this, page, generation] {
    afterFrame([this, page, generation] {
      // An abandoned preparation still reaches this point. The outdated number stops it before it
      // can clear the `warmingIndex_` of its successor.
      if (generation != warmupGeneration_) return;
      warmingIndex_.reset();
      if (!warmedPages_.contains(page)) warmedPages_.append(page);
      changed();
      // The player has been waiting for this page, so the slide starts straight away. The search
      // for the next page to prepare is left to `animationFinished`.
      if (pendingIndex_ == page) {
        pendingIndex_.reset();
        Q_EMIT pageActivated(page);
        startNavigation(page);
        changed();
        return;
      }
      afterFrame([this] { warmNextReadyPage(); });
    });
  });
}

void PreloadedPageStackController::startNavigation(int page) {
  // During a slide `visibleIndex_` is still the page being left, so turning back to it needs an
  // animation of its own.
  if (page == visibleIndex_ && !moving_) return;
  // Starts from where the stack is drawn now, so a change of direction does not jump: turning back
  // from position 1.3 to page 1 covers 0.3 pages in 108 ms.
  const double start = position();
  animateToPosition(page, start, std::abs(page - start));
}

void PreloadedPageStackController::animateToPosition(int target, double start, double distance) {
  targetIndex_ = target;
  positionAnimation_ = std::pair{start, static_cast<double>(target)};
  durationMilliseconds_ = pageTransitionDuration(distance);
  // Progress 0 with the new start yields the position already on screen. All fields are set before
  // the signals, as the view reads them in its handlers.
  progress_ = 0;
  moving_ = true;
  changed();
  Q_EMIT progressChanged();
  Q_EMIT animationRestarted();
}

void PreloadedPageStackController::animationFinished() {
  // A second report, or one without a slide, must not emit `pageSettled` again.
  if (!moving_) return;
  moving_ = false;
  visibleIndex_ = targetIndex_.value_or(index_);
  settledIndex_ = visibleIndex_;
  targetIndex_.reset();
  positionAnimation_.reset();
  progress_ = 0;
  changed();
  // `position` is notified by this signal and now reads `settledIndex_`.
  Q_EMIT progressChanged();
  Q_EMIT pageSettled(visibleIndex_);
  afterFrame([this] { warmNextReadyPage(); });
}

bool PreloadedPageStackController::isPersistentlyPainted(int page) const {
  return persistentPages_.contains(page) && warmedPages_.contains(page);
}

bool PreloadedPageStackController::isPageOffstage(int page) const {
  // During a slide no page is offstage, since the movement can pass over pages between start and
  // target.
  return !(moving_ || page == visibleIndex_ || warmingIndex_ == page || isPersistentlyPainted(page));
}

bool PreloadedPageStackController::isActivePage(int page) const { return page == targetIndex_.value_or(visibleIndex_); }

bool PreloadedPageStackController::tickersEnabled(int page) const {
  // A page being prepared is painted, but its animations stay off until it is shown.
  return (page == visibleIndex_ || targetIndex_ == page) && warmingIndex_ != page;
}

double PreloadedPageStackController::pageOffset(int page, double height) const {
  // A page being prepared lies in the viewport behind the visible one, so that it is really
  // painted.
  if (warmingIndex_ == page) return 0;
  if (isPersistentlyPainted(page) && !moving_) return 0;
  // With height 600 and position 1.5, page 1 sits at -300 and page 2 at 300.
  return (page - position()) * height;
}

// Bottom to top: the page being prepared, the idle pages, the target, the visible page. With four
// pages, 3 being prepared and a slide from 1 to 2, the order is 3, 0, 2, 1, so page 1 gets 3. An
// index outside the stack gives -1.
int PreloadedPageStackController::stackOrder(int page) const {
  QList<int> order;
  if (warmingIndex_) order.append(*warmingIndex_);
  for (int other = 0; other < pageCount_; ++other) {
    if (other == warmingIndex_ || other == visibleIndex_ || other == targetIndex_) continue;
    order.append(other);
  }
  if (targetIndex_) order.append(*targetIndex_);
  // On the way back to the visible page, target and visible are the same, and it must be listed
  // once.
  if (targetIndex_ != visibleIndex_) order.append(visibleIndex_);
  return static_cast<int>(order.indexOf(page));
}

// ---------------------------------------------------------------------------
// Navigation rail

HomeNavButtonColors homeNavButtonColors(const ZelkColorScheme& scheme, bool selected, bool hovered, bool pressed) {
  const bool highlighted = selected || hovered || pressed;
  QColor background = selected ? scheme.primaryContainer : scheme.surfaceContainerHighest;
  // Dropping the alpha keeps the surface's own colour as the start of the blend below;
  // `Qt::transparent` would start it from black.
  if (!selected) background.setAlphaF(0);
  if (hovered || pressed) background = lerpColor(background, scheme.primary, pressed ? 0.18 : 0.1);
  QColor border = scheme.primary;
  border.setAlphaF(0.55f);
  return HomeNavButtonColors{
      .background = background,
      .foreground = selected ? scheme.onPrimaryContainer : scheme.onSurface,
      .border = highlighted ? border : QColor(Qt::transparent),
  };
}

bool homeRailShowsHeader(double innerHeight, double innerWidth, int entries) {
  // Six squares of 128 take 768 + 40 = 808. The column is centred, so half of the rest lies above
  // it, and the header shows from a height of 988.4.
  const double buttons = innerWidth * entries + homeRailButtonGap * (entries - 1);
  return (innerHeight - buttons) / 2 >= homeRailHeaderMinimumSpace;
}

double homeRailButtonSide(double innerHeight, double innerWidth, int entries) {
  // Keeps the division below away from zero entries.
  if (entries < 1) return innerWidth;
  const double fitting = (innerHeight - homeRailButtonGap * (entries - 1)) / entries;
  // For six entries 128 wide, a height of 700 gives 110, 500 gives 92 instead of 76.7, and 900
  // gives 128. The width is the outer limit, so in a rail narrower than 92 it wins over the
  // smallest size.
  return std::min(innerWidth, std::max(homeRailSmallestButton, fitting));
}

QString homeBadgeText(int count) {
  if (count < 1) return {};
  if (count >= 100) return QStringLiteral("99+");
  return QString::number(count);
}

QString HomeRail::versionLabel() const { return appGameVersionLabel(); }

// The three colour methods compute the whole set afresh from the current scheme and return one
// part, so they keep no state that a theme change could leave behind.
QColor HomeRail::buttonBackground(bool selected, bool hovered, bool pressed) const {
  return homeNavButtonColors(ZelkTheme::instance().scheme(), selected, hovered, pressed).background;
}

QColor HomeRail::buttonForeground(bool selected, bool hovered, bool pressed) const {
  return homeNavButtonColors(ZelkTheme::instance().scheme(), selected, hovered, pressed).foreground;
}

QColor HomeRail::buttonBorder(bool selected, bool hovered, bool pressed) const {
  return homeNavButtonColors(ZelkTheme::instance().scheme(), selected, hovered, pressed).border;
}

}  // namespace zelk::online
