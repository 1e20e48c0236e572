/*
 * Tests the home screen from its logic outwards: the controller that tracks tabs, loading modes
 * and the staff badge, the page stack that prepares and slides pages, the rail's sizes and
 * colours, and at last the real screen in a window. Controllers and stack take their time from one
 * manual scheduler, so a test decides when a frame or a minute passes. The scheduler is set
 * through a static setter and must be in place before the object under test is made. Page numbers
 * are shared by controller and stack: 1 is decks, 2 battle, 3 friends and 5 admin.
 */
#include "home/home_screen.h"

#include "decks/decks_screen_state.h"
#include "social/friends_screen_state.h"

#include "online/online_errors.h"
#include "support/manual_animation_driver.h"
#include "support/empty_home_page_services.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"
#include "theme/color_scheme.h"
#include "widgets/ticker_mode.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace zelk::online {
namespace home_screen_test {

using detail::HomeTab;
using protocol::OnlineAccountProfile;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Leaves each count request open as a promise in a queue, so a test can answer it late, out of
// step with the timer, with an error or not at all.
class FakeHomeClient : public HomeOnlineClient {
  Q_OBJECT
 public:
  std::optional<OnlineAccountProfile> profile;
  bool token = false;
  std::deque<Promise<std::int64_t>> moderationRequests;
  std::deque<Promise<std::int64_t>> bugReportRequests;

  std::optional<OnlineAccountProfile> accountProfile() const override { return profile; }
  bool hasSessionToken() const override { return token; }
  Future<std::int64_t> newModerationReportCount() override { return moderationRequests.emplace_back().future(); }
  Future<std::int64_t> newBugReportCount() override { return bugReportRequests.emplace_back().future(); }

  // Answers the oldest request of each kind. Both queues must hold one, since front() on an empty
  // deque is undefined behaviour; tests therefore check the size first where that is in doubt.
  void answer(std::int64_t moderation, std::int64_t bugReports) {
    moderationRequests.front().resolve(moderation);
    moderationRequests.pop_front();
    bugReportRequests.front().resolve(bugReports);
    bugReportRequests.pop_front();
  }
  // The profile changes before the signal goes out, because listeners read it back through
  // accountProfile().
  void become(std::optional<OnlineAccountProfile> next) {
    profile = next;
    Q_EMIT changed();
  }
};

class HomeScreenControllerTest : public ::testing::Test {
 protected:
  HomeScreenControllerTest() { HomeScreenController::setSchedulerForTesting(&scheduler); }
  // Runs before the fixture's members are destroyed, so the static pointer is cleared while the
  // scheduler still exists.
  ~HomeScreenControllerTest() override { HomeScreenController::setSchedulerForTesting(nullptr); }

  // Does by hand what QML would do: set the properties, then call componentComplete(). Profile and
  // token are written before the client is handed over, and without a changed() signal.
  std::unique_ptr<HomeScreenController> start(std::optional<OnlineAccountProfile> profile, bool token) {
    client.profile = profile;
    client.token = token;
    auto home = std::make_unique<HomeScreenController>();
    home->setClient(&client);
    home->componentComplete();
    return home;
  }

