#pragma once

#include "game_scene/game_scene_view_model.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::game_scene::views {

// A slot of a hand that a flight into that hand holds, as the motion mask
// hands it to the hand strips.
struct SceneHandArrivalReservation {
  std::string playerId{};
  // "hand:", the player id, ":" and the slot index.
  std::string slotKey{};
  // The flight runs.
  bool active = false;
  // The first card the flight carries; none for a card the viewer does not know.
  std::optional<std::string> cardId{};
  // The slot stays open before the flight starts (the opening-hand deal).
  bool holdsSlotWhilePending = false;

  friend bool operator==(const SceneHandArrivalReservation&, const SceneHandArrivalReservation&) = default;
};

// The cards in display order: those the order names first, in its order, then
// the rest in model order. Every instance id is listed once, the first card
// with that id winning; ids of the order that name no card are skipped.
[[nodiscard]] std::vector<SceneHandCard> orderedHandCards(const std::vector<SceneHandCard>& cards,
                                                          const std::vector<std::string>& order);

// The cards the order names first, each at most once, then every other card
// in the sequence it came in.
[[nodiscard]] std::vector<SceneHandCard> orderedRevealedCards(const std::vector<SceneHandCard>& cards,
                                                              const std::vector<std::string>& order);

// The hand slot each reveal is shown in, among `slotCount` shown slots: a
// reveal keeps its own free hand index; the others, last first, take the
// highest free index not above the one given before; reveals left without a
// free index are not shown.
[[nodiscard]] std::map<std::int64_t, ScenePublicCardReveal> publicHandRevealsByIndex(
    const std::vector<ScenePublicCardReveal>& handReveals, std::int64_t slotCount);

}  // namespace zelk::online::game_scene::views
