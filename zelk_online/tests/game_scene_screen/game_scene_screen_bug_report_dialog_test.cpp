/*
 * Checks the bug report dialog twice over: first its state object alone, then the QML panels
 * driven by real mouse and key events. A recording submitter keeps each draft with its completion
 * callback, so a test decides when a send ends and whether it fails. Input is refused with a
 * message or sent; while a send runs the dialog is locked, then it either shows the failure or
 * finishes. The last test also reads the texts and widths of the other notices shown over the
 * match.
 */
#include "game_scene/screen/game_scene_screen_bug_report_dialog.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/quick_scene.h"
#include "support/screenshots.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_bug_report_dialog_test {

using detail::GameBugReportDialogState;

// One attempt to send. Calling done with a text reports a failure, and calling it with nullopt
// reports success.
struct Sent {
  SceneBugReportDraft draft;
  SceneBugReportDone done;
};

// The submitter keeps a reference to the caller's vector, so that vector must live longer than the
// request and the dialog made from it.
SceneBugReportRequest requestRecording(std::vector<Sent>& sent) {
  SceneBugReportRequest request;
  // The ids are out of order on purpose and are sorted next, so option 1 of these three is
  // TW01-002. They share one name, which leaves the id to tell them apart.
  for (const char* id : {"TW01-003", "TW01-001", "TW01-002"}) request.cards.push_back({.cardId = id, .name = "Deckhand"});
  std::sort(request.cards.begin(), request.cards.end(), [](const auto& a, const auto& b) { return a.cardId < b.cardId; });
  // The markup in the name allows a search by name and shows whether the text is ever treated as
  // formatting.
  request.cards.push_back({.cardId = "TW02-001", .name = "Bo the <b>Bold</b>"});
  request.submit = [&sent](const SceneBugReportDraft& draft, SceneBugReportDone done) {
    sent.push_back({draft, std::move(done)});
  };
  return request;
}

TEST(GameBugReportDialogStateTest, RefusesWhatCannotBeSentWithItsOwnLineAndKeepsTheInput) {
  std::vector<Sent> sent;
  struct Case {
    const char* name;
    std::function<void(GameBugReportDialogState&)> fill;
    bool withSubmitter;
    const char* error;
  };
  const std::vector<Case> cases{
      {"spaces only", [](auto& dialog) { dialog.setMessage("   \n  "); }, true, "Describe the bug before sending it."},
      {"card concern without a card",
       [](auto& dialog) {
         dialog.setMessage("Wrong power");
         dialog.setScope("card");
       },
       true, "Choose the card concerned by the bug."},
      {"no submitter", [](auto& dialog) { dialog.setMessage("Wrong power"); }, false,
       "Connect to Zelk Online to send this report."},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    auto request = requestRecording(sent);
    // An empty function stands for having no connection to send through.
    if (!entry.withSubmitter) request.submit = {};
    GameBugReportDialogState dialog(std::move(request));
    entry.fill(dialog);
    // Taken before the attempt, with its spaces, so the last check shows that a refusal does not
    // trim or clear what was typed.
    const QString message = dialog.message();
    dialog.submit();
    EXPECT_EQ(dialog.errorText(), entry.error);
    // Marks the text as one of the dialog's own lines, as opposed to a text that came back from a
    // failed send.
    EXPECT_TRUE(dialog.errorTextIsOwn());
    EXPECT_FALSE(dialog.submitting());
    EXPECT_EQ(dialog.message(), message);
  }
  EXPECT_TRUE(sent.empty());
}

TEST(GameBugReportDialogStateTest, GoingBackToTheGlobalConcernForgetsTheCardAndTheSearch) {
  std::vector<Sent> sent;
  GameBugReportDialogState dialog(requestRecording(sent));
  dialog.setScope("card");
  // The search ignores case: "tw01" finds the three TW01 cards and leaves out TW02-001.
  dialog.setSearchText("tw01");
  ASSERT_EQ(dialog.options().size(), 3U);
  // The index counts within the filtered options, not within the full card list.
  dialog.chooseOption(1);
  EXPECT_EQ(dialog.selectedCardId(), "TW01-002");
  EXPECT_EQ(dialog.cardSearchText(), QString::fromUtf8("TW01-002 \u2014 Deckhand"));
  // The concern goes to global and back, so the empty fields are seen in the card form itself and
  // are not just hidden.
  dialog.setScope("global");
  dialog.setScope("card");
  EXPECT_TRUE(dialog.selectedCardId().isEmpty());
  EXPECT_TRUE(dialog.cardSearchText().isEmpty());

  // Typing after a card was chosen forgets it.
  dialog.setSearchText("tw02");
  dialog.chooseOption(0);
  // The new text is still the beginning of the chosen card's label, but an edit of any kind ends
  // the choice. Otherwise a report could name a card the field no longer shows.
  dialog.setSearchText("TW02-001 \u2014 Bo");
  EXPECT_TRUE(dialog.selectedCardId().isEmpty());
}

