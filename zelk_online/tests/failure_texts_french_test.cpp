#include <gtest/gtest.h>

#include "localization/failure_texts.h"
#include "support/french_catalogue.h"

namespace zelk::online {
namespace failure_texts_french_test {

// A share that could not be opened says so in the player's language, and why: a reason the
// server wrote in its own words, one of the client's failures, or one shown as written.
TEST(FailureTextsFrench, AShareThatCannotBeOpenedSaysWhyInFrench) {
  test::FrenchCatalogue french(R"({
    "Replay unavailable: {reason}": {"fr": "Replay indisponible : {reason}"},
    "Deck unavailable: {reason}": {"fr": "Deck indisponible : {reason}"},
    "Replay not found.": {"fr": "Replay introuvable."},
    "Server request timed out ({request}).": {"fr": "La requête a expiré ({request})."}
  })");
  const struct {
    const char* english;
    const char* shown;
  } cases[]{
      {"Replay unavailable: Replay not found.", "Replay indisponible\u00A0: Replay introuvable."},
      {"Deck unavailable: Server request timed out (getDeck, client-request-4).",
       "Deck indisponible\u00A0: La requête a expiré (getDeck, client-request-4)."},
      {"Deck unavailable: deck_gone", "Deck indisponible\u00A0: deck_gone"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shownRefusalText(ownRefusal(QString::fromUtf8(c.english))), QString::fromUtf8(c.shown)) << c.english;
  }
}

}  // namespace failure_texts_french_test
}  // namespace zelk::online
