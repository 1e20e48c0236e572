#include <gtest/gtest.h>

#include "cards/zelk_card_registry.h"
#include "localization/application_localization_controller.h"
#include "support/screenshots.h"
#include "support/standin_programs.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <map>
#include <set>

// The whole program in French on the real stand-in, as a French administrator uses it: every
// page and dialog it reaches is read for English words. A word counts as English when the
// English texts of the catalogues write it and no French text does; card names of the pool,
// the players' names and what they typed are left out.
namespace zelk::online {
namespace french_program_pages_end_to_end_test {

using test::StandinProgram;

const QRegularExpression& wordPattern() {
  static const QRegularExpression word(QStringLiteral(R"([A-Za-zÀ-ÿ][A-Za-zÀ-ÿ'-]*[A-Za-zÀ-ÿ]|[A-Za-zÀ-ÿ])"));
  return word;
}

void addWords(const QString& text, std::set<QString>& words) {
  for (auto it = wordPattern().globalMatch(text); it.hasNext();) words.insert(it.next().captured().toLower());
}

// The words of a catalogue file ({"texts": {english: {"fr": french}}}), English and French apart.
void addCatalogueWords(const QString& path, std::set<QString>& english, std::set<QString>& french) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QJsonObject texts = QJsonDocument::fromJson(file.readAll()).object().value("texts").toObject();
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    QString key = it.key();
    key.remove(QRegularExpression(QStringLiteral(R"(\{[A-Za-z0-9_]+\})")));
    addWords(key, english);
    addWords(it.value().toObject().value("fr").toString(), french);
  }
}

// The English words of the program's texts, without those French writes too ("Deck", "Pass").
const std::set<QString>& englishOnlyWords() {
  static const std::set<QString> words = [] {
    std::set<QString> english;
    std::set<QString> french;
    for (const QString& path : {shippedTextCatalogPath,
                                QStringLiteral(ZELK_SOURCE_DIR "/zelk_server/data/localization_texts.json"),
                                QStringLiteral(ZELK_SOURCE_DIR "/zelk_server/data/localization_texts.server_messages.json")}) {
      addCatalogueWords(path, english, french);
    }
    // Words of the texts the program writes outside any catalogue, met as a French player.
    for (const char* word : {"threads", "charge", "all", "remaining", "actions", "digits", "searches", "sort", "number",
                             "cost", "soon", "will", "may", "the", "of", "and", "to", "no", "only", "illegal"}) {
      english.insert(QString::fromLatin1(word));
    }
    // French words no catalogue text happens to hold, and the game's own terms.
    for (const char* word : {"don", "k.o", "ok", "id", "min", "ms", "mo", "go", "ko", "fr", "en", "ws", "wss", "url",
                             "dev", "prod", "beta", "bêta"}) {
      french.insert(QString::fromUtf8(word));
    }
    std::set<QString> only;
    for (const auto& word : english) {
      if (word.size() > 1 && !french.contains(word)) only.insert(word);
    }
    return only;
  }();
  return words;
}

// Texts shown as written: the card names of the pool, whose French the catalogue may lack, and
// what the players typed or are named.
const std::vector<QString>& keptTexts() {
  static const std::vector<QString> kept = [] {
    std::vector<QString> all{QStringLiteral("Ada"), QStringLiteral("Tide"), QStringLiteral("ada@example.test"),
                             QStringLiteral("ZELK Online"),
                             // The name the stand-in gives its game server.
                             QStringLiteral("Stand-in server"),
                             // The wanted poster prints its deck's state in English in every language.
                             QStringLiteral("ILLEGAL DECK"), QStringLiteral("ONLY EXTRA"), QStringLiteral("BANNED LEADER")};
    for (const auto& [id, card] : engine::ZelkCardRegistry::nativeDefinitions()) all.push_back(QString::fromStdString(card->name));
    std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return all;
  }();
  return kept;
}

// The English words left in a shown text.
QStringList englishLeft(QString text) {
  for (const auto& kept : keptTexts()) {
    if (kept.size() > 2 && text.contains(kept)) text.replace(kept, QStringLiteral(" "));
  }
  static const QRegularExpression cardId(QStringLiteral(R"(\b[A-Z]{1,4}\d{0,2}-\d{3}\b)"));
  text.remove(cardId);
  QStringList left;
  for (auto it = wordPattern().globalMatch(text); it.hasNext();) {
    const QString word = it.next().captured();
    if (englishOnlyWords().contains(word.toLower())) left.append(word);
  }
  return left;
}