TEST(GameBugReportDialogStateTest, ASendLocksTheDialogAFailureShowsItsTextAndASuccessClosesIt) {
  std::vector<Sent> sent;
  GameBugReportDialogState dialog(requestRecording(sent));
  std::vector<bool> finished;
  QObject::connect(&dialog, &GameBugReportDialogState::finished, [&](bool value) { finished.push_back(value); });
  dialog.setCategory("animation");
  dialog.setScope("card");
  // This matches the name rather than the id, so one option is left at index 0.
  dialog.setSearchText("bold");
  dialog.chooseOption(0);
  dialog.setMessage("  The card flew twice.  ");
  dialog.submit();
  ASSERT_EQ(sent.size(), 1U);
  // The draft holds the message without its outer spaces, and the text values "animation" and
  // "card" have become enum values.
  EXPECT_EQ(sent[0].draft, (SceneBugReportDraft{.message = "The card flew twice.",
                                                 .category = protocol::OnlineBugReportCategory::animation,
                                                 .scope = protocol::OnlineBugReportScope::card,
                                                 .cardId = "TW02-001"}));
  EXPECT_TRUE(dialog.submitting());
  // A change, a cancel and a second send are tried while the first is still open. None may have an
  // effect, or the answer would arrive for a dialog that has changed or closed.
  dialog.setCategory("rules");
  dialog.cancel();
  dialog.submit();
  EXPECT_EQ(dialog.category(), "animation");
  EXPECT_EQ(sent.size(), 1U);
  EXPECT_TRUE(finished.empty());

  sent[0].done(std::string("The bug report is too long."));
  EXPECT_FALSE(dialog.submitting());
  EXPECT_EQ(dialog.errorText(), "The bug report is too long.");
  EXPECT_FALSE(dialog.errorTextIsOwn()) << "a failure's text is not looked up as the dialog's own";
  // The input survived the failure, so the same report can be sent again at once, and the old
  // error disappears as soon as it is.
  dialog.submit();
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_TRUE(dialog.errorText().isEmpty());
  // Only success raises the finished signal with true. The earlier failure added nothing to the
  // list.
  sent[1].done(std::nullopt);
  EXPECT_EQ(finished, std::vector<bool>{true});
}

TEST(GameBugReportDialogViewTest, ReportsACardBugWithThePointerAndShowsTheFailureAsPlainText) {
  std::vector<Sent> sent;
  GameBugReportDialogState dialog(requestRecording(sent));
  // The host object stands in for whatever opened the dialog: it records the value given to
  // close() so that the test can read it at the end.
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Item {
    id: root
    property QtObject report
    property var closedWith: undefined
    QtObject {
        id: host
        function close(value) { root.closedWith = value }
    }
    MatchBugReportDialog {
        anchors.centerIn: parent
        dialogHost: host
        report: root.report
        screenHeight: 900
    }
}
)",
                         {900, 900}, {{"report", QVariant::fromValue(static_cast<QObject*>(&dialog))}});
  // Sends a real click to the middle of the named item, then runs the event loop so that bindings
  // and handlers have settled before the next check.
  auto click = [&](const QString& name) {
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf(name));
    QCoreApplication::processEvents();
  };

  // Sending the empty form first makes the error item appear; the same item is used again later
  // for the failure text.
  click("bug-report-submit");
  auto* error = scene.find("bug-report-error");
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->isVisible());
  EXPECT_EQ(error->property("text").toString(), "Describe the bug before sending it.");

  click("bug-report-category-animation");
  // The search field belongs to the card concern, so it is looked for only after this click.
  click("bug-report-scope-card");
  ASSERT_NE(scene.find("bug-report-card-search"), nullptr);
  click("bug-report-card-search");
  scene.type("bold");
  QCoreApplication::processEvents();
  click("bug-report-card-option-TW02-001");
  EXPECT_EQ(dialog.selectedCardId(), "TW02-001");
  click("bug-report-message");
  scene.type("Flew twice");
  click("bug-report-submit");
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].draft.message, "Flew twice");
  EXPECT_EQ(sent[0].draft.category, protocol::OnlineBugReportCategory::animation);
  EXPECT_EQ(sent[0].draft.cardId, "TW02-001");
  // The button is off while the send is open, which is how the lock shows on screen.
  EXPECT_FALSE(scene.find("bug-report-submit")->isEnabled());

  sent[0].done(std::string("<b>Server</b> refused the report."));
  QCoreApplication::processEvents();
  // The text comes from outside the dialog, so its tags must appear as typed and not as
  // formatting.
  EXPECT_EQ(error->property("textFormat").toInt(), Qt::PlainText);
  EXPECT_EQ(error->property("text").toString(), "<b>Server</b> refused the report.");
  EXPECT_TRUE(scene.find("bug-report-submit")->isEnabled());
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("match-bug-report-dialog.png")));

  // After the failure the button works again, and this second send is completed with success to
  // close the dialog.
  click("bug-report-submit");
  ASSERT_EQ(sent.size(), 2U);
  sent[1].done(std::nullopt);
  QCoreApplication::processEvents();
  EXPECT_EQ(scene.property("closedWith").toBool(), true);
}

