/*
 * Pins the position, spelling and number of entries of internal engine enumerations, so that
 * reordering or renaming a checked entry shows up as a failed test.
 */
#include "engine/engine_effect_models.h"

#include <gtest/gtest.h>

#include "engine/engine_deck_selection.h"

namespace zelk::engine {
namespace engine_effect_models_test {

TEST(EngineEffectModels, PrivateEnumerationsKeepTheirIndexOrderAndNames) {
  // Indexes start at zero, so 2u makes rested the third state.
  EXPECT_EQ(enumIndex(detail::EffectSelectionState::rested), 2u);
  EXPECT_EQ(enumName(detail::BoardEffectAction::preventRest), "preventRest");
  EXPECT_EQ(enumCount<detail::BoardEffectAction>(), 14u);
  EXPECT_EQ(EnumNames<detail::CardMoveDestination>::typeName, "CardMoveDestination");
  EXPECT_EQ(enumFromName<detail::DeckSelectionMode>("playFromDeck"), detail::DeckSelectionMode::playFromDeck);
}

}  // namespace engine_effect_models_test
}  // namespace zelk::engine
