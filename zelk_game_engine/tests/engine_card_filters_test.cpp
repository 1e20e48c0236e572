/*
 * Checks how cards are matched against effect filters. One matcher judges a card by its
 * definition, wherever it lies; the other judges a board card with its current cost, keywords and
 * state. Both take the game state and an action, since some filters refer to life totals or to
 * cards selected earlier in that action. The remaining tests cover text normalisation, which board
 * cards a target allows, and when two filters count as equivalent.
 */
#include "engine/engine_card_filters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/engine_continuous.h"
#include "engine/engine_rule_tally.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_card_filters_test {

using namespace testing;
using detail::boardMatchesFilter;
using detail::definitionMatchesFilter;
using detail::emptyAction;

// Puts the card into p1's hand in a fresh state and uses the definition matcher, so board
// conditions are not available. Unless a test passes an action, nothing has been selected.
bool handCardMatches(const CardDefinition& definition, const EffectFilter& filter,
                     const GameAction& action = emptyAction()) {
  TestStateBuilder builder;
  const GameCard card = builder.hand("p1", definition);
  return definitionMatchesFilter(builder.build(), card, filter, action);
}

TEST(CardFilters, AHiddenCardMatchesNothingNotEvenTheEmptyFilter) {
  TestStateBuilder builder;
  const GameState state = builder.build();
  // The card is built by hand and carries the placeholder id. An empty filter accepts an ordinary
  // card, as the last line shows, so the refusal comes from the card being hidden.
  const GameCard hidden{.instanceId = "p2:hand:9", .publicId = "__UNKNOWN__", .ownerPlayerId = "p2"};
  EXPECT_FALSE(definitionMatchesFilter(state, hidden, EffectFilter{}, emptyAction()));
  EXPECT_TRUE(handCardMatches(plainCharacter("TC-001", "Deckhand"), EffectFilter{}));
}

TEST(FilterText, TrimsUnicodeBlanksAndTheByteOrderMarkAndLowerCasesWithoutLocale) {
  // The leading bytes are a byte order mark and a no-break space, the trailing ones an ideographic
  // space and a tab. The space between the two words stays.
  EXPECT_EQ(detail::normalizeFilterText("\xEF\xBB\xBF\xC2\xA0 Hesper DUNMOOR\xE3\x80\x80\t"), "hesper dunmoor");
  EXPECT_EQ(detail::normalizeFilterText("\xC3\x89LISE \xC3\x96RN"), "\xC3\xA9lise \xC3\xB6rn");  // Élise Örn
  EXPECT_EQ(detail::normalizeFilterText("\xCE\xA3\xCE\x99\xCE\xA1"), "\xCF\x83\xCE\xB9\xCF\x81");  // ΣΙΡ
  EXPECT_EQ(detail::normalizeFilterText("I"), "i");  // no Turkish dotless i, whatever the locale
  // The literal is split because a hex escape takes every hex digit that follows, and b would be
  // read as one. The byte FF never occurs in valid UTF-8.
  EXPECT_EQ(detail::normalizeFilterText("a\xFF" "b"), "a\xFF" "b");  // a stray byte passes through
}

TEST(CardFilters, NamesMatchAfterNormalisation) {
  // Both sides are normalised, so the blanks and capitals in the filter do not matter.
  EXPECT_TRUE(handCardMatches(plainCharacter("TC-001", "Deckhand Ysolde"),
                              EffectFilter{.names = {"  deckhand YSOLDE "}}));
}

// Builds a card that carries its second name as a marker effect inside a static ability; the
// printed name stays unchanged.
CardDefinition withAlias(std::string id, std::string name, std::string alias) {
  CardDefinition definition = plainCharacter(std::move(id), std::move(name));
  definition.abilities = {abilityFor(AbilityWindow::staticAbility, "alias", {markerEffect("nameAlias:" + alias)})};
  return definition;
}