  test::ManualScheduler scheduler;
  FakeHomeClient client;
};

TEST_F(HomeScreenControllerTest, ASignedInClientWaitsForThreePagesWhileOthersStartReady) {
  auto signedIn = start(OnlineAccountProfile::player, true);
  EXPECT_FALSE(signedIn->startupReady());
  EXPECT_TRUE(signedIn->warmUp());
  // Pages 1, 2 and 3 are missing from this list: a signed-in client waits until they report
  // themselves. Without a token, page 2 is ready from the start as well.
  EXPECT_EQ(signedIn->readyPages(), (QList<int>{4, 0, 5}));
  EXPECT_EQ(signedIn->deckVisualLoadingMode(), DeckVisualLoadingMode::startupWarm);
  signedIn->markPageReady(3);
  // A second report of the same page must not add it twice; the list below holds 3 once, in order
  // of arrival.
  signedIn->markPageReady(3);
  signedIn->markPageReady(1);
  EXPECT_EQ(signedIn->readyPages(), (QList<int>{4, 0, 5, 3, 1}));
  // The end of startup comes from this call and not from the list: page 2 has not reported here,
  // and the controller is ready all the same.
  signedIn->handleAllPagesWarmed();
  EXPECT_TRUE(signedIn->startupReady());
  EXPECT_EQ(signedIn->deckVisualLoadingMode(), DeckVisualLoadingMode::backgroundWarm);

  auto withoutToken = start(OnlineAccountProfile::player, false);
  EXPECT_TRUE(withoutToken->startupReady());
  EXPECT_FALSE(withoutToken->warmUp());
  EXPECT_EQ(withoutToken->readyPages(), (QList<int>{2, 4, 0, 5}));
  EXPECT_EQ(withoutToken->friendsVisualLoadingMode(), FriendsVisualLoadingMode::backgroundWarm);
}

TEST_F(HomeScreenControllerTest, ReselectingOnlyCountsForFriendsAndDecksCountsEachEntry) {
  auto home = start(OnlineAccountProfile::player, false);
  EXPECT_EQ(home->selectedTab(), HomeTab::battle);
  // Battle is already selected, so both calls choose the current tab again. That is counted for
  // friends alone, hence the 0.
  for (const int tab : {2, 2}) home->selectTab(tab);
  EXPECT_EQ(home->friendsReselectCount(), 0);
  home->selectTab(1);
  EXPECT_EQ(home->decksActivation(), 1);
  home->selectTab(1);
  EXPECT_EQ(home->decksActivation(), 1);
  // The stack had to prepare the decks page first: entering it counts again.
  home->handlePageActivated(1);
  EXPECT_EQ(home->decksActivation(), 2);
  // The first call enters the friends page and the next two choose it again, which gives 2 and not
  // 3.
  home->selectTab(3);
  home->selectTab(3);
  home->selectTab(3);
  EXPECT_EQ(home->friendsReselectCount(), 2);
  EXPECT_EQ(home->decksActivation(), 2);
}

TEST_F(HomeScreenControllerTest, TheAdminTabFollowsTheClientsAccountBeforeTheScreensInput) {
  struct Case {
    std::optional<OnlineAccountProfile> clientProfile;
    QString input;
    bool admin;
  };
  // The client's profile decides when it has one: player beats the input "admin", and admin beats
  // the input "player". The input counts when the client has none.
  for (const Case& c : {Case{OnlineAccountProfile::player, "admin", false}, Case{std::nullopt, "admin", true},
                        Case{OnlineAccountProfile::admin, "player", true}, Case{std::nullopt, "tester", false}}) {
    client.profile = c.clientProfile;
    HomeScreenController home;
    home.setAccountProfile(c.input);
    home.setClient(&client);
    home.componentComplete();
    // Choosing the admin tab without the right to it is ignored, so the selection stays on battle.
    home.selectTab(5);
    EXPECT_EQ(home.isAdmin(), c.admin) << c.input.toStdString();
    EXPECT_EQ(home.selectedTab(), c.admin ? HomeTab::admin : HomeTab::battle) << c.input.toStdString();
    // An admin home asks for its counts at the start; clearing both queues gives the next case a
    // fresh beginning.
    client.moderationRequests.clear();
    client.bugReportRequests.clear();
  }
}

TEST(HomeVisualLoadingModes, FollowTheFirstMatchingRow) {
  struct Case {
    bool startupReady;
    HomeTab selected, settled;
    DeckVisualLoadingMode mode;
  };
  // Startup goes before everything else. After it, a page both selected and settled is in the
  // foreground, one that is just selected or just settled is on its way in or out and pauses, and
  // one that is neither warms in the background.
  for (const Case& c : {
           Case{false, HomeTab::decks, HomeTab::decks, DeckVisualLoadingMode::startupWarm},
           Case{true, HomeTab::decks, HomeTab::decks, DeckVisualLoadingMode::foreground},
           Case{true, HomeTab::decks, HomeTab::battle, DeckVisualLoadingMode::transitionPaused},
           Case{true, HomeTab::battle, HomeTab::decks, DeckVisualLoadingMode::transitionPaused},
           Case{true, HomeTab::battle, HomeTab::friends, DeckVisualLoadingMode::backgroundWarm},
       }) {
    EXPECT_EQ(detail::visualLoadingModeIndex(c.startupReady, c.selected, c.settled, HomeTab::decks),
              static_cast<int>(c.mode));
  }
}

TEST_F(HomeScreenControllerTest, ModesAreAssignedOnlyOnChangeFriendsFirst) {
  auto home = start(OnlineAccountProfile::player, false);
  QStringList heard;
  QObject::connect(&home->deckHolder(), &VisualLoadingModeHolder::valueChanged,
                   [&] { heard << "decks " + home->deckHolder().name(); });
  QObject::connect(&home->friendsHolder(), &VisualLoadingModeHolder::valueChanged,
                   [&] { heard << "friends " + home->friendsHolder().name(); });
  home->selectTab(1);
  home->handlePageSettled(1);
  home->selectTab(2);
  home->handlePageSettled(2);
  home->selectTab(3);
  home->handlePageSettled(3);
  // Leaving decks for battle gives a pause on selection and backgroundWarm on settling. Going on
  // to friends leaves the decks mode as it was, so no third decks entry follows from it: an
  // unchanged mode sends no signal.
  EXPECT_EQ(heard, (QStringList{"decks transitionPaused", "decks foreground", "decks transitionPaused",
                                "decks backgroundWarm", "friends transitionPaused", "friends foreground"}));
}

TEST_F(HomeScreenControllerTest, SettlingOnFriendsRequestsTheFocusAfterTheFrameOnlyIfStillThere) {
  auto home = start(OnlineAccountProfile::player, false);
  home->selectTab(3);
  home->handlePageSettled(3);
  EXPECT_EQ(home->friendsFocusRequest(), 0);
  // The request waits for the frame after settling and then looks again at the selected tab. In
  // the second round tab 4 is chosen before that frame, so the count stays at 1.
  scheduler.renderFrame();
  EXPECT_EQ(home->friendsFocusRequest(), 1);

  home->selectTab(2);
  home->handlePageSettled(2);
  home->selectTab(3);
  home->handlePageSettled(3);
  home->selectTab(4);
  scheduler.renderFrame();
  EXPECT_EQ(home->friendsFocusRequest(), 1);

  home->selectTab(3);
  home->handlePageSettled(4);
  home->handlePageSettled(3);
  // Destroyed with a frame callback possibly still waiting, which then must not touch the
  // controller.
  home.reset();
  scheduler.renderFrame();  // the screen is gone: nothing runs
}

TEST_F(HomeScreenControllerTest, TheAdminBadgeSumsBothOverviewsAndRefreshesEveryMinute) {
  auto home = start(OnlineAccountProfile::admin, false);
  ASSERT_EQ(client.moderationRequests.size(), 1u);
  ASSERT_EQ(client.bugReportRequests.size(), 1u);
  client.answer(3, 4);
  EXPECT_EQ(home->adminBadgeCount(), 7);

  // The interval is checked from both sides: nothing at 59 seconds, one new request of each kind
  // at 60.
  scheduler.advance(seconds(59));
  EXPECT_TRUE(client.moderationRequests.empty());
  scheduler.advance(seconds(1));
  ASSERT_EQ(client.moderationRequests.size(), 1u);
  // One half fails and the other brings 50. The sum needs both, so the badge keeps 7 and does not
  // show a part of it.
  client.moderationRequests.front().rejectWith(StateError("offline"));
  client.moderationRequests.pop_front();
  client.bugReportRequests.front().resolve(50);
  client.bugReportRequests.pop_front();
  EXPECT_EQ(home->adminBadgeCount(), 7) << "a failed refresh keeps the count";

  // A refresh still running when the next tick comes is not waited for.
  scheduler.advance(seconds(60));
  scheduler.advance(seconds(60));
  ASSERT_EQ(client.moderationRequests.size(), 2u);
  client.answer(0, 0);
  EXPECT_EQ(home->adminBadgeCount(), 0);
  client.answer(100, 1);
  EXPECT_EQ(home->adminBadgeCount(), 101);
}

TEST_F(HomeScreenControllerTest, LosingAndRegainingTheAdminProfileStopsAndRestartsPolling) {
  auto home = start(OnlineAccountProfile::admin, false);
  client.answer(2, 0);
  EXPECT_EQ(home->adminBadgeCount(), 2);
  scheduler.advance(seconds(60));  // a refresh on its way while the profile changes
  client.become(OnlineAccountProfile::player);
  EXPECT_EQ(home->adminBadgeCount(), 0);
  // Losing the profile must cancel the timer as well as hide the badge, or polling would go on for
  // a player.
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
  // Answers the refresh sent before the profile changed. Its 9 + 9 belongs to an admin session
  // that is over and must be dropped.
  client.answer(9, 9);
  EXPECT_EQ(home->adminBadgeCount(), 0) << "a late answer must not bring the badge back";

  client.become(OnlineAccountProfile::admin);
  ASSERT_EQ(client.moderationRequests.size(), 1u) << "regaining the profile refreshes at once";
  client.answer(1, 1);
  EXPECT_EQ(home->adminBadgeCount(), 2);
  // One timer, not two: stopping and starting again must not leave an earlier timer running beside
  // the new one.
  EXPECT_EQ(scheduler.pendingTimers(), 1u);

  // A home that starts as a player shows no count even after two polling intervals.
  auto player = start(OnlineAccountProfile::player, false);
  scheduler.advance(seconds(120));
  EXPECT_EQ(player->adminBadgeCount(), 0);
}

// ---------------------------------------------------------------------------
// Page stack

class PageStackTest : public ::testing::Test {
 protected:
  PageStackTest() { PreloadedPageStackController::setSchedulerForTesting(&scheduler); }
  ~PageStackTest() override { PreloadedPageStackController::setSchedulerForTesting(nullptr); }

