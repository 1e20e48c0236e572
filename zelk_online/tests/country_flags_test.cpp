/*
 * Covers the path from a stored country code to the picture of a flag, and the dialog that picks a
 * code. The plain functions clean a code and turn it into an image address, with "un" standing for
 * no country wherever a code is not known. The flag item is checked by its properties and by the
 * pixels it draws. The picker tests open the dialog through a function of the scene's root and
 * read the answer from its outcome property.
 */
#include "widgets/country_flags.h"

#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"
#include "widgets/overlay_dialogs.h"

#include <QQmlContext>

#include <gtest/gtest.h>

namespace zelk::online {
namespace country_flags_test {

TEST(CountryCodes, AreTwoHundredFiftyWithNoCountryFirstAndTheRestInOrder) {
  const QStringList& codes = zelkCountryCodes();
  ASSERT_EQ(codes.size(), 250);
  EXPECT_EQ(codes.front(), "un");
  // "un" leads the list out of alphabetical order, so it is left out of the sorted comparison.
  QStringList rest = codes.mid(1);
  QStringList sorted = rest;
  sorted.sort();
  EXPECT_EQ(rest, sorted);
  for (const QString& code : codes) {
    EXPECT_EQ(code.size(), 2);
    EXPECT_TRUE(hasFlagImage(code)) << code.toStdString();
  }
}

TEST(CountryFlagCode, IgnoresSpacesAndCaseAndFallsBackToNoCountry) {
  // A code that is too long is refused and not cut short: "deu" gives "un", not "de". Tabs and
  // line breaks are trimmed like spaces.
  const std::pair<const char*, const char*> cases[] = {
      {" DE ", "de"}, {"fr", "fr"}, {"deu", "un"}, {"", "un"}, {"d", "un"}, {"\tJp\n", "jp"}};
  for (const auto& [stored, shown] : cases) EXPECT_EQ(countryFlagCode(stored), shown) << stored;
}

TEST(FlagImageSource, UsesTheSetsImageOrThatOfNoCountry) {
  EXPECT_EQ(flagImageSource("fr"), QUrl("qrc:/ZelkOnline/flags/fr.svg"));
  // The image set is wider than the list of countries, whose codes all have two letters, so this
  // lookup must not insist on that length.
  EXPECT_EQ(flagImageSource("gb-eng"), QUrl("qrc:/ZelkOnline/flags/gb-eng.svg"));
  EXPECT_EQ(flagImageSource("zz"), QUrl("qrc:/ZelkOnline/flags/un.svg"));
  EXPECT_EQ(flagImageSource("../fr"), QUrl("qrc:/ZelkOnline/flags/un.svg"));
}

const QByteArray flagScene = R"(
import QtQuick
import ZelkOnline
Rectangle {
    color: "white"
    ZelkCountryFlag { objectName: "flag"; countryCode: " DE "; width: 60; height: 60 }
    ZelkCountryFlag { objectName: "long"; x: 80; countryCode: "deu"; width: 38; height: 28 }
}
)";

TEST(ZelkCountryFlag, DrawsTheTrimmedCodesFlagFittedAndLabelledInUpperCase) {
  test::QuickScene scene(flagScene, {200, 80});
  auto* flag = scene.find("flag");
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->property("flagCode").toString(), "de");
  EXPECT_EQ(flag->property("label").toString(), "DE");
  auto* image = flag->findChild<QQuickItem*>("zelk-country-flag-image");
  EXPECT_EQ(image->property("source").toUrl(), QUrl("qrc:/ZelkOnline/flags/de.svg"));
  EXPECT_EQ(scene.find("long")->property("flagCode").toString(), "un");
  const QImage picture = scene.window().grabWindow();
  // 4:3 fitted into a square: white above and below, the flag's black band on top.
  EXPECT_EQ(picture.pixelColor(30, 2), QColor(Qt::white));
  // A 4:3 picture in a 60 by 60 item is 45 high and starts at 7.5. Each of the three bands takes
  // 15, so the black one reaches from 7.5 to 22.5 and row 14 is well inside it, while row 2 is
  // still background.
  EXPECT_LT(qGray(picture.pixel(30, 14)), 8);
}

// The outcome has three kinds of value: "pending" until the dialog answers, "none" for an
// undefined answer, and otherwise the code. This lets a test tell a dismissed dialog from one that
// is still open.
const QByteArray pickerScene = R"(
import QtQuick
import ZelkOnline
Rectangle {
    id: root
    color: ZelkTheme.background
    property var outcome: "pending"
    function open(current) {
        const result = CountryFlags.showCountryPickerDialog(root, current)
        result.finished.connect(function(code) { outcome = code === undefined ? "none" : code })
        return result
    }
}
)";

class CountryPickerTest : public ::testing::Test {
 protected:
  CountryPickerTest() : scene(pickerScene, {1000, 760}) {}
  void open(const QString& current) {
    // A QML function with untyped parameters is called with QVariant arguments, hence the wrapping
    // of the string.
    QMetaObject::invokeMethod(scene.root(), "open", Q_ARG(QVariant, current));
    ASSERT_TRUE(test::waitUntil([&] { return scene.find("country-option-ad") != nullptr; }));
    QTest::qWait(300);
  }
  QString outcome() { return scene.property("outcome").toString(); }
  // The answer arrives through the event loop, so it is polled for rather than read right after
  // the click.
  bool finishes() { return test::waitUntil([&] { return outcome() != "pending"; }); }
  test::QuickScene scene;
};

TEST_F(CountryPickerTest, HighlightsTheUpperCaseCurrentCodeAndReturnsTheChosenCodeInLowerCase) {
  open("AD");
  auto* panel = scene.find("country-picker");
  ASSERT_NE(panel, nullptr);
  EXPECT_DOUBLE_EQ(panel->width(), 608);
  EXPECT_DOUBLE_EQ(panel->height(), 560);
  // Six to a row: the seventh code opens the second row.
  EXPECT_DOUBLE_EQ(scene.find("country-option-ai")->parentItem()->y(), 0);
  // With "un" in the first place, "ai" is the sixth option and "al" the seventh.
  EXPECT_GT(scene.find("country-option-al")->parentItem()->y(), 0);
  EXPECT_NEAR(scene.find("country-option-ad")->width() / scene.find("country-option-ad")->height(), 1.15, 1e-9);
  // The selected flag is a property of the cell around the option, so the parent item is asked.
  auto* selected = scene.find("country-option-ad")->parentItem();
  auto* other = scene.find("country-option-ae")->parentItem();
  EXPECT_TRUE(selected->property("selected").toBool());
  EXPECT_FALSE(other->property("selected").toBool());
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "country_picker.png"));
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("country-option-ae"));
  ASSERT_TRUE(finishes());
  // The dialog was opened with "AD" in upper case, yet its answer keeps the lower case of the
  // list.
  EXPECT_EQ(outcome(), "ae");
}

TEST_F(CountryPickerTest, EscapeOrAnOutsideClickReturnsNone) {
  open("fr");
  QTest::keyClick(&scene.window(), Qt::Key_Escape);
  ASSERT_TRUE(finishes());
  EXPECT_EQ(outcome(), "none");

  // Without this reset the "none" of the first round would satisfy finishes() at once, and the
  // outside click would go untested.
  scene.root()->setProperty("outcome", "pending");
  open("fr");
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(finishes());
  EXPECT_EQ(outcome(), "none");
}

}  // namespace country_flags_test
}  // namespace zelk::online