// A plain name filter accepts either name, and an exclusion by the alias also removes the card.
// Exact names look at the printed name alone, though still without regard to case.
TEST(CardFilters, CarriedAliasesCountForNamesAndExclusionsButNotExactNames) {
  const CardDefinition card = withAlias("TC-003", "Young Corsair", "Old Corsair");
  EXPECT_TRUE(handCardMatches(card, EffectFilter{.names = {"old corsair"}}));
  EXPECT_FALSE(handCardMatches(card, EffectFilter{.excludedNames = {"Old Corsair"}}));
  EXPECT_FALSE(handCardMatches(card, EffectFilter{.exactNames = {"Old Corsair"}}));
  EXPECT_TRUE(handCardMatches(card, EffectFilter{.exactNames = {"young corsair"}}));
}

// These cards have no alias marker: the id alone gives them the extra name. The same printed name
// under id TW01-999 does not match.
TEST(CardFilters, FixedAliasesAnswerByCardId) {
  struct Case {
    const char* id;
    const char* alias;
  };
  for (const Case& c : {Case{"TW02-042", "Hesper Dunmoor"}, Case{"TW03-122", "Brannock"},
                        Case{"TW04-099", "Maelis Thorne"}}) {
    const CardDefinition card = plainCharacter(c.id, "Printed Name");
    detail::RuleTally tally;
    // The tally is installed through a pointer and the previous one is handed back. It must be
    // restored before the loop body ends, or the engine would keep a pointer to a destroyed local.
    detail::RuleTally* outer = detail::setRuleTally(&tally);
    EXPECT_TRUE(handCardMatches(card, EffectFilter{.names = {c.alias}})) << c.id;
    EXPECT_FALSE(handCardMatches(card, EffectFilter{.exactNames = {c.alias}})) << c.id;
    EXPECT_FALSE(handCardMatches(plainCharacter("TW01-999", "Printed Name"), EffectFilter{.names = {c.alias}}));
    detail::setRuleTally(outer);
    // Only the first match was decided by the card's own alias: that rule is counted once.
    EXPECT_EQ(tally.cardRules, (std::map<std::string, std::int64_t>{{c.id, 1}})) << c.id;
  }
}

// The word reef is one of three in the type, enough for typeIncludes but not for types. A blank
// entry matches nothing, although an empty text could be found in any type.
TEST(CardFilters, TypeIncludesMatchesOneWordOfATypeAndTypesNeedTheWholeType) {
  CardDefinition card = plainCharacter("TC-004", "Scout");
  card.types = {"Northern Reef Clan"};
  EXPECT_TRUE(handCardMatches(card, EffectFilter{.typeIncludes = {"reef"}}));
  EXPECT_FALSE(handCardMatches(card, EffectFilter{.types = {"reef"}}));
  EXPECT_FALSE(handCardMatches(card, EffectFilter{.typeIncludes = {"   "}}));
}

TEST(CardFilters, BoardCostCountsReductionsThatPrintedCostIgnores) {
  TestStateBuilder builder;
  // The reference points into the builder, so the modifier has to be set before build() for the
  // state to contain it.
  BoardCard& reduced = builder.character("p1", plainCharacter("TC-005", "Brute", 5, 6000));
  reduced.costModifierThisTurn = -2;
  const GameState state = builder.build();
  const BoardCard& card = state.players[0].characters[0];
  const EffectFilter maxCost3{.maxCost = 3};
  // On the board the cost is 5 - 2 = 3, which meets the maximum of 3; by definition it is still 5
  // and fails.
  EXPECT_TRUE(boardMatchesFilter(state, card, maxCost3, emptyAction()));
  EXPECT_FALSE(definitionMatchesFilter(state, card.card, maxCost3, emptyAction()));
}