  // Sets up six pages with page 3 persistent, and connects the signals before componentComplete()
  // so that whatever is sent from then on is written to events in order. The duration is read when
  // the animation signal arrives, so the stack must have set it by then.
  void start(bool warmUp, QList<int> ready, int index = 2) {
    stack.setPageCount(6);
    stack.setIndex(index);
    stack.setWarmUp(warmUp);
    stack.setReadyPages(ready);
    stack.setPersistentPages({3});
    QObject::connect(&stack, &PreloadedPageStackController::pageActivated,
                     [this](int i) { events << QStringLiteral("activated %1").arg(i); });
    QObject::connect(&stack, &PreloadedPageStackController::pageSettled,
                     [this](int i) { events << QStringLiteral("settled %1").arg(i); });
    QObject::connect(&stack, &PreloadedPageStackController::allPagesWarmed, [this] { events << "all warmed"; });
    QObject::connect(&stack, &PreloadedPageStackController::animationRestarted,
                     [this] { events << QStringLiteral("animate %1ms").arg(stack.duration()); });
    stack.componentComplete();
  }

  // Plays the part of the QML animation, which moves progress to 1 and then reports its end. The
  // stack settles on the second call.
  void finishTransition() {
    stack.setProgress(1);
    stack.animationFinished();
  }

