/*
 * Turns engine labels into English captions by table lookup and builds the short texts that carry
 * a count, with no state beyond the two constant tables.
 */
#include "game_scene/scene_text.h"

#include <array>
#include <string_view>
#include <utility>

namespace zelk::online::game_scene {

// Both tables are compared byte for byte and case matters, which is why the plain, accented and
// wrongly decoded spellings of one label have rows of their own.
std::string SceneText::actionButtonLabel(const std::string& label) {
  // "Payer co\u00C3\u00BBt" is how the accented label reads when its UTF-8 was decoded as Latin-1.
  static const std::array<std::pair<std::string_view, std::string_view>, 15> exact{{
      {"Activer Trigger", "Activate Trigger"},
      {"Ajouter a la main", "Add to hand"},
      {"Payer cout", "Pay cost"},
      {"Payer co\u00FBt", "Pay cost"},
      {"Payer co\u00C3\u00BBt", "Pay cost"},
      {"Passer", "Pass"},
      {"Confirmer", "Confirm"},
      {"Valider", "Validate"},
      {"Valider ordre", "Validate order"},
      {"Terminer DON", "Finish DON"},
      {"Au-dessus", "Top"},
      {"En dessous", "Bottom"},
      {"Reposer", "Rest"},
      {"Redresser", "Set active"},
      {"Ne pas remplacer", "Do not replace"},
  }};
  // The first match wins, so "Reposer le " has to stand before "Reposer ": "Reposer le Chef"
  // becomes "Rest Chef", while the shorter prefix would leave "Rest le Chef".
  static const std::array<std::pair<std::string_view, std::string_view>, 5> prefixes{{
      {"Reposer le ", "Rest "},
      {"Reposer ", "Rest "},
      {"Redresser ", "Set active "},
      {"Bloquer avec ", "Block with "},
      {"Contrer avec ", "Counter with "},
  }};
  for (const auto& [french, english] : exact) {
    if (label == french) return std::string(english);
  }
  for (const auto& [french, english] : prefixes) {
    // What follows the prefix is copied untranslated, since it is usually a name: "Bloquer avec
    // Chef" becomes "Block with Chef".
    if (label.starts_with(french)) return std::string(english) + label.substr(french.size());
  }
  return label;
}

std::string SceneText::restDon(std::int64_t count) {
  return count == 1 ? "Rest 1 DON" : "Rest " + std::to_string(count) + " DON";
}

std::string SceneText::endTurn() { return "End Turn"; }

std::string SceneText::addDonAmount(std::int64_t count) { return "Add " + std::to_string(count) + " DON"; }

std::string SceneText::maxTargetSelection(std::int64_t count) {
  return "Choose up to " + std::to_string(count) + " targets.";
}

std::string SceneText::maxDonSelection(std::int64_t count) {
  return "Choose up to " + std::to_string(count) + " DON!! cards.";
}

}  // namespace zelk::online::game_scene
