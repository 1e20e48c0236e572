#pragma once

// Answers a seeded player gives to the choice a pending effect asks of them: cards under
// the choice's keys, DON!! ids, a count or a mode, the order and place of looked cards.
// Each answer is only offered: the engine takes the first one it accepts.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_pending.h"
#include "engine/engine_pending_choice_builders.h"
#include "engine/engine_public_projection.h"
#include "engine/engine_public_state.h"
#include "game_engine.h"

namespace zelk::engine::selfplay::answers {

// The seeded random source the answers are drawn from.
template <typename Random>
concept RandomSource = requires(Random random, std::size_t n) {
  { random.below(n) } -> std::convertible_to<std::size_t>;
};

// What a player is asked now, with the pending effect that asks it.
struct AskedChoice {
  PendingEffect pending;
  PendingEffectChoiceView choice;
};

// The choice as the player's own view offers it: face-down Life cards by their place and
// another player's DON!! by their public slots.
inline std::optional<AskedChoice> askedChoice(const GameState& state, const std::string& playerId) {
  const std::optional<PendingEffect> pending = ::zelk::engine::detail::pendingForPlayer(state, playerId);
  if (!pending || pending->resolverPlayerId != playerId) return std::nullopt;
  const ImmutableList<PendingEffectChoiceView> choices =
      ::zelk::engine::detail::publicPendingEffectChoiceViews(state, playerId);
  if (choices.empty()) return std::nullopt;
  return AskedChoice{*pending, choices.front()};
}

namespace detail {

using Ids = std::vector<std::string>;

inline bool contains(const Ids& ids, const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

template <RandomSource Random>
Ids shuffled(Ids ids, Random& rng) {
  for (std::size_t i = ids.size(); i > 1; --i) std::swap(ids[i - 1], ids[rng.below(i)]);
  return ids;
}

inline std::string joined(const Ids& ids) {
  std::string text;
  for (const auto& id : ids) text += (text.empty() ? "" : ",") + id;
  return text;
}

inline Ids without(const Ids& ids, const Ids& taken) {
  Ids left;
  for (const auto& id : ids) {
    if (!contains(taken, id)) left.push_back(id);
  }
  return left;
}

inline bool isDonOf(const GameState& state, const std::string& id) {
  const std::string canonical = ::zelk::engine::detail::canonicalDonIdForPublicId(state, id);
  for (const auto& player : state.players) {
    for (const auto& don : player.costArea) {
      if (don.id == canonical) return true;
    }
  }
  return false;
}

inline Ids uniqueTargetIds(const PendingEffectChoiceView& choice) {
  Ids ids;
  for (const auto& target : choice.targets) {
    if (!contains(ids, target.instanceId)) ids.push_back(target.instanceId);
  }
  return ids;
}

// Each chosen card under the first key it may answer that is still free.
inline OrderedMap<std::string, std::string> underKeys(const PendingEffectChoiceView& choice, const Ids& chosen) {
  const auto keys = choice.effectiveSelectionKeys();
  OrderedMap<std::string, std::string> answer;
  for (const auto& id : chosen) {
    const auto target = std::find_if(choice.targets.begin(), choice.targets.end(),
                                     [&](const PendingEffectTargetView& t) { return t.instanceId == id; });
    for (const auto& key : keys) {
      if (answer.contains(key)) continue;
      const bool allowed = target == choice.targets.end() || target->selectionKeys.empty() ||
                           std::find(target->selectionKeys.begin(), target->selectionKeys.end(), key) !=
                               target->selectionKeys.end();
      if (!allowed) continue;
      answer = answer.set(key, id);
      break;
    }
  }
  return answer;
}

class AnswerList {
 public:
  AnswerList(GameAction base) : base_(std::move(base)) {}

  void add(OrderedMap<std::string, std::string> selected, Ids don = {}) {
    GameAction action = base_;
    for (const auto& [key, value] : selected) action.selectedTargets = action.selectedTargets.set(key, value);
    action.selectedDonIds = ImmutableList<std::string>(std::move(don));
    if (std::find(actions_.begin(), actions_.end(), action) == actions_.end()) actions_.push_back(std::move(action));
  }
  [[nodiscard]] std::vector<GameAction> take() { return std::move(actions_); }

 private:
  GameAction base_;
  std::vector<GameAction> actions_;
};

}  // namespace detail

// The answers to offer for the choice, the likeliest first; empty when nothing is asked.
// `base` is the resolve action the answers fill in.
template <RandomSource Random>
std::vector<GameAction> answersFor(const GameState& state, const GameAction& base, Random& rng) {
  using namespace detail;
  const std::optional<AskedChoice> asked = askedChoice(state, base.playerId);
  if (!asked) return {};
  const PendingEffectChoiceView& choice = asked->choice;
  const PendingEffect& pending = asked->pending;
  using Zone = PendingEffectChoiceZone;
  AnswerList answers(base);
  const Ids targets = uniqueTargetIds(choice);
  const std::size_t most = static_cast<std::size_t>(std::max<std::int64_t>(1, choice.maxSelections));
  const std::size_t least = static_cast<std::size_t>(std::max<std::int64_t>(1, choice.minSelections));
  // Counts to try, a random one first: between the fewest and the most the choice takes.
  const auto counts = [&](std::size_t available) {
    std::vector<std::size_t> sizes;
    const std::size_t high = std::min(most, available);
    if (high == 0) return sizes;
    const std::size_t low = std::min(least, high);
    sizes.push_back(low + rng.below(high - low + 1));
    for (const std::size_t size : {low, high, std::size_t{1}}) {
      if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    }
    return sizes;
  };
  const auto pick = [&](const Ids& from, std::size_t count) {
    Ids chosen = shuffled(from, rng);
    chosen.resize(std::min(count, chosen.size()));
    return chosen;
  };
  // The looked cards a placement orders, from top to bottom.
  Ids looked;
  for (const auto& card : pending.revealedCards) looked.push_back(card.instanceId);
  if (looked.empty()) looked = targets;
  const auto placements = [&]() -> std::vector<std::string> {
    if (choice.deckPlacementOptions.empty()) return {""};
    return shuffled(choice.deckPlacementOptions.vector(), rng);
  };
  const bool orders = choice.zone == Zone::deckOrder || choice.zone == Zone::revealed || choice.zone == Zone::deckTop ||
                      !choice.deckPlacementOptions.empty();
  // The chosen cards, then the same with the order and place of what stays.
  const auto addCards = [&](const Ids& chosen) {
    OrderedMap<std::string, std::string> selected = underKeys(choice, chosen);
    // The DON!! the view names among the chosen cards are answered as DON!!, the rest under the keys.
    Ids don;
    Ids cards;
    for (const auto& id : chosen) (contains(choice.validDonIds.vector(), id) ? don : cards).push_back(id);
    if (!don.empty()) answers.add(underKeys(choice, cards), don);
    // An order choice is answered whole, the cards it picks with the order of the rest;
    // elsewhere the pick comes first and the order may be asked for after it.
    const bool wholeFirst = choice.zone == Zone::deckOrder;
    if (!wholeFirst) answers.add(selected);
    if (orders) {
      const Ids kept = without(looked, without(pending.revealedSelectedCardIds.vector(), chosen));
      for (const auto& placement : placements()) {
        for (const Ids& order : {shuffled(without(kept, chosen), rng), shuffled(kept, rng)}) {
          OrderedMap<std::string, std::string> full = selected.set("deckOrder", joined(order));
          if (!placement.empty()) full = full.set("deckPlacement", placement);
          answers.add(full);
        }
      }
    }
    if (wholeFirst && choice.selectionKey != "deckOrder") answers.add(selected);
  };
  switch (choice.zone) {
    case Zone::donActive:
    case Zone::donDeck:
    case Zone::donMinus: {
      const Ids don = targets.empty() ? choice.validDonIds.vector() : targets;
      for (const std::size_t count : counts(don.size())) answers.add({}, pick(don, count));
      break;
    }
    case Zone::donAttach: {
      // The receiving card under the key, the DON!! given among those the view names.
      const Ids don = choice.validDonIds.vector();
      for (const auto& target : pick(targets, targets.size())) {
        for (const std::size_t count : counts(don.size())) answers.add({{choice.selectionKey, target}}, pick(don, count));
        if (!don.empty()) {
          answers.add({{choice.selectionKey, target}}, {don.front()});
          answers.add({{choice.selectionKey, target}}, {don.back()});
        }
        answers.add({{choice.selectionKey, target}});
      }
      break;
    }
    case Zone::fieldOrDon: {
      Ids don;
      Ids cards;
      for (const auto& id : targets) (isDonOf(state, id) ? don : cards).push_back(id);
      for (const auto& id : pick(don, 1)) answers.add({}, {id});
      for (const auto& id : pick(cards, cards.size())) answers.add({{choice.selectionKey, id}});
      for (const std::size_t count : counts(targets.size())) answers.add(underKeys(choice, pick(targets, count)));
      break;
    }
    default: {
      if (choice.zone == Zone::deckOrder && choice.selectionKey == "deckOrder") {
        addCards({});
        break;
      }
      for (const std::size_t count : counts(targets.size())) addCards(pick(targets, count));
      if (targets.empty() && orders) addCards({});
      // A choice answered one card at a time takes it under its own key too, any of a few.
      for (const auto& id : pick(targets, 6)) answers.add({{choice.selectionKey, id}});
      break;
    }
  }
  return answers.take();
}

}  // namespace zelk::engine::selfplay::answers
