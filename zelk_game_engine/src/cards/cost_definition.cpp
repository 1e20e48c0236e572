/*
 * Turns an older single-name cost into an action and a subject by searching a fixed table, then
 * adds the caller's amount, filter and Life selection. The table is the whole list of accepted
 * names; a name without a row ends in an exception.
 */
#include "cards/cost_definition.h"

#include <array>
#include <string>
#include <utility>

#include "engine_errors.h"

namespace zelk::engine {
namespace {

// One row of the table: the old name and the pair it stands for.
struct LegacyCostName {
  std::string_view name;
  CostAction action;
  CostSubject subject;
};

// No two rows share the same action and subject, so the pair still tells the old costs apart; both
// attachDon rows differ in subject alone. The array size must match the number of rows: a smaller
// one does not compile, and a larger one leaves nameless rows at the end.
constexpr std::array<LegacyCostName, 32> legacyCostNames{{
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
}};

}  // namespace

// The name must match exactly, including case. Amounts are passed on without a range check:
// "moveLifeToHand" with amount 2 gives returnToHand on life with amount 2, while
// "activationChoice" with amount 3 gives amount 0.
CostDefinition CostDefinition::fromLegacyTypeName(std::string_view type, std::int64_t amount, EffectFilter filter,
                                                  LifeSelection lifeSelection, std::optional<std::int64_t> minAmount) {
  for (const auto& legacy : legacyCostNames) {
    if (legacy.name != type) continue;
    // Moving the filter inside the loop is sound because the function returns at once, so no later
    // pass can use it.
    return CostDefinition{
        .action = legacy.action,
        .subject = legacy.subject,
        .amount = legacy.action == CostAction::choice ? 0 : amount,
        .minAmount = minAmount,
        .filter = std::move(filter),
        .lifeSelection = lifeSelection,
    };
  }
  throw ArgumentError("type", "Unknown legacy cost type.", std::string(type));
}

}  // namespace zelk::engine