  // Comes before the stack so that it outlives it: members are destroyed in reverse order.
  test::ManualScheduler scheduler;
  PreloadedPageStackController stack;
  QStringList events;
};

TEST_F(PageStackTest, WithoutWarmUpNavigationStartsAtOnceAndEveryFrameAfterAnUpdateReportsAllWarmed) {
  start(false, {2, 4, 0, 5});
  // Pages 1 and 3 are not ready, so this frame reports nothing.
  scheduler.renderFrame();
  EXPECT_TRUE(events.isEmpty());
  stack.setIndex(0);
  EXPECT_EQ(events, QStringList{"animate 360ms"});
  EXPECT_EQ(stack.warmingIndex(), -1);
  finishTransition();
  scheduler.renderFrame();
  EXPECT_EQ(events, (QStringList{"animate 360ms", "settled 0"}));
  stack.setReadyPages({2, 4, 0, 5, 1, 3});
  scheduler.renderFrame();
  EXPECT_EQ(events.count("all warmed"), 1);
  EXPECT_EQ(stack.warmingIndex(), -1);
  // The same six pages in another order still count as an update, and the next frame reports
  // again. A listener to allPagesWarmed has to cope with hearing it more than once.
  stack.setReadyPages({2, 4, 0, 5, 3, 1});
  scheduler.renderFrame();
  EXPECT_EQ(events.count("all warmed"), 2);
}

TEST_F(PageStackTest, ReadyPagesArePreparedOneAtATimeOverTwoFramesInTheirOrder) {
  start(true, {4, 0, 5});
  scheduler.renderFrame();
  EXPECT_EQ(stack.warmingIndex(), 4);
  EXPECT_TRUE(stack.isActivePage(2));
  // While page 4 is prepared, page 2 stays the active one. Page 4 has to be really painted to be
  // prepared, so it is on stage at offset 0, but lowest in the order and with its tickers off.
  EXPECT_FALSE(stack.isActivePage(4));
  EXPECT_FALSE(stack.tickersEnabled(4));
  EXPECT_FALSE(stack.isPageOffstage(4));
  EXPECT_EQ(stack.pageOffset(4, 800), 0);
  EXPECT_EQ(stack.stackOrder(4), 0) << "painted under every other page";
  // The first frame picked page 4, this one passes with it painted, and the third marks it warmed.
  // Nothing else is picked until the frame after that.
  scheduler.renderFrame();
  EXPECT_EQ(stack.warmingIndex(), 4);
  scheduler.renderFrame();
  EXPECT_TRUE(stack.isWarmed(4));
  EXPECT_EQ(stack.warmingIndex(), -1);
  // Three frames for each of pages 0 and 5: one to pick the page and two to paint it. Page 1 is
  // not in the ready list and is left alone.
  for (int frame = 0; frame < 6; ++frame) scheduler.renderFrame();
  EXPECT_TRUE(stack.isWarmed(0));
  EXPECT_TRUE(stack.isWarmed(5));
  EXPECT_FALSE(stack.isWarmed(1));
  stack.setReadyPages({4, 0, 5, 3, 1});
  for (int frame = 0; frame < 8; ++frame) scheduler.renderFrame();
  EXPECT_TRUE(stack.isWarmed(1));
  EXPECT_TRUE(stack.isWarmed(3));
  EXPECT_TRUE(events.isEmpty()) << "page 2 is not ready yet";
  stack.setReadyPages({4, 0, 5, 3, 1, 2});
  scheduler.renderFrame();
  EXPECT_EQ(events, QStringList{"all warmed"});
}

TEST_F(PageStackTest, NavigatingToAPreparedPageStartsAtOnceWithoutActivation) {
  start(true, {2, 4, 0, 5, 1, 3});
  // Asking for the page already shown must send no signal, however often it happens.
  stack.setIndex(2);
  stack.setIndex(2);
  EXPECT_TRUE(events.isEmpty());
  // The target goes ahead of 4, 0, 5 and 1, and its preparation begins within this call without
  // waiting for a frame. The slide starts two frames later, once the page has been painted.
  stack.setIndex(3);
  EXPECT_EQ(stack.pendingIndex(), 3);
  EXPECT_EQ(stack.warmingIndex(), 3) << "the target is prepared first, with priority";
  EXPECT_FALSE(stack.moving());
  scheduler.renderFrame();
  scheduler.renderFrame();
  EXPECT_EQ(events, (QStringList{"activated 3", "animate 360ms"}));
  EXPECT_TRUE(stack.moving());
  finishTransition();
  // Page 2 was the first page shown and needs no preparation, so the slide starts inside this call
  // and no activation is sent for it.
  stack.setIndex(2);
  EXPECT_EQ(events.last(), "animate 360ms") << "the initial page counts as prepared";
  EXPECT_EQ(events.count("activated 3"), 1);
}

TEST_F(PageStackTest, APrioritisedPreparationAbandonsTheRunningOne) {
  start(true, {4, 0, 5, 1});
  scheduler.renderFrame();
  ASSERT_EQ(stack.warmingIndex(), 4);
  const int generation = stack.warmupGeneration();
  // Page 1 is last in the ready list and still displaces page 4, whose preparation has just begun.
  stack.setIndex(1);
  EXPECT_EQ(stack.warmingIndex(), 1);
  EXPECT_EQ(stack.warmupGeneration(), generation + 2);
  scheduler.renderFrame();
  scheduler.renderFrame();
  EXPECT_TRUE(stack.isWarmed(1));
  EXPECT_FALSE(stack.isWarmed(4)) << "the abandoned page goes back to the ready pages";
  EXPECT_EQ(events, (QStringList{"activated 1", "animate 360ms"}));
  for (int frame = 0; frame < 4; ++frame) scheduler.renderFrame();
  EXPECT_FALSE(stack.isWarmed(4)) << "no preparation starts during a transition";
  EXPECT_EQ(stack.warmingIndex(), -1);
  // Preparation resumes on the first frame after the slide, and page 4 begins anew although it had
  // been started before.
  finishTransition();
  scheduler.renderFrame();
  EXPECT_EQ(stack.warmingIndex(), 4);
}

TEST_F(PageStackTest, APendingPageThatIsNotReadyWaitsWithThePreviousPageActive) {
  start(true, {4, 0, 5});
  stack.setIndex(3);
  EXPECT_EQ(stack.pendingIndex(), 3);
  EXPECT_EQ(stack.warmingIndex(), -1);
  // Ten frames change nothing for page 3: it is not ready, so the request stays pending and the
  // view does not move.
  for (int frame = 0; frame < 10; ++frame) scheduler.renderFrame();
  EXPECT_TRUE(stack.isActivePage(2));
  EXPECT_FALSE(stack.moving());
  // Becoming ready is enough to carry on; the caller need not ask for page 3 again.
  stack.setReadyPages({4, 0, 5, 3});
  for (int frame = 0; frame < 4; ++frame) scheduler.renderFrame();
  EXPECT_TRUE(events.contains("activated 3"));
  EXPECT_EQ(stack.targetIndex(), 3);
}

TEST_F(PageStackTest, AReversalHalfWayTakesProportionallyLessTime) {
  start(false, {});
  // Without warm-up an empty ready list does not hold navigation back, so progress can be driven
  // straight away.
  stack.setIndex(3);
  stack.setProgress(0.5);
  EXPECT_DOUBLE_EQ(stack.position(), 2.5);
  stack.setIndex(3);
  EXPECT_EQ(events.size(), 1) << "asking again for the running target changes nothing";
  // Half a page is left to travel, and half of 360 ms is 180. The start is the present position,
  // 2.5, so the view does not jump when the direction turns.
  stack.setIndex(2);
  EXPECT_EQ(events.last(), "animate 180ms");
  EXPECT_DOUBLE_EQ(stack.position(), 2.5) << "the new transition starts where the old one was";
  finishTransition();
  EXPECT_EQ(events.last(), "settled 2");

  stack.setIndex(3);
  // A tenth of a page would give 36 ms, which is raised to the lower bound of 80.
  stack.setProgress(0.1);
  stack.setIndex(2);
  EXPECT_EQ(events.last(), "animate 80ms") << "never shorter, however close the turn";
  finishTransition();

  // Two pages apart still takes 360 ms, the upper bound. Halfway there the position is 1.
  stack.setIndex(0);
  EXPECT_EQ(events.last(), "animate 360ms");
  stack.setProgress(0.5);
  EXPECT_DOUBLE_EQ(stack.position(), 1);
  for (int page = 0; page < 6; ++page) EXPECT_FALSE(stack.isPageOffstage(page)) << "all pages slide while moving";
  // The offset is the page's distance from the position times the width: (0 - 1) * 800 = -800, and
  // page 2 lies at +800 on the other side.
  EXPECT_DOUBLE_EQ(stack.pageOffset(0, 800), -800);
  EXPECT_DOUBLE_EQ(stack.pageOffset(1, 800), 0) << "the page in between passes through the view";
  EXPECT_DOUBLE_EQ(stack.pageOffset(2, 800), 800);
}

TEST_F(PageStackTest, AtRestOnlyTheVisibleAndPersistentlyPaintedPagesAreOnstage) {
  start(false, {});
  EXPECT_FALSE(stack.isPageOffstage(2));
  EXPECT_FALSE(stack.isPageOffstage(3)) << "the friends page stays painted beneath";
  EXPECT_EQ(stack.pageOffset(3, 800), 0);
  for (const int page : {0, 1, 4, 5}) EXPECT_TRUE(stack.isPageOffstage(page)) << page;
  EXPECT_EQ(stack.stackOrder(2), 5);
  // The slide to page 4 has begun with progress still at 0, so the position is 2 and page 3 stands
  // at (3 - 2) * 800 = 800, no longer beneath the visible page.
  stack.setIndex(4);
  EXPECT_EQ(stack.stackOrder(4), 4);
  EXPECT_EQ(stack.stackOrder(2), 5) << "the page being left stays on top";
  EXPECT_EQ(stack.pageOffset(3, 800), 800) << "a persistent page slides during transitions";
  // The target is active as soon as the slide starts, while the page being left keeps its tickers
  // until it is out of view.
  EXPECT_TRUE(stack.isActivePage(4));
  EXPECT_FALSE(stack.isActivePage(2));
  EXPECT_TRUE(stack.tickersEnabled(2));
  EXPECT_FALSE(stack.tickersEnabled(0));
}

TEST(PageTransitionDuration, IsProportionalWithinItsBounds) {
  // 360 ms for each page of distance, held between 80 and 360: 0.25 gives 90, 0.1 would give 36
  // and becomes 80, and 4 stays at 360.
  for (const auto& [distance, expected] :
       std::vector<std::pair<double, int>>{{0, 80}, {0.1, 80}, {0.25, 90}, {0.5, 180}, {1, 360}, {4, 360}}) {
    EXPECT_EQ(pageTransitionDuration(distance), expected) << distance;
  }
}

// ---------------------------------------------------------------------------
// Rail

TEST(HomeRailLayout, ShowsTheHeaderOnlyWithEnoughSpaceAboveTheButtons) {
  // 128-wide squares: five need 672, six need 808.
  struct Case {
    double height;
    int entries;
    bool shown;
  };
  // Six squares of 128 with five gaps of 8 make 808. The cases lie 0.1 on either side of about
  // 180.4 more than the buttons need: 852.4 for five entries, 988.4 for six.
  for (const Case& c : {Case{852.5, 5, true}, Case{852.3, 5, false}, Case{988.5, 6, true}, Case{988.3, 6, false}}) {
    EXPECT_EQ(homeRailShowsHeader(c.height, 128, c.entries), c.shown) << c.height << " " << c.entries;
  }
}

TEST(HomeRailLayout, ButtonsShrinkToKeepEveryEntryInViewDownToTheSmallestSize) {
  // 128 wide: six full squares need 808, five need 672; the smallest six need 592.
  struct Case {
    double height;
    int entries;
    double side;
  };
  // At 680, six entries share 680 minus 40 of gaps, or 640 / 6 each. Five would get 129.6 and are
  // held at 128. At 400 the share would be 60, but 92 is the smallest, so the buttons no longer
  // fit.
  for (const Case& c : {Case{808, 6, 128}, Case{1000, 6, 128}, Case{680, 6, 640.0 / 6}, Case{680, 5, 128},
                        Case{592, 6, 92}, Case{400, 6, 92}}) {
    EXPECT_DOUBLE_EQ(homeRailButtonSide(c.height, 128, c.entries), c.side) << c.height << " " << c.entries;
  }
}

TEST(HomeRailLayout, BadgeText) {
  // Zero and negative counts give an empty text, and counts above 99 are cut to "99+".
  for (const auto& [count, text] : std::vector<std::pair<int, QString>>{
           {-1, ""}, {0, ""}, {7, "7"}, {99, "99"}, {100, "99+"}, {1234, "99+"}}) {
    EXPECT_EQ(homeBadgeText(count), text) << count;
  }
}

TEST(HomeRailLook, AnUnselectedHoveredButtonShowsThePrimaryColourFaintly) {
  const ZelkColorScheme scheme = resolveColorScheme(0xFF3366CC, ColorSchemeBrightness::dark, ColorSchemeVariant::tonalSpot);
  const auto idle = homeNavButtonColors(scheme, false, false, false);
  EXPECT_EQ(idle.background.alpha(), 0);
  EXPECT_EQ(idle.border, QColor(Qt::transparent));
  EXPECT_EQ(idle.foreground, scheme.onSurface);
  const auto hovered = homeNavButtonColors(scheme, false, true, false);
  // Background and border have separate strengths, and pressing deepens the background from 0.1 to
  // 0.18. When selected, the button changes to the container colours of the scheme.
  EXPECT_NEAR(hovered.background.alphaF(), 0.1, 0.01);
  EXPECT_NEAR(hovered.border.alphaF(), 0.55, 0.01);
  EXPECT_NEAR(homeNavButtonColors(scheme, false, true, true).background.alphaF(), 0.18, 0.01);
  const auto selected = homeNavButtonColors(scheme, true, false, false);
  EXPECT_EQ(selected.background, scheme.primaryContainer);
  EXPECT_EQ(selected.foreground, scheme.onPrimaryContainer);
}

// ---------------------------------------------------------------------------
// The screen

class HomeScreenViewTest : public ::testing::Test {
 protected:
  // The overrides are static and read by objects that QML creates, so they must be set before
  // show() builds a scene.
  HomeScreenViewTest() {
    HomeScreenController::setSchedulerForTesting(&scheduler);
    PreloadedPageStackController::setSchedulerForTesting(&scheduler);
    decks::DecksScreenState::setServicesForTesting(&deckServices);
    social::FriendsScreenState::setServicesForTesting(&friendsServices);
  }
  // A scene is a local of its test and is gone by now, so nothing on screen still uses the
  // services when they are taken away.
  ~HomeScreenViewTest() override {
    social::FriendsScreenState::setServicesForTesting(nullptr);
    decks::DecksScreenState::setServicesForTesting(nullptr);
    HomeScreenController::setSchedulerForTesting(nullptr);
    PreloadedPageStackController::setSchedulerForTesting(nullptr);
  }

