#include <gtest/gtest.h>

#include "cards/zelk_card_registry.h"
#include "localization/application_localization_controller.h"
#include "support/opened_links.h"
#include "support/screenshots.h"
#include "support/standin_players.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJSValue>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>
#include <QWheelEvent>

#include <functional>
#include <map>
#include <set>

// The whole program in French on the real stand-in, as a French administrator uses it: every
// page and dialog it reaches is read for English words and for labels drawn smaller than their
// size or cut, as a longer French text may be. A word counts as English when the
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
    // The program's own catalogue and every one the stand-in serves.
    addCatalogueWords(shippedTextCatalogPath, english, french);
    const QDir served(QStringLiteral(ZELK_SOURCE_DIR "/zelk_server/data"));
    for (const QString& name : served.entryList({QStringLiteral("localization_texts*.json")}, QDir::Files, QDir::Name)) {
      addCatalogueWords(served.filePath(name), english, french);
    }
    // Words of the texts the program writes outside any catalogue, met as a French player.
    for (const char* word : {"threads", "charge", "all", "remaining", "actions", "digits", "searches", "sort", "number",
                             "cost", "soon", "will", "may", "the", "of", "and", "to", "no", "only", "illegal", "verified",
                             "tester"}) {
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
                             QStringLiteral("Rook"), QStringLiteral("rook@example.test"), QStringLiteral("nova@example.test"),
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
  // Generated identifiers (a report's id) are in no language, whatever letters their hex draws.
  static const QRegularExpression generatedId(QStringLiteral(R"(\b[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\b)"));
  text.remove(generatedId);
  // Nor is a code of capitals and digits drawn at random (a private room's), whatever word its
  // letters happen to spell.
  static const QRegularExpression drawnCode(QStringLiteral(R"(\b(?=[A-Z]*\d)(?=\d*[A-Z])[A-Z0-9]{4,}\b)"));
  text.remove(drawnCode);
  QStringList left;
  for (auto it = wordPattern().globalMatch(text); it.hasNext();) {
    const QString word = it.next().captured();
    if (englishOnlyWords().contains(word.toLower())) left.append(word);
  }
  return left;
}

// Every visible item of the program's window that draws a text: labels, fields, tooltips (a
// component's own "text" or "title" property is no text shown).
std::vector<QQuickItem*> shownTextItems(QQuickWindow& window) {
  std::vector<QQuickItem*> items;
  std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
    if (!item->isVisible() || item->opacity() <= 0.0) return;
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
      items.push_back(item);
    }
    for (auto* child : item->childItems()) visit(child);
  };
  visit(window.contentItem());
  return items;
}

// What a text item draws: a rich text field's words rather than the markup its text holds.
QString drawnText(QQuickItem* item) {
  if (item->inherits("QQuickTextEdit") && item->property("textFormat").toInt() != Qt::PlainText) {
    QString plain;
    QMetaObject::invokeMethod(item, "getText", Q_RETURN_ARG(QString, plain), Q_ARG(int, 0),
                              Q_ARG(int, item->property("length").toInt()));
    return plain;
  }
  return item->property("text").toString();
}

// Every visible text of the program's window: labels, fields and their placeholders, tooltips.
// A country's two-letter code under its flag is in no language.
QStringList shownTexts(QQuickWindow& window) {
  static const QRegularExpression countryCode(QStringLiteral(R"(^[A-Z]{2}$)"));
  QStringList texts;
  for (auto* item : shownTextItems(window)) {
    for (const QString& text : {drawnText(item), item->property("placeholderText").toString()}) {
      if (!text.trimmed().isEmpty() && !countryCode.match(text).hasMatch()) texts.append(text);
    }
  }
  return texts;
}

// How a label is drawn short of what it declares: fitted below its font's size or cut by its
// elision; empty when it is drawn whole at its size. Numbers are left out: a badge fits its
// figure to its circle in every language.
std::string drawnShort(const QQuickItem* text) {
  const QString shown = text->property("text").toString();
  static const QRegularExpression letter(QStringLiteral("[A-Za-zÀ-ÿ]"));
  if (!shown.contains(letter)) return {};
  const double room = text->width() - text->property("leftPadding").toDouble() - text->property("rightPadding").toDouble();
  const bool runsPast = text->width() > 1 && text->property("contentWidth").toDouble() > room + 0.5;
  // A line the player does not type (a drop-down's choice) is cut where it runs past its field.
  if (text->inherits("QQuickTextInput")) {
    const bool typed = !text->property("readOnly").toBool() && text->isEnabled();
    return !typed && runsPast ? "cut" : "";
  }
  if (!text->inherits("QQuickText")) return {};
  // The match's action buttons fit their labels (card names, effects) to the dock in every language.
  if (text->objectName() == QStringLiteral("game-scene-action-label")) return {};
  if (text->property("truncated").toBool()) return "cut";
  if (runsPast && text->property("wrapMode").toInt() == 0) return "runs past its width";
  const auto declared = text->property("font").value<QFont>();
  const QJSValue drawn = text->property("fontInfo").value<QJSValue>();
  const bool smaller = declared.pixelSize() > 0 ? drawn.property("pixelSize").toInt() < declared.pixelSize()
                                                : drawn.property("pointSize").toNumber() < declared.pointSizeF() - 0.25;
  if (!smaller) return {};
  return "drawn at " + std::to_string(drawn.property("pixelSize").toInt()) + " px of " +
         std::to_string(declared.pixelSize() > 0 ? declared.pixelSize() : declared.pointSize()) +
         (declared.pixelSize() > 0 ? " px" : " pt");
}

// The texts seen by the page that showed them: those left in English, and those drawn short
// of their declared size (a longer translation fitted smaller or cut).
class TextsSeen {
 public:
  void read(const std::string& page, StandinProgram& program) {
    QTest::qWait(400);
    for (const QString& text : shownTexts(program.window())) {
      const QStringList left = englishLeft(text);
      if (!left.isEmpty()) english_[text.toStdString()].insert(page + " [" + left.join(' ').toStdString() + "]");
    }
    for (const auto* item : shownTextItems(program.window())) {
      const std::string how = drawnShort(item);
      if (!how.empty()) drawnShort_[item->property("text").toString().toStdString()].insert(page + " [" + how + "]");
    }
    static_cast<void>(test::saveScreenshot(program.grab(), QString::fromStdString("french_program_" + page + ".png")));
  }
  [[nodiscard]] bool noEnglish() const { return english_.empty(); }
  [[nodiscard]] bool noneDrawnShort() const { return drawnShort_.empty(); }
  [[nodiscard]] std::string englishListed() const { return listed(english_); }
  [[nodiscard]] std::string drawnShortListed() const { return listed(drawnShort_); }

 private:
  static std::string listed(const std::map<std::string, std::set<std::string>>& found) {
    std::string all;
    for (const auto& [text, pages] : found) {
      all += "  \"" + text + "\" on";
      for (const auto& page : pages) all += " " + page;
      all += "\n";
    }
    return all;
  }

  std::map<std::string, std::set<std::string>> english_;
  std::map<std::string, std::set<std::string>> drawnShort_;
};

