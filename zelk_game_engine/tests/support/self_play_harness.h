#pragma once

// Seeded self-play over the built-in card pool: random legal decks, random legal actions,
// and the match invariants checked after every accepted action. The same seed plays the
// same matches on every machine.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "cards/zelk_card_registry.h"
#include "engine/engine_public_projection.h"
#include "engine/engine_rule_tally.h"
#include "game_engine.h"
#include "support/pending_choice_answers.h"

namespace zelk::engine::selfplay {

struct SelfPlayReport {
  int matches = 0;
  // Of them, the matches of decks built around a theme.
  int themedMatches = 0;
  int finished = 0;
  // Matches that reached the action limit, or where no offered action was accepted.
  int stopped = 0;
  std::int64_t actions = 0;
  // Offered actions the engine refused when taken as they were offered, by action type
  // and error code in refusalsByCode; answers tried for a choice are not counted.
  std::int64_t refusedHints = 0;
  double seconds = 0;
  std::set<std::string> cardsInDecks;
  std::map<std::string, int> refusalsByCode;
  std::map<std::string, std::int64_t> actionsByType;
  // Why the stopped matches stopped: the action limit, or the choice nothing offered answered.
  std::map<std::string, int> stopReasons;
  // How often each effect type was carried out in accepted actions, by type name.
  std::map<std::string, std::int64_t> effectsByType;
  // How often each rule the engine keeps for particular cards decided an outcome in accepted
  // actions, by the card, name or type it names.
  std::map<std::string, std::int64_t> cardRulesReached;
  // For each theme, how many of its matches reached what it was built to reach.
  std::map<std::string, int> themedMatchesReaching;
  // Exceptions, cost rows the engine cannot pay, broken invariants: each names its match.
  std::vector<std::string> failures;

  [[nodiscard]] double matchesPerSecond() const { return seconds > 0 ? matches / seconds : 0; }
};

// Decks built around some cards, as a player would build them to play those cards: the
// Leader a rule names, or else the one that may take most of the cards gathered, with four
// copies of each gathered card it may take and the rest filled from the pool.
struct DeckTheme {
  // What the decks are built to reach: a card rule, or an effect type, by the name the report uses.
  std::string reaches;
  std::function<bool(const CardDefinition&)> gathers;
  // Of the gathered cards, those a deck must hold at least one of, taken first.
  std::function<bool(const CardDefinition&)> anchors{};
  std::string leaderId{};
  // DON!! is sometimes given several cards at once, as by dragging a stack.
  bool givesDonInStacks = false;
  // How many matches reach it reliably, for each of the options' matchesPerTheme.
  int matchesEach = 1;
};

struct SelfPlayOptions {
  std::uint64_t seed = 1;
  int matches = 200;
  int actionLimit = 1500;
  // Replaying each match from its seed and actions must give the same states.
  bool checkReplay = true;
  bool checkViews = true;
  // Off, the matches are only played: no invariant is checked and no rule is read from what
  // the match records after an action (for timing the engine alone).
  bool checkInvariants = true;
  // After every action, each action offered to either player, and each single card a choice
  // offers, is tried: each must be accepted and change more than the logs (dear: for the
  // runs that check what is offered).
  bool checkOffers = false;
  // Shown every state an accepted action reaches, for tests that look at what the players see.
  std::function<void(const GameState&)> afterEachAction{};
  // Shown every refusal of an action tried, answers to a choice included.
  std::function<void(const GameError&)> afterEachRefusal{};
  // After the matches of random decks, this many times each theme's matchesEach, both
  // players building their decks around it.
  std::vector<DeckTheme> themes{};
  int matchesPerTheme = 0;
};

namespace detail {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

 private:
  std::uint64_t state_;
};

inline bool sharesColour(const CardDefinition& card, const CardDefinition& leader) {
  return std::any_of(card.colors.begin(), card.colors.end(), [&](const std::string& colour) {
    return std::find(leader.colors.begin(), leader.colors.end(), colour) != leader.colors.end();
  });
}

inline bool hasType(const CardDefinition& card, const std::string& type) {
  return std::find(card.types.begin(), card.types.end(), type) != card.types.end();
}

// The deck rules of the three Leaders that have one, besides colours and copy limits.
inline bool allowedByLeader(const CardDefinition& card, const CardDefinition& leader) {
  if (leader.id == "TW12-001" && card.cost >= 5) return false;
  if (leader.id == "TW13-079" && card.type == CardType::event && card.cost >= 2) return false;
  if (leader.id == "P-117" && !hasType(card, "Tide Choir")) return false;
  return true;
}

// The pool split into Leaders and deck cards, with the deck cards each Leader may take,
// sorted out once for the process.
struct DeckPool {
  std::vector<const CardDefinition*> leaders;
  std::vector<const CardDefinition*> cards;
  // Indices into cards, by Leader index.
  std::vector<std::vector<std::size_t>> eligible;
};

inline const DeckPool& deckPool() {
  static const DeckPool pool = [] {
    DeckPool built;
    for (const auto& [id, card] : ZelkCardRegistry::nativeDefinitions()) {
      (card->type == CardType::leader ? built.leaders : built.cards).push_back(card);
    }
    for (const CardDefinition* leader : built.leaders) {
      auto& eligible = built.eligible.emplace_back();
      for (std::size_t index = 0; index < built.cards.size(); ++index) {
        if (sharesColour(*built.cards[index], *leader) && allowedByLeader(*built.cards[index], *leader)) {
          eligible.push_back(index);
        }
      }
    }
    return built;
  }();
  return pool;
}

// Builds decks that between them reach every card of the pool: each deck takes the
// eligible cards used least so far.
class DeckBuilder {
 public:
  DeckBuilder() : pool_(deckPool()), uses_(pool_.cards.size(), 0) {}

