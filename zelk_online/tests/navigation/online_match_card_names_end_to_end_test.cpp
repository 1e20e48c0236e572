#include <gtest/gtest.h>

#include <QTest>

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace online_match_card_names_end_to_end_test {

using test::StandinProgram;

class OnlineMatchCardNamesEndToEnd : public test::StandinMatchTest {};

// A whole deck of the stand-in's sample catalogue, so that the room plays it as it is: its
// leader and its card as the catalogue names them in English and in French, and as the rules
// engine writes them.
const protocol::OnlineSavedDeck lanternDeck{.id = "deck-lantern", .name = "Lantern", .leaderId = "TW01-001",
                                            .cards = {{"TW01-009", 50}}, .libraryOrder = std::nullopt};
constexpr char leaderEnglish[] = "Captain Ilsa Marrow";
constexpr char leaderFrench[] = "Capitaine Ilsa Marrow";
constexpr char engineLeader[] = "Selka of the Far Reef";
constexpr char engineCard[] = "Kestrel Pearlhand";
constexpr char cardFrench[] = "Grain soudain TW01-009";

QString posterName(StandinProgram& program) {
  const QQuickItem* name = program.findShown(QStringLiteral("battle-wanted-poster-name"));
  return name != nullptr ? name->property("text").toString() : QString();
}

// Every text a row of the table's models holds, its nested rows' too.
void collectTexts(const QVariant& value, QStringList& texts) {
  if (value.typeId() == QMetaType::QVariantMap) {
    const auto map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (it.key() == QLatin1String("text") || it.key() == QLatin1String("label")) texts << it.value().toString();
      collectTexts(it.value(), texts);
    }
  } else if (value.typeId() == QMetaType::QVariantList) {
    for (const auto& item : value.toList()) collectTexts(item, texts);
  }
}

// The texts of the match's history, as its panel shows them.
QString historyText(StandinProgram& program) {
  auto* screen = test::matchScreen(program);
  if (screen == nullptr) return {};
  QStringList texts;
  auto* rows = screen->historyPanel()->rows();
  for (int i = 0; i < rows->count(); ++i) collectTexts(rows->row(i), texts);
  return texts.join(QStringLiteral(" | "));
}

// Both players' accounts take the language; their programs follow it as they run.
void speak(StandinProgram& ada, StandinProgram& rook, const std::string& language) {
  for (auto* program : {&ada, &rook}) static_cast<void>(test::settledOnStandin(program->client().setLanguage(language)));
}

// A French player reads a card by the name the catalogue gives it in French on the lobby's
// poster and in the match's history, though the rules engine writes English. A change of the
// account's language renames the cards at once, in the lobby and in a running match.
TEST_F(OnlineMatchCardNamesEndToEnd, AFrenchPlayerReadsTheCatalogueNamesAndALanguageChangeRenamesAtOnce) {
  StandinProgram ada(server, "Ada", {lanternDeck});
  StandinProgram rook(server, "Rook", {lanternDeck});
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  const QString englishPoster = QString::fromUtf8(leaderEnglish).toUpper();
  const QString frenchPoster = QString::fromUtf8(leaderFrench).toUpper();
  ASSERT_TRUE(test::waitUntil([&] { return posterName(ada) == englishPoster; }, 10'000)) << posterName(ada).toStdString();

  speak(ada, rook, "fr");
  EXPECT_TRUE(test::waitUntil([&] { return posterName(ada) == frenchPoster; }, 10'000))
      << "the poster names the leader in French: " << posterName(ada).toStdString();
  static_cast<void>(test::saveScreenshot(ada.grab(), "card_names_french_poster.png"));
  speak(ada, rook, "en");
  EXPECT_TRUE(test::waitUntil([&] { return posterName(ada) == englishPoster; }, 10'000))
      << "and in English again: " << posterName(ada).toStdString();

  // The match is met and opened in English; Rook goes first and ends the turn, Ada draws.
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));
  ASSERT_NO_FATAL_FAILURE(test::giveADonAndEndTheTurn(rook, ada));
  ada.clickOnceSettled(test::dockEntry(ada, "Draw 1"));
  const QString english = QString::fromUtf8(engineCard);
  ASSERT_TRUE(test::waitUntil([&] { return historyText(ada).contains(english); }, 15'000))
      << "the history names the drawn card: " << historyText(ada).toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return !test::addDonEntry(ada).isEmpty(); }, 15'000)) << test::dockLabels(ada).toStdString();

  speak(ada, rook, "fr");
  const QString french = QString::fromUtf8(cardFrench);
  EXPECT_TRUE(test::waitUntil([&] { return historyText(ada).contains(french); }, 10'000))
      << "the history names the card in French: " << historyText(ada).toStdString();
  EXPECT_FALSE(historyText(ada).contains(english)) << historyText(ada).toStdString();
  EXPECT_FALSE(historyText(ada).contains(QString::fromUtf8(engineLeader))) << historyText(ada).toStdString();
  ada.clickOnceSettled("game-scene-history-button");
  QTest::qWait(600);
  static_cast<void>(test::saveScreenshot(ada.grab(), "card_names_french_history.png"));
}

// The stand-in restarts under a French player's program: the catalogue refreshes that fail
// while it is down, and the one that follows, leave the poster's name French.
TEST_F(OnlineMatchCardNamesEndToEnd, AFrenchPlayersCardNamesStayFrenchAcrossAStandinRestart) {
  StandinProgram ada(server, "Ada", {lanternDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  static_cast<void>(test::settledOnStandin(ada.client().setLanguage("fr")));
  const QString frenchPoster = QString::fromUtf8(leaderFrench).toUpper();
  ASSERT_TRUE(test::waitUntil([&] { return posterName(ada) == frenchPoster; }, 10'000)) << posterName(ada).toStdString();

  // Every name the poster shows meanwhile, watched as the program tries the server again.
  QStringList shown;
  const auto watch = [&](int milliseconds) {
    static_cast<void>(test::waitUntil(
        [&] {
          if (const QString name = posterName(ada); !name.isEmpty() && !shown.contains(name)) shown << name;
          return false;
        },
        milliseconds));
  };
  server.restart([&] {
    EXPECT_TRUE(test::waitUntil([&] { return ada.shows("account-authenticated-reconnect"); }, 20'000))
        << "the program says that it lost the server";
    watch(6'000);
  });
  ASSERT_TRUE(test::waitUntil([&] { return !ada.shows("account-authenticated-reconnect") && ada.shows("battle-play"); },
                              30'000));
  watch(2'000);
  EXPECT_EQ(shown.join(" | ").toStdString(), frenchPoster.toStdString())
      << "the poster keeps the French name while the server is away and once it is back";
  static_cast<void>(test::saveScreenshot(ada.grab(), "card_names_french_after_restart.png"));
}

}  // namespace online_match_card_names_end_to_end_test
}  // namespace zelk::online