  // The client goes in as a required property, so the screen has it from the start. Set its
  // profile and token before this call: a later plain assignment sends no changed().
  std::unique_ptr<test::QuickScene> show(QSize size) {
    return std::make_unique<test::QuickScene>(R"(
import QtQuick
import ZelkOnline
Item {
    required property QtObject homeClient
    HomeScreen { objectName: "home"; anchors.fill: parent; client: parent.homeClient }
}
)",
                                              size, QVariantMap{{"homeClient", QVariant::fromValue<QObject*>(&client)}});
  }

  HomeScreenController* controllerOf(test::QuickScene& scene) {
    return scene.find<QQuickItem>("home")->property("controller").value<HomeScreenController*>();
  }

  // Declared before the two service sets, which are built on it.
  test::ManualScheduler scheduler;
  FakeHomeClient client;
  // The decks page with no cards and no decks, on the same clock.
  decks::DecksScreenServices deckServices = test::emptyDecksScreenServices(scheduler);
  // The friends page with no cards and no client, on the same clock.
  social::FriendsScreenServices friendsServices = test::emptyFriendsScreenServices(scheduler);
};

TEST_F(HomeScreenViewTest, APressOnOneEntryReleasedOnAnotherRunsNeitherAndAClickNavigates) {
  client.profile = OnlineAccountProfile::player;
  auto scene = show({1200, 800});
  auto* home = controllerOf(*scene);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(scene->find("home-nav-admin"), nullptr);
  ASSERT_NE(scene->find("home-nav-data"), nullptr);

  // The release lands on another entry than the press, so neither may count it as a click.
  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, scene->centerOf("home-nav-decks"));
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, scene->centerOf("home-nav-friends"));
  EXPECT_EQ(home->selectedTab(), HomeTab::battle);

  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, scene->centerOf("home-nav-decks"));
  EXPECT_EQ(home->selectedTab(), HomeTab::decks);
  // No frame has to be rendered by hand: without a token there is no warm-up, so the slide starts
  // at once and runs by itself while waitUntil polls.
  ASSERT_TRUE(test::waitUntil([&] { return home->settledTab() == HomeTab::decks; }));
  EXPECT_FALSE(scene->find("home-page-layer-2")->isVisible());
  EXPECT_TRUE(scene->find("home-page-layer-1")->isVisible());
}

