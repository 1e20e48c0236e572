/*
 * Checks the sizes and colours of the badges and effect labels drawn on cards. Badge metrics come
 * from a scale worked out from the card size, while a label's colour is picked from its kind, text
 * and id. The colour tests take their expected roles from the same resolved scheme they pass in,
 * so they state which role is chosen and not its value; the red and the orange are fixed colours
 * outside the scheme.
 */
#include "game_scene/views/scene_badges.h"

#include <gtest/gtest.h>

#include "settings/color_themes.h"

namespace zelk::online::game_scene::views {
namespace scene_badges_test {

using engine::CardEffectLabel;
using Kind = engine::CardEffectLabelKind;

ZelkColorScheme scheme() {
  ZelkColorScheme colors = resolveColorScheme(0xFF39C08A, ColorSchemeBrightness::dark, ColorSchemeVariant::tonalSpot);
  return colors;
}

// A card of 99.46 by 138.25 gets the full sizes. Half that width halves the smallest badge: 22 / 2
// = 11.
TEST(SceneBadges, BadgeMetricsFollowTheCardWidth) {
  const BadgeMetrics half{badgeScaleForCardSize({49.73, 69.125})};
  EXPECT_DOUBLE_EQ(half.minSize(), 11);
  EXPECT_DOUBLE_EQ(half.fontSize(), 8.5);
  const BadgeMetrics full{badgeScaleForCardSize({99.46, 138.25})};
  EXPECT_DOUBLE_EQ(full.minSize(), 22);
  EXPECT_DOUBLE_EQ(full.radius(), 4);
  EXPECT_DOUBLE_EQ(full.horizontalPadding(), 5);
  EXPECT_DOUBLE_EQ(full.verticalPadding(), 2);
}

// Red needs the power kind and a minus sign, which may follow a word or have a space after it: "-
// 1000" is red, "Power 0" is primary, and a cost of "-1" keeps the cost colour.
TEST(SceneBadges, LabelBackgroundTakesTheFirstRuleThatApplies) {
  const ZelkColorScheme colors = scheme();
  const QColor red = QColor::fromRgba(0xFFD32F2F);
  const QColor orange = QColor::fromRgba(0xFFF57C00);
  struct Case {
    CardEffectLabel label;
    QColor expected;
  };
  const std::vector<Case> cases{
      {{"p1", "-2000", Kind::power}, red},
      {{"p2", "- 1000", Kind::power}, red},
      {{"p3", "Power -1000", Kind::power}, red},
      {{"p4", "+1000", Kind::power}, colors.primary},
      {{"p5", "Power 0", Kind::power}, colors.primary},
      {{"c1", "-1", Kind::cost}, colors.secondaryContainer},
      {{"k:RUSH", "Anything", Kind::keyword}, orange},
      {{"k:other", "Double Atk", Kind::keyword}, orange},
      {{"k:other", "Double Attack!", Kind::keyword}, orange},
      {{"k:other", "Rush: Ch", Kind::keyword}, orange},
      {{"k:other", "Swift", Kind::keyword}, colors.secondary},
      {{"r1", "Blocker", Kind::restriction}, colors.error},
      {{"b1", "Base 5000", Kind::basePower}, colors.primaryContainer},
      {{"n1", "+1000", Kind::counter}, colors.tertiary},
      {{"x1", "Shield", Kind::protection}, colors.surfaceContainerHighest},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(effectLabelBackgroundColor(c.label, colors), c.expected) << c.label.id << " " << c.label.text;
  }
}

// Each loop fills the other field with a word that matches nothing, so only the field under test
// can give the result. The id counts with or without its "keyword:" prefix.
TEST(SceneBadges, OrangeKeywordsAreReadFromTheIdOrTheLettersOfTheText) {
  for (const char* id : {"doubleattack", "banish", "blocker", "rush", "rushcharacter", "unblockable"}) {
    EXPECT_TRUE(isOrangeKeywordEffectLabel({std::string("keyword:") + id, "x", Kind::keyword})) << id;
    EXPECT_TRUE(isOrangeKeywordEffectLabel({id, "x", Kind::keyword})) << id;
  }
  for (const char* text : {"Double Attack", "Double Atk", "Banish", "Blocker", "Rush", "Rush Character", "Rush Ch",
                           "Unblockable"}) {
    EXPECT_TRUE(isOrangeKeywordEffectLabel({"other", text, Kind::keyword})) << text;
  }
  // A known id and text do not help a label of another kind, and names must match whole: "rushes"
  // is not taken for "rush".
  EXPECT_FALSE(isOrangeKeywordEffectLabel({"keyword:rush", "Rush", Kind::restriction}));
  EXPECT_FALSE(isOrangeKeywordEffectLabel({"keyword:rushes", "Rushes", Kind::keyword}));
}

// A default QColor is invalid, which stands for a role the theme leaves undefined.
TEST(SceneBadges, UndefinedThemeRolesFallBack) {
  ZelkColorScheme colors = scheme();
  colors.secondaryContainer = QColor();
  colors.tertiary = QColor();
  colors.surfaceContainerHighest = QColor();
  colors.surfaceContainerLow = QColor();
  EXPECT_EQ(effectLabelBackgroundColor({"c", "-1", Kind::cost}, colors), colors.secondary);
  EXPECT_EQ(effectLabelBackgroundColor({"n", "+1000", Kind::counter}, colors), colors.secondary);
  EXPECT_EQ(effectLabelBackgroundColor({"x", "Shield", Kind::protection}, colors), colors.surface);
  // The expected colour goes through setAlphaF as well, because QColor rounds the alpha to its
  // integer storage and the comparison is exact.
  QColor panel = colors.surface;
  panel.setAlphaF(0.92f);
  EXPECT_EQ(translucentPanelColor(colors), panel);
}

TEST(SceneBadges, LabelTextIsChosenOnTheOpaqueBackground) {
  const ZelkColorScheme colors = scheme();
  EXPECT_EQ(effectLabelForegroundColor({"p", "-2000", Kind::power}, colors),
            QColor::fromRgba(settings::foregroundForBackground(0xFFD32F2F)));
}

}  // namespace scene_badges_test
}  // namespace zelk::online::game_scene::views
