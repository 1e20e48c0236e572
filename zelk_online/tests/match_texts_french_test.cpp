#include "support/self_play_harness.h"

#include "cards/shown_card_names.h"
#include "cards/zelk_card_registry.h"
#include "game_scene/game_scene_view_model.h"
#include "game_scene/scene_action_policy.h"
#include "game_scene/scene_text.h"
#include "game_scene/views/scene_action_buttons.h"
#include "game_scene/views/scene_action_dock.h"
#include "game_scene/views/scene_history_entries.h"
#include "game_scene/views/scene_status_overlays.h"
#include "localization/application_localization_controller.h"
#include "localization/count_agreement.h"
#include "localization/game_texts.h"
#include "models/game_error.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// Every text the match screen shows a player, gathered from seeded self-play over the whole
// built-in pool and shown through the lookups the screen itself uses: in French no English word
// is left but names, and in English every text is shown as the engine wrote it. A text the engine
// starts to write in a new shape, without French, fails here.
namespace zelk::online {
namespace match_texts_french_test {

using engine::GameLogSegment;
using engine::GameLogSegmentType;
using engine::ImmutableList;

// Where a text is shown, and so through which lookups.
enum class Place { dockButton, dockStatus, selectorOption, badge, result, refusal, logText, logSegments };

const char* placeName(Place place) {
  switch (place) {
    case Place::dockButton: return "dock button";
    case Place::dockStatus: return "dock prompt";
    case Place::selectorOption: return "selector option";
    case Place::badge: return "effect badge";
    case Place::result: return "result";
    case Place::refusal: return "refusal";
    case Place::logText: return "log line";
    case Place::logSegments: return "log segments";
  }
  return "";
}

// The words the French texts keep as the game names them, besides card and player names and the
// words French itself writes; "Appliquer" the engine writes in French.
const std::set<QString> keptWords{"DON", "K.O", "Appliquer"};

struct Gathered {
  std::map<Place, std::set<std::string>> texts;
  // Log lines as segments, by their text with card mentions marked.
  std::map<std::string, ImmutableList<GameLogSegment>> segments;
  std::set<std::string> cardNames;
};

std::string segmentsKey(const ImmutableList<GameLogSegment>& segments) {
  std::string key;
  for (const auto& segment : segments) {
    key += segment.type == GameLogSegmentType::card ? "[[" + segment.text + "]]" : segment.text;
  }
  return key;
}

void gatherSegments(const ImmutableList<GameLogSegment>& segments, Gathered& gathered) {
  if (segments.empty()) return;
  gathered.segments.emplace(segmentsKey(segments), segments);
}

void gatherLines(const ImmutableList<engine::GameLogLine>& lines, Gathered& gathered) {
  for (const auto& line : lines) {
    gatherSegments(line.segments, gathered);
    gatherLines(line.children, gathered);
  }
}

game_scene::SceneViewModel sceneFor(const engine::GameState& state, const std::string& playerId) {
  auto view = engine::GameEngine::viewForPlayer(state, playerId);
  protocol::OnlineMatchSnapshot snapshot{
      .roomId = "solo",
      .view = std::move(*view),
      .legalActions = engine::GameEngine::legalActions(state, playerId),
      .serverActionSequence = 1,
      .publicState = engine::GameEngine::publicStateForPlayer(state, playerId,
                                                              engine::PublicViewAudience::interactivePlayer)};
  std::vector<std::pair<std::string, std::vector<engine::GameCard>>> hands;
  for (const auto& player : state.players) {
    hands.emplace_back(player.playerId, std::vector<engine::GameCard>(player.hand.begin(), player.hand.end()));
  }
  return game_scene::SceneViewModel::fromSnapshot({}, {}, game_scene::SceneHandsByPlayerId(std::move(hands)),
                                                  std::nullopt, {}, snapshot, {});
}

// What the dock, the board and the result show one player in one state.
void gatherState(const engine::GameState& withLog, Gathered& gathered) {
  using namespace game_scene;
  // The log is gathered once a match ends; without it every view is cheap to project.
  const engine::GameState state = withLog.copyWith(
      {.eventLog = engine::RuleLogLines{}, .gameLog = engine::ChunkedList<engine::GameLogEntry>{}});
  for (const auto& player : state.players) {
    const SceneViewModel scene = sceneFor(state, player.playerId);
    auto& texts = gathered.texts;
    const auto* choice = scene.pendingEffectChoice();
    SceneActionContext context{.legalActions = {scene.legalActions.begin(), scene.legalActions.end()},
                               .pendingChoice = choice ? std::optional(*choice) : std::nullopt,
                               .combat = scene.combat,
                               .viewerPlayerId = player.playerId};
    const SceneActionPresentation presentation = SceneActionPolicy::presentation(context);
    for (const auto& button : presentation.buttons) {
      texts[Place::dockButton].insert(views::sceneShownActionLabel(button, scene));
    }
    if (presentation.status) texts[Place::dockStatus].insert(presentation.status->message);
    // A board card's own buttons, shown when it is selected.
    for (const auto& hint : scene.legalActions) {
      if (hint.type == engine::GameActionType::activateAbility || hint.type == engine::GameActionType::activateBlocker) {
        texts[Place::dockButton].insert(SceneText::actionButtonLabel(hint.label));
      }
    }
    if (choice != nullptr) {
      texts[Place::dockStatus].insert(views::scenePendingChoicePrompt(*choice));
      for (const auto& option : views::sceneCostChoiceOptions(choice)) texts[Place::selectorOption].insert(option.label);
      for (const auto zone : {engine::PendingEffectChoiceZone::deckDraw, engine::PendingEffectChoiceZone::deckLook}) {
        for (const auto& option : views::sceneDeckCountOptions(choice, zone)) texts[Place::selectorOption].insert(option.label);
      }
    } else if (const auto prompt = views::sceneDecisionPrompt(scene)) {
      texts[Place::dockStatus].insert(*prompt);
    }
    for (const ScenePlayerView* side : {&scene.self, &scene.opponent}) {
      const auto badges = [&](const SceneBoardCard& card) {
        for (const auto& label : card.effectLabels) texts[Place::badge].insert(label.text);
      };
      badges(side->leader);
      for (const auto& character : side->characters) badges(character);
      if (side->stage) badges(*side->stage);
    }
    if (scene.status == engine::GameStatus::finished) texts[Place::result].insert(views::gameOverResultText(scene));
  }
}

// The history of a match as each player reads it at its end.
void gatherLog(const engine::GameState& state, Gathered& gathered) {
  for (const auto& player : state.players) {
    const auto scene = sceneFor(state, player.playerId);
    for (const auto& entry : game_scene::views::visibleHistoryEntries(&scene)) {
      // A pill shows its lines, else its segments, else its text.
      if (entry.lines.empty() && entry.segments.empty()) gathered.texts[Place::logText].insert(entry.text);
      gatherSegments(entry.segments, gathered);
      gatherLines(game_scene::views::normalizedDisplayLines(entry.lines), gathered);
    }
  }
}

// Seeded matches over the whole pool, and the refusals a player may meet: the table's own
// messages and those met in play.
const Gathered& gatheredTexts() {
  static const Gathered gathered = [] {
    Gathered result;
    for (const auto& [id, card] : engine::ZelkCardRegistry::nativeDefinitions()) result.cardNames.insert(card->name);
    for (const auto& entry : engine::GameErrorCodes::all()) result.texts[Place::refusal].insert(std::string(entry.defaultMessage));
    std::optional<engine::GameState> last;
    // ZELK_MATCH_TEXTS_MATCHES and ZELK_MATCH_TEXTS_SEED play longer or other series.
    const auto fromEnvironment = [](const char* name, int fallback) {
      const char* text = std::getenv(name);
      return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
    };
    engine::selfplay::SelfPlayOptions options{
        .seed = static_cast<std::uint64_t>(fromEnvironment("ZELK_MATCH_TEXTS_SEED", 124)),
        .matches = fromEnvironment("ZELK_MATCH_TEXTS_MATCHES", 120),
        .checkReplay = false,
        .checkViews = false,
        .checkInvariants = false};
    options.afterEachAction = [&](const engine::GameState& state) {
      if (last && last->matchId != state.matchId) gatherLog(*last, result);
      gatherState(state, result);
      last = state;
    };
    options.afterEachRefusal = [&](const engine::GameError& error) {
      result.texts[Place::refusal].insert(error.message);
    };
    const auto started = std::chrono::steady_clock::now();
    const auto report = engine::selfplay::runSelfPlay(options);
    if (last) gatherLog(*last, result);
    std::cout << report.matches << " matches, " << report.actions << " actions gathered in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s\n";
    return result;
  }();
  return gathered;
}

// What the screen shows for a text in the place it stands.
QString shown(Place place, const std::string& english) {
  switch (place) {
    case Place::dockButton:
    case Place::dockStatus: return appTr(shownGameText(english));
    case Place::selectorOption: return shownGameText(english);
    case Place::refusal: return appTrExactly(QString::fromStdString(english));
    case Place::badge:
    case Place::result: return appTr(QString::fromStdString(english));
    case Place::logText: return shownGameLogText(english);
    case Place::logSegments: break;
  }
  return QString::fromStdString(english);
}

// The text without the card names written in it, so that their words are not read as English.
QString withoutNames(QString text, const std::set<std::string>& names) {
  static const QRegularExpression cardId(QStringLiteral(R"(\b(?:[A-Z]{1,4}\d{0,2}-\d{3}|P-\d{3})\b)"));
  text.remove(cardId);
  // Longest names first, as one name may hold another.
  static const std::vector<QString> byLength = [&] {
    std::vector<QString> sorted;
    for (const auto& name : names) sorted.push_back(QString::fromStdString(name));
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return sorted;
  }();
  for (const auto& name : byLength) {
    if (name.size() > 2 && text.contains(name)) text.replace(name, QStringLiteral(" "));
  }
  return text;
}

// The English words of the engine's texts: every word of the texts gathered, names left out.
std::set<QString> englishWords(const Gathered& gathered) {
  static const QRegularExpression word(QStringLiteral(R"([A-Za-z][A-Za-z.']*[A-Za-z]|[A-Za-z])"));
  std::set<QString> words;
  const auto add = [&](const QString& text) {
    for (auto it = word.globalMatch(withoutNames(text, gathered.cardNames)); it.hasNext();) {
      words.insert(it.next().captured());
    }
  };
  for (const auto& [place, texts] : gathered.texts) {
    for (const auto& text : texts) add(QString::fromStdString(text));
  }
  for (const auto& [key, segments] : gathered.segments) {
    for (const auto& segment : segments) {
      if (segment.type != GameLogSegmentType::card) add(QString::fromStdString(segment.text));
    }
  }
  return words;
}

const QRegularExpression& wordPattern() {
  static const QRegularExpression word(QStringLiteral(R"([A-Za-zÀ-ÿ][A-Za-zÀ-ÿ.'-]*[A-Za-zÀ-ÿ]|[A-Za-zÀ-ÿ])"));
  return word;
}

// The words of the French texts of a catalogue file ({"texts": {english: {"fr": french}}}): a word
// French writes too ("action", "Double") is no English left behind.
void addFrenchWords(const QString& path, std::set<QString>& words) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QJsonObject texts = QJsonDocument::fromJson(file.readAll()).object().value("texts").toObject();
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    for (auto found = wordPattern().globalMatch(it.value().toObject().value("fr").toString()); found.hasNext();) {
      words.insert(found.next().captured());
    }
  }
}