  [[nodiscard]] PlayerLoadout loadout(const std::string& playerId, std::size_t leaderIndex, Rng& rng) {
    const std::size_t leaderAt = leaderIndex % pool_.leaders.size();
    const CardDefinition& leader = *pool_.leaders[leaderAt];
    // Indices into the pool's cards and uses_, so that a card's use count is read without a lookup.
    std::vector<std::size_t> eligible = pool_.eligible[leaderAt];
    for (std::size_t i = eligible.size(); i > 1; --i) std::swap(eligible[i - 1], eligible[rng.below(i)]);
    std::stable_sort(eligible.begin(), eligible.end(),
                     [&](std::size_t a, std::size_t b) { return uses_[a] < uses_[b]; });
    std::vector<std::string> deck;
    for (std::size_t i = 0; deck.size() < 50 && !eligible.empty(); ++i) {
      const std::size_t index = eligible[i % eligible.size()];
      const std::string& id = pool_.cards[index]->id;
      const std::size_t copies = std::min<std::size_t>(4, 50 - deck.size());
      if (std::count(deck.begin(), deck.end(), id) > 0) break;
      for (std::size_t copy = 0; copy < copies; ++copy) deck.push_back(id);
      ++uses_[index];
    }
    return PlayerLoadout{.playerId = playerId, .displayName = playerId, .leaderId = leader.id,
                         .mainDeckIds = ImmutableList<std::string>(std::move(deck))};
  }

  [[nodiscard]] std::size_t leaderCount() const { return pool_.leaders.size(); }

  // A theme's Leader and the gathered cards it may take (indices into the pool's cards,
  // anchors first); no Leader when none may take an anchor. Without a Leader named, the
  // one that may take most anchors, then most gathered cards.
  struct ThemePlan {
    std::optional<std::size_t> leader;
    std::vector<std::size_t> gathered;
    std::size_t anchors = 0;
  };

  [[nodiscard]] ThemePlan plan(const DeckTheme& theme) const {
    const auto planFor = [&](std::size_t leader) {
      ThemePlan plan;
      plan.leader = leader;
      std::vector<std::size_t> others;
      for (const std::size_t index : pool_.eligible[leader]) {
        const CardDefinition& card = *pool_.cards[index];
        if (theme.anchors && theme.anchors(card)) {
          plan.gathered.push_back(index);
        } else if (theme.gathers && theme.gathers(card)) {
          others.push_back(index);
        }
      }
      plan.anchors = plan.gathered.size();
      plan.gathered.insert(plan.gathered.end(), others.begin(), others.end());
      if (theme.anchors && plan.anchors == 0) plan.leader.reset();
      return plan;
    };
    // The Leader the theme names, or else a Leader that carries its anchors (or what it
    // gathers, without anchors) and may take an anchor.
    const auto& carried = theme.anchors ? theme.anchors : theme.gathers;
    for (std::size_t at = 0; at < pool_.leaders.size(); ++at) {
      const CardDefinition& leader = *pool_.leaders[at];
      if (leader.id == theme.leaderId) return planFor(at);
      if (theme.leaderId.empty() && carried && carried(leader)) {
        if (ThemePlan plan = planFor(at); plan.leader) return plan;
      }
    }
    if (!theme.leaderId.empty()) return {};
    ThemePlan best;
    for (std::size_t at = 0; at < pool_.leaders.size(); ++at) {
      ThemePlan candidate = planFor(at);
      const auto score = [](const ThemePlan& plan) { return std::pair(plan.anchors, plan.gathered.size()); };
      if (candidate.leader && (!best.leader || score(candidate) > score(best))) {
        best = std::move(candidate);
      }
    }
    return best;
  }

