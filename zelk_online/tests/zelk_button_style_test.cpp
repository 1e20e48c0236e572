/*
 * Checks button appearance at two levels. The value tests turn a theme choice into a colour
 * scheme, pass a caller's style through neutralizing, and compare the look computed from both with
 * the scheme's own colours. The view test loads real buttons in a QML scene and reads the colours
 * and radii of their parts, before and after a change of theme. That theme is one object shared by
 * the whole process, so the test that changes it also has to put the default back.
 */
#include "widgets/zelk_button_style.h"

#include "navigation/service_adapters.h"
#include "navigation/zelk_online_app.h"
#include "settings/color_themes.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "theme/zelk_theme.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::online {
namespace zelk_button_style_test {

// Expected colours are read from the scheme resolved here and not written as fixed values, so a
// change to a theme's seed does not break the tests.
ZelkColorScheme schemeOf(const settings::UiColorThemeChoice& choice) {
  const AppColorTheme theme = appColorTheme(choice);
  return resolveColorScheme(theme.seed, theme.brightness, theme.variant);
}

// The contrast of two opaque colours as the accessibility guidelines count it.
double contrast(QColor a, QColor b) {
  const double la = settings::relativeLuminance(a.rgba()), lb = settings::relativeLuminance(b.rgba());
  // Taking the larger luminance first makes the order of arguments irrelevant. White on black
  // gives (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Flattens a translucent layer to the opaque colour that contrast needs. The layer's alpha serves
// only as the blend fraction: 0 leaves the background, 1 gives the layer, and 0.12 moves 12
// percent of the way. Going through rgb() drops the alpha from the colour itself, so it is not
// counted twice.
QColor over(QColor layer, QColor background) { return lerpColor(background, QColor(layer.rgb()), layer.alphaF()); }

TEST(ZelkButtonLook, EachKindTakesItsOwnColoursAndTint) {
  const ZelkColorScheme scheme = schemeOf(settings::defaultColorTheme());
  // A button without a caller's style still gets a full set of neutral effects: radius 8,
  // transparent overlay, no splash and no animation. The checks shared by all kinds at the end of
  // the loop rest on these values.
  const ButtonStyle plain = detail::neutralizedStyle(std::nullopt);
  const QColor transparent(Qt::transparent);
  const struct {
    ZelkButtonKind kind;
    // Only the outlined row takes its side from the scheme. The feedback tint is listed apart from
    // the foreground because the two differ for the icon and danger kinds.
    QColor background, foreground, side, feedback;
    double paddingStart, paddingEnd;
  } cases[] = {
      {ZelkButtonKind::filled, scheme.primary, scheme.onPrimary, transparent, scheme.onPrimary, 24, 24},
      {ZelkButtonKind::filledTonal, scheme.secondaryContainer, scheme.onSecondaryContainer, transparent,
       scheme.onSecondaryContainer, 24, 24},
      {ZelkButtonKind::outlined, transparent, scheme.primary, scheme.outline, scheme.primary, 24, 24},
      {ZelkButtonKind::text, transparent, scheme.primary, transparent, scheme.primary, 12, 12},
      {ZelkButtonKind::icon, transparent, scheme.onSurfaceVariant, transparent, scheme.primary, 8, 8},
      // Without a style of the caller the danger kind is a filled button with another tint.
      {ZelkButtonKind::danger, scheme.primary, scheme.onPrimary, transparent, scheme.onError, 16, 24},
  };
  for (const auto& c : cases) {
    // The danger row depends on this flag, as its paddings of 16 at the start and 24 at the end
    // are those of a button with an icon before its text.
    const bool withIcon = c.kind == ZelkButtonKind::danger || c.kind == ZelkButtonKind::icon;
    const ZelkButtonLook look = zelkButtonLook(c.kind, plain, scheme, true, std::nullopt, withIcon);
    const int kind = static_cast<int>(c.kind);
    EXPECT_EQ(look.background, c.background) << kind;
    EXPECT_EQ(look.foreground, c.foreground) << kind;
    EXPECT_EQ(look.side, c.side) << kind;
    EXPECT_EQ(look.feedback, c.feedback) << kind;
    EXPECT_EQ(look.paddingStart, c.paddingStart) << kind;
    EXPECT_EQ(look.paddingEnd, c.paddingEnd) << kind;
    EXPECT_EQ(look.cornerRadius, 8.0) << kind;
    EXPECT_EQ(look.overlay, transparent) << kind;
    EXPECT_EQ(look.animationMilliseconds, 0) << kind;
    EXPECT_FALSE(look.splash) << kind;
  }
}

TEST(ZelkButtonLook, TheColourArgumentTintsOutlinedAndIconButtonsAndColoursOnlyTheIcon) {
  const ZelkColorScheme scheme = schemeOf(settings::defaultColorTheme());
  const ButtonStyle plain = detail::neutralizedStyle(std::nullopt);
  const QColor gold(0xFF, 0xB7, 0x4D);
  // For an icon button the argument reaches both the icon and the press tint.
  const ZelkButtonLook icon = zelkButtonLook(ZelkButtonKind::icon, plain, scheme, true, gold, true);
  EXPECT_EQ(icon.icon, gold);
  EXPECT_EQ(icon.feedback, gold);
  // For an outlined button it changes the press tint alone; the border and the text keep the
  // scheme's colours.
  const ZelkButtonLook outlined = zelkButtonLook(ZelkButtonKind::outlined, plain, scheme, true, gold, false);
  EXPECT_EQ(outlined.feedback, gold);
  EXPECT_EQ(outlined.side, scheme.outline);
  EXPECT_EQ(outlined.foreground, scheme.primary);
  // A filled button does not take the argument for its tint, which stays onPrimary.
  EXPECT_EQ(zelkButtonLook(ZelkButtonKind::filled, plain, scheme, true, gold, false).feedback, scheme.onPrimary);
}

TEST(ZelkButtonLook, TheDangerKindTakesTheCallersErrorStyle) {
  const ZelkColorScheme scheme = schemeOf(settings::defaultColorTheme());
  // Only two colours are set. Neutralizing has to keep them, and the icon then follows the
  // foreground because no colour argument is passed.
  ButtonStyle errorStyle;
  errorStyle.backgroundColor = scheme.error;
  errorStyle.foregroundColor = scheme.onError;
  const ZelkButtonLook look =
      zelkButtonLook(ZelkButtonKind::danger, detail::neutralizedStyle(errorStyle), scheme, true, std::nullopt, true);
  // This is what tells the caller's style from the default, where a danger button has the primary
  // background.
  EXPECT_EQ(look.background, scheme.error);
  EXPECT_EQ(look.foreground, scheme.onError);
  EXPECT_EQ(look.icon, scheme.onError);
  EXPECT_EQ(look.feedback, scheme.onError);
}

TEST(ZelkButtonLook, TextOnEveryButtonIsReadableInEveryTheme) {
  for (const settings::UiColorThemeChoice& theme : settings::colorThemeChoices()) {
    const ZelkColorScheme scheme = schemeOf(theme);
    const QColor page = QColor::fromRgba(theme.backgroundColor);
    const ButtonStyle plain = detail::neutralizedStyle(std::nullopt);
    for (const ZelkButtonKind kind : {ZelkButtonKind::filled, ZelkButtonKind::filledTonal, ZelkButtonKind::outlined,
                                      ZelkButtonKind::text, ZelkButtonKind::icon, ZelkButtonKind::danger}) {
      const ZelkButtonLook look = zelkButtonLook(kind, plain, scheme, true, std::nullopt, false);
      // Outlined, text and icon buttons have a transparent background, so their text is measured
      // against the page itself.
      const QColor surface = over(look.background, page);
      // 4.5 to 1 is the contrast the accessibility guidelines ask of normal-sized text at level
      // AA. The theme and kind in the message identify the failing pair.
      EXPECT_GE(contrast(look.foreground, surface), 4.5) << theme.id << " kind " << static_cast<int>(kind);
    }
  }
}

TEST(ZelkButtonLook, ADisabledButtonIsDrawnInTheFadedSurfaceColours) {
  const ZelkColorScheme scheme = schemeOf(settings::defaultColorTheme());
  const ButtonStyle plain = detail::neutralizedStyle(std::nullopt);
  // The fourth argument is the enabled flag; false selects the faded colours whatever the kind
  // would otherwise use.
  const ZelkButtonLook filled = zelkButtonLook(ZelkButtonKind::filled, plain, scheme, false, std::nullopt, false);
  // Only the colour channels are compared, since the alpha differs on purpose and is checked next.
  EXPECT_EQ(filled.background.rgb(), scheme.onSurface.rgb());
  // The tolerance leaves room for an alpha rounded to eight bits: 0.12 of 255 is 30.6, stored as
  // 31, which reads back as about 0.1216.
  EXPECT_NEAR(filled.background.alphaF(), 0.12, 0.005);
  EXPECT_NEAR(filled.foreground.alphaF(), 0.38, 0.005);
  const ZelkButtonLook text = zelkButtonLook(ZelkButtonKind::text, plain, scheme, false, std::nullopt, false);
  // Disabling fades what a kind already draws and must not give a text button a fill.
  EXPECT_EQ(text.background.alpha(), 0);
}

TEST(ButtonStyleNeutralizing, KeepsTheCallersShapeAndReplacesItsPressEffects) {
  ButtonStyle caller;
  caller.cornerRadius = 20;
  caller.overlayColor = QColor(Qt::red);
  caller.splash = true;
  caller.animationMilliseconds = 200;
  caller.backgroundColor = QColor(Qt::blue);
  // Both functions must treat the same caller alike: the radius of 20 and the blue background
  // survive, while the red overlay, the splash and the 200 milliseconds are replaced.
  for (const ButtonStyle& copy : {detail::neutralizedStyle(caller), zelkWithInstantButtonFeedback(caller)}) {
    EXPECT_EQ(copy.cornerRadius, 20.0);
    EXPECT_EQ(copy.overlayColor, QColor(Qt::transparent));
    EXPECT_EQ(copy.splash, false);
    EXPECT_EQ(copy.animationMilliseconds, 0);
    EXPECT_EQ(copy.backgroundColor, QColor(Qt::blue));
  }
  // Compared as a whole style below, so a further field set by either function would fail the test
  // as well as a wrong value in these four.
  ButtonStyle instant;
  instant.overlayColor = QColor(Qt::transparent);
  instant.cornerRadius = 8;
  instant.animationMilliseconds = 0;
  instant.splash = false;
  EXPECT_EQ(zelkInstantButtonFeedbackStyle(), instant);
  EXPECT_EQ(detail::neutralizedStyle(std::nullopt), instant) << "a button without a style of its own";
}

// A small icon of the test's own, as the program ships none of its own yet.
QString writeIcon(const QTemporaryDir& folder) {
  const QString path = folder.filePath(QStringLiteral("flag.svg"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
             R"(<path fill="#000" d="M5 3h2v18H5zM8 4h11l-3 4 3 4H8z"/></svg>)");
  // A file URL gives the scene an absolute location for the icon. The file lives only as long as
  // the caller's folder.
  return QUrl::fromLocalFile(path).toString();
}

QByteArray buttonsScene(const QString& icon) {
  // The first six buttons have an action and a name to be found by, and the next six repeat the
  // kinds with a null action. Buttons without an objectName are not looked up by the test and
  // count only in the screenshots. One arg call fills every %1 with the same icon, so a literal
  // percent sign followed by a digit must not be added to this text.
  return QStringLiteral(R"(
import QtQuick
import ZelkOnline
Rectangle {
    color: ZelkTheme.background
    property var noAction: null
    Grid {
        x: 24; y: 24
        columns: 6
        spacing: 16
        ZelkButton { objectName: "filled"; kind: ZelkButton.Kind.Filled; text: "Play"; borderRadius: 12; pressedAction: function() {} }
        ZelkButton { objectName: "tonal"; kind: ZelkButton.Kind.FilledTonal; text: "Decks"; pressedAction: function() {} }
        ZelkButton { objectName: "outlined"; kind: ZelkButton.Kind.Outlined; text: "Cancel"; pressedAction: function() {} }
        ZelkButton { objectName: "text"; kind: ZelkButton.Kind.Text; text: "Later"; pressedAction: function() {} }
        ZelkButton { objectName: "icon"; kind: ZelkButton.Kind.Icon; iconSource: "%1"; tooltip: "Report"; pressedAction: function() {} }
        ZelkButton {
            objectName: "danger"; kind: ZelkButton.Kind.Danger; iconSource: "%1"; text: "Concede"
            style: ZelkButtonStyle { backgroundColor: ZelkTheme.error; foregroundColor: ZelkTheme.onError; cornerRadius: 20 }
            pressedAction: function() {}
        }
        ZelkButton { kind: ZelkButton.Kind.Filled; text: "Play"; pressedAction: noAction }
        ZelkButton { kind: ZelkButton.Kind.FilledTonal; text: "Decks"; pressedAction: noAction }
        ZelkButton { kind: ZelkButton.Kind.Outlined; text: "Cancel"; pressedAction: noAction }
        ZelkButton { kind: ZelkButton.Kind.Text; text: "Later"; pressedAction: noAction }
        ZelkButton { kind: ZelkButton.Kind.Icon; iconSource: "%1"; pressedAction: noAction }
        ZelkButton { kind: ZelkButton.Kind.Danger; iconSource: "%1"; text: "Concede"; pressedAction: noAction }
        ZelkButton { objectName: "filled-icon"; kind: ZelkButton.Kind.Filled; iconSource: "%1"; text: "Report bug"; pressedAction: function() {} }
        ZelkButton { kind: ZelkButton.Kind.Outlined; iconSource: "%1"; text: "Share"; pressedAction: function() {} }
    }
}
)")
      .arg(icon)
      .toUtf8();
}

void applyTheme(const settings::UiColorThemeChoice& theme) {
  applyColorTheme(appColorTheme(theme));
  // Ends the colour transition at once, so that values read right after a change are the final
  // ones and not a blend of two themes.
  ZelkTheme::instance().finishAnimation();
}

TEST(ZelkButtonView, DrawsItsShapeFromTheStyleAndItsTextInTheKindsColour) {
  // Declared before the scene so that the icon file outlives the buttons that show it.
  QTemporaryDir folder;
  test::QuickScene scene(buttonsScene(writeIcon(folder)), {760, 200});
  // Parts are found by object name inside the named button, so renaming one in the button's QML
  // means changing it here too.
  auto surfaceOf = [&](const char* name) {
    return scene.find(QString::fromLatin1(name))->findChild<QQuickItem*>(QStringLiteral("zelk-button-surface"));
  };
  // Views hold their colours in eight bits a channel, so colours compare as ARGB values.
  auto labelOf = [&](const char* name) {
    return scene.find(QString::fromLatin1(name))->findChild<QQuickItem*>(QStringLiteral("zelk-button-label"));
  };
  // The tint follows the button's corner radius; the drawn button keeps the style's shape.
  auto* filled = scene.find(QStringLiteral("filled"));
  EXPECT_EQ(filled->findChild<QQuickItem*>(QStringLiteral("release-action-feedback-overlay"))->property("radius").toReal(),
            12.0);
  // The filled button sets borderRadius 12 but no style, so its surface keeps the default 8. The
  // danger button's 20 comes from the cornerRadius of its style.
  EXPECT_EQ(surfaceOf("filled")->property("radius").toReal(), 8.0);
  EXPECT_EQ(surfaceOf("danger")->property("radius").toReal(), 20.0);
  const ZelkTheme& theme = ZelkTheme::instance();
  EXPECT_EQ(labelOf("filled")->property("color").value<QColor>().rgba(), theme.onPrimary().rgba());
  EXPECT_EQ(surfaceOf("filled")->property("color").value<QColor>().rgba(), theme.primary().rgba());
  EXPECT_EQ(surfaceOf("danger")->property("color").value<QColor>().rgba(), theme.error().rgba());
  EXPECT_EQ(labelOf("danger")->property("color").value<QColor>().rgba(), theme.onError().rgba());
  EXPECT_EQ(surfaceOf("outlined")->property("borderColor").value<QColor>().rgba(), theme.outline().rgba());
  // A label wider than its button would never be cut: the button grows to it.
  auto* label = labelOf("filled-icon");
  EXPECT_DOUBLE_EQ(label->width(), label->implicitWidth());

  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("buttons_default_theme.png")));
  // The scene is not rebuilt, so the checks after this pass only if the bindings of existing
  // buttons follow the theme.
  applyTheme(*settings::colorThemeById(u"manga"));
  EXPECT_EQ(labelOf("filled")->property("color").value<QColor>().rgba(), ZelkTheme::instance().onPrimary().rgba());
  // The views read the process's own theme: a light theme reaches every binding.
  EXPECT_EQ(scene.root()->property("color").value<QColor>().rgba(), 0xFFFFFFFFu);
  EXPECT_EQ(surfaceOf("danger")->property("color").value<QColor>().rgba(), ZelkTheme::instance().error().rgba());
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("buttons_manga_theme.png")));
  // The theme outlives this test, so the default is restored for whatever runs next in the same
  // process.
  applyTheme(settings::defaultColorTheme());
}

}  // namespace zelk_button_style_test
}  // namespace zelk::online