const std::set<QString>& frenchWords() {
  static const std::set<QString> words = [] {
    std::set<QString> all;
    addFrenchWords(shippedTextCatalogPath, all);
    addFrenchWords(QStringLiteral(ZELK_SOURCE_DIR "/zelk_server/data/localization_texts.json"), all);
    return all;
  }();
  return words;
}

// The English words left in a shown text.
QStringList englishLeft(const QString& text, const std::set<QString>& english, const std::set<std::string>& names) {
  const QRegularExpression& word = wordPattern();
  static const QRegularExpression playerName(QStringLiteral(R"(\bp[12]\b)"));
  QString rest = withoutNames(text, names);
  rest.remove(playerName);
  QStringList left;
  for (auto it = word.globalMatch(rest); it.hasNext();) {
    QString found = it.next().captured();
    while (found.endsWith(QLatin1Char('.'))) found.chop(1);
    if (english.contains(found) && !keptWords.contains(found) && !frenchWords().contains(found) && found.size() > 1) {
      left.append(found);
    }
  }
  return left;
}

// The texts a player signed in to the stand-in has: the shipped catalogue, and the stand-in's
// served texts as the text cache keeps them.
class MatchTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cards are named as the engine writes them: no catalogue a program of an earlier test
    // left in the process renames them.
    cards::ShownCardNames::instance().setCards({}, {});
    QFile served(QStringLiteral(ZELK_SOURCE_DIR "/zelk_server/data/localization_texts.json"));
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    QJsonObject french;
    const QJsonObject texts = QJsonDocument::fromJson(served.readAll()).object().value("texts").toObject();
    for (auto it = texts.begin(); it != texts.end(); ++it) french.insert(it.key(), it.value().toObject().value("fr"));
    const QJsonObject cache{
        {"schemaVersion", 3},
        {"scopes", QJsonObject{{"production", QJsonObject{{"languages", QJsonObject{{"fr", QJsonObject{{"texts", french}}}}}}}}}};
    QFile file(cacheDirectory.filePath(textCacheFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(cache).toJson(QJsonDocument::Compact));
    file.close();
    localization = std::make_unique<ApplicationLocalizationController>(
        LocalizationControllerOptions{.catalogPath = shippedTextCatalogPath, .cacheDirectory = cacheDirectory.path()});
    localization->initialize();
  }
  void TearDown() override { localization->dispose(); }

  QTemporaryDir cacheDirectory;
  std::unique_ptr<ApplicationLocalizationController> localization;
};