// The size a text item draws at: a label fitted to its width draws below its font's size.
int drawnPixelSize(const QQuickItem* item) {
  return item != nullptr ? item->property("fontInfo").value<QJSValue>().property("pixelSize").toInt() : 0;
}

// The scale a label is drawn at in the window: its own and its ancestors' together.
double drawnScale(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, 1, 1)).width(); }

// The first text item below `item` that draws `text`.
QQuickItem* textItemDrawing(QQuickItem* item, const QString& text) {
  if (item == nullptr) return nullptr;
  if (item->inherits("QQuickText") && item->property("text").toString() == text) return item;
  for (auto* child : item->childItems()) {
    if (auto* found = textItemDrawing(child, text)) return found;
  }
  return nullptr;
}

// Whether a text is drawn whole inside its item: neither cut nor running past its width.
bool drawnWhole(const QQuickItem* text) {
  if (text == nullptr) return false;
  const double room = text->width() - text->property("leftPadding").toDouble() - text->property("rightPadding").toDouble();
  return !text->property("truncated").toBool() && text->property("contentWidth").toDouble() <= room + 0.5;
}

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

// Presses Escape in the program's window, as a player closes a dialog or a menu.
void pressEscape(StandinProgram& program) {
  program.activate();
  QTest::keyClick(&program.window(), Qt::Key_Escape);
  QTest::qWait(300);
}