TEST(CardFilters, CostBoundsCanApplyToCharactersOnly) {
  // With a maximum of 0, the event costing 4 still passes because the bound skips it, while the
  // character costing 4 is refused.
  const EffectFilter filter{.maxCost = 0, .costAppliesToCharactersOnly = true};
  EXPECT_TRUE(handCardMatches(CardDefinition::event({.id = "TE-001", .name = "Broadside", .cost = 4}), filter));
  EXPECT_FALSE(handCardMatches(plainCharacter("TC-006", "Gunner", 4), filter));
}

TEST(CardFilters, OwnLifeCapComparesWithTheOwnersLifeWithoutReferencePlayer) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 2);
  builder.lifeCards("p2", 5);
  const GameCard card = builder.hand("p1", plainCharacter("TC-006", "Gunner", 3));
  const GameState state = builder.build();
  // The card costs 3. Its owner p1 has 2 life, so it fails; with p2 as reference player the cap is
  // 5 and it passes.
  const EffectFilter filter{.maxCostByOwnLife = true};
  EXPECT_FALSE(definitionMatchesFilter(state, card, filter, emptyAction()));
  EXPECT_TRUE(definitionMatchesFilter(state, card, filter, emptyAction(), std::string("p2")));
}

TEST(CardFilters, BoardStateBoundsNeverMatchOffTheBoard) {
  const CardDefinition card = plainCharacter("TC-001", "Deckhand");
  EXPECT_FALSE(handCardMatches(card, EffectFilter{.restedOnly = true}));
  EXPECT_FALSE(handCardMatches(card, EffectFilter{.activeOnly = true}));
  // A minimum of 0 would hold for any number of attached Don, yet a hand card fails it: the
  // condition itself calls for a card on the board.
  EXPECT_FALSE(handCardMatches(card, EffectFilter{.minAttachedDon = 0}));
}

TEST(CardFilters, ExcludedSelectionKeysCompareTheStoredTextWhole) {
  TestStateBuilder builder;
  const GameCard a = builder.hand("p1", plainCharacter("TC-001", "Deckhand"));
  const GameCard b = builder.hand("p1", plainCharacter("TC-001", "Deckhand"));
  const GameState state = builder.build();
  const EffectFilter filter{.excludedSelectionKeys = {"first"}};
  GameAction both = emptyAction();
  // The stored text is both ids joined by a comma. It is compared as one string, so it equals
  // neither id and neither card is excluded. With a single id stored, as below, the text equals
  // that card's id and the card is excluded.
  both.selectedTargets = {{"first", a.instanceId + "," + b.instanceId}};
  EXPECT_TRUE(definitionMatchesFilter(state, a, filter, both));
  EXPECT_TRUE(definitionMatchesFilter(state, b, filter, both));
  GameAction one = emptyAction();
  one.selectedTargets = {{"first", a.instanceId}};
  EXPECT_FALSE(definitionMatchesFilter(state, a, filter, one));
}

TEST(CardFilters, DifferentColourNeedsColoursOnBothCards) {
  TestStateBuilder builder;
  CardDefinition red = plainCharacter("TC-010", "Red One");
  red.colors = {"Red"};
  CardDefinition blue = plainCharacter("TC-011", "Blue One");
  blue.colors = {"Blue"};
  const CardDefinition colourless = plainCharacter("TC-012", "Grey One");
  const GameCard redCard = builder.hand("p1", red);
  const GameCard blueCard = builder.hand("p1", blue);
  const GameCard greyCard = builder.hand("p1", colourless);
  const GameState state = builder.build();
  // The candidate is compared with the card selected under this key.
  const EffectFilter filter{.differentColorThanSelectionKey = "chosen"};
  GameAction action = emptyAction();
  action.selectedTargets = {{"chosen", redCard.instanceId}};
  EXPECT_TRUE(definitionMatchesFilter(state, blueCard, filter, action));
  // The red card is compared with itself here and shares its colour, so it is refused.
  EXPECT_FALSE(definitionMatchesFilter(state, redCard, filter, action));
  // With a colourless selection there is no colour to differ from, and the blue card is refused
  // instead of passing by default.
  action.selectedTargets = {{"chosen", greyCard.instanceId}};
  EXPECT_FALSE(definitionMatchesFilter(state, blueCard, filter, action));
}