// The deck builder writes a deck edit after the home screen's save delay of 450 ms.
TEST_F(HomeScreenViewTest, TheDecksPageIsGivenTheHomeScreensSaveDelay) {
  auto scene = show({1200, 800});
  auto* home = controllerOf(*scene);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->property("deckSaveDelay").toInt(), 450);
  // Looks at the page as well as the controller: the value has to travel through the QML binding
  // to have an effect.
  auto* decks = scene->find("home-page-decks");
  ASSERT_NE(decks, nullptr);
  EXPECT_EQ(decks->property("saveDebounce").toInt(), 450);
}

TEST_F(HomeScreenViewTest, NewPreferencesStartThePagesAnew) {
  // Declared before the scene so that it outlives the screen that points to it. A plain object
  // will do, as setting another one is what starts the pages anew.
  QObject preferences;
  auto scene = show({1200, 800});
  auto* home = controllerOf(*scene);
  ASSERT_NE(home, nullptr);
  const int before = home->pageGeneration();
  scene->find<QQuickItem>("home")->setProperty("preferences", QVariant::fromValue<QObject*>(&preferences));
  EXPECT_EQ(home->pageGeneration(), before + 1);
}

TEST_F(HomeScreenViewTest, ARightPressShowsNoPressedLook) {
  auto scene = show({1200, 800});
  auto* button = scene->find("home-nav-help");
  const QPoint centre = scene->centerOf("home-nav-help");
  QTest::mousePress(&scene->window(), Qt::RightButton, {}, centre);
  EXPECT_FALSE(button->property("pressed").toBool());
  QTest::mouseRelease(&scene->window(), Qt::RightButton, {}, centre);
  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, centre);
  EXPECT_TRUE(button->property("pressed").toBool());
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, centre);
  EXPECT_FALSE(button->property("pressed").toBool());
}