  // Four copies of up to ten gathered cards, the rest filled with other cards the Leader may take.
  [[nodiscard]] PlayerLoadout themedLoadout(const std::string& playerId, const ThemePlan& plan, Rng& rng) const {
    std::vector<std::size_t> gathered = plan.gathered;
    const auto shuffle = [&](std::size_t from, std::size_t to) {
      for (std::size_t i = to - from; i > 1; --i) std::swap(gathered[from + i - 1], gathered[from + rng.below(i)]);
    };
    shuffle(0, plan.anchors);
    shuffle(plan.anchors, gathered.size());
    if (gathered.size() > 10) gathered.resize(10);
    std::vector<std::size_t> rest = pool_.eligible[*plan.leader];
    for (std::size_t i = rest.size(); i > 1; --i) std::swap(rest[i - 1], rest[rng.below(i)]);
    gathered.insert(gathered.end(), rest.begin(), rest.end());
    std::vector<std::string> deck;
    for (const std::size_t index : gathered) {
      const std::string& id = pool_.cards[index]->id;
      if (std::find(deck.begin(), deck.end(), id) != deck.end()) continue;
      for (std::size_t copy = 0; copy < 4 && deck.size() < 50; ++copy) deck.push_back(id);
      if (deck.size() == 50) break;
    }
    return PlayerLoadout{.playerId = playerId, .displayName = playerId, .leaderId = pool_.leaders[*plan.leader]->id,
                         .mainDeckIds = ImmutableList<std::string>(std::move(deck))};
  }