// Clicks `button` until `shownItem` is on view: a page may still be preparing.
bool openWith(StandinProgram& program, const QString& button, const QString& shownItem, int attempts = 4) {
  for (int attempt = 0; attempt < attempts && !program.shows(shownItem); ++attempt) {
    if (!program.shows(button)) QTest::qWait(500);
    if (program.shows(button)) program.clickOnceSettled(button);
    static_cast<void>(test::waitUntil([&] { return program.shows(shownItem); }, 4'000));
  }
  return program.shows(shownItem);
}

// The first shown item whose name starts with `prefix`: a message or a post named by its id.
QQuickItem* shownNamedFrom(QQuickItem* item, const QString& prefix) {
  if (item == nullptr || !item->isVisible()) return nullptr;
  if (item->objectName().startsWith(prefix)) return item;
  for (auto* child : item->childItems()) {
    if (auto* found = shownNamedFrom(child, prefix)) return found;
  }
  return nullptr;
}

// Right-clicks `item` until `shownItem` is on view, as a player opens an item's menu.
bool openMenuOf(StandinProgram& program, const QString& item, const QString& shownItem) {
  for (int attempt = 0; attempt < 4 && !program.shows(shownItem); ++attempt) {
    if (program.shows(item)) QTest::mouseClick(&program.window(), Qt::RightButton, {}, program.settledCentre(item));
    static_cast<void>(test::waitUntil([&] { return program.shows(shownItem); }, 3'000));
  }
  return program.shows(shownItem);
}

// Clicks the window outside every surface, as a player closes a floating window.
void clickOutside(StandinProgram& program) {
  program.activate();
  QTest::mouseClick(&program.window(), Qt::LeftButton, {}, QPoint(6, program.window().height() - 6));
  QTest::qWait(600);
}

// Whether the program's home reads in French, waiting for it a while.
bool showsFrench(StandinProgram& program) {
  return test::waitUntil(
      [&] {
        auto* label = program.find(QStringLiteral("home-nav-friends"));
        label = label ? label->findChild<QQuickItem*>(QStringLiteral("home-nav-label")) : nullptr;
        return label != nullptr && label->property("text").toString() == QStringLiteral("Amis");
      },
      15'000);
}

// Battle > Private as a French player takes it: the mode sheet, the private rows and their
// formats, the room once created and waiting for its guest, and its table once `guest` joins by
// its code, then left again.
void readPrivateRoom(StandinProgram& program, online::OnlineGameClient& guest, TextsSeen& seen) {
  ASSERT_TRUE(openTab(program, QStringLiteral("battle"), QStringLiteral("battle-play")));
  for (int attempt = 0; attempt < 8 && !program.shows(QStringLiteral("battle-mode-private")); ++attempt) {
    program.clickOnceSettled(QStringLiteral("battle-mode-selector"));
    static_cast<void>(test::waitUntil([&] { return program.shows(QStringLiteral("battle-mode-private")); }, 3'000));
  }
  seen.read("battle_modes", program);
  program.clickOnceSettled(QStringLiteral("battle-mode-private"));
  ASSERT_TRUE(test::waitUntil([&] { return !program.shows(QStringLiteral("battle-mode-barrier")); }));
  ASSERT_TRUE(test::waitUntil([&] { return program.shows(QStringLiteral("battle-private-format-unlimited")); }));
  seen.read("battle_private", program);
  // Each format selected in turn, the last one the room's: the deck is legal in any.
  for (const auto* format : {"extra", "standard", "unlimited"}) {
    program.clickOnceSettled(QStringLiteral("battle-private-format-") + QString::fromLatin1(format));
    seen.read(std::string("battle_private_") + format, program);
  }
  program.clickOnceSettled(QStringLiteral("battle-play"));
  const auto& waiting = program.client().waitingPrivateRoom();
  ASSERT_TRUE(test::waitUntil([&] { return waiting && waiting->privateRoomCode; }, 15'000)) << program.errors.join("\n").toStdString();
  seen.read("battle_private_room_waiting", program);
  test::settledOnStandin(guest.joinPrivateRoom(*waiting->privateRoomCode, "starter-st02", ""));
  ASSERT_TRUE(test::waitUntil([&] { return program.shows(QStringLiteral("game-scene-room-table")); }, 20'000));
  if (test::waitUntil([&] { return program.shows("first-game-gesture-notice-confirm"); }, 3'000)) {
    seen.read("gesture_notice", program);
    program.clickOnceSettled(QStringLiteral("first-game-gesture-notice-confirm"));
    test::waitUntil([&] { return !program.shows("first-game-gesture-notice"); });
  }
  QTest::qWait(1'000);
  seen.read("room_table", program);
  if (openWith(program, QStringLiteral("game-scene-menu-button"), QStringLiteral("game-scene-side-menu"))) {
    seen.read("room_menu", program);
    // The opponent's public profile, from the menu.
    const auto profile = QStringLiteral("public-profile-") + QString::fromStdString(guest.account()->accountId);
    program.clickOnceSettled(QStringLiteral("game-scene-menu-opponent-profile"));
    const bool profileShown = test::waitUntil([&] { return program.shows(profile); }, 15'000);
    if (!profileShown) static_cast<void>(test::saveScreenshot(program.grab(), QStringLiteral("french_program_no_profile.png")));
    EXPECT_TRUE(profileShown) << "the opponent's public profile opens";
    if (profileShown) {
      QTest::qWait(800);
      seen.read("public_profile", program);
      pressEscape(program);
      test::waitUntil([&] { return !program.shows(profile); }, 3'000);
    }
    if (program.shows(QStringLiteral("game-scene-side-menu"))) clickOutside(program);
    test::waitUntil([&] { return !program.shows(QStringLiteral("game-scene-side-menu")); }, 3'000);
  }
  // The bug report's dialog, from the menu.
  if (openWith(program, QStringLiteral("game-scene-menu-button"), QStringLiteral("game-scene-menu-report-bug")) &&
      openWith(program, QStringLiteral("game-scene-menu-report-bug"), QStringLiteral("bug-report-dialog"))) {
    seen.read("bug_report_dialog", program);
    pressEscape(program);
    test::waitUntil([&] { return !program.shows(QStringLiteral("bug-report-dialog")); }, 3'000);
    if (program.shows(QStringLiteral("game-scene-side-menu"))) clickOutside(program);
    test::waitUntil([&] { return !program.shows(QStringLiteral("game-scene-side-menu")); }, 3'000);
  }
  guest.leaveRoom();
  ASSERT_TRUE(test::waitUntil([&] { return program.shows(QStringLiteral("game-scene-back-to-menu")); }, 15'000));
  seen.read("room_closed", program);
  program.clickOnceSettled(QStringLiteral("game-scene-back-to-menu"));
  ASSERT_TRUE(test::waitUntil([&] { return program.shows(QStringLiteral("battle-play")); }, 15'000));
  ASSERT_TRUE(test::waitUntil(
      [&] { return !program.client().room() && !program.client().waitingPrivateRoom() && !guest.room(); }, 15'000))
      << "both have left the room";
}

// Opens the lobby's profile window by the player's picture, on whichever form the lobby shows.
bool openProfile(StandinProgram& program) {
  bool open = false;
  for (int attempt = 0; attempt < 6 && !open; ++attempt) {
    for (const auto* button : {"battle-profile-preview", "battle-compact-profile"}) {
      if (!open && program.shows(QString::fromLatin1(button))) {
        program.clickOnceSettled(QString::fromLatin1(button));
        open = test::waitUntil([&] { return program.shows(QStringLiteral("profile-tab-history")); }, 3'000);
      }
    }
    if (!open) QTest::qWait(500);
  }
  return open;
}

// Turns the mouse wheel over the view that scrolls `name` until it is inside the window, as a
// player scrolls a long page down to a button.
void scrollTo(StandinProgram& program, const QString& name) {
  for (int turn = 0; turn < 30; ++turn) {
    auto* item = program.findShown(name);
    if (item == nullptr) return;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (centre.y() >= 0 && centre.y() < program.window().height() - item->height() / 2) return;
    auto* view = item->parentItem();
    while (view != nullptr && !view->inherits("QQuickFlickable")) view = view->parentItem();
    if (view == nullptr) return;
    const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()))
                             .intersected(QRectF(0, 0, program.window().width(), program.window().height()));
    const QPoint at = shown.center().toPoint();
    const int steps = centre.y() < 0 ? 120 : -120;
    QWheelEvent wheel(at, program.window().mapToGlobal(at), QPoint(), QPoint(0, steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&program.window(), &wheel);
    QTest::qWait(150);
  }
}

// Opens `dialog` with `button`, reads it as `page` and leaves it by `leave` (Escape when empty).
void readDialog(StandinProgram& program, TextsSeen& seen, const std::string& page, const QString& button,
                const QString& dialog, const QString& leave = {}) {
  EXPECT_TRUE(openWith(program, button, dialog)) << page;
  if (!program.shows(dialog)) return;
  seen.read(page, program);
  if (leave.isEmpty()) {
    pressEscape(program);
  } else {
    program.clickOnceSettled(leave);
  }
  EXPECT_TRUE(test::waitUntil([&] { return !program.shows(dialog); }, 3'000)) << page << " closes";
}

// Whether `name` is shown and takes clicks.
bool showsEnabled(StandinProgram& program, const QString& name) {
  const auto* item = program.findShown(name);
  return item != nullptr && item->isEnabled();
}

// Admin > Maintenance with a maintenance announced: the confirmation of its cancellation,
// left unanswered. Its date and time are locked once players are told (the same pickers are
// read on Admin > Moderation), and a deployment is offered only once one is ready.
void readMaintenanceDialogs(StandinProgram& program, TextsSeen& seen) {
  if (showsEnabled(program, QStringLiteral("maintenance-date-button"))) {
    readDialog(program, seen, "admin_maintenance_date_picker", QStringLiteral("maintenance-date-button"),
               QStringLiteral("admin-date-picker"), QStringLiteral("admin-date-picker-cancel"));
    readDialog(program, seen, "admin_maintenance_time_picker", QStringLiteral("maintenance-time-button"),
               QStringLiteral("admin-time-picker"), QStringLiteral("admin-time-picker-cancel"));
  }
  readDialog(program, seen, "admin_maintenance_cancel_confirm", QStringLiteral("maintenance-cancel-button"),
             QStringLiteral("maintenance-cancel-dialog"), QStringLiteral("maintenance-cancel-back"));
  if (showsEnabled(program, QStringLiteral("maintenance-deploy-button"))) {
    readDialog(program, seen, "admin_maintenance_deploy_confirm", QStringLiteral("maintenance-deploy-button"),
               QStringLiteral("maintenance-deploy-dialog"), QStringLiteral("maintenance-deploy-back"));
  }
}

// Admin > Moderation: the player report filed from the conversation, its detail, and the
// date then the time of a sanction's own end, chosen in their pickers.
void readModerationPickers(StandinProgram& program, TextsSeen& seen) {
  QString row;
  EXPECT_TRUE(test::waitUntil(
      [&] {
        auto* item = shownNamedFrom(program.window().contentItem(), QStringLiteral("admin-moderation-row-"));
        row = item != nullptr ? item->objectName() : QString();
        return !row.isEmpty();
      },
      8'000))
      << "the reported message is listed";
  if (row.isEmpty()) return;
  EXPECT_TRUE(openWith(program, row, QStringLiteral("admin-moderation-custom-end")));
  seen.read("admin_moderation_report", program);
  scrollTo(program, QStringLiteral("admin-moderation-custom-end"));
  seen.read("admin_moderation_sanction", program);
  EXPECT_TRUE(openWith(program, QStringLiteral("admin-moderation-custom-end"), QStringLiteral("admin-date-picker")));
  if (!program.shows(QStringLiteral("admin-date-picker"))) return;
  seen.read("admin_moderation_date_picker", program);
  program.clickOnceSettled(QStringLiteral("admin-date-picker-ok"));
  EXPECT_TRUE(test::waitUntil([&] { return program.shows(QStringLiteral("admin-time-picker")); }, 5'000))
      << "the time is asked once the date is chosen";
  if (!program.shows(QStringLiteral("admin-time-picker"))) return;
  // Once its wheels have turned to the suggested time.
  QTest::qWait(800);
  seen.read("admin_moderation_time_picker", program);
  program.clickOnceSettled(QStringLiteral("admin-time-picker-ok"));
  EXPECT_TRUE(test::waitUntil([&] { return !program.shows(QStringLiteral("admin-time-picker")); }, 3'000));
  seen.read("admin_moderation_custom_end", program);
}

// The administrator signs up, chooses French, plays a friend match and sends a bug report,
// then starts the program again, as a French administrator does every day: from the
// environment chooser on, every page, dialog, menu and tooltip is read.
TEST(FrenchProgramPagesEndToEnd, AFrenchAdministratorReadsNoEnglishOnAnyPage) {
  test::StandinServer server;
  server.start({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test")});
  TextsSeen seen;
  QtEventLoopScheduler scheduler;
  OnlineGameClient rook{test::standinClientDependencies(server, scheduler)};
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  const auto rookId = QString::fromStdString(rook.account()->accountId);
  auto profile = std::make_shared<test::StandinProfile>();
  std::string replayId;
  std::string reportId;
  {
    StandinProgram first(server, profile, "Ada", {tideDeck});
    static_cast<void>(test::settledOnStandin(first.client().setLanguage("fr")));
    ASSERT_TRUE(test::waitUntil([&] { return first.shows("home-nav-admin"); }, 30'000)) << first.errors.join("\n").toStdString();
    ASSERT_TRUE(showsFrench(first));
    ASSERT_NO_FATAL_FAILURE(readPrivateRoom(first, rook, seen));
    replayId = test::playFriendMatchOnStandin(first.client(), rook);
    ASSERT_FALSE(replayId.empty());
    // A report sent from a match against oneself, with the match's own values.
    reportId = test::settledOnStandin(first.client().submitBugReport(
                                          {.message = "Rien ne bouge", .roomId = std::string("solo-vs-self"),
                                           .gameMode = "soloVsSelf", .phase = std::string("main"), .turnNumber = 3}))
                   .reportId;
  }
  StandinProgram ada(server, profile);
  // The environment chooser, already in the account's language.
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("account-environment-chooser")); }, 20'000));
  seen.read("environment_chooser", ada);
  ada.clickOnceSettled(QStringLiteral("account-environment-production"));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("home-nav-admin"); }, 30'000)) << ada.errors.join("\n").toStdString();
  ASSERT_TRUE(showsFrench(ada)) << "the account's language is applied";
  // The first match's notice about the game menus, read and put away.
  if (test::waitUntil([&] { return ada.shows("first-game-gesture-notice-confirm"); }, 2'000)) {
    seen.read("gesture_notice", ada);
    ada.clickOnceSettled(QStringLiteral("first-game-gesture-notice-confirm"));
    test::waitUntil([&] { return !ada.shows("first-game-gesture-notice"); });
  }

  // The administrator schedules a maintenance 37 minutes ahead, only now that the accounts, the
  // match and the report are made (an announced maintenance takes no new ones): new battles are
  // blocked at once, and from here on the maintenance banner is read on every page.
  protocol::OnlineMaintenanceScheduleRequest maintenance;
  maintenance.startsAtUtc = std::chrono::time_point_cast<std::chrono::milliseconds>(
      std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now()) + std::chrono::seconds(2'220));
  maintenance.expectedEndAtUtc = maintenance.startsAtUtc + std::chrono::minutes(30);
  maintenance.title = "Maintenance scheduled";
  maintenance.playerMessage = "Maintenance will start soon. Matches in progress may finish.";
  maintenance.notificationLeadMinutes = 37;
  maintenance.targetRelease = "1.0.0";
  maintenance.expectedRevision = test::settledOnStandin(ada.client().getAdminMaintenance()).state.revision;
  test::settledOnStandin(ada.client().scheduleAdminMaintenance(maintenance));
  ASSERT_TRUE(test::waitUntil(
      [&] {
        const auto* banner = ada.findShown(QStringLiteral("maintenance-banner-visibility"));
        return banner != nullptr && banner->opacity() > 0.99 && banner->y() > 0;
      },
      15'000))
      << "the maintenance is announced";
  ASSERT_TRUE(openTab(ada, QStringLiteral("decks"), QStringLiteral("deck-list-new")));
  seen.read("decks", ada);
  // The longer French label of the second button is drawn at the size of the first.
  EXPECT_LE(std::abs(drawnPixelSize(ada.find(QStringLiteral("deck-list-new"))->findChild<QQuickItem*>(QStringLiteral("zelk-button-label"))) -
                     drawnPixelSize(ada.find(QStringLiteral("deck-import"))->findChild<QQuickItem*>(QStringLiteral("zelk-button-label")))),
            1)
      << "\"Nouveau deck\" and \"Importer\" read at one size";
  if (ada.shows(QStringLiteral("deck-search-info"))) {
    QTest::mouseMove(&ada.window(), ada.settledCentre(QStringLiteral("deck-search-info")));
    test::waitUntil([&] { return ada.shows(QStringLiteral("deck-search-info-box")); }, 3'000);
    seen.read("deck_search_help", ada);
    QTest::mouseMove(&ada.window(), QPoint(2, 2));
  }
  // The deck editor, its legality's tooltip, its sort menu and its statistics.
  EXPECT_TRUE(openWith(ada, QStringLiteral("deck-list-position-deck-1"), QStringLiteral("deck-legality-state")));
  seen.read("deck_editor", ada);
  if (ada.shows(QStringLiteral("deck-legality-state"))) {
    QTest::mouseMove(&ada.window(), ada.settledCentre(QStringLiteral("deck-legality-state")));
    QTest::qWait(900);
    seen.read("deck_legality_tooltip", ada);
    QTest::mouseMove(&ada.window(), QPoint(2, 2));
  }
  EXPECT_TRUE(openWith(ada, QStringLiteral("deck-sort-selector"), QStringLiteral("deck-sort-option-cost")));
  seen.read("deck_sort_menu", ada);
  if (ada.shows(QStringLiteral("deck-sort-option-cost"))) ada.clickOnceSettled(QStringLiteral("deck-sort-option-cost"));
  seen.read("deck_sorted_by_cost", ada);
  EXPECT_TRUE(openWith(ada, QStringLiteral("deck-builder-mode-stats"), QStringLiteral("deck-stats-panel")));
  seen.read("deck_stats", ada);
  EXPECT_TRUE(openWith(ada, QStringLiteral("deck-builder-mode-edit"), QStringLiteral("deck-sort-selector")));
  // The deck's menu and its friend picker.
  for (int attempt = 0; attempt < 4 && !ada.shows(QStringLiteral("deck-context-share")); ++attempt) {
    QTest::mouseClick(&ada.window(), Qt::RightButton, {}, ada.settledCentre(QStringLiteral("deck-list-position-deck-1")));
    test::waitUntil([&] { return ada.shows(QStringLiteral("deck-context-share")); }, 3'000);
  }
  seen.read("deck_menu", ada);
  EXPECT_TRUE(openWith(ada, QStringLiteral("deck-context-share"), QStringLiteral("deck-friend-") + rookId));
  seen.read("deck_share_picker", ada);
  pressEscape(ada);

  // Rook writes to Ada and shares a deck with her: she reads his message's menu, reports the
  // message, and opens the deck in its viewer.
  const auto adaId = ada.client().account()->accountId;
  test::settledOnStandin(rook.sendFriendMessage(adaId, "Bonjour"));
  test::settledOnStandin(rook.sendFriendMessage(
      adaId, {},
      protocol::OnlineDeckShareView{.name = "Tide", .leaderId = "TW01-001",
                                    .cards = protocol::OnlineCountMap{}.set("TW01-003", 4).set("TW01-004", 4)}));
  const auto fromRook = [&](const std::string& type) {
    for (const auto& message : ada.client().social().messages) {
      if (message.fromAccountId == rookId.toStdString() && message.messageType == type) {
        return QString::fromStdString(message.messageId);
      }
    }
    return QString();
  };
  EXPECT_TRUE(test::waitUntil([&] { return !fromRook("text").isEmpty() && !fromRook("deckShare").isEmpty(); }, 8'000))
      << "Rook's message and deck reach Ada";
  EXPECT_TRUE(openTab(ada, QStringLiteral("friends"), QStringLiteral("home-page-friends")));
  seen.read("friends", ada);
  EXPECT_LE(std::abs(drawnPixelSize(ada.find(QStringLiteral("friends-add-open-label"))) -
                     drawnPixelSize(ada.find(QStringLiteral("friends-requests-open-label")))),
            1)
      << "\"Ajouter un ami\" and \"Demandes\" read at one size";
  // The conversation, read once its composer is on view (its sharing entries wait behind "+").
  if (openWith(ada, QStringLiteral("friends-friend-") + rookId, QStringLiteral("friends-message-field"))) {
    seen.read("friends_conversation", ada);
    // A message sent, its menu, and the emoji panel.
    ada.clickOnceSettled(QStringLiteral("friends-message-field"));
    ada.type(QStringLiteral("Salut"));
    QTest::keyClick(&ada.window(), Qt::Key_Return);
    QString bubble;
    test::waitUntil(
        [&] {
          for (const auto& message : ada.client().social().messages) {
            // Once the server has numbered it: the pending copy is replaced.
            if (message.fromAccountId == adaId && message.body == "Salut" && !message.messageId.starts_with("pending-")) {
              bubble = QStringLiteral("friends-message-bubble-") + QString::fromStdString(message.messageId);
            }
          }
          return !bubble.isEmpty() && ada.shows(bubble);
        },
        8'000);
    EXPECT_FALSE(bubble.isEmpty()) << "the message is sent";
    if (!bubble.isEmpty() && openMenuOf(ada, bubble, QStringLiteral("friends-message-actions-menu"))) {
      seen.read("friends_message_menu", ada);
      pressEscape(ada);
      test::waitUntil([&] { return !ada.shows(QStringLiteral("friends-message-actions-menu")); }, 3'000);
      if (ada.shows(QStringLiteral("friends-message-actions-menu"))) clickOutside(ada);
    }
    // The shared deck in its viewer.
    EXPECT_TRUE(openWith(ada, QStringLiteral("friends-deck-share-preview-leader-TW01-001"),
                         QStringLiteral("friends-deck-share-dialog")))
        << "the shared deck opens";
    if (!ada.shows(QStringLiteral("friends-deck-share-dialog"))) {
      static_cast<void>(test::saveScreenshot(ada.grab(), QStringLiteral("french_program_no_deck_share_viewer.png")));
    }
    if (ada.shows(QStringLiteral("friends-deck-share-dialog"))) {
      QTest::qWait(600);
      seen.read("friends_deck_share_viewer", ada);
      pressEscape(ada);
      EXPECT_TRUE(test::waitUntil([&] { return !ada.shows(QStringLiteral("friends-deck-share-dialog")); }, 3'000))
          << "Escape closes the viewer";
      if (ada.shows(QStringLiteral("friends-deck-share-dialog"))) clickOutside(ada);
    }
    // Rook's message reported from its menu: Admin > Moderation shows the report.
    const auto rookBubble = QStringLiteral("friends-message-bubble-") + fromRook("text");
    EXPECT_TRUE(openMenuOf(ada, rookBubble, QStringLiteral("friends-message-action-report"))) << "Rook's message's menu";
    if (!ada.shows(QStringLiteral("friends-message-action-report"))) {
      static_cast<void>(test::saveScreenshot(ada.grab(), QStringLiteral("french_program_no_report_entry.png")));
    }
    if (ada.shows(QStringLiteral("friends-message-action-report"))) {
      seen.read("friends_received_message_menu", ada);
      ada.clickOnceSettled(QStringLiteral("friends-message-action-report"));
      QTest::qWait(300);
      seen.read("friends_message_reported", ada);
    }
    if (openWith(ada, QStringLiteral("friends-chat-emotes"), QStringLiteral("friends-emoji-panel"))) {
      seen.read("friends_emoji_panel", ada);
      pressEscape(ada);
      if (ada.shows(QStringLiteral("friends-emoji-panel"))) clickOutside(ada);
    }
  }
  // The friend's menu, and its rename and remove dialogs.
  for (const auto& [entry, dialog] : {std::pair{"friends-context-rename", "friends-rename-dialog"},
                                      std::pair{"friends-context-remove", "friends-remove-dialog"}}) {
    if (openMenuOf(ada, QStringLiteral("friends-friend-") + rookId, QString::fromLatin1(entry))) {
      seen.read("friends_menu", ada);
      if (openWith(ada, QString::fromLatin1(entry), QString::fromLatin1(dialog))) {
        seen.read(entry, ada);
        pressEscape(ada);
        test::waitUntil([&] { return !ada.shows(QString::fromLatin1(dialog)); }, 3'000);
      }
    }
  }
  for (const auto& [button, dialog] : {std::pair{"friends-add-open", "friends-add-dialog"},
                                       std::pair{"friends-requests-open", "friends-requests-dialog"}}) {
    if (openWith(ada, QString::fromLatin1(button), QString::fromLatin1(dialog))) {
      seen.read(button, ada);
      pressEscape(ada);
      test::waitUntil([&] { return !ada.shows(QString::fromLatin1(dialog)); }, 3'000);
    }
  }
  EXPECT_TRUE(openTab(ada, QStringLiteral("data"), QStringLiteral("home-page-data")));
  seen.read("data", ada);
  ASSERT_TRUE(openTab(ada, QStringLiteral("admin"), QStringLiteral("admin-section-selector")));
  const auto reportRow = QStringLiteral("admin-bug-row-") + QString::fromStdString(reportId);
  bool reportRead = false;
  bool maintenanceDialogsRead = false;
  bool moderationRead = false;
  for (int section = 0; ada.shows(QStringLiteral("admin-section-%1").arg(section)); ++section) {
    ada.clickOnceSettled(QStringLiteral("admin-section-%1").arg(section));
    QTest::qWait(1'500);
    seen.read("admin_" + std::to_string(section), ada);
    // Long French headings and hints fit their places.
    for (int column = 0; ada.shows(QStringLiteral("admin-users-heading-%1").arg(column)); ++column) {
      auto* heading = ada.findShown(QStringLiteral("admin-users-heading-%1").arg(column));
      EXPECT_TRUE(drawnWhole(heading)) << heading->property("text").toString().toStdString();
    }
    if (auto* search = ada.findShown(QStringLiteral("admin-bug-search"))) {
      auto* hint = textItemDrawing(search, search->property("placeholderText").toString());
      EXPECT_TRUE(drawnWhole(hint)) << search->property("placeholderText").toString().toStdString();
    }
    if (ada.shows(reportRow)) {
      ada.clickOnceSettled(reportRow);
      QTest::qWait(800);
      seen.read("admin_bug_report", ada);
      // The report's match values read as words, not as the values the client sent.
      for (const auto& raw : {QStringLiteral("soloVsSelf"), QStringLiteral("solo-vs-self"), QStringLiteral("main")}) {
        EXPECT_FALSE(shownTexts(ada.window()).contains(raw)) << raw.toStdString();
      }
      reportRead = true;
    }
    if (ada.shows(QStringLiteral("maintenance-schedule-card"))) {
      ASSERT_NO_FATAL_FAILURE(readMaintenanceDialogs(ada, seen));
      maintenanceDialogsRead = true;
    }
    if (ada.shows(QStringLiteral("admin-moderation-list-column"))) {
      ASSERT_NO_FATAL_FAILURE(readModerationPickers(ada, seen));
      moderationRead = true;
    }
  }
  EXPECT_TRUE(reportRead) << "the bug report's detail is read";
  EXPECT_TRUE(maintenanceDialogsRead) << "the maintenance's pickers and confirmations are read";
  EXPECT_TRUE(moderationRead) << "the player report's pickers are read";

  // The lobby's profile window: the history and its replay picker, the charts, the
  // settings and the account.
  EXPECT_TRUE(openTab(ada, QStringLiteral("battle"), QStringLiteral("home-page-battle")));
  seen.read("battle", ada);
  // The lobby's deck picker, its news window with the editor of a new post, and its leaderboard.
  if (openWith(ada, QStringLiteral("battle-wanted-poster"), QStringLiteral("battle-ranked-deck-picker"))) {
    seen.read("battle_deck_picker", ada);
    pressEscape(ada);
  }
  if (openWith(ada, QStringLiteral("battle-view-all-news"), QStringLiteral("news-panel"))) {
    QTest::qWait(800);
    seen.read("news", ada);
    if (openWith(ada, QStringLiteral("news-create"), QStringLiteral("news-editor"))) {
      seen.read("news_editor", ada);
      if (openWith(ada, QStringLiteral("news-category-field-area"), QStringLiteral("news-category-menu"))) {
        seen.read("news_category_menu", ada);
        pressEscape(ada);
      }
      // A post published, then read in its window, and that window's delete dialog.
      ASSERT_TRUE(openWith(ada, QStringLiteral("news-create"), QStringLiteral("news-title-field")));
      ada.clickOnceSettled(QStringLiteral("news-title-field"));
      ada.type(QStringLiteral("Tournoi du samedi"));
      ada.clickOnceSettled(QStringLiteral("news-body-field"));
      ada.type(QStringLiteral("Venez jouer"));
      ada.clickOnceSettled(QStringLiteral("news-editor-publish"));
      EXPECT_TRUE(test::waitUntil([&] { return !ada.client().news().posts.empty(); }, 8'000)) << "the post is published";
      EXPECT_TRUE(test::waitUntil([&] { return !ada.shows(QStringLiteral("news-editor")); }, 5'000)) << "the editor closes";
      if (!ada.client().news().posts.empty()) {
        const auto post = QString::fromStdString(ada.client().news().posts.front().id);
        if (openWith(ada, QStringLiteral("news-list-") + post, QStringLiteral("news-article-") + post)) {
          QTest::qWait(600);
          seen.read("news_article", ada);
          if (openWith(ada, QStringLiteral("news-article-delete"), QStringLiteral("news-delete-dialog"))) {
            seen.read("news_delete", ada);
            ada.clickOnceSettled(QStringLiteral("news-delete-cancel"));
            test::waitUntil([&] { return !ada.shows(QStringLiteral("news-delete-dialog")); }, 3'000);
          }
          pressEscape(ada);
          test::waitUntil([&] { return !ada.shows(QStringLiteral("news-article-") + post); }, 3'000);
        }
      }
    }
    clickOutside(ada);
  }
  if (openWith(ada, QStringLiteral("battle-open-full-leaderboard"), QStringLiteral("rank-title"))) {
    QTest::qWait(800);
    seen.read("rank", ada);
    clickOutside(ada);
  }
  ASSERT_TRUE(openProfile(ada));
  const auto replay = QString::fromStdString(replayId);
  EXPECT_TRUE(openWith(ada, QStringLiteral("profile-tab-history"), QStringLiteral("battle-replay-share-") + replay));
  seen.read("profile_history", ada);
  EXPECT_TRUE(openWith(ada, QStringLiteral("battle-replay-share-") + replay, QStringLiteral("replay-friend-") + rookId));
  seen.read("replay_share_picker", ada);
  pressEscape(ada);
  for (const auto& [tab, shownItem] : {std::pair{"stats", "profile-progress-chart"},
                                        std::pair{"personalization", "settings-screen"},
                                        std::pair{"account", "profile-logout"}}) {
    EXPECT_TRUE(openWith(ada, QStringLiteral("profile-tab-") + QString::fromLatin1(tab), QString::fromLatin1(shownItem))) << tab;
    seen.read(std::string("profile_") + tab, ada);
  }
  // The account's dialogs.
  for (const auto& [button, dialog] : {std::pair{"profile-change-username", "profile-username-dialog"},
                                       std::pair{"profile-change-email", "profile-email-dialog"},
                                       std::pair{"profile-change-password", "profile-change-password-dialog"},
                                       std::pair{"profile-change-country", "country-picker"},
                                       std::pair{"profile-change-language", "profile-language-dialog"}}) {
    if (openWith(ada, QString::fromLatin1(button), QString::fromLatin1(dialog))) {
      seen.read(button, ada);
      pressEscape(ada);
      test::waitUntil([&] { return !ada.shows(QString::fromLatin1(dialog)); }, 3'000);
    }
  }
  // A replay of the history.
  EXPECT_TRUE(openWith(ada, QStringLiteral("profile-tab-history"), QStringLiteral("battle-replay-open-") + replay));
  if (openWith(ada, QStringLiteral("battle-replay-open-") + replay, QStringLiteral("game-scene-screen-page"))) {
    QTest::qWait(1'500);
    seen.read("replay", ada);
  }
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();

  // The sign-in form of a program that has no session, in French, and its refusal.
  StandinProgram signedOut(server, std::make_shared<test::StandinProfile>(), "", {});
  if (test::waitUntil([&] { return signedOut.shows("first-launch-beta-notice-confirm"); }, 10'000)) {
    signedOut.clickOnceSettled(QStringLiteral("first-launch-beta-notice-confirm"));
  }
  const auto french = signedOut.app().localizations().setLanguage(QStringLiteral("fr"), server.productionUrl(0).toString());
  ASSERT_TRUE(test::waitUntil([&] { return french.isFinished(); }, 15'000));
  ASSERT_TRUE(test::waitUntil([&] { return signedOut.shows(QStringLiteral("account-submit")); }, 15'000));
  seen.read("sign_in", signedOut);
  signedOut.clickOnceSettled(QStringLiteral("account-submit"));
  seen.read("sign_in_refused", signedOut);
  signedOut.clickOnceSettled(QStringLiteral("account-mode-toggle"));
  seen.read("sign_up", signedOut);
  EXPECT_TRUE(seen.noEnglish()) << "English texts shown to a French player:\n" << seen.englishListed();
  EXPECT_TRUE(seen.noneDrawnShort()) << "French labels drawn smaller than their size or cut:\n" << seen.drawnShortListed();
}

// A French player signs in with Google, as the stand-in's own page stands in for it, names
// the new account and opens the account page: an account made so has no password, and the
// page offers to set one in a dialog of its own, read with its refusal of an empty form.
TEST(FrenchProgramPagesEndToEnd, AFrenchPlayerSignedInWithGoogleReadsThePasswordSetting) {
  test::StandinServer server;
  server.start({QStringLiteral("--external-sign-in-test-page")});
  TextsSeen seen;
  test::OpenedLinks browser(QStringLiteral("https"));
  StandinProgram nova(server, std::make_shared<test::StandinProfile>(), "", {});
  if (test::waitUntil([&] { return nova.shows("first-launch-beta-notice-confirm"); }, 10'000)) {
    nova.clickOnceSettled(QStringLiteral("first-launch-beta-notice-confirm"));
  }
  const auto french = nova.app().localizations().setLanguage(QStringLiteral("fr"), server.productionUrl(0).toString());
  ASSERT_TRUE(test::waitUntil([&] { return french.isFinished(); }, 15'000));
  ASSERT_TRUE(test::waitUntil([&] { return nova.shows(QStringLiteral("account-google")); }, 15'000));
  seen.read("sign_in_with_google", nova);
  nova.clickOnceSettled(QStringLiteral("account-google"));
  ASSERT_TRUE(test::waitUntil([&] { return !browser.opened.empty(); }, 15'000)) << nova.errors.join("\n").toStdString();
  // The browser's part: the stand-in's page, answered with the player's address.
  const QUrl page = browser.opened.front();
  ASSERT_EQ(test::StandinServer::browse(page), 200);
  QUrlQuery form(page);
  form.addQueryItem(QStringLiteral("email"), QStringLiteral("nova%40example.test"));
  ASSERT_EQ(test::StandinServer::browse(page.adjusted(QUrl::RemoveQuery), form.toString(QUrl::FullyEncoded).toUtf8()), 200);
  ASSERT_TRUE(test::waitUntil([&] { return nova.shows(QStringLiteral("account-choose-username")); }, 20'000))
      << nova.errors.join("\n").toStdString();
  // A new account speaks English until its player chooses French, as the program shows the
  // account's language.
  static_cast<void>(test::settledOnStandin(nova.client().setLanguage("fr")));
  EXPECT_TRUE(test::waitUntil(
      [&] {
        auto* button = nova.findShown(QStringLiteral("account-set-username"));
        auto* label = button != nullptr ? button->findChild<QQuickItem*>(QStringLiteral("zelk-button-label")) : nullptr;
        return label != nullptr && label->property("text").toString() != QStringLiteral("Continue");
      },
      15'000))
      << "the account's French is applied";
  seen.read("sign_in_username", nova);
  nova.clickOnceSettled(QStringLiteral("account-choose-username"));
  nova.type(QStringLiteral("Nova"));
  nova.clickOnceSettled(QStringLiteral("account-set-username"));
  ASSERT_TRUE(test::waitUntil([&] { return nova.shows(QStringLiteral("home-nav-friends")); }, 30'000))
      << nova.errors.join("\n").toStdString();
  ASSERT_TRUE(nova.client().account() && !nova.client().account()->hasPassword) << "the account has no password";
  ASSERT_TRUE(showsFrench(nova));
  if (test::waitUntil([&] { return nova.shows("first-game-gesture-notice-confirm"); }, 2'000)) {
    nova.clickOnceSettled(QStringLiteral("first-game-gesture-notice-confirm"));
  }
  ASSERT_TRUE(openTab(nova, QStringLiteral("battle"), QStringLiteral("home-page-battle")));
  ASSERT_TRUE(openProfile(nova));
  EXPECT_TRUE(openWith(nova, QStringLiteral("profile-tab-account"), QStringLiteral("profile-set-password")));
  seen.read("profile_account_without_password", nova);
  EXPECT_TRUE(openWith(nova, QStringLiteral("profile-set-password"), QStringLiteral("profile-set-password-dialog")));
  if (nova.shows(QStringLiteral("profile-set-password-dialog"))) {
    seen.read("profile_set_password", nova);
    nova.clickOnceSettled(QStringLiteral("profile-set-password-submit"));
    test::waitUntil([&] { return nova.shows(QStringLiteral("profile-account-dialog-refusal")); }, 5'000);
    seen.read("profile_set_password_refused", nova);
  }
  EXPECT_TRUE(seen.noEnglish()) << "English texts shown to a French player:\n" << seen.englishListed();
  EXPECT_TRUE(seen.noneDrawnShort()) << "French labels drawn smaller than their size or cut:\n" << seen.drawnShortListed();
}

// The match a program shows, or none.
std::shared_ptr<const game_scene::SceneViewModel> shownMatch(StandinProgram& program) {
  auto* screen = test::matchScreen(program);
  auto* controller = screen != nullptr ? screen->shownScreen().controller() : nullptr;
  return controller != nullptr ? controller->viewModel() : nullptr;
}

// The shown entry of the match's dock whose key holds `part`, or empty: the labels are the
// player's language.
QString dockKeyed(StandinProgram& program, const QString& part) {
  auto* screen = test::matchScreen(program);
  auto* dock = screen != nullptr && screen->tablePresenter() != nullptr ? screen->tablePresenter()->actionDock() : nullptr;
  for (int i = 0; dock != nullptr && i < dock->items()->count(); ++i) {
    const auto row = dock->items()->row(i);
    if (row.value("kind").toString() == QStringLiteral("status")) continue;
    if (!row.value("key").toString().contains(part, Qt::CaseInsensitive)) continue;
    const QString key = QStringLiteral("game-scene-dock-item-") + row.value("key").toString();
    if (program.shows(key)) return key;
  }
  return {};
}

// The dock's entries, keys and labels, for a test that gives up.
QString dockRows(StandinProgram& program) {
  auto* screen = test::matchScreen(program);
  auto* dock = screen != nullptr && screen->tablePresenter() != nullptr ? screen->tablePresenter()->actionDock() : nullptr;
  QStringList rows;
  for (int i = 0; dock != nullptr && i < dock->items()->count(); ++i) {
    const auto row = dock->items()->row(i);
    rows << row.value("key").toString() + "=" + row.value("label").toString();
  }
  return rows.join(", ");
}

// Holds the dock's end-turn entry until the turn passes.
void endTurn(StandinProgram& program) {
  QString held;
  ASSERT_TRUE(test::waitUntil([&] { return !(held = dockKeyed(program, QStringLiteral("endTurn"))).isEmpty(); }, 20'000))
      << dockRows(program).toStdString();
  const auto turn = shownMatch(program)->turnNumber;
  const QPoint at = program.settledCentre(held);
  QTest::mousePress(&program.window(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(test::waitUntil([&] { return shownMatch(program)->turnNumber > turn; }, 15'000));
  QTest::mouseRelease(&program.window(), Qt::LeftButton, {}, at);
}

// Draws and takes the turn's DON!! by the dock's entries, up to the main phase.
void reachMainPhase(StandinProgram& program) {
  ASSERT_TRUE(test::waitUntil(
      [&] {
        const auto match = shownMatch(program);
        if (match && match->phase == engine::GamePhase::main && !dockKeyed(program, QStringLiteral("endTurn")).isEmpty()) {
          return true;
        }
        if (match && (match->phase == engine::GamePhase::draw || match->phase == engine::GamePhase::don)) {
          const auto entry = dockKeyed(program, QStringLiteral("advance"));
          if (!entry.isEmpty()) {
            program.clickOnceSettled(entry);
            QTest::qWait(400);
          }
        }
        return false;
      },
      30'000))
      << dockRows(program).toStdString();
}

// Plays a card of `cardId` from the shown hand: selected, then played from the dock.
void playFromHand(StandinProgram& program, const std::string& cardId) {
  std::string instance;
  for (const auto& card : shownMatch(program)->self.hand) {
    if (card.cardId == cardId) instance = card.instanceId;
  }
  ASSERT_FALSE(instance.empty()) << cardId << " is in the hand";
  program.clickOnceSettled(QStringLiteral("game-scene-hand-") + QString::fromStdString(instance));
  QString play;
  ASSERT_TRUE(test::waitUntil([&] { return !(play = dockKeyed(program, QStringLiteral("play-selected"))).isEmpty(); }, 10'000))
      << dockRows(program).toStdString();
  program.clickOnceSettled(play);
}

// Oskar Spraycaller searches the deck for a card of cost 2 or less when played: the first
// player's third hand holds one and the deck still holds such cards. The other deck is all
// Salt Oath, an Event of cost 1 that goes to the trash once played.
const protocol::OnlineSavedDeck searcherDeck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                             .cards = {{"TW01-013", 40}, {"TW01-021", 10}}, .libraryOrder = std::nullopt};
const protocol::OnlineSavedDeck oathDeck{.id = "deck-2", .name = "Rook", .leaderId = "TW01-001",
                                         .cards = {{"TW01-021", 50}}, .libraryOrder = std::nullopt};

// A French player plays Solo vs Self in the program's window: the second player plays an Event,
// which goes to the trash, and the first plays a Character that searches the deck. The deck
// search and the trash are read in their overlays.
TEST(FrenchProgramPagesEndToEnd, AFrenchPlayerReadsTheTrashAndTheDeckSearchOfASoloMatch) {
  test::StandinServer server;
  server.start();
  TextsSeen seen;
  StandinProgram ada(server, "Ada", {searcherDeck, oathDeck});
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(ada));
  static_cast<void>(test::settledOnStandin(ada.client().setLanguage("fr")));
  ASSERT_TRUE(showsFrench(ada));
  ASSERT_NO_FATAL_FAILURE(test::chooseMode(ada, "soloVsSelf"));
  ada.clickOnceSettled(QStringLiteral("battle-play"));
  ASSERT_TRUE(openWith(ada, QStringLiteral("battle-solo-opponent-deck-picker-deck-2"),
                       QStringLiteral("first-game-gesture-notice-confirm")))
      << ada.errors.join("\n").toStdString();
  ada.clickOnceSettled(QStringLiteral("first-game-gesture-notice-confirm"));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("game-scene-choose-first")); }, 15'000));
  for (int attempt = 0; attempt < 4 && ada.shows(QStringLiteral("game-scene-choose-first")); ++attempt) {
    ada.clickOnceSettled(QStringLiteral("game-scene-choose-first"));
    test::waitUntil([&] { return !ada.shows(QStringLiteral("game-scene-choose-first")); }, 3'000);
  }
  for (int hand = 0; hand < 2; ++hand) {
    QString keep;
    ASSERT_TRUE(test::waitUntil([&] { return !(keep = dockKeyed(ada, QStringLiteral("keep"))).isEmpty(); }, 15'000))
        << dockRows(ada).toStdString();
    ada.clickOnceSettled(keep);
    QTest::qWait(600);
  }
  ASSERT_NO_FATAL_FAILURE(reachMainPhase(ada));
  ASSERT_NO_FATAL_FAILURE(endTurn(ada));
  ASSERT_NO_FATAL_FAILURE(reachMainPhase(ada));
  ASSERT_NO_FATAL_FAILURE(playFromHand(ada, "TW01-021"));
  ASSERT_TRUE(test::waitUntil([&] { return shownMatch(ada) && !shownMatch(ada)->self.trash.empty(); }, 15'000))
      << dockRows(ada).toStdString();
  ASSERT_NO_FATAL_FAILURE(endTurn(ada));
  ASSERT_NO_FATAL_FAILURE(reachMainPhase(ada));
  ASSERT_NO_FATAL_FAILURE(playFromHand(ada, "TW01-013"));
  const bool searching = test::waitUntil([&] { return ada.shows(QStringLiteral("game-scene-deck-search-overlay")); }, 15'000);
  ASSERT_TRUE(searching) << "the played Character searches the deck: " << dockRows(ada).toStdString();
  QTest::qWait(800);
  seen.read("match_deck_search", ada);
  // The search passed, then the other player's trash opened from its pile.
  QString pass;
  ASSERT_TRUE(test::waitUntil([&] { return !(pass = dockKeyed(ada, QStringLiteral("pass"))).isEmpty(); }, 10'000))
      << dockRows(ada).toStdString();
  ada.clickOnceSettled(pass);
  ASSERT_TRUE(test::waitUntil([&] { return !ada.shows(QStringLiteral("game-scene-deck-search-overlay")); }, 10'000));
  const auto trashViewer = [&] {
    return shownNamedFrom(ada.window().contentItem(), QStringLiteral("game-scene-discard-viewer-overlay-")) != nullptr;
  };
  for (int attempt = 0; attempt < 4 && !trashViewer(); ++attempt) {
    for (const auto* side : {"game-scene-trash-opponent", "game-scene-trash-self"}) {
      if (!trashViewer() && ada.shows(QString::fromLatin1(side))) ada.clickOnceSettled(QString::fromLatin1(side));
      test::waitUntil(trashViewer, 2'000);
    }
  }
  if (!trashViewer()) static_cast<void>(test::saveScreenshot(ada.grab(), QStringLiteral("french_program_no_trash_viewer.png")));
  ASSERT_TRUE(trashViewer()) << "the trash opens in its viewer";
  QTest::qWait(800);
  seen.read("match_trash_viewer", ada);
  // Each way of showing the trash is named at its button's size: a label that does not fit
  // its button is scaled down inside it.
  for (const auto* mode : {"separated", "merged"}) {
    const auto* label = ada.findShown(QStringLiteral("game-scene-discard-viewer-mode-label-") + QString::fromLatin1(mode));
    ASSERT_NE(label, nullptr) << mode;
    const auto* button = label->parentItem();
    while (button != nullptr && !button->objectName().startsWith(QStringLiteral("game-scene-discard-viewer-mode-"))) {
      button = button->parentItem();
    }
    ASSERT_NE(button, nullptr) << mode;
    EXPECT_NEAR(drawnScale(label), drawnScale(button), 0.01)
        << "\"" << label->property("text").toString().toStdString() << "\" reads at its button's size";
  }
  EXPECT_TRUE(seen.noEnglish()) << "English texts shown to a French player:\n" << seen.englishListed();
  EXPECT_TRUE(seen.noneDrawnShort()) << "French labels drawn smaller than their size or cut:\n" << seen.drawnShortListed();
}

}  // namespace french_program_pages_end_to_end_test
}  // namespace zelk::online
