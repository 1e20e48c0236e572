#include <gtest/gtest.h>

#include <QQuickItem>

#include <memory>
#include <string>
#include <vector>

#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace local_match_window_close_end_to_end_test {

using test::StandinProgram;

// Characters of the program's own cards: a deck a local match can deal.
const protocol::OnlineSavedDeck crewDeck{.id = "deck-1", .name = "Crew", .leaderId = "TW01-001",
                                         .cards = {{"TW01-011", 4}, {"TW01-013", 4}, {"TW01-014", 4}},
                                         .libraryOrder = std::nullopt};

class LocalMatchWindowCloseEndToEnd : public test::StandinMatchTest {};

// Rook closes his program while his Solo vs Self match is on the screen. The window's pages
// go in their own order (the lobby that started the match before the match's page): the
// match screen still goes before the match it shows, never after it.
TEST_F(LocalMatchWindowCloseEndToEnd, TheMatchScreenGoesBeforeTheLocalMatchItShows) {
  auto rook = std::make_unique<StandinProgram>(server, "Rook", std::vector{crewDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*rook));
  ASSERT_NO_FATAL_FAILURE(test::chooseMode(*rook, "soloVsSelf"));
  rook->clickOnceSettled("battle-play");
  rook->clickOnceSettled("battle-solo-opponent-deck-picker-deck-1");
  ASSERT_TRUE(test::waitUntil([&] { return test::matchScreen(*rook) != nullptr; }, 20'000))
      << rook->errors.join("\n").toStdString();
  QObject* screen = test::matchScreen(*rook);
  const QQuickItem* launcher = rook->find("battle-local-match-page");
  ASSERT_NE(launcher, nullptr);
  auto* match = qvariant_cast<QObject*>(launcher->property("host"));
  ASSERT_NE(match, nullptr);
  auto gone = std::make_shared<std::vector<std::string>>();
  QObject::connect(screen, &QObject::destroyed, [gone] { gone->push_back("screen"); });
  QObject::connect(match, &QObject::destroyed, [gone] { gone->push_back("match"); });
  rook.reset();
  EXPECT_EQ(*gone, (std::vector<std::string>{"screen", "match"}));
}

}  // namespace local_match_window_close_end_to_end_test
}  // namespace zelk::online
