/*
 * Drives the overview's model without a view: the tests hand it cards as maps, report the loading
 * picture's first frame themselves and step frames on a manual scheduler. A later card is held as
 * loading until its frame has been reported and one more frame rendered, while the card before it
 * stays displayed. An empty map clears the box at once.
 */
#include <gtest/gtest.h>

#include "decks/deck_card_overview.h"
#include "support/manual_scheduler.h"

namespace zelk::online::decks {
namespace deck_card_overview_test {

QVariantMap card(const char* id) { return {{"id", id}, {"set", "TW01"}, {"name", id}}; }
QString displayedId(const DeckCardOverviewModel& model) { return model.displayed().value("id").toString(); }
QString loadingId(const DeckCardOverviewModel& model) { return model.loading().value("id").toString(); }

class DeckCardOverview : public ::testing::Test {
 protected:
  test::ManualScheduler scheduler;
  // Takes the scheduler in its constructor, so it must stay declared after it: members are built
  // in this order and destroyed in reverse.
  DeckCardOverviewModel model{scheduler};

  // The view reports the loading picture's first frame.
  void framed(const char* id) { model.setLoadingFrameCardId(id); }
};

TEST_F(DeckCardOverview, ThePreviousCardStaysUntilTheNextPictureHasAFrameAndTheFrameAfterIt) {
  model.setCard(card("A"));
  EXPECT_EQ(displayedId(model), "A") << "the first card has nothing to wait for";
  model.setCard(card("B"));
  EXPECT_EQ(displayedId(model), "A");
  EXPECT_EQ(loadingId(model), "B");
  scheduler.renderFrame();
  EXPECT_EQ(displayedId(model), "A") << "no frame of B yet";
  framed("B");
  EXPECT_EQ(displayedId(model), "A") << "the swap waits for the next frame";
  scheduler.renderFrame();
  EXPECT_EQ(displayedId(model), "B");
  EXPECT_TRUE(model.loading().isEmpty());
}

TEST_F(DeckCardOverview, BackToTheShownCardBeforeTheNextIsReadyCancelsTheSwap) {
  model.setCard(card("A"));
  model.setCard(card("B"));
  framed("B");
  model.setCard(card("A"));
  EXPECT_TRUE(model.loading().isEmpty()) << "A is shown already";
  scheduler.renderFrame();
  EXPECT_EQ(displayedId(model), "A") << "the swap planned for B found a newer input";
}

TEST_F(DeckCardOverview, APictureReadyAtOnceForAnotherLoadingCardStillSwaps) {
  model.setCard(card("A"));
  model.setCard(card("B"));
  framed("B");
  // C replaces B while the view still reports the frame it had: the view's
  // report moves to C once its picture is there.
  model.setCard(card("C"));
  // The swap planned for B comes due here, but C is loading by now and has reported no frame.
  scheduler.renderFrame();
  EXPECT_EQ(displayedId(model), "A");
  framed("C");
  scheduler.renderFrame();
  EXPECT_EQ(displayedId(model), "C");
}

TEST_F(DeckCardOverview, LeavingEveryCardEmptiesTheBoxAtOnceAndAHiddenViewSwapsNothing) {
  model.setCard(card("A"));
  model.setCard({});
  EXPECT_TRUE(model.empty());
  model.setCard(card("B"));
  EXPECT_FALSE(model.empty());
  model.setShown(false);
  framed("B");
  scheduler.renderFrame();
  // B did not go straight to the display as the very first card does; after an emptied box it is
  // still held as loading.
  EXPECT_TRUE(model.displayed().isEmpty());
  EXPECT_EQ(loadingId(model), "B");
  model.setShown(true);
  // The frame reported while hidden still counts, so one rendered frame is enough for the swap.
  scheduler.renderFrame();
  EXPECT_EQ(displayedId(model), "B");
}

}  // namespace deck_card_overview_test
}  // namespace zelk::online::decks
