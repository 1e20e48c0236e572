#pragma once

// The card catalogue of the engine's built-in pool: every built-in card, and the
// few promotional cards the catalogue lists before the engine knows them, in the
// catalogue's card form, in English and French.

#include "catalog_routes.h"
#include "content/pool_card_texts.h"

#include <boost/json.hpp>

#include <memory>
#include <span>
#include <string_view>

namespace zelk::server {

// The catalogue-only cards: printed like any other card, but without a built-in definition.
[[nodiscard]] std::span<const engine::CardDefinition> catalogOnlyCards();

// One card in the catalogue's card form.
[[nodiscard]] boost::json::object poolCatalogCard(const engine::CardDefinition& card, CardTextLanguage language);

// Every card of the pool and the catalogue-only cards, in set order, ids ascending within a set.
[[nodiscard]] boost::json::array poolCatalogCards(CardTextLanguage language);

// The cards the content server paints: the English cards, each with its French name and
// rules texts beside the English ones ("frenchName", "frenchEffect", "frenchTrigger"). A picture is the same
// for every language the client may show, so it prints both.
[[nodiscard]] boost::json::array poolPictureCards();

// The published pool catalogue (English and French); built on the first call.
[[nodiscard]] std::shared_ptr<const CardCatalogPublication> poolCardCatalogPublication();

}  // namespace zelk::server