TEST_F(HomeScreenViewTest, AnAdministratorSeesTheBadgeAndATallWindowTheHeader) {
  client.profile = OnlineAccountProfile::admin;
  auto scene = show({1400, 1100});
  // Both requests are already waiting when show() returns, as answer() requires. 4 + 3 gives the 7
  // on the badge.
  client.answer(4, 3);
  ASSERT_NE(scene->find("home-nav-admin"), nullptr);
  auto* admin = scene->find("home-nav-admin");
  auto* badge = admin->findChild<QQuickItem*>("admin-new-report-badge");
  ASSERT_TRUE(test::waitUntil([&] { return badge->isVisible(); }));
  EXPECT_EQ(admin->findChild<QQuickItem*>("admin-new-report-badge-text")->property("text").toString(), "7");
  // The help button has the badge item too; it is there but hidden, so a test must look at its
  // visibility and not at its presence.
  EXPECT_FALSE(scene->find("home-nav-help")->findChild<QQuickItem*>("admin-new-report-badge")->isVisible());
  EXPECT_TRUE(scene->find("home-app-version")->isVisible());
  EXPECT_EQ(scene->find("home-app-version")->property("text").toString(), HomeRail().versionLabel());
  EXPECT_TRUE(scene->find("home-help-coming-soon") != nullptr);
  QTest::qWait(50);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "home_screen_admin.png"));

  // Six entries and the header need about 988 in height at full button size: 1100 has room for
  // them and 800 has not.
  auto low = show({1400, 800});
  EXPECT_FALSE(low->find("home-rail-header")->isVisible());
}

