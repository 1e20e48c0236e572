/*
 * Checks the translation of old cost type names into an action and a subject. A table drives one
 * test over the names; the others cover the values passed along with a name and the error for a
 * name that is not known. The assertions on enum and table sizes fail at compile time.
 */
#include "cards/cost_definition.h"

#include <gtest/gtest.h>

#include "engine_errors.h"

namespace zelk::engine {
namespace cost_definition_test {

static_assert(enumCount<CostAction>() == 15);
static_assert(enumCount<CostSubject>() == 17);
// The position of this enumerator is fixed as well as its name, so reordering the values before it
// breaks the build.
static_assert(enumIndex(LifeSelection::topOrBottom) == 3);

// One old name with the pair it must become; the name also labels a failing row.
struct LegacyCase {
  const char* name;
  CostAction action;
  CostSubject subject;
};

// The rows use 15 different actions and 17 different subjects, matching the enum counts asserted
// above, so a new enumerator would need a row to stay covered. For the two attach names, the
// subject is the character that receives the Don, not the Don itself. Singular ownCharacter and
// plural ownCharacters are separate subjects.
constexpr LegacyCase legacyCases[] = {
    {"activationChoice", CostAction::choice, CostSubject::none},
    {"restDonFromCostArea", CostAction::rest, CostSubject::don},
    {"donMinus", CostAction::donMinus, CostSubject::none},
    {"returnAttachedDonToCostAreaRested", CostAction::returnToCostArea, CostSubject::attachedDon},
    {"discardFromHand", CostAction::trash, CostSubject::handCard},
    {"revealHandCard", CostAction::reveal, CostSubject::handCard},
    {"placeHandCardAtBottomDeck", CostAction::placeBottom, CostSubject::handCard},
    {"moveLifeToHand", CostAction::returnToHand, CostSubject::life},
    {"trashLife", CostAction::trash, CostSubject::life},
    {"setLifeFaceUp", CostAction::setFaceUp, CostSubject::life},
    {"setLifeFaceDown", CostAction::setFaceDown, CostSubject::life},
    {"placeTrashAtBottomDeck", CostAction::placeBottom, CostSubject::trashCard},
    {"trashTopDeckCards", CostAction::trash, CostSubject::deckTop},
    {"restSource", CostAction::rest, CostSubject::source},
    {"restOwnLeader", CostAction::rest, CostSubject::ownLeader},
    {"trashSource", CostAction::trash, CostSubject::source},
    {"returnSourceToHand", CostAction::returnToHand, CostSubject::source},
    {"placeSourceAtBottomDeck", CostAction::placeBottom, CostSubject::source},
    {"givePowerToOwnActiveLeader", CostAction::powerChange, CostSubject::ownActiveLeader},
    {"restOwnCharacters", CostAction::rest, CostSubject::ownCharacters},
    {"restOwnCard", CostAction::rest, CostSubject::ownCard},
    {"trashHandOrOwnStage", CostAction::trash, CostSubject::handOrOwnStage},
    {"placeAnyCharacterAtBottomDeck", CostAction::placeBottom, CostSubject::anyCharacter},
    {"placeOwnCharacterAtBottomDeck", CostAction::placeBottom, CostSubject::ownCharacter},
    {"placeOwnStageAtBottomDeck", CostAction::placeBottom, CostSubject::ownStage},
    {"playHandCard", CostAction::play, CostSubject::handCard},
    {"trashOwnCharacter", CostAction::trash, CostSubject::ownCharacter},
    {"koOwnCharacter", CostAction::ko, CostSubject::ownCharacter},
    {"returnOwnCharacterToHand", CostAction::returnToHand, CostSubject::ownCharacter},
    {"placeOwnCharacterAtLifeFaceUp", CostAction::placeLife, CostSubject::ownCharacter},
    {"attachOpponentRestedDonToOpponentCharacter", CostAction::attachDon, CostSubject::opponentCharacter},
    {"attachOwnActiveDonToOwnCharacter", CostAction::attachDon, CostSubject::ownCharacter},
};
// Guards the table against a row being dropped or added unnoticed.
static_assert(std::size(legacyCases) == 32);

TEST(CostDefinition, EveryLegacyTypeNameMapsToItsActionAndSubject) {
  for (const auto& legacy : legacyCases) {
    // The amount of 2 is just filler here; this test reads the action and the subject.
    const auto cost = CostDefinition::fromLegacyTypeName(legacy.name, 2);
    EXPECT_EQ(cost.action, legacy.action) << legacy.name;
    EXPECT_EQ(cost.subject, legacy.subject) << legacy.name;
  }
}

TEST(CostDefinition, LegacyNameCarriesItsValuesOverExceptTheActivationChoiceAmount) {
  // The choice itself carries no amount: the 3 passed in is dropped and 0 is stored. Other names
  // keep theirs, as trashLife shows below with 2.
  const auto choice = CostDefinition::fromLegacyTypeName("activationChoice", 3);
  EXPECT_EQ(choice.action, CostAction::choice);
  EXPECT_EQ(choice.subject, CostSubject::none);
  EXPECT_EQ(choice.amount, 0);

  // The optional arguments go by position: filter, life selection, then minimum amount. Values
  // differ from each other (amount 2, minimum 1), so swapping the two numbers would be noticed.
  const auto life = CostDefinition::fromLegacyTypeName("trashLife", 2, EffectFilter{.restedOnly = true},
                                                       LifeSelection::bottom, 1);
  EXPECT_EQ(life.amount, 2);
  EXPECT_TRUE(life.filter.restedOnly);
  EXPECT_EQ(life.lifeSelection, LifeSelection::bottom);
  EXPECT_EQ(life.minAmount, 1);
}

TEST(CostDefinition, UnknownLegacyTypeNameIsAnArgumentErrorNamingType) {
  // The exception is caught by hand because its argument name and message are checked too.
  try {
    (void)CostDefinition::fromLegacyTypeName("payWithSmiles", 1);
    // Without this line the test would pass when nothing is thrown.
    FAIL() << "expected an argument error";
  } catch (const ArgumentError& error) {
    EXPECT_EQ(error.argumentName(), "type");
    EXPECT_EQ(error.message(), "Unknown legacy cost type.");
  }
}

}  // namespace cost_definition_test
}  // namespace zelk::engine
