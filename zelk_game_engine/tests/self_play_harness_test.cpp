#include "support/self_play_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace zelk::engine::selfplay {
namespace self_play_harness_test {

// ZELK_SELF_PLAY_MATCHES and ZELK_SELF_PLAY_SEED run longer or other seeded series;
// ZELK_SELF_PLAY_VIEWS=0 leaves out the per-viewer projections, the dearest check, for long runs.
int numberFromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

bool carries(const CardDefinition& card, const std::function<bool(const AbilityDefinition&, const EffectDefinition&)>& test) {
  return std::any_of(card.abilities.begin(), card.abilities.end(), [&](const AbilityDefinition& ability) {
    return std::any_of(ability.effects.begin(), ability.effects.end(),
                       [&](const EffectDefinition& effect) { return test(ability, effect); });
  });
}

bool carriesType(const CardDefinition& card, EffectType type) {
  return carries(card, [&](const AbilityDefinition&, const EffectDefinition& effect) { return effect.type == type; });
}

bool hasConditionNaming(const ImmutableList<AbilityCondition>& conditions, const std::string& name) {
  return std::any_of(conditions.begin(), conditions.end(),
                     [&](const AbilityCondition& condition) { return condition.value == name; });
}

// The card names the name in a condition or a filter, or is printed with it.
bool mentions(const CardDefinition& card, const std::string& name) {
  const auto listed = [&](const ImmutableList<std::string>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  return card.name == name || carries(card, [&](const AbilityDefinition& ability, const EffectDefinition& effect) {
           return hasConditionNaming(ability.conditions, name) || hasConditionNaming(effect.conditions, name) ||
                  listed(effect.filter.names) || listed(effect.filter.exactNames) || listed(effect.filter.excludedNames);
         });
}

bool hasMarker(const CardDefinition& card, const std::string& marker) {
  return carries(card, [&](const AbilityDefinition&, const EffectDefinition& effect) {
    return effect.type == EffectType::noOp && effect.selectionKey == marker;
  });
}

// What a face-up Life card comes from: an effect, a cost, or a replacement that turns one up.
bool turnsLifeFaceUp(const CardDefinition& card) {
  const bool byCost = std::any_of(card.abilities.begin(), card.abilities.end(), [](const AbilityDefinition& ability) {
    return std::any_of(ability.costs.begin(), ability.costs.end(), [](const CostDefinition& cost) {
      return cost.action == CostAction::setFaceUp && cost.subject == CostSubject::life;
    });
  });
  return byCost || carries(card, [](const AbilityDefinition&, const EffectDefinition& effect) {
           return effect.type == EffectType::setLifeCardsFaceUp ||
                  effect.replacementAction == EffectReplacementAction::topLifeFaceUp;
         });
}

bool knocksOut(const CardDefinition& card) {
  return carries(card, [](const AbilityDefinition&, const EffectDefinition& effect) {
    return effect.type == EffectType::boardMoveEffect && effect.boardMoveKind == EffectBoardMoveKind::ko;
  });
}

// Decks built around each of the engine's rules for particular cards, with what each rule
// needs on the table: the cards it names, and the cards that bring about what it decides.
std::vector<DeckTheme> cardRuleThemes() {
  const auto is = [](const char* id) { return [id](const CardDefinition& card) { return card.id == id; }; };
  // A card that also counts as a name, and the cards that look for that name.
  const auto aliasOf = [&](const char* id, const char* name, int matchesEach = 3) {
    return DeckTheme{.reaches = id, .gathers = [=](const CardDefinition& card) { return mentions(card, name); },
                     .anchors = is(id), .matchesEach = matchesEach};
  };
  return {
      {.reaches = "TW02-002", .gathers = {}, .leaderId = "TW02-002", .givesDonInStacks = true},
      {.reaches = "TW04-040", .gathers = {}, .anchors = is("TW04-040"), .matchesEach = 2},
      {.reaches = "TW10-058", .gathers = {}, .anchors = is("TW10-058"), .matchesEach = 3},
      {.reaches = "TW12-040", .gathers = [](const CardDefinition& card) { return detail::hasType(card, "Dralvo Crew"); },
       .leaderId = "TW12-040"},
      {.reaches = "ST13-003", .gathers = turnsLifeFaceUp, .leaderId = "ST13-003"},
      // The shielded Character, a Tessaly beside it, and K.O. effects.
      {.reaches = "TW05-100",
       .gathers = knocksOut,
       .anchors = [](const CardDefinition& card) {
         return card.id == "TW05-100" || card.name == "Tessaly" || hasMarker(card, "nameAlias:Tessaly");
       },
       .matchesEach = 3},
      // The Stage, the Characters whose K.O. resting one card replaces, and K.O. effects.
      {.reaches = "Varrow Coliseum",
       .gathers = knocksOut,
       .anchors =
           [](const CardDefinition& card) {
             return card.name == "Varrow Coliseum" ||
                    carries(card, [](const AbilityDefinition&, const EffectDefinition& effect) {
                      return effect.replacementAction == EffectReplacementAction::restOwnCards;
                    });
           }},
      {.reaches = "Sablewick Clan",
       .gathers = [](const CardDefinition& card) { return detail::hasType(card, "Sablewick Clan"); },
       .anchors = [](const CardDefinition& card) { return hasMarker(card, "protectSablewickClanFromBattleKo"); }},
      aliasOf("TW02-042", "Hesper Dunmoor", 4),
      aliasOf("TW03-122", "Brannock"),
      aliasOf("TW04-099", "Maelis Thorne"),
      {.reaches = "optional main Trigger",
       .gathers = [](const CardDefinition& card) {
         return std::any_of(card.abilities.begin(), card.abilities.end(), [](const AbilityDefinition& ability) {
           return ability.window == AbilityWindow::trigger && ability.optional &&
                  ability.key.find("-trigger-main") != std::string::npos;
         });
       },
       .matchesEach = 2},
  };
}

// Decks built around the effect types random decks seldom carry out: the cards that carry
// them, and for those that ask for a long trash, the cards that fill it.
std::vector<DeckTheme> rareEffectThemes() {
  const auto carrying = [](EffectType type) {
    return [type](const CardDefinition& card) { return carriesType(card, type); };
  };
  const auto fillsTrash = [](const CardDefinition& card) {
    return carriesType(card, EffectType::trashAllCardsFromHand) || carriesType(card, EffectType::trashFromHand) ||
           carriesType(card, EffectType::drawAndTrashCardsForEachMatchingOwnCharacter);
  };
  const auto named = [](EffectType type) { return std::string(enumName(type)); };
  std::vector<DeckTheme> themes;
  // Carried by few cards or asked for by few moments of a match, each seen only a few times
  // in two hundred random matches.
  for (const EffectType type :
       {EffectType::lookAtTopLifeAndPlaceTopOrBottom, EffectType::lookAtOpponentTopDeckCards,
        EffectType::negateTargetEffects, EffectType::scheduledEffect, EffectType::placeLifeAtBottomDeck,
        EffectType::drawUntilHandCount, EffectType::lookAllLifeAndReorder, EffectType::playCharacterPairFromTrash,
        EffectType::returnSourceToBottomIfFewBigCharacters, EffectType::playFromZoneEffect,
        EffectType::revealRandomCardsFromHand, EffectType::revealTopDeckAndGivePowerToSource,
        EffectType::preventAttackUnlessTrashHand, EffectType::preventBlockersWhenAttackingThisTurn,
        EffectType::dealOpponentDamage, EffectType::takeDamage}) {
    themes.push_back({.reaches = named(type), .gathers = {}, .anchors = carrying(type)});
  }
  std::vector<DeckTheme> rare{
      {.reaches = named(EffectType::negateOwnNonMatchingEffects),
       .gathers = carrying(EffectType::negateOwnNonMatchingEffects)},
      {.reaches = named(EffectType::revealTopDeckAndSetMatchFlag), .gathers = {},
       .anchors = carrying(EffectType::revealTopDeckAndSetMatchFlag)},
      {.reaches = named(EffectType::takeExtraTurn), .gathers = fillsTrash,
       .anchors = carrying(EffectType::takeExtraTurn), .matchesEach = 8},
      {.reaches = named(EffectType::winGame), .gathers = fillsTrash, .anchors = carrying(EffectType::winGame),
       .matchesEach = 8},
  };
  themes.insert(themes.end(), rare.begin(), rare.end());
  return themes;
}

TEST(SelfPlayHarness, SeededMatchesOverThePoolKeepEveryInvariant) {
  SelfPlayOptions options;
  options.matches = numberFromEnvironment("ZELK_SELF_PLAY_MATCHES", 200);
  options.seed = static_cast<std::uint64_t>(numberFromEnvironment("ZELK_SELF_PLAY_SEED", 1));
  options.checkViews = numberFromEnvironment("ZELK_SELF_PLAY_VIEWS", 1) != 0;
  options.themes = cardRuleThemes();
  for (DeckTheme& theme : rareEffectThemes()) options.themes.push_back(std::move(theme));
  options.matchesPerTheme = numberFromEnvironment("ZELK_SELF_PLAY_THEMED_MATCHES", 8);
  const SelfPlayReport report = runSelfPlay(options);
  std::cout << report.matches << " matches (" << report.themedMatches << " of themed decks; " << report.finished
            << " finished, " << report.stopped << " stopped), "
            << report.actions << " actions, " << report.refusedHints << " refused hints, "
            << report.matchesPerSecond() << " matches/s\n";
  for (const auto& [type, count] : report.actionsByType) std::cout << "  " << type << ": " << count << "\n";
  for (const auto& [code, count] : report.refusalsByCode) std::cout << "  refused " << code << ": " << count << "\n";
  for (const auto& [reason, count] : report.stopReasons) std::cout << "  stopped at " << reason << ": " << count << "\n";
  std::cout << report.effectsByType.size() << " effect types carried out\n";
  for (const auto& [type, count] : report.effectsByType) std::cout << "  effect " << type << ": " << count << "\n";
  std::cout << report.cardRulesReached.size() << " card rules reached\n";
  for (const auto& [rule, count] : report.cardRulesReached) std::cout << "  card rule " << rule << ": " << count << "\n";
  for (const auto& [theme, count] : report.themedMatchesReaching) {
    std::cout << "  decks built for " << theme << ": " << count << " matches reached it\n";
  }
  for (std::size_t i = 0; i < report.failures.size() && i < 20; ++i) ADD_FAILURE() << report.failures[i];
  EXPECT_EQ(report.failures.size(), 0u);
  // Every match ends by the rules, none on a choice it cannot get past or at the action limit.
  EXPECT_EQ(report.stopReasons, (std::map<std::string, int>{}));
  for (const DeckTheme& theme : options.themes) {
    if (options.matchesPerTheme > 0) {
      EXPECT_GT(detail::reachedCount(report, theme.reaches), 0) << theme.reaches;
    }
  }
  if (options.matches >= 200) {
    EXPECT_EQ(report.cardsInDecks.size(), ZelkCardRegistry::nativeDefinitions().size());
  }
  if (options.matches >= 200 && options.matchesPerTheme >= 8) {
    for (const std::string_view type : EnumNames<EffectType>::names) {
      // A Leader's limit on its deck's costs is read by no rule of a match.
      if (type == enumName(EffectType::deckCostLimit)) continue;
      EXPECT_TRUE(report.effectsByType.contains(std::string(type))) << type << " was never carried out";
    }
  }
}

// Decks that raise choices random decks seldom raise: the payment of a K.O. replacement (a
// Character whose K.O. resting one card replaces, DON!! among them, against K.O. effects) and
// the play of a revealed face-down Life card.
std::vector<DeckTheme> rareChoiceThemes() {
  return {
      {.reaches = "a K.O. replacement paid with DON!!",
       .gathers = knocksOut,
       .anchors =
           [](const CardDefinition& card) {
             return carries(card, [](const AbilityDefinition&, const EffectDefinition& effect) {
               return effect.replacementAction == EffectReplacementAction::restOwnCards ||
                      effect.replacementAction == EffectReplacementAction::restActiveDon;
             });
           },
       .matchesEach = 2},
      {.reaches = std::string(enumName(EffectType::revealTopLifeAndPlayIfMatches)),
       .gathers = {},
       .anchors = [](const CardDefinition& card) { return carriesType(card, EffectType::revealTopLifeAndPlayIfMatches); },
       .matchesEach = 2},
  };
}

// What the engine offers it accepts: after every action of seeded matches over the whole
// pool, every offered action and every single card a choice offers is taken and must be
// accepted, and must change more than the logs; a card a choice offers by its place is
// refused by its own id.
TEST(SelfPlayHarness, EveryOfferedActionIsAcceptedAndChangesTheMatch) {
  SelfPlayOptions options{.seed = static_cast<std::uint64_t>(numberFromEnvironment("ZELK_SELF_PLAY_SEED", 5)),
                          .matches = numberFromEnvironment("ZELK_SELF_PLAY_OFFER_MATCHES", 200),
                          .checkReplay = false,
                          .checkViews = false,
                          .checkOffers = true};
  options.themes = rareChoiceThemes();
  options.matchesPerTheme = numberFromEnvironment("ZELK_SELF_PLAY_OFFER_THEMED_MATCHES", 4);
  const SelfPlayReport report = runSelfPlay(options);
  std::cout << report.matches << " matches, " << report.actions << " actions, " << report.seconds << " s\n";
  for (std::size_t i = 0; i < report.failures.size() && i < 40; ++i) ADD_FAILURE() << report.failures[i];
  EXPECT_EQ(report.failures.size(), 0u);
  EXPECT_GT(report.finished, options.matches / 2);
}

TEST(SelfPlayHarness, TheSameSeedPlaysTheSameMatches) {
  const SelfPlayOptions options{.seed = 7, .matches = 3, .checkReplay = false, .checkViews = false};
  const SelfPlayReport first = runSelfPlay(options);
  const SelfPlayReport second = runSelfPlay(options);
  EXPECT_EQ(first.actions, second.actions);
  EXPECT_EQ(first.refusalsByCode, second.refusalsByCode);
  EXPECT_GT(first.actions, 0);
}

// The timing run without checks must play the very matches the checked run plays.
TEST(SelfPlayHarness, TurningTheChecksOffPlaysTheSameMatches) {
  const SelfPlayOptions checked{.seed = 11, .matches = 4, .checkReplay = false, .checkViews = false};
  SelfPlayOptions unchecked = checked;
  unchecked.checkInvariants = false;
  const SelfPlayReport first = runSelfPlay(checked);
  const SelfPlayReport second = runSelfPlay(unchecked);
  EXPECT_EQ(first.actionsByType, second.actionsByType);
  EXPECT_EQ(first.refusalsByCode, second.refusalsByCode);
  EXPECT_EQ(first.finished, second.finished);
}

TEST(SelfPlayHarness, NamesTheInvariantABrokenStateBreaks) {
  selfplay::detail::Rng rng(3);
  selfplay::detail::DeckBuilder decks;
  const GameState state = GameEngine::createMatch(
      {.matchId = "broken", .players = {decks.loadout("p1", 0, rng), decks.loadout("p2", 1, rng)},
       .firstPlayerId = "p1", .seed = 5});
  const auto baseline = selfplay::detail::baselineOf(state);
  const GamePlayer& p1 = state.players[0];
  const auto withP1 = [&](GamePlayer player) {
    return state.copyWith({.players = ImmutableList<GamePlayer>{std::move(player), state.players[1]}});
  };
  struct Case {
    const char* name;
    GameState broken;
    const char* invariant;
  };
  const std::vector<Case> cases{
      {"a deck card also in hand", withP1(p1.copyWith({.hand = p1.hand.pushBack(p1.deck[0])})),
       "a card instance is in two zones"},
      {"a deck card gone", withP1(p1.copyWith({.deck = p1.deck.erase(0)})), "a card instance left every zone"},
      {"a DON!! card gone", withP1(p1.copyWith({.donDeck = p1.donDeck.erase(0)})),
       "DON!! cards were not conserved"},
      {"an intact state", state, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(selfplay::detail::brokenInvariant(c.broken, baseline, true), c.invariant) << c.name;
  }
}

// Every choice a pool match asks of a player carries the words the screen shows as its
// prompt: a choice without them would show only its controls.
TEST(SelfPlayHarness, EveryKindOfChoiceThePoolRaisesSaysWhatToChoose) {
  struct Seen {
    std::string abilityKey;
    std::string label;
  };
  std::map<std::string, Seen> kinds;
  std::vector<std::string> unlabelled;
  SelfPlayOptions options{.seed = 3, .matches = 60, .checkReplay = false, .checkViews = false,
                          .checkInvariants = false};
  options.afterEachAction = [&](const GameState& state) {
    if (state.pendingEffects.empty()) return;
    for (const auto& player : state.players) {
      const auto view = GameEngine::viewForPlayer(state, player.playerId);
      if (!view) continue;
      for (const auto& choice : view->pendingEffectChoices) {
        const std::string kind = std::string(enumName(choice.zone)) + " " + std::string(enumName(choice.intent)) +
                                 " " + choice.selectionKey;
        const bool blank = choice.label.find_first_not_of(" \t\n") == std::string::npos;
        if (blank) unlabelled.push_back(kind + " (" + choice.abilityKey + ")");
        kinds.try_emplace(kind, Seen{choice.abilityKey, choice.label});
      }
    }
  };
  runSelfPlay(options);
  for (const auto& [kind, seen] : kinds) std::cout << "  " << kind << ": " << seen.label << "\n";
  // The pool raises choices of many kinds; a run that met none would prove nothing.
  EXPECT_GT(kinds.size(), 10u);
  for (std::size_t i = 0; i < unlabelled.size() && i < 20; ++i) ADD_FAILURE() << "no prompt: " << unlabelled[i];
}

}  // namespace self_play_harness_test
}  // namespace zelk::engine::selfplay
