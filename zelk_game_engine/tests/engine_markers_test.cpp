/*
 * Checks how a marker string splits into a kind and a payload at a known prefix, how an unknown
 * string stays whole as a literal, and when an effect counts as carrying a marker.
 */
#include "engine/engine_markers.h"

#include <gtest/gtest.h>

#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_markers_test {

using detail::EngineMarker;
using detail::EngineMarkerKind;

TEST(EngineMarkers, ParseByPrefix) {
  EXPECT_EQ(EngineMarker::parse("markConditionMet:ready"), (EngineMarker{EngineMarkerKind::markConditionMet, "ready"}));
  EXPECT_EQ(EngineMarker::parse("__directHandTrash:2"), (EngineMarker{EngineMarkerKind::directHandTrash, "2"}));
  EXPECT_EQ(EngineMarker::parse("donDeckSize"), (EngineMarker{EngineMarkerKind::literal, "donDeckSize"}));
  EXPECT_EQ(EngineMarker::parse("markConditionMet:"), (EngineMarker{EngineMarkerKind::markConditionMet, ""}));
  // parse keeps the empty payload as "", while markerPayload reports it as nullopt, so the two
  // calls differ on a bare prefix.
  EXPECT_EQ(detail::markerPayload("markConditionMet:"), std::nullopt);
  EXPECT_EQ(detail::markerPayload("markConditionMet:ready"), "ready");
}

TEST(EngineMarkers, OnlyNoOpEffectsCarryLiteralMarkers) {
  EXPECT_TRUE(detail::effectHasMarker(testing::markerEffect("winWhenDeckEmpty"), "winWhenDeckEmpty"));
  EXPECT_FALSE(detail::effectHasMarker(testing::markerEffect("markConditionMet:x"), "markConditionMet:x"));
  // The key matches exactly here, so the effect's type alone must turn the answer false.
  EXPECT_FALSE(detail::effectHasMarker(
      EffectDefinition({.type = EffectType::drawCards, .selectionKey = "winWhenDeckEmpty"}), "winWhenDeckEmpty"));
  EXPECT_EQ(EngineMarker::fromEffect(EffectDefinition({.type = EffectType::drawCards})), std::nullopt);
}

}  // namespace engine_markers_test
}  // namespace zelk::engine
