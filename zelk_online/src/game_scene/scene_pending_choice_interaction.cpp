#include "game_scene/scene_pending_choice_interaction.h"

#include <array>

namespace zelk::online::game_scene {

using engine::PendingEffectChoiceZone;

std::optional<PendingEffectChoiceZone> ScenePendingChoiceInteraction::expectedZoneForCardSelection(
    const engine::PendingEffectChoiceView& choice, PendingEffectChoiceZone clickedZone) {
  const PendingEffectChoiceZone zone = choice.zone;
  if (zone == clickedZone) return zone;
  switch (clickedZone) {
    case PendingEffectChoiceZone::hand:
      if (zone == PendingEffectChoiceZone::handOrField || zone == PendingEffectChoiceZone::handOrTrash) return zone;
      break;
    case PendingEffectChoiceZone::trash:
      if (zone == PendingEffectChoiceZone::handOrTrash) return zone;
      break;
    case PendingEffectChoiceZone::field:
      if (zone == PendingEffectChoiceZone::handOrField || zone == PendingEffectChoiceZone::fieldOrDon ||
          zone == PendingEffectChoiceZone::donAttach) {
        return zone;
      }
      break;
    default:
      break;
  }
  return std::nullopt;
}

namespace detail {

const std::string& invalidPendingChoiceMessage(PendingEffectChoiceZone zone) {
  static const std::array<std::string, engine::enumCount<PendingEffectChoiceZone>()> messages = [] {
    std::array<std::string, engine::enumCount<PendingEffectChoiceZone>()> table;
    const auto put = [&](PendingEffectChoiceZone zone, const char* text) { table[engine::enumIndex(zone)] = text; };
    put(PendingEffectChoiceZone::field, "This card is not a valid target for this effect.");
    put(PendingEffectChoiceZone::fieldOrDon, "This card is not a valid target for this effect.");
    put(PendingEffectChoiceZone::hand, "Choose a valid card from your hand.");
    put(PendingEffectChoiceZone::handOrField, "Choose a valid card from your hand.");
    put(PendingEffectChoiceZone::handOrTrash, "Choose a valid card from your hand.");
    put(PendingEffectChoiceZone::life, "Choose a valid Life card.");
    put(PendingEffectChoiceZone::trash, "Choose a valid card from your trash.");
    put(PendingEffectChoiceZone::donAttach, "Choose the card that receives the DON!! cards.");
    put(PendingEffectChoiceZone::donActive, "Choose a valid rested DON!! card.");
    put(PendingEffectChoiceZone::donMinus, "Choose a DON!! card to return.");
    put(PendingEffectChoiceZone::donDeck, "Choose the DON!! deck.");
    put(PendingEffectChoiceZone::deckTop, "Choose the revealed card on top of the deck.");
    put(PendingEffectChoiceZone::deckSearch, "Choose a valid card from your deck.");
    put(PendingEffectChoiceZone::revealed, "Choose a valid revealed card.");
    put(PendingEffectChoiceZone::deckOrder, "Choose the deck order.");
    put(PendingEffectChoiceZone::deckDraw, "Choose how many cards to draw.");
    put(PendingEffectChoiceZone::deckLook, "Choose how many cards to look at.");
    put(PendingEffectChoiceZone::effectMode, "Choose an effect.");
    return table;
  }();
  return messages[engine::enumIndex(zone)];
}

}  // namespace detail

}  // namespace zelk::online::game_scene
