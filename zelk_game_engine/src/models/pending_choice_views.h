#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "enum_names.h"
#include "immutable_list.h"
#include "ordered_map.h"

namespace zelk::engine {

// Where the candidates of a choice lie, for the screen.
ZELK_ENUM(PendingEffectChoiceZone, field, fieldOrDon, hand, handOrField, handOrTrash, life, trash, donAttach, donActive,
          donMinus, donDeck, deckTop, deckSearch, revealed, deckOrder, deckDraw, deckLook, effectMode);

// Why a choice is asked.
ZELK_ENUM(PendingEffectChoiceIntent, generic, costPayment, handTrashEffect, handRevealEffect, handPlacementEffect);

ZELK_ENUM(PendingChoiceSelectionRole, generic, target, cost, order, placement, life, replacement, internal);

// The role of a selection key read from its text alone, and from a role name.
struct PendingChoiceSelectionRoleResolver {
  [[nodiscard]] static PendingChoiceSelectionRole roleForLegacy(std::string_view value);
  // The role named exactly so; the fallback for an absent, empty or unknown name.
  [[nodiscard]] static PendingChoiceSelectionRole fromName(std::optional<std::string_view> name,
                                                          PendingChoiceSelectionRole fallback);
};

// A selection key of a choice with its role.
struct PendingChoiceSelectionKey {
  // The key as used in GameAction::selectedTargets.
  std::string value;
  PendingChoiceSelectionRole role;

  [[nodiscard]] static PendingChoiceSelectionKey fromLegacy(std::string value);
  // True for the internal role and for every key beginning with "__".
  [[nodiscard]] bool isInternal() const;

  // The map form the wire writes as an object: "value" and "role" (the role's name).
  [[nodiscard]] OrderedMap<std::string, std::string> toJson() const;
  // "value" is required (FormatError otherwise); an absent or unknown "role" falls back
  // to the role read from the value.
  [[nodiscard]] static PendingChoiceSelectionKey fromJson(const OrderedMap<std::string, std::string>& map);

  friend bool operator==(const PendingChoiceSelectionKey&, const PendingChoiceSelectionKey&) = default;
};

// One candidate of a choice.
struct PendingEffectTargetView {
  std::string instanceId;
  std::string ownerPlayerId;
  bool isLeader = false;
  // The card's name or the option's text.
  std::string label{};
  // The keys this candidate may answer.
  ImmutableList<std::string> selectionKeys{};
  // Its position in its zone.
  std::optional<std::int64_t> zoneIndex{};
  // Choosing it may open a replacement choice.
  bool mayOpenReplacement = false;
  bool canDecline = false;

  friend bool operator==(const PendingEffectTargetView&, const PendingEffectTargetView&) = default;
};

// One decision that a pending effect asks of a player.
struct PendingEffectChoiceView {
  std::string pendingEffectId;
  std::string sourceInstanceId;
  std::string abilityKey;
  // The key of a single answer in GameAction::selectedTargets.
  std::string selectionKey;
  // The keys of a choice with several answers; empty means selectionKey alone.
  ImmutableList<std::string> selectionKeys{};
  bool optional = false;
  // The prompt shown to the player.
  std::string label{};
  PendingEffectChoiceIntent intent;
  PendingEffectChoiceZone zone;
  ImmutableList<PendingEffectTargetView> targets{};
  // The placements offered for cards returned to the deck.
  ImmutableList<std::string> deckPlacementOptions{};
  std::int64_t maxSelections = 1;
  std::int64_t minSelections = 0;
  // Answers are given one at a time, each as its own action.
  bool progressive = false;
  bool restedOnly = false;
  bool distinctCardNames = false;
  bool exactOrEmptySelection = false;
  ImmutableList<std::string> validDonIds{};

  [[nodiscard]] ImmutableList<std::string> effectiveSelectionKeys() const;
  [[nodiscard]] PendingChoiceSelectionKey typedSelectionKey() const;
  [[nodiscard]] ImmutableList<PendingChoiceSelectionKey> effectiveTypedSelectionKeys() const;
  // The instance id of each target in order, duplicates kept.
  [[nodiscard]] ImmutableList<std::string> validInstanceIds() const;
  // How many answers the player can actually give.
  [[nodiscard]] std::int64_t publicSelectionLimit() const;

  friend bool operator==(const PendingEffectChoiceView&, const PendingEffectChoiceView&) = default;
};

}  // namespace zelk::engine
