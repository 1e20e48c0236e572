/*
 * Walks the built-in card pool and holds it to the counts and shapes that the rules depend on. One
 * census, taken on first use and shared, serves the tests on types, colours, keywords, windows and
 * timings, while a separate tally of effects, costs, conditions and markers is taken afresh by the
 * tests that need it. The later tests walk the registry themselves and tie single cards or effects
 * to a rule. Exact counts must change along with the pool; minimum counts leave it room to grow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cards/zelk_card_registry.h"

// The census of the built-in pool against the counts its card data states. Card rows count
// cards; the ability counts and the windows count every listed ability; the remaining
// ability rows (kind, timing, flags, resolution) count distinct ability constants, so an
// ability a card lists twice counts once there.

namespace zelk::engine {
namespace generated_card_pool_test {

// Totals filled in one pass by takeCensus. The pointers in constants lead into the registry's own
// ability lists, so they hold only as long as those definitions stay where they are.
struct Census {
  std::map<CardType, int> types;
  std::map<std::size_t, int> colorCounts, keywordCounts, abilityCounts;
  std::map<CardKeyword, int> keywords;
  std::set<std::string> colors;
  std::map<CardType, std::pair<std::int64_t, std::int64_t>> cost, power, life;
  std::map<CardType, std::set<std::int64_t>> counters;
  std::map<AbilityWindow, int> windows;
  int entries = 0;
  std::vector<const AbilityDefinition*> constants;
  std::set<std::string> keys;
  // Counts abilities whose key has an upper-case letter, with repeats on one card left out. The
  // count of bad keys below does include such repeats.
  int camelKeys = 0;
  int badKeys = 0;
};

// Stretches a range to take in a value. The first value must seed both ends, because a new map
// entry starts at {0, 0}: without the seed, character costs of 1 to 10 would be reported as 0 to
// 10.
void widen(std::pair<std::int64_t, std::int64_t>& range, std::int64_t value, bool first) {
  if (first) range = {value, value};
  range.first = std::min(range.first, value);
  range.second = std::max(range.second, value);
}

Census takeCensus() {
  Census c;
  for (const auto& [id, card] : ZelkCardRegistry::nativeDefinitions()) {
    // Counts the card and, from the value before the increment, tells whether it is the first of
    // its type. The three ranges below need that answer, so it is taken once before them.
    const bool first = c.types[card->type]++ == 0;
    widen(c.cost[card->type], card->cost, first);
    widen(c.power[card->type], card->power, first);
    widen(c.life[card->type], card->life, first);
    c.counters[card->type].insert(card->counter);
    c.colorCounts[card->colors.size()]++;
    for (const auto& color : card->colors) c.colors.insert(color);
    c.keywordCounts[card->keywords.size()]++;
    for (const auto keyword : card->keywords) c.keywords[keyword]++;
    c.abilityCounts[card->abilities.size()]++;
    // An id without an underscore is kept whole, since find then returns npos: "TW04-040" becomes
    // "tw04-040", and a key such as "tw04-040-draw" fits it. With an underscore, only the part
    // before it counts.
    std::string prefix = id.substr(0, id.find('_'));
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(prefix.begin(), prefix.end(), prefix.begin(), [](unsigned char ch) { return std::tolower(ch); });
    // Starts empty for each card, so only repeats within one card are folded; equal abilities on
    // two cards both stay in the census.
    std::vector<const AbilityDefinition*> own;
    for (const auto& ability : card->abilities) {
      ++c.entries;
      c.windows[ability.window]++;
      c.keys.insert(ability.key);
      if (!ability.key.starts_with(prefix + "-")) ++c.badKeys;
      // Compares by value, not by address. The entry, window and key have been counted already at
      // this point, so a repeat is missing only from the constants and from the upper-case count.
      if (std::any_of(own.begin(), own.end(), [&](const AbilityDefinition* seen) { return *seen == ability; })) {
        continue;
      }
      own.push_back(&ability);
      if (std::any_of(ability.key.begin(), ability.key.end(), [](unsigned char ch) { return std::isupper(ch); })) {
        ++c.camelKeys;
      }
    }
    c.constants.insert(c.constants.end(), own.begin(), own.end());
  }
  return c;
}

const Census& census() {
  // A local static is built on the first call and kept until the program ends, so the pool is
  // walked once however many tests ask, and the returned reference stays valid.
  static const Census c = takeCensus();
  return c;
}

using Range = std::pair<std::int64_t, std::int64_t>;

TEST(GeneratedCardPool, PrintsTheCardTypesAndTheirNumbers) {
  const Census& c = census();
  // The four types add up to 2790 cards. The tables by number of colours, keywords and abilities
  // in the tests below each add up to the same total, so a new card changes all of them.
  EXPECT_EQ(c.types, (std::map<CardType, int>{
                         {CardType::leader, 143}, {CardType::character, 2195}, {CardType::event, 403},
                         {CardType::stage, 49}}));
  EXPECT_EQ(c.cost.at(CardType::leader), Range(0, 0));
  EXPECT_EQ(c.power.at(CardType::leader), Range(5000, 7000));
  EXPECT_EQ(c.counters.at(CardType::leader), std::set<std::int64_t>{0});
  EXPECT_EQ(c.life.at(CardType::leader), Range(2, 6));
  EXPECT_EQ(c.cost.at(CardType::character), Range(1, 10));
  EXPECT_EQ(c.power.at(CardType::character), Range(0, 13000));
  EXPECT_EQ(c.counters.at(CardType::character), (std::set<std::int64_t>{0, 1000, 2000}));
  EXPECT_EQ(c.life.at(CardType::character), Range(0, 0));
  EXPECT_EQ(c.cost.at(CardType::event), Range(0, 9));
  EXPECT_EQ(c.cost.at(CardType::stage), Range(1, 7));
  for (const CardType type : {CardType::event, CardType::stage}) {
    EXPECT_EQ(c.power.at(type), Range(0, 0));
    EXPECT_EQ(c.counters.at(type), std::set<std::int64_t>{0});
    EXPECT_EQ(c.life.at(type), Range(0, 0));
  }
}

TEST(GeneratedCardPool, PrintsColoursAndKeywords) {
  const Census& c = census();
  EXPECT_EQ(c.colorCounts, (std::map<std::size_t, int>{{1, 2721}, {2, 69}}));
  EXPECT_EQ(c.colors, (std::set<std::string>{"Red", "Green", "Blue", "Purple", "Black", "Yellow"}));
  // Ties in with the next table: 329 cards with one keyword and 1 card with two make 331, which is
  // also the sum 281 + 22 + 10 + 10 + 8.
  EXPECT_EQ(c.keywordCounts, (std::map<std::size_t, int>{{0, 2460}, {1, 329}, {2, 1}}));
  EXPECT_EQ(c.keywords, (std::map<CardKeyword, int>{{CardKeyword::blocker, 281},
                                                     {CardKeyword::rush, 22},
                                                     {CardKeyword::banish, 10},
                                                     {CardKeyword::doubleAttack, 10},
                                                     {CardKeyword::rushCharacter, 8}}));
}

TEST(GeneratedCardPool, ListsTheAbilitiesAndTheirKeys) {
  const Census& c = census();
  EXPECT_EQ(c.entries, 3475);
  // Gives the same total as the entries: 1514 + 2 × 868 + 3 × 71 + 5 + 7 = 3475.
  EXPECT_EQ(c.abilityCounts, (std::map<std::size_t, int>{{0, 335}, {1, 1514}, {2, 868}, {3, 71}, {5, 1}, {7, 1}}));
  // Falls 14 short of the 3475 entries, which is the number of repeats within a card.
  EXPECT_EQ(c.constants.size(), 3461u);
  // Fewer keys than distinct abilities, so a key alone does not identify one ability.
  EXPECT_EQ(c.keys.size(), 3447u);
  EXPECT_EQ(c.camelKeys, 8);
  EXPECT_EQ(c.badKeys, 0);
}

TEST(GeneratedCardPool, PlacesTheAbilitiesInTheirWindows) {
  const Census& c = census();
  using W = AbilityWindow;
  // The windows with an exact count of their own. Those left out are held only to an upper limit
  // each and to a joint total.
  const std::map<W, int> listed{{W::onPlay, 937},         {W::trigger, 529},       {W::staticAbility, 496},
                                {W::activateMain, 343},   {W::main, 312},          {W::whenAttacking, 256},
                                {W::counter, 193},        {W::onKnockOut, 176},    {W::onOpponentAttack, 60},
                                {W::endOfTurn, 52},       {W::onDonMoved, 21},     {W::onBlock, 14}};
  int further = 0;
  int furtherWindows = 0;
  for (const auto& [window, count] : c.windows) {
    if (listed.contains(window)) {
      EXPECT_EQ(count, listed.at(window)) << enumName(window);
    } else {
      // A window outside the table may hold up to 9 abilities. One that grows to 10 fails here
      // until it is given its own row.
      EXPECT_LE(count, 9) << enumName(window);
      further += count;
      ++furtherWindows;
    }
  }
  EXPECT_EQ(furtherWindows, 23);
  // The listed windows sum to 3389, which leaves 86 for the other 23. Moving an ability between
  // two small windows therefore passes, but moving one out of a listed window does not.
  EXPECT_EQ(further, 3475 - 3389);
}

TEST(GeneratedCardPool, StatesEveryAbilitysKindTimingAndFlags) {
  const Census& c = census();
  using W = AbilityWindow;
  using T = ActivationTiming;
  // Pairs each window with the timing its abilities must state. The names differ in two places:
  // onKnockOut goes with onKo, and endOfTurn with endOfYourTurn.
  const std::map<W, T> matching{{W::onPlay, T::onPlay},           {W::trigger, T::trigger},
                                {W::activateMain, T::activateMain}, {W::main, T::main},
                                {W::whenAttacking, T::whenAttacking}, {W::counter, T::counter},
                                {W::onOpponentAttack, T::onOpponentAttack}, {W::onBlock, T::onBlock},
                                {W::onKnockOut, T::onKo},         {W::endOfTurn, T::endOfYourTurn}};
  std::map<AbilityEffectType, int> kinds;
  int custom = 0, customTimings = 0, optional = 0, oncePerTurn = 0, immediate = 0, wrongTiming = 0;
  // Each range starts as {9, 0}, upside down, so that the first count replaces both ends. With
  // effects of 1 to 5 the pair closes to {1, 5}.
  std::pair<std::size_t, std::size_t> conditions{9, 0}, costs{9, 0}, effects{9, 0};
  const auto widenCount = [](std::pair<std::size_t, std::size_t>& range, std::size_t n) {
    range = {std::min(range.first, n), std::max(range.second, n)};
  };
  for (const AbilityDefinition* ability : c.constants) {
    // Ends the test when the kind is absent, because the next line reads the optional without a
    // further check.
    ASSERT_TRUE(ability->effectType.has_value()) << ability->key;
    kinds[*ability->effectType]++;
    if (ability->window == W::staticAbility) {
      // A static ability must state no timing at all; one with any timing counts as wrong.
      if (ability->activationTiming) ++wrongTiming;
    } else if (matching.contains(ability->window)) {
      // An empty optional is unequal to every timing, so an ability that leaves its timing out is
      // counted as wrong here too.
      if (ability->activationTiming != matching.at(ability->window)) ++wrongTiming;
    } else if (ability->activationTiming == T::custom) {
      ++custom;
    } else {
      ++wrongTiming;
    }
    // Counted apart from the custom timing above, because an ability may have that timing without
    // this field: the totals are 63 against 93.
    if (ability->customTiming) ++customTimings;
    if (ability->optional) ++optional;
    if (ability->oncePerTurn) ++oncePerTurn;
    if (ability->resolutionMode == AbilityResolutionMode::immediate) ++immediate;
    widenCount(conditions, ability->conditions.size());
    widenCount(costs, ability->costs.size());
    widenCount(effects, ability->effects.size());
  }
  // The kinds add up to the 3461 distinct abilities, and the 496 permanent ones match the number
  // listed in the static window.
  EXPECT_EQ(kinds, (std::map<AbilityEffectType, int>{{AbilityEffectType::autoEffect, 2117},
                                                      {AbilityEffectType::activateEffect, 848},
                                                      {AbilityEffectType::permanentEffect, 496}}));
  EXPECT_EQ(wrongTiming, 0);
  // The windows without a matching timing list 21 + 86 = 107 abilities. The census keeps 93 of
  // them, so all 14 repeats fall in these windows.
  EXPECT_EQ(custom, 93);
  EXPECT_EQ(customTimings, 63);
  EXPECT_EQ(optional, 782);
  EXPECT_EQ(oncePerTurn, 324);
  EXPECT_EQ(immediate, 1);
  EXPECT_EQ(conditions, (std::pair<std::size_t, std::size_t>{0, 3}));
  EXPECT_EQ(costs, (std::pair<std::size_t, std::size_t>{0, 3}));
  EXPECT_EQ(effects, (std::pair<std::size_t, std::size_t>{1, 5}));
}

TEST(GeneratedCardPool, PrintsTheLeadersWithDeckRulesAndTheChoir) {
  struct Leader {
    const char* id;
    const char* name;
  };
  for (const Leader& leader : {Leader{"TW12-001", "Harrow Vane, Tidebreaker"},
                               Leader{"TW13-079", "Maelis of the Quiet Reef"}, Leader{"P-117", "Choirmaster Odile"}}) {
    const CardDefinition* card = ZelkCardRegistry::definition(leader.id);
    // An assertion, not an expectation, since the lines below read through the pointer.
    ASSERT_NE(card, nullptr) << leader.id;
    EXPECT_EQ(card->name, leader.name);
    EXPECT_EQ(card->type, CardType::leader);
  }
  // A legal deck for the Choirmaster needs at least 13 different Choir cards of her colour.
  const CardDefinition& odile = *ZelkCardRegistry::definition("P-117");
  int choir = 0;
  for (const auto& [id, card] : ZelkCardRegistry::nativeDefinitions()) {
    const bool sings = std::find(card->types.begin(), card->types.end(), "Tide Choir") != card->types.end();
    // Only the first colour of this Leader is compared, but against every colour of the card, so a
    // two-colour card counts when either one fits.
    const bool sameColour =
        std::find(card->colors.begin(), card->colors.end(), odile.colors[0]) != card->colors.end();
    if (sings && sameColour && card->type != CardType::leader) ++choir;
  }
  EXPECT_GE(choir, 13);
}

TEST(GeneratedCardPool, PrintsADeckCostLimitOnlyWhereTheDeckRulesHoldOne) {
  // The deck rules bar cards of cost 5 or more under "TW12-001" and under no other Leader.
  std::vector<std::pair<std::string, std::int64_t>> printed;
  for (const auto& [id, card] : ZelkCardRegistry::nativeDefinitions()) {
    for (const auto& ability : card->abilities) {
      for (const auto& effect : ability.effects) {
        if (effect.type == EffectType::deckCostLimit) printed.emplace_back(id, effect.amount);
      }
    }
  }
  // The whole list is compared, so a second such effect fails even on the same Leader. The amount
  // is the highest cost still allowed: 4, where cards of 5 or more are barred.
  EXPECT_EQ(printed, (std::vector<std::pair<std::string, std::int64_t>>{{"TW12-001", 4}}));
  const auto& rule = ZelkCardRegistry::definition("TW12-001")->abilities;
  // Guards rule[0] below, which would be out of range on an empty list.
  ASSERT_FALSE(rule.empty());
  EXPECT_TRUE(rule[0].conditions.empty());
  EXPECT_EQ(rule[0].effects.size(), 1U);
}

// What the pool puts to use of the rules vocabulary: every effect type, cost form, condition
// type, replacement and restriction form, engine marker and name alias.
struct Vocabulary {
  // Each map counts uses, and a value the pool never uses has no entry at all, so readers must
  // treat an absent key as zero.
  std::map<EffectType, int> effects;
  std::map<std::pair<CostAction, CostSubject>, int> costs;
  std::map<AbilityConditionType, int> conditions;
  std::map<EffectReplacementCause, int> replacementCauses;
  std::map<EffectReplacementAction, int> replacementActions;
  std::map<EffectRestrictionAction, int> restrictions;
  std::map<std::string, int> markers;
  std::set<AbilityWindow> windows;
};

// Counts a condition under the older name that its check, kind and target map back to. A condition
// with no such name is passed over, so it appears in no count.
void countCondition(Vocabulary& v, const AbilityCondition& condition) {
  const auto legacy = AbilityConditionMapping::tryToLegacy(condition.check(), condition.kind(), condition.target());
  if (legacy) v.conditions[*legacy]++;
}

Vocabulary takeVocabulary() {
  Vocabulary v;
  // Counts every listing, with no folding of repeats: an ability that a card lists twice adds two
  // to each of its effects, costs and conditions, unlike in the census.
  for (const auto& [id, card] : ZelkCardRegistry::nativeDefinitions()) {
    for (const auto& ability : card->abilities) {
      v.windows.insert(ability.window);
      for (const auto& condition : ability.conditions) countCondition(v, condition);
      for (const auto& cost : ability.costs) v.costs[{cost.action, cost.subject}]++;
      for (const auto& effect : ability.effects) {
        v.effects[effect.type]++;
        // Conditions sit both on the ability and on its single effects, and both go into the same
        // tally.
        for (const auto& condition : effect.conditions) countCondition(v, condition);
        if (effect.type == EffectType::replacementEffect) {
          for (const auto cause : effect.replacementCauses) v.replacementCauses[cause]++;
          // The action is a plain field that every effect has, so it is counted only once the type
          // shows that it applies. The restriction below is handled the same way.
          v.replacementActions[effect.replacementAction]++;
        }
        if (effect.type == EffectType::restrictionEffect) v.restrictions[effect.restrictionAction]++;
        if (effect.type == EffectType::noOp) {
          // A marker with a payload counts by its prefix ("nameAlias:").
          const std::size_t colon = effect.selectionKey.find(':');
          // A key such as "donDeckSize" has no colon and counts whole. The test for npos is needed
          // because npos + 1 wraps to 0, which would file every plain marker under an empty key.
          v.markers[colon == std::string::npos ? effect.selectionKey : effect.selectionKey.substr(0, colon + 1)]++;
        }
      }
    }
  }
  return v;
}

// Returns the names of the enum values used fewer than atLeast times, apart from the skipped ones.
// It walks the numbers from 0 up to enumCount, so the enumerators must be contiguous from 0.
// Callers compare the result with an empty list, so that a failure prints the names that fall
// short.
template <typename E>
std::vector<std::string> missingValues(const std::map<E, int>& counts, int atLeast, std::set<E> skipped = {}) {
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < enumCount<E>(); ++i) {
    const auto value = static_cast<E>(i);
    if (skipped.contains(value)) continue;
    const auto found = counts.find(value);
    if (found == counts.end() || found->second < atLeast) missing.emplace_back(enumName(value));
  }
  return missing;
}

TEST(GeneratedCardPool, PlaysEveryEffectTypeConditionAndCostForm) {
  const Vocabulary v = takeVocabulary();
  // The rules a Leader carries share the few lasting abilities of the Leaders: three cards each,
  // but the deck-building rule, which only its own Leader prints.
  const std::set<EffectType> leaderRules{EffectType::negateOwnOnPlayEffects, EffectType::deckCostLimit,
                                         EffectType::negateOwnNonMatchingEffects};
  EXPECT_EQ(missingValues(v.effects, 5, leaderRules), std::vector<std::string>{});
  for (const auto type : leaderRules) {
    // The map is const and has no operator[], so an absent type is turned into 0 by hand.
    EXPECT_GE(v.effects.contains(type) ? v.effects.at(type) : 0, type == EffectType::deckCostLimit ? 1 : 3)
        << enumName(type);
  }
  EXPECT_EQ(missingValues(v.conditions, 5), std::vector<std::string>{});
  std::vector<std::string> missingCosts;
  for (const char* form : {"activationChoice", "restDonFromCostArea", "donMinus", "returnAttachedDonToCostAreaRested",
                           "discardFromHand", "revealHandCard", "placeHandCardAtBottomDeck", "moveLifeToHand",
                           "trashLife", "setLifeFaceUp", "setLifeFaceDown", "placeTrashAtBottomDeck",
                           "trashTopDeckCards", "restSource", "restOwnLeader", "trashSource", "returnSourceToHand",
                           "placeSourceAtBottomDeck", "givePowerToOwnActiveLeader", "restOwnCharacters", "restOwnCard",
                           "trashHandOrOwnStage", "placeAnyCharacterAtBottomDeck", "placeOwnCharacterAtBottomDeck",
                           "placeOwnStageAtBottomDeck", "playHandCard", "trashOwnCharacter", "koOwnCharacter",
                           "returnOwnCharacterToHand", "placeOwnCharacterAtLifeFaceUp",
                           "attachOpponentRestedDonToOpponentCharacter", "attachOwnActiveDonToOwnCharacter"}) {
    // Turns the written name into the action and subject under which the tally files its costs.
    // Forms that map to the same pair would share one count, so the check is on pairs and not on
    // names.
    const CostDefinition cost = CostDefinition::fromLegacyTypeName(form);
    const auto found = v.costs.find({cost.action, cost.subject});
    if (found == v.costs.end() || found->second < 5) missingCosts.emplace_back(form);
  }
  EXPECT_EQ(missingCosts, std::vector<std::string>{});
}

TEST(GeneratedCardPool, PlaysEveryReplacementRestrictionMarkerAndAlias) {
  const Vocabulary v = takeVocabulary();
  EXPECT_EQ(missingValues(v.replacementCauses, 5), std::vector<std::string>{});
  // The value none stands for no action, so it is the one value the pool need not use. The causes
  // above have no such exception.
  EXPECT_EQ(missingValues(v.replacementActions, 1, {EffectReplacementAction::none}), std::vector<std::string>{});
  EXPECT_EQ(missingValues(v.restrictions, 1, {EffectRestrictionAction::none}), std::vector<std::string>{});
  std::vector<std::string> missingMarkers;
  // Markers are plain strings with no enum to walk, so the wanted ones are spelled out here. Each
  // must equal the tallied key exactly, which is why "nameAlias:" keeps its colon.
  for (const char* marker :
       {"canAttackActiveCharacters", "mustAttackThisCharacter", "opponentCharactersCannotBeRemovedByOwnEffects",
        "protectFromCharacterEffectKoBasePowerAtMost5000", "protectSablewickClanFromBattleKo", "setBasePower",
        "setSourceBasePowerToLeaderPowerWhenLowHand", "sourcePowerPerThreeRestedDon", "sourcePowerPerTwoEventsInTrash",
        "nextPlayCostReduction", "printedCounterZero", "donDeckSize", "deckEventCostLimitUnder2",
        "donPhaseGivePlacedDonToLeader", "winWhenDeckEmpty", "loseAtEndOfTurnWhenDeckBecomesEmpty", "nameAlias:"}) {
    if (!v.markers.contains(marker)) missingMarkers.emplace_back(marker);
  }
  EXPECT_EQ(missingMarkers, std::vector<std::string>{});
  // The cards whose other name the rules know by id are printed under a name of their own.
  for (const auto& [id, alias] : {std::pair{"TW02-042", "Hesper Dunmoor"}, std::pair{"TW03-122", "Brannock"},
                                  std::pair{"TW04-099", "Maelis Thorne"}}) {
    ASSERT_NE(ZelkCardRegistry::definition(id), nullptr) << id;
    EXPECT_NE(ZelkCardRegistry::definition(id)->name, alias) << id;
  }
  // Agrees with the census test on windows: 12 listed and 23 further ones make 35.
  EXPECT_EQ(v.windows.size(), 35u);
}

TEST(GeneratedCardPool, ShapesTheCardsThatTheEnginesOwnRulesName) {
  const auto card = [](const char* id) { return ZelkCardRegistry::definition(id); };
  const auto hasKey = [&](const char* id, const char* key) {
    const auto& abilities = card(id)->abilities;
    return std::any_of(abilities.begin(), abilities.end(), [&](const AbilityDefinition& a) { return a.key == key; });
  };
  EXPECT_EQ(card("TW12-040")->type, CardType::leader);
  // Compares the whole list, so this Leader must have that one type and no second.
  EXPECT_EQ(card("TW12-040")->types, ImmutableList<std::string>{"Dralvo Crew"});
  EXPECT_EQ(card("ST13-003")->type, CardType::leader);
  EXPECT_TRUE(hasKey("TW02-002", "tw02-002-don-given-cost-reduction"));
  EXPECT_TRUE(hasKey("TW04-040", "tw04-040-draw"));
  EXPECT_TRUE(hasKey("TW04-040", "tw04-040-draw-or-life"));
  EXPECT_EQ(card("TW04-040")->type, CardType::character);
  const auto hasEffect = [&](const char* id, EffectType type) {
    for (const auto& ability : card(id)->abilities) {
      for (const auto& effect : ability.effects) {
        if (effect.type == type) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(hasEffect("TW10-058", EffectType::revealHandThenPlayOneAndRestOtherIfCheap));
  EXPECT_TRUE(hasEffect("TW05-100", EffectType::replacementEffect));
  std::map<std::string, int> named;
  int optionalMainTriggers = 0, blocksWithoutBlocker = 0;
  for (const auto& [id, definition] : ZelkCardRegistry::nativeDefinitions()) {
    named[definition->name]++;
    // Names and types share one map. The "type:" prefix keeps a type from being counted as a card
    // of the same name, and the count of names at the end uses it to leave the types out.
    for (const auto& type : definition->types) named["type:" + type]++;
    for (const auto& ability : definition->abilities) {
      // All four must hold: a Trigger that the player may decline, that has a cost, and whose key
      // contains "-trigger-main".
      if (ability.window == AbilityWindow::trigger && ability.optional && !ability.costs.empty() &&
          ability.key.find("-trigger-main") != std::string::npos) {
        ++optionalMainTriggers;
      }
      const auto& keywords = definition->keywords;
      // Looks for an ability that answers a block on a card without the blocker keyword; the pool
      // is expected to have none.
      if (ability.window == AbilityWindow::onBlock &&
          std::find(keywords.begin(), keywords.end(), CardKeyword::blocker) == keywords.end()) {
        ++blocksWithoutBlocker;
      }
    }
  }
  for (const char* name : {"Tessaly", "Varrow Coliseum", "Sablewick Vashmire", "type:Sablewick Clan", "Hesper Dunmoor",
                           "Brannock", "Maelis Thorne"}) {
    // For a name not in the map, operator[] adds it with a count of 0, so the failure shows 0 and
    // the loop goes on to the next name.
    EXPECT_GE(named[name], 1) << name;
  }
  EXPECT_GE(named["type:Dralvo Crew"], 5);
  EXPECT_GE(optionalMainTriggers, 5);
  EXPECT_EQ(blocksWithoutBlocker, 0);
  // Counts different names, not cards: two cards that share a name add one.
  const auto names = std::count_if(named.begin(), named.end(), [](const auto& n) { return !n.first.starts_with("type:"); });
  EXPECT_GE(names, 2000);
}

}  // namespace generated_card_pool_test
}  // namespace zelk::engine

namespace zelk::engine {
namespace generated_card_pool_test {

// A keyword a card offers to choose is one the rules can grant that way, so no offered
// option is refused when taken.
TEST(GeneratedCardPool, OffersOnlyKeywordsTheRulesGrantByChoice) {
  // The ids are compared as text with what the card offers, so a newly grantable keyword must be
  // added here before a card may offer it.
  const std::set<std::string> grantable{"doubleAttack", "banish", "blocker"};
  int offered = 0;
  for (const auto& [id, card] : ZelkCardRegistry::nativeDefinitions()) {
    for (const auto& ability : card->abilities) {
      for (const auto& effect : ability.effects) {
        if (effect.type != EffectType::chooseKeyword) continue;
        EXPECT_FALSE(effect.choiceOptions.empty()) << ability.key;
        for (const auto& option : effect.choiceOptions) {
          EXPECT_TRUE(grantable.contains(option.id)) << ability.key << " offers " << option.id;
          ++offered;
        }
      }
    }
  }
  // Without this the test would pass on a pool that offers no keyword choice, having checked
  // nothing.
  EXPECT_GT(offered, 0);
}

// The rules ask a player which DON!! cards an effect takes only when it is alone in its
// resolution step; beside other effects it would hold the match on a choice never asked.
TEST(GeneratedCardPool, AsksEachDonChoiceInAResolutionStepOfItsOwn) {
  int choices = 0;
  for (const auto& [id, card] : ZelkCardRegistry::nativeDefinitions()) {
    for (const auto& ability : card->abilities) {
      for (const auto& effect : ability.effects) {
        // Leaves out the DON!! effects with no action and those that add from the DON!! deck;
        // every other action is treated as one that asks the player to choose.
        if (effect.type != EffectType::donEffect || effect.donAction == EffectDonAction::none ||
            effect.donAction == EffectDonAction::addFromDeck) {
          continue;
        }
        ++choices;
        // The effect is counted along with its neighbours, so 1 means that it is alone in its
        // step. Effects of every type count, not just the DON!! ones.
        const auto sharing = std::count_if(ability.effects.begin(), ability.effects.end(), [&](const EffectDefinition& other) {
          return other.resolutionStep == effect.resolutionStep;
        });
        EXPECT_EQ(sharing, 1) << ability.key;
      }
    }
  }
  EXPECT_GT(choices, 0);
}

// Effects that only take effect where the engine's rules read them: each is shaped so that
// it does, on either player's turn where it names a card's identity or its shield.
TEST(GeneratedCardPool, ShapesEachEffectWhereItTakesEffect) {
  int faceUp = 0, hushes = 0, markers = 0;
  for (const auto& [id, card] : ZelkCardRegistry::nativeDefinitions()) {
    for (const auto& ability : card->abilities) {
      for (const auto& effect : ability.effects) {
        if (effect.type == EffectType::setLifeCardsFaceUp) {
          ++faceUp;
          // The flag asRested carries the direction for this effect type: true turns Life face up,
          // false turns it face down.
          EXPECT_TRUE(effect.asRested) << ability.key << " turns Life face down";
        }
        if (effect.type == EffectType::negateOpponentOnPlayEffects) {
          ++hushes;
          // The effect has to come from an ability that resolves at some moment; a lasting ability
          // with it is refused.
          EXPECT_NE(ability.window, AbilityWindow::staticAbility) << ability.key;
        }
        const bool identity = effect.type == EffectType::noOp &&
                              (effect.selectionKey.starts_with("nameAlias:") ||
                               effect.selectionKey == "protectSablewickClanFromBattleKo");
        if (identity) {
          ++markers;
          // With no condition on its ability the marker can't be limited to one player's turn.
          EXPECT_TRUE(ability.conditions.empty()) << ability.key;
        }
      }
    }
  }
  EXPECT_GE(faceUp, 5);
  EXPECT_GE(hushes, 5);
  // An exact number, unlike the two minimums above, so adding or removing an alias or shield means
  // changing it.
  EXPECT_EQ(markers, 10);
}

// An Event never stands on the board, and a Trigger resolves while its card leaves the
// Life: neither asks the state of its own card there, which could never hold.
TEST(GeneratedCardPool, AsksNoBoardStateOfACardThatIsNotOnTheBoard) {
  const std::set<AbilityConditionType> ownState{AbilityConditionType::attachedDonAtLeast,
                                                AbilityConditionType::sourceRested,
                                                AbilityConditionType::sourcePowerAtLeast};
  int onBoard = 0;
  for (const auto& [id, card] : ZelkCardRegistry::nativeDefinitions()) {
    for (const auto& ability : card->abilities) {
      // Covers an Event in any window and a Trigger on any type of card: a character's Trigger is
      // off the board, while its other abilities are not.
      const bool offTheBoard = card->type == CardType::event || ability.window == AbilityWindow::trigger;
      for (const auto& condition : ability.conditions) {
        const auto legacy = AbilityConditionMapping::tryToLegacy(condition.check(), condition.kind(), condition.target());
        // Skips conditions with no older name as well as those that ask about something other than
        // the card's own state.
        if (!legacy || !ownState.contains(*legacy)) continue;
        EXPECT_FALSE(offTheBoard) << ability.key << " asks " << enumName(*legacy);
        onBoard += offTheBoard ? 0 : 1;
      }
    }
  }
  // Keeps the test from passing just because no card asks such a condition any more.
  EXPECT_GE(onBoard, 15) << "the cards on the board still ask them";
}

// Every card the rules name has, among the cards of its colour, the cards that bring its
// rule about: those that look for its other name, turn Life face up beside its Leader, or
// rest a card for a K.O. beside its Stage; the cheap ones, so that they are played.
TEST(GeneratedCardPool, GivesEachNamedCardTheCardsItsRuleNeedsInItsColour) {
  // One colour in common is enough, so a two-colour card belongs with the cards of both its
  // colours.
  const auto shares = [](const CardDefinition& a, const CardDefinition& b) {
    return std::any_of(a.colors.begin(), a.colors.end(), [&](const std::string& colour) {
      return std::find(b.colors.begin(), b.colors.end(), colour) != b.colors.end();
    });
  };
  const auto any = [](const CardDefinition& card, const auto& test) {
    return std::any_of(card.abilities.begin(), card.abilities.end(), test);
  };
  const auto looksFor = [&](const char* name) {
    // Copies the name pointer into the returned lambda, because the parameter is gone once
    // looksFor returns. The string itself must live on, which the literals passed below do.
    return [=](const AbilityDefinition& ability) {
      return std::any_of(ability.conditions.begin(), ability.conditions.end(),
                         [&](const AbilityCondition& condition) { return condition.value == name; });
    };
  };
  const auto withEffect = [](auto test) {
    // Copies the test into the returned lambda for the same reason, so the result can be stored
    // and called later.
    return [=](const AbilityDefinition& ability) {
      return std::any_of(ability.effects.begin(), ability.effects.end(), test);
    };
  };
  const auto turnsLifeUp = withEffect([](const EffectDefinition& e) { return e.type == EffectType::setLifeCardsFaceUp; });
  // A battle K.O. comes on the opponent's turn: the shield must hold then.
  const auto restsForKo = [&](const AbilityDefinition& ability) {
    return ability.conditions.empty() && withEffect([](const EffectDefinition& e) {
             return e.replacementAction == EffectReplacementAction::restOwnCards &&
                    std::find(e.replacementCauses.begin(), e.replacementCauses.end(),
                              EffectReplacementCause::battleKo) != e.replacementCauses.end();
           })(ability);
  };
  struct Case {
    const char* cardId;
    // The predicates are lambdas of different types, and std::function lets one list hold them.
    // The one for K.O. refers to a local of this test, so the list must not outlive it.
    std::function<bool(const AbilityDefinition&)> brings;
  };
  const std::vector<Case> cases{
      {"TW02-042", looksFor("Hesper Dunmoor")}, {"TW03-122", looksFor("Brannock")},
      {"TW04-099", looksFor("Maelis Thorne")},  {"ST13-003", turnsLifeUp},
      {"TW01-085", restsForKo},
  };
  for (const auto& c : cases) {
    const CardDefinition& named = *ZelkCardRegistry::definition(c.cardId);
    int cheap = 0;
    for (const auto& [id, card] : ZelkCardRegistry::nativeDefinitions()) {
      // Leaves out the named card itself, so that it can't count as its own support. Leaders have
      // cost 0 and would pass the limit of 4, so they need a check of their own.
      if (id != c.cardId && card->cost <= 4 && card->type != CardType::leader && shares(*card, named) &&
          any(*card, c.brings)) {
        ++cheap;
      }
    }
    EXPECT_GE(cheap, 3) << c.cardId;
  }
}

}  // namespace generated_card_pool_test
}  // namespace zelk::engine