// Under the update banner an 800-high window leaves the home about 700: the administrator's
// six entries all stay inside the rail, without scrolling; a lower window scrolls with its bar shown.
TEST_F(HomeScreenViewTest, EveryRailEntryStaysInViewInALowWindow) {
  client.profile = OnlineAccountProfile::admin;
  auto scene = show({1280, 700});
  ASSERT_NE(scene->find("home-nav-admin"), nullptr);
  // Gives the lower edge in window coordinates, so entries can be compared with the window's
  // height whatever they are nested in.
  const auto bottomOf = [&](const char* name) {
    auto* item = scene->find(name);
    return item->mapToScene(QPointF(0, item->height())).y();
  };
  for (const char* entry : {"home-nav-help", "home-nav-decks", "home-nav-battle", "home-nav-friends", "home-nav-data",
                            "home-nav-admin"}) {
    // The half pixel allows for rounding, since shrunken buttons have fractional sides.
    EXPECT_LE(bottomOf(entry), 700 - HomeRail().padding() + 0.5) << entry;
    EXPECT_TRUE(scene->find(entry)->isVisible()) << entry;
  }
  EXPECT_FALSE(scene->find("home-rail-scroll-bar")->isVisible());
  QTest::qWait(50);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "home_rail_low_window.png"));

  // Six buttons of the smallest size need 592, more than 480, so shrinking alone cannot help and
  // the bar has to appear.
  auto lower = show({1280, 480});
  ASSERT_TRUE(test::waitUntil([&] { return lower->find("home-rail-scroll-bar")->isVisible(); }));
}

TEST_F(HomeScreenViewTest, ASignedInClientKeepsTheCoverUntilEveryPageIsPrepared) {
  client.profile = OnlineAccountProfile::player;
  client.token = true;
  auto scene = show({1200, 800});
  auto* home = controllerOf(*scene);
  // The placeholder pages report at once; the stack then paints them one by one.
  auto* cover = scene->find("home-startup-handoff")->findChild<QQuickItem*>("startup-handoff-loading");
  EXPECT_TRUE(cover->isVisible());
  int frames = 0;
  // Stops after 40 frames, so a stack that never finishes fails the next check and does not hang
  // the test.
  while (!home->startupReady() && frames < 40) {
    scheduler.renderFrame();
    ++frames;
  }
  EXPECT_TRUE(home->startupReady());
  // Five pages to prepare, two frames each, one frame between them.
  EXPECT_GE(frames, 10);
  ASSERT_TRUE(test::waitUntil([&] { return !cover->isVisible(); }));
  // All six pages are listed, the admin page among them, although this player has no entry for it.
  // The stack reports the end of warming once every page is ready, so leaving one out would keep
  // the cover up.
  EXPECT_EQ(home->readyPages().size(), 6);
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, scene->centerOf("home-nav-friends"));
  ASSERT_TRUE(test::waitUntil([&] { return home->settledTab() == HomeTab::friends; }));
  QTest::qWait(400);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "home_screen_friends.png"));
}

// Only the page on view runs its timers and animations: a page at rest under it, the
// persistently painted friends page included, has its tickers off.
TEST_F(HomeScreenViewTest, OnlyThePageOnViewRunsItsTimersAndAnimations) {
  client.profile = OnlineAccountProfile::player;
  auto scene = show({1200, 800});
  auto* home = controllerOf(*scene);
  const auto tickersOn = [&](const char* page) { return tickersOnAt(scene->find(page)); };
  ASSERT_TRUE(test::waitUntil([&] { return home->settledTab() == HomeTab::battle; }));
  EXPECT_TRUE(tickersOn("home-page-battle"));
  // These pages have been built but are not on view, so their timers must already be off before
  // any navigation.
  for (const char* page : {"home-page-decks", "home-page-friends", "home-page-help"}) EXPECT_FALSE(tickersOn(page)) << page;

  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, scene->centerOf("home-nav-friends"));
  ASSERT_TRUE(test::waitUntil([&] { return home->settledTab() == HomeTab::friends; }));
  EXPECT_TRUE(tickersOn("home-page-friends"));
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, scene->centerOf("home-nav-decks"));
  ASSERT_TRUE(test::waitUntil([&] { return home->settledTab() == HomeTab::decks; }));
  // Friends has just been left. It is the persistent page, so it stays visible under decks, which
  // is why visibility cannot stand in for the ticker check.
  EXPECT_TRUE(scene->find("home-page-layer-3")->isVisible()) << "the friends page stays painted";
  EXPECT_FALSE(tickersOn("home-page-friends")) << "but its tickers are off";
  EXPECT_TRUE(tickersOn("home-page-decks"));
}

}  // namespace home_screen_test
}  // namespace zelk::online

#include "home_screen_test.moc"