 private:
  const DeckPool& pool_;
  std::vector<int> uses_;
};

// The hint made into an action as the screen makes it: DON!! is given one active card at a
// time, and a Character played onto a full field replaces one of the player's own.
// With donInStacks, one give in three takes a random number of the active cards at once.
inline GameAction actionFor(const GameState& state, const GameActionHint& hint, Rng& rng, bool donInStacks = false) {
  GameAction action{.type = hint.type, .playerId = hint.playerId, .cardInstanceId = hint.cardInstanceId,
                    .targetInstanceId = hint.targetInstanceId, .targetIsLeader = hint.targetIsLeader,
                    .abilityKey = hint.abilityKey};
  const GamePlayer* player = nullptr;
  for (const auto& candidate : state.players) {
    if (candidate.playerId == hint.playerId) player = &candidate;
  }
  if (player == nullptr) return action;
  if (hint.type == GameActionType::giveDon && !donInStacks) {
    // One active DON!! at random, found by its place among the active ones.
    const auto isActive = [](const DonCard& don) { return !don.rested; };
    const auto count =
        static_cast<std::size_t>(std::count_if(player->costArea.begin(), player->costArea.end(), isActive));
    if (count > 0) {
      std::size_t wanted = rng.below(count);
      for (const auto& don : player->costArea) {
        if (!isActive(don)) continue;
        if (wanted-- == 0) {
          action.selectedDonIds = ImmutableList<std::string>{don.id};
          break;
        }
      }
    }
  } else if (hint.type == GameActionType::giveDon) {
    std::vector<std::string> active;
    for (const auto& don : player->costArea) {
      if (!don.rested) active.push_back(don.id);
    }
    if (donInStacks && active.size() > 1 && rng.below(3) == 0) {
      for (std::size_t i = active.size(); i > 1; --i) std::swap(active[i - 1], active[rng.below(i)]);
      active.resize(2 + rng.below(active.size() - 1));
      action.selectedDonIds = ImmutableList<std::string>(std::move(active));
    } else if (!active.empty()) {
      action.selectedDonIds = ImmutableList<std::string>{active[rng.below(active.size())]};
    }
  }
  if (hint.type == GameActionType::playCard && player->characters.size() >= 5) {
    action.replacementInstanceId = player->characters[rng.below(player->characters.size())].card.instanceId;
  }
  return action;
}

inline void instanceIdsOf(const GamePlayer& player, std::vector<std::string>& ids) {
  ids.push_back(player.leader.card.instanceId);
  for (const auto& card : player.deck) ids.push_back(card.instanceId);
  for (const auto& card : player.hand) ids.push_back(card.instanceId);
  for (const auto& card : player.trash) ids.push_back(card.instanceId);
  for (const auto& life : player.life) ids.push_back(life.card.instanceId);
  for (const auto& board : player.characters) ids.push_back(board.card.instanceId);
  if (player.stage) ids.push_back(player.stage->card.instanceId);
}

inline std::vector<std::string> donIdsOf(const GamePlayer& player) {
  std::vector<std::string> ids;
  for (const auto& don : player.donDeck) ids.push_back(don.id);
  for (const auto& don : player.costArea) ids.push_back(don.id);
  for (const auto& id : player.leader.attachedDonIds) ids.push_back(id);
  for (const auto& board : player.characters) {
    for (const auto& id : board.attachedDonIds) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

struct Baseline {
  std::vector<std::string> instances;
  std::vector<std::vector<std::string>> don;
};

inline Baseline baselineOf(const GameState& state) {
  Baseline baseline;
  for (const auto& player : state.players) {
    instanceIdsOf(player, baseline.instances);
    baseline.don.push_back(donIdsOf(player));
  }
  std::sort(baseline.instances.begin(), baseline.instances.end());
  return baseline;
}

// The first broken invariant, or empty.
inline std::string brokenInvariant(const GameState& state, const Baseline& baseline, bool checkViews) {
  std::vector<std::string> instances;
  for (const auto& player : state.players) instanceIdsOf(player, instances);
  std::sort(instances.begin(), instances.end());
  if (std::adjacent_find(instances.begin(), instances.end()) != instances.end()) {
    return "a card instance is in two zones";
  }
  // A pending effect may hold cards aside; with none pending, every card is in a zone.
  if (state.pendingEffects.empty() && instances != baseline.instances) return "a card instance left every zone";
  for (std::size_t i = 0; i < state.players.size(); ++i) {
    if (donIdsOf(state.players[i]) != baseline.don[i]) return "DON!! cards were not conserved";
  }
  if (!checkViews) return {};
  // Cards a pending effect has shown to both players from the hand.
  std::set<std::string> shownFromHand;
  for (const auto& pending : state.pendingEffects) {
    shownFromHand.insert(pending.publicRevealedHandCardIds.begin(), pending.publicRevealedHandCardIds.end());
    for (const auto& effect : pending.ability.effects) {
      if (effect.revealSelectedLookedCards && effect.selectedDestination == EffectCardDestination::hand) {
        shownFromHand.insert(pending.revealedSelectedCardIds.begin(), pending.revealedSelectedCardIds.end());
      }
    }
  }
  for (const auto& viewer : state.players) {
    const PublicGameStateView view = GameEngine::publicStateForPlayer(state, viewer.playerId);
    for (const auto& player : view.state.players) {
      const bool own = player.playerId == viewer.playerId;
      for (const auto& card : player.deck) {
        if (card.publicId != unknownCardId) return "a deck card is named to " + viewer.playerId;
      }
      // Face-down Life is unknown to its owner too.
      for (const auto& life : player.life) {
        if (!life.faceUp && life.card.publicId != unknownCardId) {
          return "a face-down Life card is named to " + viewer.playerId;
        }
      }
      if (own) continue;
      for (const auto& card : player.hand) {
        if (card.publicId != unknownCardId && !shownFromHand.contains(card.instanceId)) {
          return "an opponent's hand card is named to " + viewer.playerId;
        }
      }
    }
  }
  return {};
}

// A card that went from a deck or from face-down Life into face-down Life was seen by
// nobody: no viewer's motions name it.
inline std::string brokenHiddenLifeMotion(const GameState& before, const GameState& after) {
  std::set<std::string> unseen;
  for (const auto& player : before.players) {
    for (const auto& card : player.deck) unseen.insert(card.instanceId);
    for (const auto& life : player.life) {
      if (!life.faceUp) unseen.insert(life.card.instanceId);
    }
  }
  std::set<std::string> hidden;
  for (const auto& player : after.players) {
    for (const auto& life : player.life) {
      if (!life.faceUp && unseen.contains(life.card.instanceId)) hidden.insert(life.card.instanceId);
    }
  }
  if (hidden.empty()) return {};
  for (const auto& viewer : after.players) {
    const PublicGameStateView view = GameEngine::publicStateForPlayer(after, viewer.playerId);
    for (const auto& intent : view.state.pieceMotionIntents) {
      if (intent.cardInstanceId && hidden.contains(*intent.cardInstanceId)) {
        return "a card put face-down into Life is named in a motion to " + viewer.playerId;
      }
    }
  }
  return {};
}

// Each queued effect is answered by its id.
inline std::string brokenPendingIds(const GameState& state) {
  std::set<std::string> queued;
  for (const auto& pending : state.pendingEffects) {
    if (!queued.insert(pending.id).second) return "two pending effects share the id " + pending.id;
  }
  return {};
}

// The head effect's resolver is offered a decline exactly when the engine takes one.
inline std::string brokenDeclineOffer(const GameState& state) {
  if (state.pendingEffects.empty()) return {};
  const std::string& resolver = state.pendingEffects[0].resolverPlayerId;
  const auto hints = GameEngine::legalActions(state, resolver);
  const bool offered = std::any_of(hints.begin(), hints.end(), [](const GameActionHint& hint) {
    return hint.type == GameActionType::declinePendingEffect;
  });
  const bool accepted =
      GameEngine::apply(state, GameAction{.type = GameActionType::declinePendingEffect, .playerId = resolver}).accepted;
  if (offered == accepted) return {};
  return offered ? "an offered decline was refused" : "a decline that was not offered was accepted";
}

// The state without what every accepted action rewrites: the logs, the last action's
// motion records and the count of pending ids given.
inline GameState withoutRecords(const GameState& state, const GameState& reference) {
  GameState bare = state.copyWith({.lifeLookReturnMotionHints = reference.lifeLookReturnMotionHints,
                                   .cardMoveMotionHints = reference.cardMoveMotionHints,
                                   .pieceMotionIntents = reference.pieceMotionIntents,
                                   .eventLog = reference.eventLog,
                                   .gameLog = reference.gameLog});
  bare.lastPendingIdNumber = reference.lastPendingIdNumber;
  return bare;
}

// What is wrong with taking the action as offered, or empty.
inline std::string brokenAcceptance(const GameState& state, const GameAction& action, const std::string& what) {
  const GameResult result = GameEngine::apply(state, action);
  if (!result.accepted) {
    return what + " was refused: " + (result.error ? result.error->code + " " + result.error->message : "?");
  }
  if (withoutRecords(result.state, state) == state) return what + " was accepted and changed only the logs";
  return {};
}

// Every action offered to either player is accepted as offered and changes the match: a
// resolve with the empty answer where the choice's view lets it be empty, and with each
// single card the view offers where one card is enough.
inline std::string brokenOffer(const GameState& state) {
  if (state.status == GameStatus::finished) return {};
  Rng rng(static_cast<std::uint64_t>(state.gameLog.size()) + 1);
  for (const auto& player : state.players) {
    for (const auto& hint : GameEngine::legalActions(state, player.playerId)) {
      if (hint.type == GameActionType::concede) continue;
      const GameAction action = actionFor(state, hint, rng);
      const std::string offered = std::string(enumName(hint.type)) + " \"" + hint.label + "\"";
      const auto asked = hint.type == GameActionType::resolvePendingEffect
                             ? answers::askedChoice(state, player.playerId)
                             : std::nullopt;
      if (!asked) {
        if (std::string broken = brokenAcceptance(state, action, offered); !broken.empty()) return broken;
        continue;
      }
      const PendingEffectChoiceView& choice = asked->choice;
      const std::string ofChoice = " of " + choice.abilityKey + " \"" + choice.label + "\"";
      if (choice.minSelections <= 0) {
        if (std::string broken = brokenAcceptance(state, action, offered + " with no answer" + ofChoice);
            !broken.empty()) {
          return broken;
        }
      }
      // An order or a placement is answered whole, with the cards it leaves; those are
      // tried by the matches themselves.
      if (choice.zone == PendingEffectChoiceZone::deckOrder || !choice.deckPlacementOptions.empty()) continue;
      const auto ids = answers::detail::uniqueTargetIds(choice);
      if (choice.minSelections > 1) {
        if (static_cast<std::int64_t>(ids.size()) < choice.minSelections || choice.progressive) continue;
        GameAction answered = action;
        const std::vector<std::string> fewest(ids.begin(), ids.begin() + choice.minSelections);
        answered.selectedTargets = answers::detail::underKeys(choice, fewest);
        if (std::string broken = brokenAcceptance(state, answered, offered + " with the first cards" + ofChoice);
            !broken.empty()) {
          return broken;
        }
        continue;
      }
      for (const auto& id : ids) {
        GameAction answered = action;
        if (answers::detail::contains(choice.validDonIds.vector(), id) ||
            choice.zone == PendingEffectChoiceZone::donActive || choice.zone == PendingEffectChoiceZone::donMinus ||
            choice.zone == PendingEffectChoiceZone::donDeck) {
          answered.selectedDonIds = ImmutableList<std::string>{id};
        } else {
          answered.selectedTargets = answers::detail::underKeys(choice, {id});
          // A card that receives DON!! is answered with a DON!! the view offers to give.
          if (choice.zone == PendingEffectChoiceZone::donAttach && !choice.validDonIds.empty()) {
            answered.selectedDonIds = ImmutableList<std::string>{choice.validDonIds.front()};
          }
        }
        if (std::string broken = brokenAcceptance(state, answered, offered + " with " + id + ofChoice);
            !broken.empty()) {
          return broken;
        }
        // A card offered by its place is taken in that one form, not by its own id.
        const std::string own = ::zelk::engine::detail::canonicalLifeIdForPublicId(state, id);
        if (own != id && answered.selectedDonIds.empty()) {
          GameAction byOwnId = action;
          byOwnId.selectedTargets = answers::detail::underKeys(choice, {own});
          if (GameEngine::apply(state, byOwnId).accepted) {
            return offered + " with " + own + ", offered as " + id + ofChoice + ", was accepted";
          }
        }
      }
    }
  }
  return {};
}

// The rule log lines an action added, the log keeping only its newest lines.
inline std::vector<std::string> addedLogLines(const RuleLogLines& before, const RuleLogLines& after) {
  const auto old = before.vector();
  const auto now = after.vector();
  for (std::size_t dropped = 0; dropped <= old.size(); ++dropped) {
    const std::size_t kept = old.size() - dropped;
    if (kept <= now.size() && std::equal(old.begin() + static_cast<std::ptrdiff_t>(dropped), old.end(), now.begin())) {
      return {now.begin() + static_cast<std::ptrdiff_t>(kept), now.end()};
    }
  }
  return now;
}

// A face-down Life card whose Trigger is declined goes to the hand unseen: no line the rule
// log gains names its ability key, which begins with its card id.
inline std::string brokenHiddenTrigger(const GameState& before, const GameAction& action, const GameState& after) {
  // An activated Trigger shows its card to both players.
  if (action.type != GameActionType::declinePendingEffect) return {};
  for (const auto& pending : before.pendingEffects) {
    if (pending.sourceZone != "life" || pending.sourceLifeFaceUp || pending.triggerAccepted) continue;
    const bool gone = std::none_of(after.pendingEffects.begin(), after.pendingEffects.end(),
                                   [&](const PendingEffect& entry) { return entry.id == pending.id; });
    if (!gone || pending.ability.key.starts_with("__")) continue;
    for (const auto& line : addedLogLines(before.eventLog, after.eventLog)) {
      if (line.find(pending.ability.key) != std::string::npos) return "a face-down Life card is named in the log";
    }
  }
  return {};
}

// What an accepted action shows it applied in the match's own record: the abilities its log
// says it activated or resolved, its card motions and the board. The rules that leave no such
// trace are told by the engine's rule tally.
struct ShownRules {
  // By the names the report uses for them.
  std::vector<std::string> cardRules;
  std::vector<EffectType> effects;
};

inline ShownRules rulesShownByTheMatch(const GameState& before, const GameAction& action, const GameState& after) {
  ShownRules shown;
  // An action's entry is new, or an earlier entry of the same effect or battle that it
  // extends; those lie near the end of the log.
  const std::size_t kept = before.gameLog.size();
  for (std::size_t i = kept > 16 ? kept - 16 : 0; i < after.gameLog.size(); ++i) {
    if (i < kept && after.gameLog[i].details == before.gameLog[i].details) continue;
    for (const char* detail : {"Ability", "Effect"}) {
      const std::string* key = after.gameLog[i].details.find(detail);
      if (!key) continue;
      // Its draws wait for conditions of its own, read from the board.
      if (*key == "tw04-040-draw" || *key == "tw04-040-draw-or-life") shown.cardRules.emplace_back("TW04-040");
      if (*key == "tw10-058-attack-reveal-play") shown.cardRules.emplace_back("TW10-058");
    }
  }
  // Under this Leader a face-up Life card its owner would take goes to the bottom of the deck.
  for (const auto& intent : after.pieceMotionIntents) {
    if (intent.kind == PieceMotionKind::card && intent.source.zone == PieceMotionZone::life && intent.sourceFaceUp &&
        intent.destination.zone == PieceMotionZone::deck &&
        before.playerById(intent.ownerPlayerId).leader.card.publicId == "ST13-003") {
      shown.cardRules.emplace_back("ST13-003");
    }
  }
  // Of the Stages only Varrow Coliseum rests in place of a K.O.
  const std::string* replacement = action.selectedTargets.find("__koReplacement");
  for (const auto& player : before.players) {
    const GamePlayer& now = after.playerById(player.playerId);
    if (replacement && !replacement->empty() && player.stage && !player.stage->rested && now.stage && now.stage->rested &&
        now.stage->card.instanceId == player.stage->card.instanceId &&
        before.definitionFor(player.stage->card.publicId).name == "Varrow Coliseum") {
      shown.cardRules.emplace_back("Varrow Coliseum");
    }
  }
  if (action.type == GameActionType::playCard && action.cardInstanceId) {
    for (const auto& character : after.playerById(action.playerId).characters) {
      if (character.card.instanceId == *action.cardInstanceId && character.rested) {
        shown.effects.push_back(EffectType::playOwnCharactersRested);
      }
    }
  }
  return shown;
}

// The actions to try, in order: the forced step alone, or every offered action with each
// offered resolve filled in with answers to the choice it resolves. Resolving comes
// before declining four times in five, so that effects are mostly played, not passed.
struct Candidate {
  GameAction action;
  // Filled in by the harness, not offered as it is by the engine.
  bool answer = false;
};

template <typename Random>
std::vector<Candidate> candidateActions(const GameState& state, Random& rng, bool donInStacks = false) {
  if (auto forced = GameEngine::nextNoDecisionAction(state)) return {{*forced}};
  std::vector<GameActionHint> hints;
  for (const auto& player : state.players) {
    for (auto& hint : GameEngine::legalActions(state, player.playerId)) {
      // Conceding ends a match before it shows anything.
      if (hint.type != GameActionType::concede) hints.push_back(std::move(hint));
    }
  }
  for (std::size_t i = hints.size(); i > 1; --i) std::swap(hints[i - 1], hints[rng.below(i)]);
  if (rng.below(5) != 0) {
    std::stable_partition(hints.begin(), hints.end(), [](const GameActionHint& hint) {
      return hint.type != GameActionType::declinePendingEffect;
    });
  }
  std::vector<Candidate> candidates;
  candidates.reserve(hints.size());
  for (const auto& hint : hints) {
    GameAction action = actionFor(state, hint, rng, donInStacks);
    if (hint.type == GameActionType::resolvePendingEffect) {
      for (auto& answer : answers::answersFor(state, action, rng)) candidates.push_back({std::move(answer), true});
    }
    candidates.push_back({std::move(action)});
  }
  return candidates;
}

// What the match waits for when no offered action is taken.
inline std::string stopReason(const GameState& state, const std::optional<std::string>& refusal) {
  std::string reason = "nothing offered was taken";
  if (!state.pendingEffects.empty()) {
    const PendingEffect& head = state.pendingEffects[0];
    reason = "a pending effect of " + head.ability.key;
    if (const auto asked = answers::askedChoice(state, head.resolverPlayerId)) {
      reason += " asking " + std::string(enumName(asked->choice.zone)) + " " + asked->choice.selectionKey;
    }
  }
  return refusal ? reason + ": " + *refusal : reason;
}

// Plays one match and adds what it met to the report.
inline void playMatch(const SelfPlayOptions& options, const std::string& name, const MatchSetup& setup, Rng& rng,
                      bool donInStacks, SelfPlayReport& report) {
  for (const auto& player : setup.players) {
    for (const auto& id : player.mainDeckIds) report.cardsInDecks.insert(id);
    report.cardsInDecks.insert(player.leaderId);
  }
  ++report.matches;
  std::vector<GameAction> taken;
  std::vector<GameState> states;
  try {
    GameState state = GameEngine::createMatch(setup);
    const Baseline baseline = baselineOf(state);
    states.push_back(state);
    bool stopped = false;
    while (state.status != GameStatus::finished) {
      if (static_cast<int>(taken.size()) >= options.actionLimit) {
        ++report.stopReasons["the action limit"];
        stopped = true;
        break;
      }
      const std::vector<Candidate> candidates = candidateActions(state, rng, donInStacks);
      bool moved = false;
      std::optional<std::string> firstRefusal;
      for (const auto& [action, answer] : candidates) {
        ::zelk::engine::detail::RuleTally tally;
        ::zelk::engine::detail::RuleTally* outer = ::zelk::engine::detail::setRuleTally(&tally);
        GameResult result = GameEngine::apply(state, action);
        ::zelk::engine::detail::setRuleTally(outer);
        if (!result.accepted) {
          if (!firstRefusal && result.error) firstRefusal = result.error->message;
          if (options.afterEachRefusal && result.error) options.afterEachRefusal(*result.error);
          if (result.error && result.error->message.find("Unsupported cost action/subject combination.") !=
                                  std::string::npos) {
            report.failures.push_back(name + ": " + result.error->message);
          }
          if (answer) continue;
          ++report.refusedHints;
          const std::string code = std::string(enumName(action.type)) + " " +
                                   (result.error ? result.error->code : std::string("?"));
          ++report.refusalsByCode[code];
          continue;
        }
        // The timing run without checks leaves the record unread.
        const ShownRules shown = options.checkInvariants ? rulesShownByTheMatch(state, action, result.state) : ShownRules{};
        for (const EffectType type : shown.effects) ++tally.effectsByType[enumIndex(type)];
        for (std::size_t type = 0; type < tally.effectsByType.size(); ++type) {
          if (tally.effectsByType[type] > 0) {
            report.effectsByType[std::string(EnumNames<EffectType>::names[type])] += tally.effectsByType[type];
          }
        }
        for (const auto& [rule, count] : tally.cardRules) report.cardRulesReached[rule] += count;
        for (const auto& rule : shown.cardRules) ++report.cardRulesReached[rule];
        state = std::move(result.state);
        taken.push_back(action);
        // Without a replay only the state before the last action is compared, and without
        // checks none.
        if (!options.checkReplay && !options.checkInvariants) {
          states.clear();
        } else if (!options.checkReplay && states.size() == 2) {
          states.front() = std::move(states.back());
          states.pop_back();
        }
        if (options.checkReplay || options.checkInvariants) states.push_back(state);
        ++report.actions;
        ++report.actionsByType[std::string(enumName(action.type))];
        if (options.afterEachAction) options.afterEachAction(state);
        moved = true;
        break;
      }
      if (!moved) {
        ++report.stopReasons[stopReason(state, firstRefusal)];
        stopped = true;
        break;
      }
      if (!options.checkInvariants) continue;
      std::string broken = brokenInvariant(state, baseline, options.checkViews);
      if (broken.empty()) broken = brokenPendingIds(state);
      if (broken.empty()) broken = brokenHiddenTrigger(states[states.size() - 2], taken.back(), state);
      if (broken.empty() && options.checkViews) broken = brokenHiddenLifeMotion(states[states.size() - 2], state);
      if (broken.empty()) broken = brokenDeclineOffer(state);
      if (broken.empty() && options.checkOffers) broken = brokenOffer(state);
      // Ending the match empties the queue: what the pending effects held must land in a zone.
      if (broken.empty() && !state.pendingEffects.empty() && state.status == GameStatus::inProgress) {
        const GameResult conceded =
            GameEngine::apply(state, GameAction{.type = GameActionType::concede, .playerId = state.players[0].playerId});
        if (!brokenInvariant(conceded.state, baseline, false).empty()) broken = "ending the match lost a held card";
      }
      if (!broken.empty()) {
        report.failures.push_back(name + " after action " + std::to_string(taken.size()) + ": " + broken);
        stopped = true;
        break;
      }
    }
    (stopped ? report.stopped : report.finished)++;
    if (options.checkReplay) {
      GameState replayed = GameEngine::createMatch(setup);
      bool same = replayed == states.front();
      for (std::size_t i = 0; same && i < taken.size(); ++i) {
        const GameResult result = GameEngine::apply(replayed, taken[i]);
        replayed = result.state;
        same = result.accepted && replayed == states[i + 1];
      }
      if (!same) report.failures.push_back(name + ": replaying its actions gave another state");
    }
  } catch (const std::exception& error) {
    report.failures.push_back(name + " after action " + std::to_string(taken.size()) + ": exception: " +
                              error.what());
  }
}

// How often a card rule or an effect type was reached so far.
inline std::int64_t reachedCount(const SelfPlayReport& report, const std::string& name) {
  for (const auto* counts : {&report.cardRulesReached, &report.effectsByType}) {
    if (const auto found = counts->find(name); found != counts->end()) return found->second;
  }
  return 0;
}

inline MatchSetup setupFor(const std::string& matchId, PlayerLoadout first, PlayerLoadout second, Rng& rng) {
  return MatchSetup{.matchId = matchId,
                    .players = {std::move(first), std::move(second)},
                    .firstPlayerId = rng.below(2) == 0 ? "p1" : "p2",
                    .seed = static_cast<std::int64_t>(rng.next() % 2147483647) + 1};
}

}  // namespace detail

// Plays the matches and checks them; never throws.
inline SelfPlayReport runSelfPlay(const SelfPlayOptions& options) {
  using namespace detail;
  SelfPlayReport report;
  const auto started = std::chrono::steady_clock::now();
  DeckBuilder decks;
  Rng rng(options.seed);
  const std::string ofSeed = " of seed " + std::to_string(options.seed);
  for (int match = 0; match < options.matches; ++match) {
    const std::size_t leader = static_cast<std::size_t>(match) * 2;
    PlayerLoadout first = decks.loadout("p1", leader, rng);
    PlayerLoadout second = decks.loadout("p2", leader + 1, rng);
    const MatchSetup setup = setupFor("self-play-" + std::to_string(match), std::move(first), std::move(second), rng);
    playMatch(options, "match " + std::to_string(match) + ofSeed, setup, rng, false, report);
  }
  // The per-viewer projections and the replays, the dearest checks, are checked over the
  // random decks alone; the themed matches keep every invariant.
  SelfPlayOptions themed = options;
  themed.checkViews = false;
  themed.checkReplay = false;
  for (const DeckTheme& theme : options.themes) {
    const DeckBuilder::ThemePlan plan = decks.plan(theme);
    if (!plan.leader) {
      report.failures.push_back("no Leader for the decks built to reach " + theme.reaches);
      continue;
    }
    for (int match = 0; match < options.matchesPerTheme * theme.matchesEach; ++match) {
      const std::string id = theme.reaches + " " + std::to_string(match);
      PlayerLoadout first = decks.themedLoadout("p1", plan, rng);
      PlayerLoadout second = decks.themedLoadout("p2", plan, rng);
      const MatchSetup setup = setupFor("self-play-" + id, std::move(first), std::move(second), rng);
      ++report.themedMatches;
      const std::int64_t before = reachedCount(report, theme.reaches);
      playMatch(themed, "match " + id + ofSeed, setup, rng, theme.givesDonInStacks, report);
      report.themedMatchesReaching[theme.reaches] += reachedCount(report, theme.reaches) > before ? 1 : 0;
    }
  }
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

}  // namespace zelk::engine::selfplay