TEST_F(MatchTextsTest, AFrenchPlayerReadsEveryTextOfTheMatchInFrench) {
  (void)localization->setLanguage(QStringLiteral("fr"));
  const Gathered& gathered = gatheredTexts();
  const std::set<QString> english = englishWords(gathered);
  std::map<std::string, std::string> failures;
  for (const auto& [place, texts] : gathered.texts) {
    for (const auto& text : texts) {
      const QString french = shown(place, text);
      const QStringList left = englishLeft(french, english, gathered.cardNames);
      if (!left.empty()) {
        failures.emplace(std::string(placeName(place)) + ": " + text, french.toStdString() + "   [" + left.join(' ').toStdString() + "]");
      }
    }
  }
  for (const auto& [key, segments] : gathered.segments) {
    QString french;
    for (const auto& segment : shownGameLogSegments(segments)) {
      if (segment.type != GameLogSegmentType::card) french += QString::fromStdString(segment.text);
      else french += QStringLiteral(" ");
    }
    const QStringList left = englishLeft(french, english, gathered.cardNames);
    if (!left.empty()) failures.emplace("log segments: " + key, french.toStdString() + "   [" + left.join(' ').toStdString() + "]");
  }
  std::string listed;
  for (const auto& [english, french] : failures) listed += english + "\n    -> " + french + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " texts keep English words:\n" << listed;
}

