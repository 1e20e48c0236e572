#pragma once

#include <string_view>

namespace zelk::server {

// The stand-in's own small card catalogue until the project's card pool is
// served: invented cards of one test set, in English and French, as JSON
// {"en": [cards...], "fr": [cards...]} in the catalogue's card form.
[[nodiscard]] std::string_view sampleCatalogCardsJson();

}  // namespace zelk::server
