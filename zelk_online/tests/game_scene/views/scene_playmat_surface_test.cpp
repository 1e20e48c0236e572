/*
 * Checks the geometry and colours used to paint a playmat: zone frames, ink and the battle arrow.
 * A layout resolved from a size feeds the zone entries and the ink. The arrow is worked out in two
 * stages, first a shortened line and then the corners of its head.
 */
#include "game_scene/views/scene_playmat_surface.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_playmat_surface_test {

TEST(ScenePlaymatSurface, EightZonesInPaintingOrderGrownByFour) {
  const auto layout = ScenePlaymatLayout::resolve({700, 495});
  const auto entries = scenePlaymatZoneEntries(layout, false);
  std::vector<QString> labels;
  for (const auto& entry : entries) labels.push_back(entry.label);
  EXPECT_EQ(labels, (std::vector<QString>{"DON!! Deck", "Deck", "Leader", "Stage", "Life", "Character Area",
                                          "Cost Area", "Trash"}));
  EXPECT_EQ(entries[2].rect, layout.zoneRect(ScenePlaymatZone::leader).inflate(4));
  // The Life frame spans the whole fan of five, from the last rect at the top to the first at the
  // bottom, plus the margin of 4.
  const auto life = layout.lifeRects(5, false);
  EXPECT_DOUBLE_EQ(entries[4].rect.top, life.back().top - 4);
  EXPECT_DOUBLE_EQ(entries[4].rect.bottom, life.front().bottom + 4);
  EXPECT_EQ(scenePlaymatZoneEntries(layout, true)[1].rect, layout.mirrored(layout.zoneRect(ScenePlaymatZone::deck)).inflate(4));
}

TEST(ScenePlaymatSurface, InkFollowsThePlaymatsLightness) {
  const auto layout = ScenePlaymatLayout::resolve({700, 495});
  const auto light = scenePlaymatZoneInk(QColor(0xEE, 0xEE, 0xDD), layout);
  EXPECT_EQ(light.outline.rgb(), QColor(Qt::black).rgb());
  EXPECT_NEAR(light.outline.alphaF(), 0.34, 0.005);
  EXPECT_NEAR(light.fill.alphaF(), 0.055, 0.005);
  EXPECT_NEAR(light.caption.alphaF(), 0.68, 0.005);
  EXPECT_EQ(scenePlaymatZoneInk(QColor(0x20, 0x4E, 0x82), layout).outline.rgb(), QColor(Qt::white).rgb());
  EXPECT_DOUBLE_EQ(light.strokeWidth, 0.012 * 99.46);
  EXPECT_DOUBLE_EQ(light.cornerRadius, 0.08 * 99.46);
  EXPECT_DOUBLE_EQ(light.captionSize, 0.105 * 99.46);
  // A tenth of the size would give a stroke of about 0.12, so the width is held at 1.
  EXPECT_DOUBLE_EQ(scenePlaymatZoneInk(Qt::black, ScenePlaymatLayout::resolve({70, 49.5})).strokeWidth, 1);
  EXPECT_DOUBLE_EQ(scenePlaymatSurfaceRadius(layout), 0.16 * 99.46);
}

TEST(ScenePlaymatSurface, CombatArrowKeepsAHeadSizeFromBothCards) {
  // One head size comes off each end, so 20 - 2 * 10 leaves no line. The second pair is about 0.71
  // apart, too short even with nothing taken off.
  EXPECT_FALSE(sceneCombatArrowGeometry({0, 0}, {0, 20}, 10).has_value());
  EXPECT_FALSE(sceneCombatArrowGeometry({0, 0}, {0.5, 0.5}, 0).has_value());
  const auto arrow = sceneCombatArrowGeometry({0, 0}, {0, 100}, 10);
  ASSERT_TRUE(arrow.has_value());
  EXPECT_EQ(arrow->start, QPointF(0, 10));
  EXPECT_EQ(arrow->end, QPointF(0, 90));
  EXPECT_EQ(arrow->direction, QPointF(0, 1));
  const auto shape = sceneCombatArrowShape(*arrow, 10);
  // The base lies half a head size behind the tip, 90 - 5 = 85, and the corners a quarter to each
  // side, 2.5.
  EXPECT_EQ(shape.headBase, QPointF(0, 85));
  EXPECT_EQ(shape.headLeft, QPointF(-2.5, 85));
  EXPECT_EQ(shape.headRight, QPointF(2.5, 85));
}

}  // namespace scene_playmat_surface_test
}  // namespace zelk::online::game_scene::views
