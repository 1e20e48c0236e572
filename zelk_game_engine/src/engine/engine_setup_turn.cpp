/*
 * Builds the starting state of a match, takes it through the opening hand decisions and then from
 * phase to phase and turn to turn. createMatchState checks the setup, shuffles both decks and
 * draws the hands, unless a start-of-game effect is still pending. The first player then decides
 * on the hand, and the second player's decision deals Life and starts turn 1. advancePhase carries
 * out the phase the state stands in and hands the main phase to endTurn, which reaches
 * startNextTurn once no effect is pending. The seed kept in the state is advanced after each
 * shuffle, so the same setup and decisions give the same decks.
 */
#include "engine/engine_setup_turn.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/engine_events.h"
#include "engine/engine_pipeline.h"
#include "engine/engine_services.h"
#include "engine/engine_zone_moves.h"
#include "engine/engine_internal.h"
#include "engine_errors.h"

namespace zelk::engine::detail {
namespace {

// Being a power of two, it lets createMatchState take the remainder with a mask of the modulus
// minus 1: seed 2147483653 becomes 5. A seed of 0 or below becomes 1 instead.
constexpr std::int64_t setupTurnSeedModulus = 2147483648;  // 2^31

GameState setupTurnWithPlayer(const GameState& state, GamePlayer player) {
  return state.copyWith({.players = replacePlayer(state.players, std::move(player))});
}

bool setupTurnListed(const ImmutableList<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

template <typename T>
ImmutableList<T> slice(const ImmutableList<T>& list, std::size_t from, std::size_t to) {
  // The end is held to the list first and the start then to the end, so a short list gives what it
  // has instead of reading past it. On 3 entries, 0 to 5 gives all three and 5 to 3 gives none.
  to = std::min(to, list.size());
  from = std::min(from, to);
  return ImmutableList<T>(std::vector<T>(list.begin() + static_cast<std::ptrdiff_t>(from),
                                         list.begin() + static_cast<std::ptrdiff_t>(to)));
}

template <typename T, typename Keep>
ImmutableList<T> keepWhere(const ImmutableList<T>& list, Keep keep) {
  std::vector<T> kept;
  for (const auto& entry : list) {
    if (keep(entry)) kept.push_back(entry);
  }
  // Entries are only ever left out, so an equal size means nothing changed, and the given list
  // goes back as it is instead of a new one.
  if (kept.size() == list.size()) return list;
  return ImmutableList<T>(std::move(kept));
}

bool onField(const GameState& state, const std::string& instanceId) {
  return findBoardCardByInstanceId(state, instanceId).has_value();
}

// Instance ids are made from player ids, so two seats with one id would share their cards.
void requireDistinctPlayers(const MatchSetup& setup) {
  // Reads seats 0 and 1 directly, so createMatchState has to check the number of players before it
  // calls this.
  const std::string& first = setup.players[0].playerId;
  const std::string& second = setup.players[1].playerId;
  // Empty ids are tested before equal ones, so two blank ids are reported as missing and not as a
  // duplicate.
  if (first.empty() || second.empty()) {
    throw ArgumentError("players", "Every player needs a player id.");
  }
  if (first == second) throw ArgumentError("players", "The two players need different player ids.", first);
  if (setup.firstPlayerId != first && setup.firstPlayerId != second) {
    throw ArgumentError("firstPlayerId", "The first player must be one of the two players.", setup.firstPlayerId);
  }
}

// Setup faults are thrown, as there is no state yet that a rejection could hand back. The error
// names the first unplayable card of the list, even if more follow.
void requirePlayableDeck(const PlayerLoadout& loadout, const OrderedMap<std::string, CardDefinition>& definitions) {
  const auto unplayable = findUnplayableDeckCard(loadout, definitions);
  if (!unplayable) return;
  throw ArgumentError("mainDeckIds",
                      unplayable->reason == UnplayableDeckCardReason::leader
                          ? "A deck cannot hold a Leader card."
                          : "A deck cannot hold the unknown-card placeholder.",
                      unplayable->cardId);
}

}  // namespace

// ---- Setup ----

OrderedMap<std::string, CardDefinition> withDefinitions(const OrderedMap<std::string, CardDefinition>& registry,
                                                        const ImmutableList<CardDefinition>& definitions) {
  // With nothing to lay over it, the registry goes back as it is and the pass below is spared.
  if (definitions.empty()) return registry;
  // One pass over the registry, however many definitions are laid over it.
  std::vector<OrderedMap<std::string, CardDefinition>::Entry> entries = registry.entries();
  for (const auto& definition : definitions) entries.emplace_back(definition.id, definition);
  return OrderedMap<std::string, CardDefinition>(std::move(entries));
}

// The hidden-card placeholder and Leaders can never be played from a hand, so a deck
// holding one would offer moves the rules then refuse.
std::optional<UnplayableDeckCard> findUnplayableDeckCard(const PlayerLoadout& loadout,
                                                         const OrderedMap<std::string, CardDefinition>& definitions) {
  for (const auto& cardId : loadout.mainDeckIds) {
    const CardDefinition* definition = definitions.find(cardId);
    // The id is tested beside the type because the table may not hold the placeholder at all. Any
    // other id missing from the table passes as playable here, since it has no type to judge.
    if (cardId == unknownCardId || (definition && definition->type == CardType::unknown)) {
      return UnplayableDeckCard{.cardId = cardId, .reason = UnplayableDeckCardReason::unknownCardPlaceholder};
    }
    if (definition && definition->type == CardType::leader) {
      return UnplayableDeckCard{.cardId = cardId, .reason = UnplayableDeckCardReason::leader};
    }
  }
  return std::nullopt;
}

// Instance ids are numbered from 1 in the order of the deck list, before any shuffle. Two copies
// of card X in player A's list become A:deck:1 and A:deck:2 with the same public id. Life is not
// dealt here: the Leader's life is kept as startingLife until advanceSetup uses it.
GamePlayer buildPlayer(const PlayerLoadout& loadout, const OrderedMap<std::string, CardDefinition>& definitions) {
  // A Leader missing from the table plays as a made-up one with 5000 power and 5 life.
  // createMatchState adds a Leader with the same values to the table, so the two places have to
  // change together.
  const CardDefinition* known = definitions.find(loadout.leaderId);
  const CardDefinition leaderDefinition =
      known ? *known
            : CardDefinition::leader({.id = loadout.leaderId, .name = loadout.leaderId, .power = 5000, .life = 5});
  std::vector<GameCard> deck;
  std::int64_t number = 1;
  for (const auto& cardId : loadout.mainDeckIds) {
    deck.push_back(GameCard{.instanceId = loadout.playerId + ":deck:" + std::to_string(number++),
                            .publicId = cardId, .ownerPlayerId = loadout.playerId});
  }
  std::vector<DonCard> donDeck;
  const std::int64_t donCount = leaderDonDeckSize(leaderDefinition);
  for (std::int64_t n = 1; n <= donCount; ++n) {
    donDeck.push_back(DonCard{.id = loadout.playerId + ":don:" + std::to_string(n)});
  }
  return GamePlayer{
      .playerId = loadout.playerId,
      .displayName = loadout.displayName,
      .leader = BoardCard{.card = GameCard{.instanceId = loadout.playerId + ":leader", .publicId = loadout.leaderId,
                                           .ownerPlayerId = loadout.playerId},
                          .basePower = leaderDefinition.power},
      .deck = ImmutableList<GameCard>(std::move(deck)),
      .donDeck = ImmutableList<DonCard>(std::move(donDeck)),
      .startingLife = leaderDefinition.life};
}

// The first static effect with the marker and an amount above 0 decides; an amount of 0 or less is
// passed over and the search goes on. Ability conditions are not asked, because this runs while
// the player is being built and no match state exists to test them on.
std::int64_t leaderDonDeckSize(const CardDefinition& definition) {
  for (const auto& ability : definition.abilities) {
    if (ability.window != AbilityWindow::staticAbility) continue;
    for (const auto& effect : ability.effects) {
      if (effectHasMarker(effect, "donDeckSize") && effect.amount > 0) return effect.amount;
    }
  }
  return defaultDonDeckSize;
}

GameState createMatchState(const MatchSetup& setup, const OrderedMap<std::string, CardDefinition>& registry) {
  // Comes before requireDistinctPlayers, which reads both seats without checking that they exist.
  if (setup.players.size() != 2) {
    throw ArgumentError("players", "Exactly two players are required.", std::to_string(setup.players.size()));
  }
  requireDistinctPlayers(setup);
  // The setup's own definitions are laid over the registry before the decks are checked, so a card
  // defined only by this setup is judged by its real type.
  OrderedMap<std::string, CardDefinition> definitions = withDefinitions(registry, setup.cardDefinitions);
  for (const auto& loadout : setup.players) requirePlayableDeck(loadout, definitions);

  // A positive seed whose low bits are all 0 stays 0 here: only the shuffle reads it as 1,
  // and the advance after it starts from 0, as every peer computes it.
  std::int64_t seed = setup.seed > 0 ? (setup.seed & (setupTurnSeedModulus - 1)) : 1;
  std::vector<GamePlayer> players;
  // Both decks draw on one running seed. After a first deck of 50 cards the seed is advanced with
  // 51, and the second deck is shuffled with the result, so swapping the two loadouts changes both
  // shuffles.
  for (const auto& loadout : setup.players) {
    GamePlayer player = buildPlayer(loadout, definitions);
    // The made-up Leader joins the table, so that every later lookup of it finds it.
    if (!definitions.contains(loadout.leaderId)) {
      definitions = definitions.set(loadout.leaderId, CardDefinition::leader({.id = loadout.leaderId,
                                                                              .name = loadout.leaderId,
                                                                              .power = 5000, .life = 5}));
    }
    const auto deckSize = static_cast<std::int64_t>(player.deck.size());
    player = player.copyWith({.deck = shuffle(player.deck, seed)});
    seed = nextSeed(seed, deckSize + 1);
    players.push_back(std::move(player));
  }
  // Built after the loop, because the loop may still add made-up Leaders to the definitions and
  // moves the seed on. seedState is the seed after both shuffles, which the first mulligan starts
  // from.
  const GameState state{.matchId = setup.matchId,
                        .firstPlayerId = setup.firstPlayerId,
                        .players = ImmutableList<GamePlayer>(std::move(players)),
                        .cardDefinitions = definitions,
                        .trainingMode = setup.trainingMode,
                        .seedState = seed};
  return initializeGameLog(prepareInitialSetupState(state), setup);
}

// The effects are queued before the hands are drawn, so a start-of-game search still finds the
// whole deck. processSetupState draws nothing while one of them is pending.
GameState prepareInitialSetupState(const GameState& state) {
  return processSetupState(applyStartOfGameSetupEffects(state));
}

GameState applyStartOfGameSetupEffects(const GameState& state) {
  // The second call works on the result of the first, so both players' start-of-game effects can
  // be pending together.
  const GameState first = applyStartOfGameStageSetup(state, state.firstPlayerId);
  return applyStartOfGameStageSetup(first, first.otherPlayerId(first.firstPlayerId));
}

GameState applyStartOfGameStageSetup(const GameState& state, const std::string& playerId) {
  const GamePlayer& player = state.playerById(playerId);
  // A player who already has a stage gets no search for one.
  if (player.stage) return state;
  const CardDefinition& leader = cardDefinition(state, player.leader.card.publicId);
  for (const auto& ability : leader.abilities) {
    if (ability.window != AbilityWindow::staticAbility) continue;
    const auto& effects = ability.effects;
    // The marker and the search for a card to put on the field must sit in the same static
    // ability; either of them alone queues nothing.
    const bool marked = std::any_of(effects.begin(), effects.end(), [](const EffectDefinition& effect) {
      return effectHasMarker(effect, "deckEventCostLimitUnder2");
    });
    const bool searchesStage = std::any_of(effects.begin(), effects.end(), [](const EffectDefinition& effect) {
      return effect.type == EffectType::searchDeckAndMoveSelection &&
             effect.selectedDestination == EffectCardDestination::field;
    });
    if (marked && searchesStage) {
      // Returning here limits each player to one such ability, even if the Leader has another that
      // fits.
      return queueExplicitAbility(state, ability, playerId, player.leader.card, "leader", {.forcePending = true});
    }
  }
  return state;
}

// True while setup is unfinished, neither player holds a hand or Life card and at least one deck
// has cards. A single hand or Life card at either seat counts as drawn. validateSetupActor refuses
// decisions while this is true, so two empty decks have to give false or setup could never go on.
bool openingHandsNeedDraw(const GameState& state) {
  if (state.status != GameStatus::setup || state.setupStep == SetupStep::completed) return false;
  const auto& players = state.players;
  if (std::any_of(players.begin(), players.end(),
                  [](const GamePlayer& player) { return !player.hand.empty() || !player.life.empty(); })) {
    return false;
  }
  // Hands that no deck can fill count as drawn; the deck-out rules decide such a match.
  return std::any_of(players.begin(), players.end(), [](const GamePlayer& player) { return !player.deck.empty(); });
}

GameState processSetupState(const GameState& state) {
  // Calling this again does no harm to dealt hands: once a hand has cards, openingHandsNeedDraw is
  // false and the state goes back unchanged.
  if (state.status != GameStatus::setup || !state.pendingEffects.empty()) return state;
  return openingHandsNeedDraw(state) ? drawOpeningHands(state) : state;
}

GameState drawOpeningHands(const GameState& state) {
  std::vector<GamePlayer> players;
  for (const auto& player : state.players) {
    // Both slices read the old deck, whose top card is at index 0, so together they hold each card
    // once. A deck shorter than openingHandSize goes to the hand entirely and is left empty.
    players.push_back(player.copyWith({.deck = slice(player.deck, openingHandSize, player.deck.size()),
                                       .hand = slice(player.deck, 0, openingHandSize)}));
  }
  return state.copyWith({.players = ImmutableList<GamePlayer>(std::move(players)),
                         .eventLog = appendLog(state.eventLog, "Opening hands drawn.")});
}

// Gives nothing when the decision may go ahead, and otherwise the rejection to return. The checks
// run from the match to the player, so a pending effect is reported before a wrong player.
std::optional<GameResult> validateSetupActor(const GameState& state, const std::string& playerId) {
  if (state.status != GameStatus::setup) {
    return reject(state, {GameErrorCodes::notSetup, "Opening hand decisions are only available during setup."});
  }
  if (!state.pendingEffects.empty() || openingHandsNeedDraw(state)) {
    return reject(state, {GameErrorCodes::pendingEffect, "Resolve start-of-game effects before opening hand decisions."});
  }
  // A player outside the match is never the one to decide, even in a state without players.
  const bool deciding = hasPlayer(state, playerId) &&
                        playerId == (state.setupStep == SetupStep::waitingForFirstPlayerMulligan
                                         ? state.firstPlayerId
                                         : state.otherPlayerId(state.firstPlayerId));
  if (!deciding) {
    return reject(state, {GameErrorCodes::wrongSetupPlayer, "It is not this player opening hand decision."});
  }
  return std::nullopt;
}

// Runs once for each decision. The first call only passes the decision on; the second deals Life
// to both players and begins turn 1. Life has to wait for both decisions, because a mulligan
// shuffles the deck it is dealt from.
GameState advanceSetup(const GameState& state) {
  if (state.setupStep == SetupStep::waitingForFirstPlayerMulligan) {
    return state.copyWith({.setupStep = SetupStep::waitingForSecondPlayerMulligan,
                           .eventLog = appendLog(state.eventLog, "First player kept/redrew hand.")});
  }
  std::vector<GamePlayer> players;
  for (const auto& player : state.players) {
    // A negative life count is held at 0 before the conversion, which would otherwise turn it into
    // a huge unsigned number and move the whole deck into Life.
    const auto lifeCount = static_cast<std::size_t>(std::max<std::int64_t>(0, player.startingLife));
    // With cards c1, c2, c3 from the top of the deck and a count of 2, c1 and c2 are taken and
    // pushed in reverse, so Life ends with c2, c1. The front of the Life list is its top.
    const ImmutableList<GameCard> taken = slice(player.deck, 0, lifeCount);
    // A training player may already have placed cards in Life: they stay, above the dealt ones.
    std::vector<LifeCard> life = player.life.vector();
    // The top card of the deck becomes the bottom Life card.
    for (auto it = taken.vector().rbegin(); it != taken.vector().rend(); ++it) life.push_back(LifeCard{.card = *it});
    players.push_back(player.copyWith({.deck = slice(player.deck, lifeCount, player.deck.size()),
                                       .life = ImmutableList<LifeCard>(std::move(life))}));
  }
  // The phase is set to refresh but not carried out: the first player's first advancePhase does
  // that. The queue call after it announces the start of that phase, and rules are processed on
  // the result.
  GameState started = state.copyWith({.status = GameStatus::inProgress,
                                            .setupStep = SetupStep::completed,
                                            .phase = GamePhase::refresh,
                                            .turnNumber = 1,
                                            .activePlayerId = state.firstPlayerId,
                                            .players = ImmutableList<GamePlayer>(std::move(players)),
                                            .eventLog = appendLog(state.eventLog, "Life placed. Turn 1 begins.")});
  return processRuleState(queueRefreshPhaseStart(std::move(started), state.firstPlayerId));
}

GameResult keepOpeningHand(const GameState& state, const GameAction& action) {
  if (auto rejected = validateSetupActor(state, action.playerId)) return *rejected;
  GameState after = advanceSetup(state);
  // Only the second decision takes the match from setup to in progress, so the Life motion is
  // asked for just then.
  if (state.status == GameStatus::setup && after.status == GameStatus::inProgress) {
    after = withInitialLifePieceMotionIntents(after, state);
  }
  return accept(state, after);
}

GameResult takeMulligan(const GameState& state, const GameAction& action) {
  if (auto rejected = validateSetupActor(state, action.playerId)) return *rejected;
  // In training, a hand that was put together by hand cannot be exchanged, as the redraw would
  // undo the edit.
  if (state.trainingMode && setupTurnListed(state.trainingOpeningHandEditedPlayerIds, action.playerId)) {
    return reject(state, {GameErrorCodes::invalidTrainingAction, "Mulligan is unavailable after editing the opening hand."});
  }
  const GamePlayer& player = state.playerById(action.playerId);
  // The old hand goes behind the deck, and that order is part of the result: the same seed applied
  // to a pile in another order gives other cards, so it must stay the same wherever the match is
  // replayed.
  std::vector<GameCard> pile = player.deck.vector();
  pile.insert(pile.end(), player.hand.begin(), player.hand.end());
  const auto pileSize = static_cast<std::int64_t>(pile.size());
  const ImmutableList<GameCard> shuffled = shuffle(ImmutableList<GameCard>(std::move(pile)), state.seedState);
  const GamePlayer redrawn = player.copyWith({.deck = slice(shuffled, openingHandSize, shuffled.size()),
                                              .hand = slice(shuffled, 0, openingHandSize)});
  // The seed moves on so that the other player's mulligan does not start from the same one. A pile
  // of 50 cards advances it with 57. The added 7 differs from the 1 used at setup, and changing
  // either changes later shuffles.
  GameState after = setupTurnWithPlayer(state, redrawn).copyWith({.seedState = nextSeed(state.seedState, pileSize + 7)});
  // Must follow the redraw: for the second player this deals Life, and it has to come from the
  // reshuffled deck.
  after = advanceSetup(after);
  after = withMulliganPieceMotionIntents(after, state, action.playerId, player.hand, redrawn.hand);
  return accept(state, after);
}

// ---- Turns ----

std::int64_t drawAmount(const GameState& state, const std::string& playerId) {
  return state.turnNumber == 1 && playerId == state.firstPlayerId ? 0 : 1;
}

std::int64_t donAmount(const GameState& state, const std::string& playerId) {
  // The first player gets 1 on turn 1 and otherwise 2 are wanted, held to what the DON!! deck has
  // left: 1 card left gives 1, none gives 0. startNextTurn raises the turn number for each
  // player's turn, so the second player normally starts on turn 2.
  const std::int64_t wanted = state.turnNumber == 1 && playerId == state.firstPlayerId ? 1 : 2;
  return std::min<std::int64_t>(wanted, static_cast<std::int64_t>(state.playerById(playerId).donDeck.size()));
}

// Effects that end a turn resolve as a group, and of the conditions only a count of active DON!!
// is treated as one that their resolving can alter.
bool endTurnConditionCanChangeDuringSimultaneousResolution(const AbilityCondition& condition) {
  return condition.kind() == AbilityConditionKind::count && condition.target() == AbilityConditionTarget::activeDon;
}

// Cards of both players are asked, while eventPlayerId says whose refresh phase is starting.
GameState queueRefreshPhaseStart(GameState state, const std::string& playerId) {
  return queueWindowForBoth(std::move(state), AbilityWindow::onPhaseStart,
                            {.eventPhase = AbilityEventPhase::refresh, .eventPlayerId = playerId});
}

GameResult advancePhase(const GameState& state, const GameAction& action) {
  if (auto rejected = requireActiveNoPending(state, action.playerId)) return *rejected;
  if (state.combat) {
    return reject(state, {GameErrorCodes::combatInProgress, "Finish combat before advancing the phase."});
  }
  const std::string& p = action.playerId;
  GameState after = state;
  // The phase on the state is the one still to be done. A state in draw has not drawn yet: this
  // call draws and moves it to don, so one call carries out one phase.
  switch (state.phase) {
    case GamePhase::refresh: after = runRefresh(state, p).copyWith({.phase = GamePhase::draw}); break;
    case GamePhase::draw: after = runDraw(state, p).copyWith({.phase = GamePhase::don}); break;
    // The DON!! are placed and the phase is set to main before the two windows are queued, so
    // abilities of the main phase are matched against a state already in it.
    case GamePhase::don:
      after = runDon(state, p).copyWith({.phase = GamePhase::main});
      after = queueWindowForBoth(std::move(after), AbilityWindow::startOfMainPhase);
      after = queueWindowForBoth(std::move(after), AbilityWindow::onPhaseStart,
                                 {.eventPhase = AbilityEventPhase::main, .eventPlayerId = p});
      break;
    // endTurn makes its own checks, processes the rules and accepts its own result, so the common
    // ending below is left out.
    case GamePhase::main: return endTurn(state, action);
    case GamePhase::setup:
    case GamePhase::end:
      return reject(state, {GameErrorCodes::badPhase, "This phase cannot be advanced with this action."});
  }
  return accept(state, processRuleState(std::move(after)));
}

// Answers from the cards in play at the moment of the refresh, unlike skipNextRefreshActive, which
// was stored on the card earlier. runRefresh keeps a character as it is when either of the two
// says so.
bool staticPreventsRefreshActive(const GameState& state, const BoardCard& character) {
  // The filter test asks for an action, and no player action stands behind a refresh, so an empty
  // one is given.
  const GameAction placeholder{.type = GameActionType::resolvePendingEffect, .playerId = ""};
  for (const auto& player : state.players) {
    // Both players' sources are searched, since a card can hold back characters of either side;
    // effectTargetAllows decides which side it reaches.
    for (const auto& source : sourcesForAbilityWindow(state, player.playerId)) {
      const CardDefinition& definition = cardDefinition(state, source.card.publicId);
      for (const auto& ability : definition.abilities) {
        if (ability.window != AbilityWindow::staticAbility) continue;
        if (cardEffectsAreNegated(state, source.card.instanceId)) continue;
        // The conditions are tested with a board card made only of the card and its defined power,
        // without rested state, attached DON!! or modifiers.
        const BoardCard fresh{.card = source.card, .basePower = definition.power};
        if (!conditionsMetForSource(state, source.ownerPlayerId, &fresh, ability.conditions)) continue;
        for (const auto& effect : ability.effects) {
          if (effect.type != EffectType::restrictionEffect ||
              effect.restrictionAction != EffectRestrictionAction::refreshActive ||
              effect.restrictionDuration != EffectRestrictionDuration::untilNextRefresh) {
            continue;
          }
          const auto allows =
              effectTargetAllows(effect.target, source.ownerPlayerId, character.card.ownerPlayerId, false);
          // No answer from effectTargetAllows counts as a no. One source that fits is enough, so
          // the search ends there.
          if (allows.value_or(false) && boardMatchesFilter(state, character, effect.filter, placeholder, std::nullopt,
                                                           source.card.instanceId)) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

GameState runRefresh(const GameState& state, const std::string& playerId) {
  const GamePlayer& player = state.playerById(playerId);
  std::vector<DonCard> costArea;
  for (const auto& don : player.costArea) {
    // A DON!! stays rested only if it is both rested and marked to skip. Rested and unmarked
    // becomes active, active and marked stays active. The mark is cleared in every case, so it
    // holds for one refresh.
    costArea.push_back(don.copyWith({.rested = don.skipNextRefreshActive && don.rested, .skipNextRefreshActive = false}));
  }
  // Staying as it is concerns the rested state alone. A card that is held back still loses its
  // attached DON!!, its modifiers listed here and its mark, like the others.
  const auto refreshed = [](const BoardCard& card, bool staysAsItIs) {
    return card.copyWith({.rested = staysAsItIs && card.rested,
                          .attachedDonIds = ImmutableList<std::string>{},
                          .powerModifierThisTurn = 0,
                          .powerModifierUntilNextTurn = 0,
                          .costModifierThisTurn = 0,
                          .skipNextRefreshActive = false,
                          .temporaryKeywords = ImmutableList<CardKeyword>{},
                          .temporaryKeywordsThisBattle = ImmutableList<CardKeyword>{},
                          .clearBasePowerOverrideThisTurn = true,
                          .clearBasePowerOverrideExpiresAtEndOfTurnPlayerId = true});
  };
  // Given DON!! return active, after the ones already in the cost area.
  for (const auto& donId : player.leader.attachedDonIds) costArea.push_back(DonCard{.id = donId});
  std::vector<BoardCard> characters;
  for (const auto& character : player.characters) {
    // The ids are read from the old card, because refreshed empties the list on its copy. Each
    // given DON!! is thus moved, neither lost nor doubled.
    for (const auto& donId : character.attachedDonIds) costArea.push_back(DonCard{.id = donId});
    characters.push_back(refreshed(
        character, character.skipNextRefreshActive || staticPreventsRefreshActive(state, character)));
  }
  std::optional<StageCard> stage = player.stage;
  // The stage follows the same rule as the DON!!: rested is kept only together with the mark, and
  // the mark is used up.
  if (stage) stage = stage->copyWith({.rested = stage->skipNextRefreshActive && stage->rested, .skipNextRefreshActive = false});
  GamePlayerChanges changes{.leader = refreshed(player.leader, player.leader.skipNextRefreshActive),
                            .costArea = ImmutableList<DonCard>(std::move(costArea)),
                            .characters = ImmutableList<BoardCard>(std::move(characters))};
  if (stage) changes.stage = *stage;
  // startNextTurn does not clear usedOncePerTurnKeys or donActiveByCharacterEffectLockedPlayerIds,
  // so these two last through the turn change until this refresh.
  return setupTurnWithPlayer(state, player.copyWith(changes))
      .copyWith({.usedOncePerTurnKeys = ImmutableList<std::string>{},
                 .lifeToHandEffectLockedPlayerIds = ImmutableList<std::string>{},
                 .donActiveByCharacterEffectLockedPlayerIds = ImmutableList<std::string>{},
                 .ownEffectDrawLockedPlayerIds = ImmutableList<std::string>{},
                 .temporaryCostReductions = ImmutableList<TemporaryCostReduction>{},
                 .eventLog = appendLog(state.eventLog, player.displayName + " refreshes.")});
}

GameState runDraw(const GameState& state, const std::string& playerId) {
  // drawAmount serves as a yes or no here. The number drawn is the fixed 1, so a larger drawAmount
  // alone would not draw more cards.
  if (drawAmount(state, playerId) != 0) return drawCards(state, playerId, 1);
  return state.copyWith({.eventLog = appendLog(state.eventLog, "First player skips the first draw.")});
}

// Unlike leaderDonDeckSize, this is asked during play, so a negated Leader gives nothing and the
// ability's conditions have to hold at this moment.
bool donPhaseGivesPlacedDonToLeader(const GameState& state, const std::string& playerId) {
  const GamePlayer& player = state.playerById(playerId);
  if (cardEffectsAreNegated(state, player.leader.card.instanceId)) return false;
  const CardDefinition& leader = cardDefinition(state, player.leader.card.publicId);
  for (const auto& ability : leader.abilities) {
    if (ability.window != AbilityWindow::staticAbility) continue;
    if (!conditionsMetForSource(state, playerId, &player.leader, ability.conditions)) continue;
    for (const auto& effect : ability.effects) {
      if (effectHasMarker(effect, "donPhaseGivePlacedDonToLeader")) return true;
    }
  }
  return false;
}

GameState runDon(const GameState& state, const std::string& playerId) {
  const GamePlayer& player = state.playerById(playerId);
  const std::int64_t count = donAmount(state, playerId);
  const auto placedCount = static_cast<std::size_t>(count);
  // donAmount is held to the size of the DON!! deck, which keeps this range inside the list.
  // Taking more than that would read past its end.
  std::vector<DonCard> placed(player.donDeck.begin(), player.donDeck.begin() + static_cast<std::ptrdiff_t>(placedCount));
  BoardCard leader = player.leader;
  std::size_t first = 0;
  // The field is counted before the new cards arrive, so a player without any DON!! gives none to
  // the Leader. At most the first placed card goes there: with 2 placed, one joins the Leader and
  // the other the cost area.
  if (!placed.empty() && donOnFieldCount(player) >= 1 && donPhaseGivesPlacedDonToLeader(state, playerId)) {
    leader = leader.copyWith({.attachedDonIds = leader.attachedDonIds.pushBack(placed.front().id)});
    first = 1;
  }
  std::vector<DonCard> costArea = player.costArea.vector();
  for (std::size_t i = first; i < placed.size(); ++i) {
    costArea.push_back(placed[i].copyWith({.rested = false}));
  }
  const GamePlayer next = player.copyWith({.leader = leader,
                                           .donDeck = slice(player.donDeck, placedCount, player.donDeck.size()),
                                           .costArea = ImmutableList<DonCard>(std::move(costArea))});
  return setupTurnWithPlayer(state, next)
      .copyWith({.eventLog = appendLog(state.eventLog,
                                       player.displayName + " adds " + std::to_string(count) + " DON!!.")});
}

GameResult endTurn(const GameState& state, const GameAction& action) {
  if (auto rejected = requireActiveNoPending(state, action.playerId)) return *rejected;
  if (state.phase != GamePhase::main) {
    return reject(state, {GameErrorCodes::badPhase, "A turn can only be ended during the Main phase."});
  }
  if (state.combat) return reject(state, {GameErrorCodes::combatInProgress, "Finish combat before ending the turn."});
  const std::string& p = action.playerId;
  const std::string o = state.otherPlayerId(p);
  // The end phase is set before anything is queued, so end-of-turn abilities are matched against a
  // state in that phase.
  GameState after = state.copyWith({.phase = GamePhase::end});
  // The group ids are only named when something may be queued under them.
  const bool unheard = after.delayedEffects.empty() &&
                       noBoardCardAnswers(after, AbilityWindow::endOfTurn, AbilityResolutionMode::queued) &&
                       noBoardCardAnswers(after, AbilityWindow::endOfOpponentTurn, AbilityResolutionMode::queued);
  // Each owner gets one group id, shared by their end-of-turn abilities and their delayed effects,
  // so these count as happening together. The map may stay empty when nothing listens, as no
  // delayed effect exists then that would look for an id.
  const GroupIds groups =
      unheard ? GroupIds{} : simultaneousGroupIdsForOwners(after, "endOfTurnCheckpoint-" + p, {p, o});
  // The ending player's abilities are queued before the opponent's, and
  // queueDelayedEndOfTurnEffects keeps the same order of players.
  after = queueWindow(std::move(after), p, AbilityWindow::endOfTurn, {.simultaneousGroupIdsByOwnerPlayerId = groups});
  after = queueWindow(std::move(after), o, AbilityWindow::endOfOpponentTurn,
                      {.simultaneousGroupIdsByOwnerPlayerId = groups});
  after = queueWindowForBoth(std::move(after), AbilityWindow::onPhaseEnd,
                             {.eventPhase = AbilityEventPhase::end, .eventPlayerId = p});
  if (!after.delayedEffects.empty()) after = queueDelayedEndOfTurnEffects(after, p, groups);
  // While an effect is pending, the state stays in the end phase and the turn does not pass in
  // this call. advancePhase refuses that phase, so the turn cannot be pushed on past the waiting
  // effects.
  if (after.pendingEffects.empty()) after = startNextTurn(std::move(after));
  return accept(state, processRuleState(std::move(after)));
}

GameState queueDelayedEndOfTurnEffects(const GameState& state, const std::string& endingPlayerId,
                                       const OrderedMap<std::string, std::string>& groupIds) {
  // An effect is due only if it waits for the end of a turn and for this player's turn; what waits
  // for another moment or the other player stays on the state.
  std::vector<DelayedEffect> due;
  std::vector<DelayedEffect> kept;
  for (const auto& delayed : state.delayedEffects) {
    (delayed.timing == DelayedEffectTiming::endOfTurn && delayed.turnPlayerId == endingPlayerId ? due : kept)
        .push_back(delayed);
  }
  if (due.empty()) return state;
  // The due effects leave the state before they are queued, so a later end of turn cannot queue
  // them a second time.
  GameState current = state.copyWith({.delayedEffects = ImmutableList<DelayedEffect>(std::move(kept))});
  for (const auto& owner : {endingPlayerId, state.otherPlayerId(endingPlayerId)}) {
    const bool owns = std::any_of(due.begin(), due.end(), [&](const DelayedEffect& d) { return d.ownerPlayerId == owner; });
    // An owner without due effects is passed over, so no group id is made for an empty group.
    if (!owns) continue;
    std::string groupId;
    // An id given by the caller joins these effects to the abilities queued at the same moment.
    // Without one, the owner's due effects get a group of their own.
    if (const std::string* given = groupIds.find(owner)) {
      groupId = *given;
    } else {
      groupId = simultaneousGroupIdsForOwners(current, "delayedEndOfTurn-" + endingPlayerId + "-" + owner, {owner})
                    .at(owner);
    }
    for (const auto& delayed : due) {
      if (delayed.ownerPlayerId != owner) continue;
      // The ability, source card and zone come from the stored record and are not looked up on the
      // board, so the effect can be queued after its source has left.
      current = queueExplicitAbility(current, delayed.ability, owner, delayed.sourceCard, delayed.sourceZone,
                                     {.forcePending = true, .simultaneousGroupId = groupId});
    }
  }
  return current;
}

namespace {

template <typename Modifier>
bool expiresNow(const Modifier& modifier, std::int64_t turnNumber, const std::string& endingPlayerId) {
  // A modifier made this turn outlives the end of this turn. Made on turn 3 to expire with player
  // A, it stays at the end of turn 3, as 3 is not below 3, and goes when A ends turn 5.
  return modifier.expiresAtEndOfTurnPlayerId == endingPlayerId && modifier.createdTurnNumber < turnNumber;
}

// Whether the end of the turn changes anything on the card; most cards carry nothing,
// and keeping those as they are keeps their board list shared.
bool carriesTurnModifiers(const BoardCard& card, std::int64_t turnNumber, const std::string& endingPlayerId) {
  // Has to test each field that clearTurnModifiers resets, because that function returns early
  // when this says no. A new field cleared there but not tested here would linger on a card that
  // carries nothing else.
  const auto expires = [&](const auto& modifier) { return expiresNow(modifier, turnNumber, endingPlayerId); };
  return card.powerModifierThisTurn != 0 || card.costModifierThisTurn != 0 || card.protectedFromKoThisTurn ||
         card.protectedFromBattleKoThisTurn || !card.temporaryKeywords.empty() ||
         !card.temporaryKeywordsThisBattle.empty() ||
         std::any_of(card.powerModifiersUntilTurnEnd.begin(), card.powerModifiersUntilTurnEnd.end(), expires) ||
         std::any_of(card.costModifiersUntilTurnEnd.begin(), card.costModifiersUntilTurnEnd.end(), expires) ||
         std::any_of(card.keywordModifiersUntilTurnEnd.begin(), card.keywordModifiersUntilTurnEnd.end(), expires) ||
         card.basePowerOverrideExpiresAtEndOfTurnPlayerId == endingPlayerId;
}

bool playerCarriesTurnModifiers(const GamePlayer& player, std::int64_t turnNumber, const std::string& endingPlayerId) {
  const auto carries = [&](const BoardCard& card) { return carriesTurnModifiers(card, turnNumber, endingPlayerId); };
  return carries(player.leader) || std::any_of(player.characters.begin(), player.characters.end(), carries);
}

GamePlayer withTurnModifiersCleared(const GamePlayer& player, std::int64_t turnNumber,
                                    const std::string& endingPlayerId) {
  const auto carries = [&](const BoardCard& card) { return carriesTurnModifiers(card, turnNumber, endingPlayerId); };
  // Kept apart from the Leader's test because it also decides whether the character list is
  // rebuilt; if only the Leader carries something, the list stays shared.
  const bool charactersCarry = std::any_of(player.characters.begin(), player.characters.end(), carries);
  if (!charactersCarry && !carries(player.leader)) return player;
  GamePlayerChanges changes{.leader = clearTurnModifiers(player.leader, turnNumber, endingPlayerId)};
  if (charactersCarry) {
    std::vector<BoardCard> characters;
    characters.reserve(player.characters.size());
    for (const auto& character : player.characters) {
      characters.push_back(clearTurnModifiers(character, turnNumber, endingPlayerId));
    }
    changes.characters = ImmutableList<BoardCard>(std::move(characters));
  }
  return player.copyWith(changes);
}

}  // namespace

BoardCard clearTurnModifiers(const BoardCard& card, std::int64_t turnNumber, const std::string& endingPlayerId) {
  if (!carriesTurnModifiers(card, turnNumber, endingPlayerId)) return card;
  // The values that last one turn are reset outright, while the lists may hold modifiers of
  // different lengths and lose just the expired ones.
  const auto survives = [&](const auto& modifier) { return !expiresNow(modifier, turnNumber, endingPlayerId); };
  BoardCardChanges changes{
      .powerModifierThisTurn = 0,
      .powerModifiersUntilTurnEnd = keepWhere(card.powerModifiersUntilTurnEnd, survives),
      .costModifierThisTurn = 0,
      .costModifiersUntilTurnEnd = keepWhere(card.costModifiersUntilTurnEnd, survives),
      .protectedFromKoThisTurn = false,
      .protectedFromBattleKoThisTurn = false,
      .temporaryKeywords = ImmutableList<CardKeyword>{},
      .temporaryKeywordsThisBattle = ImmutableList<CardKeyword>{},
      .keywordModifiersUntilTurnEnd = keepWhere(card.keywordModifiersUntilTurnEnd, survives)};
  // Tested again because any other modifier can have brought the card this far. A card with a
  // power modifier for this turn and an override that ends with the other player loses the first
  // and keeps the second.
  if (card.basePowerOverrideExpiresAtEndOfTurnPlayerId == endingPlayerId) {
    changes.clearBasePowerOverrideThisTurn = true;
    changes.clearBasePowerOverrideExpiresAtEndOfTurnPlayerId = true;
  }
  return card.copyWith(changes);
}

GameState trashDelayedEndOfTurnCards(GameState state) {
  if (state.bottomDeckAtEndOfTurnInstanceIds.empty() && state.trashAtEndOfTurnInstanceIds.empty()) return state;
  GameState current = state;
  const auto moveAll = [&](const ImmutableList<std::string>& ids, CardZoneMoveDestination destination) {
    for (const auto& id : ids) {
      // Each id is looked up in the newest state, as an earlier move may have changed the board. A
      // card that has left the field is passed over, and so are Leaders and stages.
      const auto location = locateBoardCard(current, id);
      if (!location || location->isLeader || location->isStage) continue;
      const GamePlayer& owner = current.playerById(location->playerId);
      const auto character = std::find_if(owner.characters.begin(), owner.characters.end(),
                                           [&](const BoardCard& c) { return c.card.instanceId == id; });
      if (character == owner.characters.end()) continue;
      CardZoneMoveResult moved = applyCardZoneMove(current, character->card, destination, location->playerId,
                                                   CardZoneMoveSource::fieldCharacter,
                                                   {.effectOwnerPlayerId = location->playerId});
      // A move that fails leaves its card where it is, and the rest go on. Replacing current ends
      // the use of owner and character, which point into the old state and are found afresh for
      // each id.
      if (!moved.error) current = std::move(moved.state);
    }
  };
  // The lists come from the state as given, so moves do not disturb the walk over them. An id in
  // both lists goes to the bottom of the deck, since the second pass no longer finds that card on
  // the field.
  moveAll(state.bottomDeckAtEndOfTurnInstanceIds, CardZoneMoveDestination::bottomDeck);
  moveAll(state.trashAtEndOfTurnInstanceIds, CardZoneMoveDestination::trash);
  return current.copyWith({.bottomDeckAtEndOfTurnInstanceIds = ImmutableList<std::string>{},
                           .trashAtEndOfTurnInstanceIds = ImmutableList<std::string>{}});
}

GameState finishDelayedDeckEmptyLossAtEndOfTurn(const GameState& state) {
  if (state.deckBecameEmptyThisTurnPlayerIds.empty()) return state;
  std::vector<std::string> others;
  for (const auto& player : state.players) {
    if (!setupTurnListed(state.deckBecameEmptyThisTurnPlayerIds, player.playerId)) others.push_back(player.playerId);
  }
  // A winner is named only if exactly one player's deck did not run out. If both did, no winner is
  // passed on.
  return finishMatch(state, others.size() == 1 ? std::optional(others.front()) : std::nullopt,
                     "A player loses because their deck became empty this turn.");
}

GameState startNextTurn(GameState state) {
  // Taken before the state is moved away, as everything that expires is measured against the
  // player whose turn ends.
  const std::string ending = state.activePlayerId.value_or(state.firstPlayerId);
  GameState current = trashDelayedEndOfTurnCards(std::move(state));
  // Comes after the delayed moves, so those still take place in a match that ends here. No new
  // turn is opened in that case.
  if (!current.deckBecameEmptyThisTurnPlayerIds.empty()) return finishDelayedDeckEmptyLossAtEndOfTurn(current);

  ImmutableList<std::string> extraTurns = current.extraTurnPlayerIds;
  std::string next;
  // Extra turns are used from the front, one at each change of turn. With A ending and only A in
  // the list, A plays again and the list is empty; after that turn B is next.
  if (!extraTurns.empty()) {
    next = extraTurns.front();
    extraTurns = extraTurns.erase(0);
  } else {
    next = current.otherPlayerId(ending);
  }

  // These records go at the first end of the named player's turn, even if they were made in that
  // same turn. Card modifiers checked by expiresNow survive that case.
  const auto notEnding = [&](const auto& record) { return record.expiresAtEndOfTurnPlayerId != ending; };
  // A second name for current, not a copy: once the copyWith below has replaced current, it no
  // longer shows the turn that ended.
  const GameState& s = current;
  ImmutableList<GamePlayer> players = s.players;
  const auto carries = [&](const GamePlayer& player) {
    return playerCarriesTurnModifiers(player, s.turnNumber, ending);
  };
  // The player list is rebuilt only if some card carries something that ends now; otherwise the
  // new turn shares the old list.
  if (std::any_of(s.players.begin(), s.players.end(), carries)) {
    std::vector<GamePlayer> cleared;
    for (const auto& player : s.players) cleared.push_back(withTurnModifiersCleared(player, s.turnNumber, ending));
    players = ImmutableList<GamePlayer>(std::move(cleared));
  }
  const ImmutableList<std::string> none{};
  // Every change is worked out from `s` before the move hands its lists over.
  current = std::move(current).copyWith({
      .phase = GamePhase::refresh,
      .turnNumber = s.turnNumber + 1,
      .activePlayerId = next,
      .players = players,
      .lifeToHandEffectLockedPlayerIds = none,
      .ownEffectDrawLockedPlayerIds = none,
      .bottomDeckAtEndOfTurnInstanceIds = none,
      .trashAtEndOfTurnInstanceIds = none,
      .deckBecameEmptyThisTurnPlayerIds = none,
      .characterKoThisTurnOwnerPlayerIds = none,
      .handTrashedByEffectThisTurnPlayerIds = none,
      .lifeRemovedThisTurnPlayerIds = none,
      .leaderBattledCharacterThisTurnInstanceIds = none,
      .attackRestrictions = keepWhere(s.attackRestrictions, notEnding),
      .leaderAttackRestrictions = keepWhere(s.leaderAttackRestrictions, notEnding),
      .playerLeaderAttackRestrictions = keepWhere(s.playerLeaderAttackRestrictions, notEnding),
      .leaderCharacterAttackRestrictions = keepWhere(s.leaderCharacterAttackRestrictions, notEnding),
      .blockerActivationRestrictions = keepWhere(s.blockerActivationRestrictions, notEnding),
      .attackerBlockerRestrictions = keepWhere(s.attackerBlockerRestrictions,
                                               [&](const AttackerBlockerRestriction& r) {
                                                 // A restriction tied to one card also ends when that
                                                 // card is no longer on the field, so its record does
                                                 // not stay behind.
                                                 return notEnding(r) && onField(s, r.attackerInstanceId);
                                               }),
      .characterPlayRestrictions = keepWhere(s.characterPlayRestrictions, notEnding),
      .restRestrictions = keepWhere(s.restRestrictions,
                                    [&](const RestRestriction& r) { return notEnding(r) && onField(s, r.targetInstanceId); }),
      .onPlayEffectNegations = keepWhere(s.onPlayEffectNegations, notEnding),
      .cardEffectNegations = keepWhere(s.cardEffectNegations, [&](const CardEffectNegation& r) {
        return notEnding(r) && onField(s, r.targetInstanceId);
      }),
      .negatedEffectThisTurnInstanceIds = none,
      // The protection lasts until its card's owner begins a turn again.
      .battleKoProtectionUntilNextTurnInstanceIds =
          keepWhere(s.battleKoProtectionUntilNextTurnInstanceIds,
                    [&](const std::string& id) {
                      // The id is dropped if its card has left the field or its owner plays next.
                      // B's card keeps the protection when the turn goes to A, also through an
                      // extra turn of A, and loses it when B's turn begins.
                      const auto card = findBoardCardByInstanceId(s, id);
                      return card && card->card.ownerPlayerId != next;
                    }),
      .trashHandBattleKoProtectionThisTurnInstanceIds = none,
      .effectKoProtectionUntilNextTurnPlayerIds =
          keepWhere(s.effectKoProtectionUntilNextTurnPlayerIds, [&](const std::string& id) { return id != next; }),
      .temporaryCostReductions = ImmutableList<TemporaryCostReduction>{},
      .eventBaseCostsActivatedThisTurn = ImmutableList<PlayerEventBaseCostRecord>{},
      .extraTurnPlayerIds = extraTurns,
      .eventLog = appendLog(s.eventLog, "Turn passes to " + next + "."),
  });
  // Only the start of the refresh phase is announced here. The refresh itself runs when the next
  // player calls advancePhase, after whatever this has queued is resolved.
  return queueRefreshPhaseStart(std::move(current), next);
}

}  // namespace zelk::engine::detail
