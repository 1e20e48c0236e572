/*
 * Names the kinds of card and the keywords a card can have printed.
 */
#pragma once

#include "enum_names.h"

namespace zelk::engine {

ZELK_ENUM(CardType, leader, character, event, stage, unknown);

ZELK_ENUM(CardKeyword, blocker, rush, rushCharacter, banish, doubleAttack, unblockable, canAttackActiveCharacters);

}  // namespace zelk::engine
