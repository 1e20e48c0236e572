/*
 * Builds a made-up conversation and a catalogue that holds exactly the cards its shared decks
 * name, then opens the friends page on them in a real window. Time moves by a manual clock owned
 * by the test world, so the benchmark itself decides when deferred work and frames happen. Each
 * pass first times the page up to its first grabbed picture, then steps frame by frame until the
 * picture loader is idle. The page and the loader borrow the world's services and clock through
 * static hooks, which are withdrawn again before the world is destroyed.
 */
#include "benchmark_application.h"
#include "cards/progressive_card_visual_loading.h"
#include "social/friends_screen_state.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <memory>
#include <string>

#include "../tests/support/catalog_test_cards.h"
#include "../tests/support/friends_screen_world.h"

// A conversation of 100 messages, 20 of them shared decks of twelve cards
// each, on the friends page drawn by the software renderer. Reports the time
// from creating the page to its first drawn frame, and how many card pictures
// the page's progressive loader starts in each later frame (the budget is 2).

namespace zelk::online::social {
namespace friends_conversation_benchmark_detail {

// Pads to three digits: 7 becomes TW01-007 and 240 stays TW01-240. The min keeps the unsigned
// subtraction from wrapping round for a number of more than three digits, which then gets no
// zeros.
std::string benchCardId(int number) {
  const auto digits = std::to_string(number);
  return "TW01-" + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
}

test::FriendsScreenWorld conversationOfOneHundred() {
  test::FriendsScreenWorld world;
  world.social.friends = {test::friendNamed("ada", "Ada")};
  const protocol::UtcDateTime start{std::chrono::seconds{1772366400}};
  for (int i = 0; i < 100; ++i) {
    protocol::OnlineFriendMessageView message{.messageId = "m" + std::to_string(i),
                                              .fromAccountId = i % 2 == 0 ? "ada" : "me",
                                              .toAccountId = i % 2 == 0 ? "me" : "ada",
                                              .body = "Message number " + std::to_string(i),
                                              .createdAtUtc = start + std::chrono::seconds(30 * i)};
    // Messages 0, 5, up to 95 carry a deck, which makes the 20 shares.
    if (i % 5 == 0) {
      // Each share its own cards, so no two shares wait for the same picture.
      const int share = i / 5;
      // Each share owns a block of twelve numbers with the leader first: share 0 uses 1 to 12,
      // share 19 uses 229 to 240. The copies follow from the card's place, so card 2 is held three
      // times and card 4 once.
      protocol::OnlineDeckShareView deck{.name = "Deck " + std::to_string(share), .leaderId = benchCardId(share * 12 + 1)};
      for (int card = 2; card <= 12; ++card) deck.cards = deck.cards.set(benchCardId(share * 12 + card), 1 + card % 4);
      message.messageType = "deckShare";
      // A share has no text of its own; the deck takes the place of the body.
      message.body.clear();
      message.deckShare = std::move(deck);
    }
    world.social.messages.push_back(std::move(message));
  }
  // The friend's entry has to agree with the conversation, so it takes the time of the newest
  // message, the last one added.
  world.social.friends[0].lastMessageAtUtc = world.social.messages.back().createdAtUtc;
  return world;
}

cards::TidewakeCardList benchCatalogue() {
  auto list = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
  // 240 is 20 shares of twelve cards. The remainder is 1 for 1, 13 and so on to 229, the very
  // numbers used as leaders above.
  for (int number = 1; number <= 240; ++number) {
    list->push_back(test::makeCard({.category = number % 12 == 1 ? "Leader" : "Character", .id = benchCardId(number)}));
  }
  return list;
}

void BM_FriendsConversationWithDeckShares(benchmark::State& state) {
  benchmark_support::softwareRenderedApplication();
  const auto catalogue = benchCatalogue();
  double firstFrameTotal = 0;
  double firstFrameWorst = 0;
  int mostStartedInAFrame = 0;
  std::int64_t framesUntilIdle = 0;
  std::int64_t runs = 0;
  for (auto _ : state) {
    auto world = conversationOfOneHundred();
    auto services = world.services();
    services.loadAllCards = [catalogue] { return Future<cards::TidewakeCardList>::ready(catalogue); };
    services.activeCards = [catalogue] { return catalogue; };
    // The loader is given the address of this pass's clock, so it must be reset on every way out,
    // the early return included.
    cards::ProgressiveCardVisualLoadController::setSchedulerForTesting(&world.clock);
    FriendsScreenState::setServicesForTesting(&services);
    {
      // The block ends the life of the page, the window and the engine while the world and its
      // clock still exist.
      QQmlEngine engine;
      engine.addImportPath(QStringLiteral("qrc:/"));
      QQuickWindow window;
      window.resize(1200, 900);
      window.show();
      // Started after the window is shown, so the figure covers compiling and creating the page
      // but not the engine or the window.
      QElapsedTimer timer;
      timer.start();
      QQmlComponent component(&engine);
      component.setData("import QtQuick\nimport ZelkOnline\nSocialFriendsScreen { width: 1200; height: 900 }\n",
                        QUrl(QStringLiteral("qrc:/benchmark/Friends.qml")));
      std::unique_ptr<QObject> root(component.create());
      auto* page = qobject_cast<QQuickItem*>(root.get());
      FriendsScreenState::setServicesForTesting(nullptr);
      if (page == nullptr) {
        cards::ProgressiveCardVisualLoadController::setSchedulerForTesting(nullptr);
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
      }
      // A created item is drawn only once it hangs in a window's item tree. The visual parent does
      // not own it; root still does.
      page->setParentItem(window.contentItem());
      world.clock.runNextTurns();
      QCoreApplication::processEvents();
      // grabWindow draws the scene before it returns, so the elapsed time includes a finished
      // frame.
      benchmark::DoNotOptimize(window.grabWindow());
      const double firstFrame = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      // Manual time is given in seconds, hence the division. The frames stepped through below do
      // not enter it.
      state.SetIterationTime(firstFrame / 1e3);
      firstFrameTotal += firstFrame;
      firstFrameWorst = std::max(firstFrameWorst, firstFrame);

      // Every later frame: the loader starts its batch at the frame's end;
      // the pictures settle before the next one.
      auto* controller = qobject_cast<cards::ProgressiveCardVisualLoadController*>(
          page->property("state").value<QObject*>()->property("visualLoadController").value<QObject*>());
      // At most 200 frames, so a loader that never becomes idle cannot hang the run. Without a
      // controller the loop is skipped.
      for (int frame = 0; frame < 200 && controller != nullptr && !controller->isIdle(); ++frame) {
        world.clock.renderFrame();
        // Read straight after the frame, before events are processed, because pictures that finish
        // then would no longer be counted as in flight.
        mostStartedInAFrame = std::max(mostStartedInAFrame, controller->inFlightCount());
        for (int spin = 0; spin < 50 && controller->inFlightCount() > 0; ++spin) QCoreApplication::processEvents();
        world.clock.runNextTurns();
        benchmark::DoNotOptimize(window.grabWindow());
        // Adds up over all passes and is divided by their number at the end, while the worst
        // values are maxima over all of them.
        ++framesUntilIdle;
      }
    }
    cards::ProgressiveCardVisualLoadController::setSchedulerForTesting(nullptr);
    ++runs;
  }
  if (runs > 0) {
    state.counters["first_frame_ms_mean"] = firstFrameTotal / static_cast<double>(runs);
    state.counters["first_frame_ms_worst"] = firstFrameWorst;
    state.counters["pictures_started_per_frame_max"] = mostStartedInAFrame;
    state.counters["frames_until_idle_mean"] = static_cast<double>(framesUntilIdle) / static_cast<double>(runs);
  }
}
BENCHMARK(BM_FriendsConversationWithDeckShares)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace friends_conversation_benchmark_detail
}  // namespace zelk::online::social
