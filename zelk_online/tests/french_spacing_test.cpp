#include "localization/french_spacing.h"

#include "localization/filled_texts.h"
#include "support/french_catalogue.h"

#include <gtest/gtest.h>

// French keeps a number with its word and a sign with the word before it on one line.
namespace zelk::online {
namespace french_spacing_test {

const QString noBreak(QChar(0x00A0));
const QString narrow(QChar(0x202F));

TEST(FrenchSpacing, NoBreakSpacesGoWhereFrenchTypographyPutsThem) {
  struct Case {
    const char* language;
    QString text;
    QString shown;
  };
  const Case cases[]{
      {"fr", "Réessayez dans 1 seconde.", "Réessayez dans 1" + noBreak + "seconde."},
      {"fr", "Statut : refusée", "Statut" + noBreak + ": refusée"},
      {"fr", "Prêt ? Oui ! Alors ; 94,7 %", "Prêt" + narrow + "? Oui" + narrow + "! Alors" + narrow + "; 94,7" + narrow + "%"},
      {"fr", "au plus 10" + noBreak + "000 caractères", "au plus 10" + noBreak + "000" + noBreak + "caractères"},
      {"fr", "« Marées »", "«" + noBreak + "Marées" + noBreak + "»"},
      // A number ending a name or an id is no count of the word after it.
      {"fr", "TW01-002 Reef x5 (limite 4)", "TW01-002 Reef x5 (limite 4)"},
      {"fr", "Alice_12 joue", "Alice_12 joue"},
      {"fr", "DON!! 12:30", "DON!! 12:30"},
      {"en", "Try again in 1 second : now ?", "Try again in 1 second : now ?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withLanguageSpacing(c.text, QString::fromLatin1(c.language)), c.shown) << c.text.toStdString();
  }
}

// Wherever a French text is formatted: a whole text, a template filled with its values.
TEST(FrenchSpacing, EveryFrenchTextLookedUpIsSpacedOnce) {
  test::FrenchCatalogue french(R"({"Status: {status}": {"fr": "Statut : {status}"},
      "Too many wrong passwords. Try again in {count} seconds.": {"fr": "Réessayez dans {count} secondes."},
      "Ready?": {"fr": "Prêt ?"}})");
  EXPECT_EQ(appTrFilled(QStringLiteral("Status: {status}"), {{QStringLiteral("status"), QStringLiteral("refusée")}}),
            "Statut" + noBreak + ": refusée");
  EXPECT_EQ(french.controller().translate(QStringLiteral("Too many wrong passwords. Try again in 30 seconds.")),
            "Réessayez dans 30" + noBreak + "secondes.");
  EXPECT_EQ(french.controller().translate(QStringLiteral("Ready?")), "Prêt" + narrow + "?");
  EXPECT_EQ(french.controller().translateExactly(QStringLiteral("Ready?")), "Prêt" + narrow + "?");
}

}  // namespace french_spacing_test
}  // namespace zelk::online