TEST(CardFilters, KeywordsOnTheBoardCountGrants) {
  TestStateBuilder builder;
  BoardCard& granted = builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  // The keyword is granted to the board card and is missing from its definition, so the two
  // matchers must disagree below.
  granted.temporaryKeywords = {CardKeyword::blocker};
  const GameState state = builder.build();
  const EffectFilter filter{.keywords = {CardKeyword::blocker}};
  EXPECT_TRUE(boardMatchesFilter(state, state.players[0].characters[0], filter, emptyAction()));
  EXPECT_FALSE(definitionMatchesFilter(state, state.players[0].characters[0].card, filter, emptyAction()));
}

TEST(CardFilters, AnyOfNeedsOneAlternative) {
  // The card type applies in addition to the alternatives. At cost 4 both cards fail the first
  // alternative; Deckhand passes through its name, while Gunner meets neither.
  const EffectFilter filter{.cardTypes = {CardType::character},
                            .anyOf = {EffectFilter{.maxCost = 1}, EffectFilter{.names = {"Deckhand"}}}};
  EXPECT_TRUE(handCardMatches(plainCharacter("TC-001", "Deckhand", 4), filter));
  EXPECT_FALSE(handCardMatches(plainCharacter("TC-002", "Gunner", 4), filter));
}

TEST(EffectTargets, AllowByOwnerAndKind) {
  using detail::effectTargetAllows;
  // The acting player is p1 in every row, so the owner column decides whether a card is own or
  // opponent's.
  struct Case {
    EffectTarget target;
    const char* owner;
    bool isLeader;
    bool isStage;
    bool expected;
  };
  // A stage is not a character, so ownCharacter refuses it. Targets that do not name a board card
  // behave differently: ownHand accepts a stage but no character, and opponentLife accepts a stage
  // even when p1 owns it. The source target accepts p2's stage.
  const std::vector<Case> cases{
      {EffectTarget::ownCharacter, "p1", false, true, false},
      {EffectTarget::ownCharacter, "p1", false, false, true},
      {EffectTarget::opponentCharacterOrStage, "p2", false, true, true},
      {EffectTarget::opponentCharacterOrStage, "p2", true, false, false},
      {EffectTarget::ownHand, "p1", false, true, true},
      {EffectTarget::ownHand, "p1", false, false, false},
      {EffectTarget::opponentLife, "p1", false, true, true},
      {EffectTarget::opponentStage, "p2", false, true, true},
      {EffectTarget::donOwnerLeaderOrCharacter, "p2", true, false, true},
      {EffectTarget::source, "p2", false, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(effectTargetAllows(c.target, "p1", c.owner, c.isLeader, c.isStage), c.expected)
        << enumName(c.target) << " owner " << c.owner << " leader " << c.isLeader << " stage " << c.isStage;
  }
}

// Names are compared position by position, so the same names in another order count as different.
// Nested alternatives are compared by content as well: maximum costs of 1 and 2 make the outer
// filters differ.
TEST(EffectFilterEquivalence, NameOrderMatters) {
  EXPECT_TRUE(detail::effectFiltersAreEquivalent(EffectFilter{.names = {"A", "B"}}, EffectFilter{.names = {"A", "B"}}));
  EXPECT_FALSE(detail::effectFiltersAreEquivalent(EffectFilter{.names = {"A", "B"}}, EffectFilter{.names = {"B", "A"}}));
  EXPECT_FALSE(detail::effectFiltersAreEquivalent(EffectFilter{.anyOf = {EffectFilter{.maxCost = 1}}},
                                                  EffectFilter{.anyOf = {EffectFilter{.maxCost = 2}}}));
}

}  // namespace engine_card_filters_test
}  // namespace zelk::engine