// In English every text is the engine's own, but for a count of one, which the engine writes
// with a plural noun ("Draw up to 1 cards") and the table shows in the singular.
TEST_F(MatchTextsTest, AnEnglishPlayerReadsEveryTextAsTheEngineWroteIt) {
  (void)localization->setLanguage(QStringLiteral("en"));
  const Gathered& gathered = gatheredTexts();
  const QString english = QStringLiteral("en");
  const auto agreed = [&](Place place, const std::string& text) {
    const bool counted = place == Place::dockButton || place == Place::dockStatus || place == Place::selectorOption ||
                         place == Place::logText;
    return counted ? withSingularForOne(QString::fromStdString(text), english) : QString::fromStdString(text);
  };
  std::vector<std::string> changed;
  for (const auto& [place, texts] : gathered.texts) {
    for (const auto& text : texts) {
      if (shown(place, text) != agreed(place, text)) changed.push_back(std::string(placeName(place)) + ": " + text);
    }
  }
  for (const auto& [key, segments] : gathered.segments) {
    std::vector<GameLogSegment> expected(segments.begin(), segments.end());
    for (auto& segment : expected) {
      if (segment.type != GameLogSegmentType::card) segment.text = agreed(Place::logText, segment.text).toStdString();
    }
    if (shownGameLogSegments(segments) != ImmutableList<GameLogSegment>(std::move(expected))) {
      changed.push_back("log segments: " + key);
    }
  }
  EXPECT_TRUE(changed.empty()) << changed.size() << " texts changed, the first: " << changed.front();
}

// Phrases whose card, or whose count, once took in the words of another phrase and came out half
// French.
TEST_F(MatchTextsTest, APhraseWithACardOrACountTakesInNoOtherPhrase) {
  (void)localization->setLanguage(QStringLiteral("fr"));
  struct Case {
    Place place;
    const char* english;
    const char* french;
  };
  const Case cases[]{
      {Place::dockStatus, "Set up to 1 DON!! cards as active", "Redresser jusqu'à 1\u00A0carte DON!!"},
      {Place::dockStatus, "Rest up to 1 opposing DON!! cards", "Incliner jusqu'à 1\u00A0carte DON!! adverse"},
      {Place::dockButton, "Rest 1 DON!! card", "Incliner 1\u00A0carte DON!!"},
      {Place::dockButton, "Draw 1 card", "Piocher 1\u00A0carte"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.place, c.english), QString::fromUtf8(c.french)) << c.english;
}