// The texts an item and everything shown under it put on screen.
QStringList bugReportShownTexts(const QQuickItem* item) {
  QStringList texts;
  // An item that is not visible ends the search here, so texts below it are not counted as shown.
  if (!item->isVisible()) return texts;
  // Properties are read by name, so one function serves labels, buttons and fields. An item
  // without the property gives an invalid value, which the type check drops.
  for (const char* name : {"text", "placeholderText"}) {
    const QVariant value = item->property(name);
    if (value.typeId() == QMetaType::QString && !value.toString().isEmpty()) texts << value.toString();
  }
  for (const QQuickItem* child : item->childItems()) texts << bugReportShownTexts(child);
  return texts;
}

// Each panel over the match, as the page opens it: its texts and its width.
TEST(GameBugReportDialogViewTest, ThePanelsOverTheMatchShowTheirTextsWithinTheirWidths) {
  std::vector<Sent> sent;
  GameBugReportDialogState dialog(requestRecording(sent));
  // The card concern is chosen beforehand because the search field's placeholder is among the
  // expected texts.
  dialog.setScope("card");
  // One panel as QML source, the object name to find it by, the texts it must show and the limits
  // of its width. A minimum of 0 leaves only the upper limit in force.
  struct Case {
    const char* panel;
    const char* key;
    std::vector<const char*> texts;
    double minimumWidth;
    double maximumWidth;
  };
  const std::vector<Case> cases{
      {"MatchBugReportDialog { report: root.report; screenHeight: 900 }", "bug-report-dialog",
       {"Report a bug", "Type", "Rules", "Animation", "Concern", "Global", "Card", "Search a card by ID or name",
        "What happened?", "Describe what happened.", "Cancel", "Send report"},
       340, 620},
      {"MatchBugReportThanks {}", "bug-report-confirmation",
       {"Thank you!", "Your bug report has been sent successfully.", "Close"}, 280, 560},
      {"MatchGestureNotice {}", "first-game-gesture-notice",
       {"Game menus", "Swipe left or right on the game board to open the side menus.", "Got it"}, 0, 900},
      {"MatchClosingNotice { message: \"Zelk Online is closing to protect your PC from high memory pressure.\" }",
       "game-scene-memory-closing-notice", {"Zelk Online is closing to protect your PC from high memory pressure."}, 0,
       900},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.key);
    // The panel's source is placed inside a Loader, and dialogHost is inserted after its opening
    // brace. The replacement acts on each brace it finds, so a panel text may contain just one.
    const QByteArray qml = QByteArrayLiteral(R"(
import QtQuick
import ZelkOnline
Item {
    id: root
    property QtObject report
    QtObject {
        id: host
        function close(value) {}
    }
    Loader {
        anchors.centerIn: parent
        sourceComponent: Component {
)") + QByteArray(entry.panel).replace("{", "{ dialogHost: host; ") + QByteArrayLiteral(R"(
        }
    }
}
)");
    // The report is handed to each scene, though only the first panel refers to it.
    test::QuickScene scene(qml, {900, 900}, {{"report", QVariant::fromValue(static_cast<QObject*>(&dialog))}});
    QCoreApplication::processEvents();
    auto* panel = scene.find(entry.key);
    ASSERT_NE(panel, nullptr);
    const QStringList shown = bugReportShownTexts(panel);
    // An expected text must equal a whole shown text; part of a longer one is not enough. Further
    // texts on the panel do not fail the test.
    for (const char* text : entry.texts) EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    EXPECT_GE(panel->width(), entry.minimumWidth);
    EXPECT_LE(panel->width(), entry.maximumWidth);
    // The key is a plain character pointer, so it is made a string first; comparing it directly
    // would compare addresses and not the text.
    if (std::string(entry.key) == "first-game-gesture-notice") {
      EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("match-gesture-notice.png")));
    }
  }
}

}  // namespace game_scene_screen_bug_report_dialog_test
}  // namespace zelk::online::game_scene