// Every visible text of the program's window: labels, fields and their placeholders, tooltips.
QStringList shownTexts(QQuickWindow& window) {
  QStringList texts;
  std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
    if (!item->isVisible() || item->opacity() <= 0.0) return;
    // Only the items that draw a text: a component's own "text" or "title" property is no text shown.
    const bool drawsText = item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
                           item->inherits("QQuickTextEdit");
    for (const char* property : {"text", "placeholderText"}) {
      if (!drawsText) continue;
      const QVariant value = item->property(property);
      if (value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty()) texts.append(value.toString());
    }
    for (auto* child : item->childItems()) visit(child);
  };
  visit(window.contentItem());
  return texts;
}

// The English texts seen, by the page that showed them.
class EnglishSeen {
 public:
  void read(const std::string& page, StandinProgram& program) {
    QTest::qWait(400);
    for (const QString& text : shownTexts(program.window())) {
      const QStringList left = englishLeft(text);
      if (!left.isEmpty()) found_[text.toStdString()].insert(page + " [" + left.join(' ').toStdString() + "]");
    }
    static_cast<void>(test::saveScreenshot(program.grab(), QString::fromStdString("french_program_" + page + ".png")));
  }
  [[nodiscard]] bool empty() const { return found_.empty(); }
  [[nodiscard]] std::string listed() const {
    std::string all;
    for (const auto& [text, pages] : found_) {
      all += "  \"" + text + "\" on";
      for (const auto& page : pages) all += " " + page;
      all += "\n";
    }
    return all;
  }

 private:
  std::map<std::string, std::set<std::string>> found_;
};

const protocol::OnlineSavedDeck tideDeck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                         .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt};

// Presses a home tab until its page is on view: the home may still be preparing its pages.
bool openTab(StandinProgram& program, const QString& tab, const QString& shownItem) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    program.clickOnceSettled(QStringLiteral("home-nav-") + tab);
    if (test::waitUntil([&] { return program.shows(shownItem); }, 6'000)) return true;
  }
  return false;
}

// The administrator signs up, chooses French and starts the program again, as a French
// administrator does every day: from the environment chooser on, every page is read.
TEST(FrenchProgramPagesEndToEnd, AFrenchAdministratorReadsNoEnglishOnAnyPage) {
  test::StandinServer server;
  server.start({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test"),
                QStringLiteral("--maintenance-in-seconds"), QStringLiteral("5400")});
  EnglishSeen seen;
  auto profile = std::make_shared<test::StandinProfile>();
  {
    StandinProgram first(server, profile, "Ada", {tideDeck});
    static_cast<void>(test::settledOnStandin(first.client().setLanguage("fr")));
    ASSERT_TRUE(test::waitUntil([&] { return first.shows("home-nav-admin"); }, 30'000)) << first.errors.join("\n").toStdString();
  }
  StandinProgram ada(server, profile);
  // The environment chooser, already in the account's language.
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("account-environment-chooser")); }, 20'000));
  seen.read("environment_chooser", ada);
  ada.clickOnceSettled(QStringLiteral("account-environment-production"));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("home-nav-admin"); }, 30'000)) << ada.errors.join("\n").toStdString();
  ASSERT_TRUE(test::waitUntil(
      [&] {
        auto* label = ada.find(QStringLiteral("home-nav-friends"));
        label = label ? label->findChild<QQuickItem*>(QStringLiteral("home-nav-label")) : nullptr;
        return label != nullptr && label->property("text").toString() == QStringLiteral("Amis");
      },
      15'000))
      << "the account's language is applied";

  ASSERT_TRUE(openTab(ada, QStringLiteral("decks"), QStringLiteral("deck-list-new")));
  seen.read("decks", ada);
  if (ada.shows(QStringLiteral("deck-search-info"))) {
    QTest::mouseMove(&ada.window(), ada.settledCentre(QStringLiteral("deck-search-info")));
    test::waitUntil([&] { return ada.shows(QStringLiteral("deck-search-info-box")); }, 3'000);
    seen.read("deck_search_help", ada);
    QTest::mouseMove(&ada.window(), QPoint(2, 2));
  }
  EXPECT_TRUE(openTab(ada, QStringLiteral("battle"), QStringLiteral("home-page-battle")));
  seen.read("battle", ada);
  EXPECT_TRUE(openTab(ada, QStringLiteral("friends"), QStringLiteral("home-page-friends")));
  seen.read("friends", ada);
  EXPECT_TRUE(openTab(ada, QStringLiteral("data"), QStringLiteral("home-page-data")));
  seen.read("data", ada);
  ASSERT_TRUE(openTab(ada, QStringLiteral("admin"), QStringLiteral("admin-section-selector")));
  for (int section = 0; ada.shows(QStringLiteral("admin-section-%1").arg(section)); ++section) {
    ada.clickOnceSettled(QStringLiteral("admin-section-%1").arg(section));
    QTest::qWait(1'500);
    seen.read("admin_" + std::to_string(section), ada);
  }
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(seen.empty()) << "English texts shown to a French player:\n" << seen.listed();
}

}  // namespace french_program_pages_end_to_end_test
}  // namespace zelk::online