// A count of one is singular in both languages, and French elides "de" before a vowel: in the
// prompts, the buttons, the log and the result alike.
TEST_F(MatchTextsTest, ACountOfOneIsSingularAndFrenchElidesBeforeAVowel) {
  struct Case {
    const char* language;
    Place place;
    const char* english;
    const char* shownText;
  };
  const Case cases[]{
      {"en", Place::dockStatus, "Draw up to 1 cards", "Draw up to 1 card"},
      {"en", Place::dockStatus, "Draw up to 2 cards", "Draw up to 2 cards"},
      {"en", Place::dockStatus, "Choose 1 cards to rest", "Choose 1 card to rest"},
      {"en", Place::dockButton, "Rest 1 DON!! cards", "Rest 1 DON!! card"},
      {"en", Place::logText, "Choose up to 1 targets", "Choose up to 1 target"},
      {"en", Place::result, "Amelie wins", "Amelie wins"},
      {"fr", Place::dockStatus, "Draw up to 1 cards", "Piochez jusqu'à 1\u00A0carte"},
      {"fr", Place::dockStatus, "Draw up to 3 cards", "Piochez jusqu'à 3\u00A0cartes"},
      {"fr", Place::dockStatus, "Choose 1 cards to rest", "Choisissez 1\u00A0carte à incliner"},
      {"fr", Place::dockButton, "Rest 1 DON!! cards", "Incliner 1\u00A0carte DON!!"},
      {"fr", Place::dockButton, "Rest 10 DON!! cards", "Incliner 10\u00A0cartes DON!!"},
      {"fr", Place::result, "Amelie wins", "Victoire d'Amelie"},
      {"fr", Place::result, "Mira wins", "Victoire de Mira"},
      {"fr", Place::result, "Opening hand of Idris Tidewise", "Main de départ d'Idris Tidewise"},
      {"fr", Place::result, "Opening hand of Hugo", "Main de départ de Hugo"},
  };
  for (const auto& c : cases) {
    (void)localization->setLanguage(QString::fromLatin1(c.language));
    EXPECT_EQ(shown(c.place, c.english), QString::fromUtf8(c.shownText)) << c.language << ": " << c.english;
  }
  // A card mention of the log, after "de", is elided the same.
  (void)localization->setLanguage(QStringLiteral("fr"));
  const ImmutableList<GameLogSegment> detach{
      GameLogSegment{.text = "Detach 1 DON!! from "},
      GameLogSegment{.text = "Idris Tidewise", .type = GameLogSegmentType::card, .publicCardId = "TW01-001"}};
  QString french;
  for (const auto& segment : shownGameLogSegments(detach)) french += QString::fromStdString(segment.text);
  EXPECT_EQ(french, QString::fromUtf8("Détacher 1\u00A0DON!! d'Idris Tidewise"));
}

// A pending effect's resolve and decline name the card whose effect it is, never its ability key.
TEST(MatchTextsDockLabelTest, AResolveOrDeclineNamesTheCardNotTheAbilityKey) {
  using game_scene::SceneActionButton;
  const auto button = [](std::string label, std::optional<std::string> key) {
    return SceneActionButton{.label = std::move(label),
                             .hint = engine::GameActionHint{.type = engine::GameActionType::resolvePendingEffect,
                                                            .playerId = "p1",
                                                            .label = "",
                                                            .abilityKey = std::move(key)}};
  };
  game_scene::SceneViewModel scene;
  struct Case {
    SceneActionButton button;
    const char* shown;
  };
  const Case cases[]{
      {button("Resolve tw03-001-main-sacrifice", "tw03-001-main-sacrifice"), "Resolve Selka Ropewalker"},
      {button("Decline tw03-001-main-sacrifice", std::nullopt), "Decline Selka Ropewalker"},
      {button("Pass tw03-001-main-sacrifice", "tw03-001-main-sacrifice"), "Pass Selka Ropewalker"},
      // A key of no card of the pool still shows no key.
      {button("Resolve zz99-999-main-draw", "zz99-999-main-draw"), "Resolve the effect"},
      // Any other label is the button's own.
      {button("Resolve pending effects", std::nullopt), "Resolve pending effects"},
      {button("Activate: Main", "tw03-001-main-sacrifice"), "Activate: Main"},
  };
  for (const auto& c : cases) EXPECT_EQ(game_scene::views::sceneShownActionLabel(c.button, scene), c.shown) << c.button.label;
  // The pending effect offered names its own card, whatever the key says.
  engine::PendingEffect pending;
  pending.ability.key = "tw03-001-main-sacrifice";
  pending.sourceCard.instanceId = "p1-7";
  pending.sourceCard.publicId = "TW01-005";
  scene.pendingEffects = ImmutableList<engine::PendingEffect>{pending};
  EXPECT_EQ(game_scene::views::sceneShownActionLabel(cases[0].button, scene), "Resolve Tobin Brinehand");
}

}  // namespace match_texts_french_test
}  // namespace zelk::online
