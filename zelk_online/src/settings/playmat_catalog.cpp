/*
 * Serves the built-in playmats from one static table, in table order, with a linear search by id.
 * Results point into that table, so they outlive any caller and must not be freed.
 */
#include "settings/playmat_catalog.h"

#include <array>

namespace zelk::online::settings::PlaymatCatalog {
namespace {

// The size is explicit: a row too many does not compile, while a row too few leaves a zeroed entry
// at the end. Id and display name may differ, as in "yellow", shown as "Gold".
constexpr std::array<PlaymatChoice, 30> catalog{{
    {"crimson", "Crimson", 0xFF651525},   {"red", "Red", 0xFF7A1E2B},
    {"wine", "Wine", 0xFF54172A},         {"burgundy", "Burgundy", 0xFF451825},
    {"rust", "Rust", 0xFF71301F},         {"orange", "Orange", 0xFF78401C},
    {"copper", "Copper", 0xFF684321},     {"amber", "Amber", 0xFF735615},
    {"yellow", "Gold", 0xFF6D5E16},       {"olive", "Olive", 0xFF4B5018},
    {"moss", "Moss", 0xFF304B24},         {"green", "Green", 0xFF176044},
    {"forest", "Forest", 0xFF153D2B},     {"emerald", "Emerald", 0xFF12604F},
    {"teal", "Teal", 0xFF15545A},         {"cyan", "Cyan", 0xFF185566},
    {"steel", "Steel Blue", 0xFF294A61},  {"blue", "Blue", 0xFF204E82},
    {"navy", "Navy", 0xFF172F55},         {"indigo", "Indigo", 0xFF302A68},
    {"violet", "Violet", 0xFF503184},     {"purple", "Purple", 0xFF49255F},
    {"plum", "Plum", 0xFF572B50},         {"magenta", "Magenta", 0xFF6B2454},
    {"rose", "Rose", 0xFF702D45},         {"brown", "Brown", 0xFF493225},
    {"espresso", "Espresso", 0xFF30231E}, {"slate", "Slate", 0xFF303842},
    {"graphite", "Graphite", 0xFF24272C}, {"black", "Black", 0xFF101216},
}};

// Counted from zero, so this is the eighteenth entry. Adding, removing or moving an entry ahead of
// "blue" silently changes the default unless this number follows.
constexpr std::size_t defaultIndex = 17;  // "blue"

}  // namespace

std::span<const PlaymatChoice> choices() { return catalog; }

const PlaymatChoice* choiceById(QStringView id) {
  for (const auto& choice : catalog) {
    if (id == QLatin1String(choice.id)) return &choice;
  }
  // Null tells the caller that the id is unknown; no default is substituted here.
  return nullptr;
}

const PlaymatChoice& defaultChoice() { return catalog[defaultIndex]; }

}  // namespace zelk::online::settings::PlaymatCatalog
