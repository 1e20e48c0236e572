/*
 * Checks how a visible effect is shown on a board card ahead of confirmation: as a label, as a
 * rested or ready state, or as the place a removed card goes to. The detail functions take a scene
 * and an effect and return a changed copy, which is why the cases compare the result with the
 * scene passed in. An effect that has nothing to show must give back an equal scene or an empty
 * optional. Labels are merged by the card itself, in withEffectLabel.
 */
#include "game_scene/scene_visible_effect_labels.h"

#include <gtest/gtest.h>

#include "support/scene_projection_fixtures.h"

namespace zelk::online::game_scene {
namespace scene_visible_effect_labels_test {

using engine::CardEffectLabel;
using engine::CardEffectLabelKind;
using engine::EffectDefinition;
using engine::EffectDefinitionFields;
using engine::EffectType;
using test::projectionBoardCard;
using test::projectionScene;
using Ids = std::vector<std::string>;

// The amount is signed and the operation is add, so -2000 lowers the target's power and its label
// keeps the minus sign.
EffectDefinition powerEffect(std::int64_t amount) {
  return EffectDefinition(EffectDefinitionFields{.type = EffectType::modifierEffect,
                                                 .target = engine::EffectTarget::opponentCharacter,
                                                 .amount = amount,
                                                 .modifierKind = engine::EffectModifierKind::power,
                                                 .modifierOperation = engine::EffectModifierOperation::add});
}

TEST(SceneVisibleEffectLabelsTest, TheLabelIdNamesTheKeyTheEffectTypeItsSelectionKeyAndTheTarget) {
  // The id joins the key p1, the type name, the word target and the card o1. The source src is not
  // part of it and travels in sourceInstanceId instead.
  const auto label = detail::visibleEffectLabel(powerEffect(-2000), "p1", "src", "o1");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->id, "optimistic:p1:modifierEffect:target:o1");
  EXPECT_EQ(label->text, "-2000");
  EXPECT_EQ(label->kind, CardEffectLabelKind::power);
  EXPECT_EQ(label->sourceInstanceId, "src");

  const auto tax = detail::visibleEffectLabel(EffectDefinition({.type = EffectType::preventAttackUnlessTrashHand}),
                                              "p1", "src", "o1");
  EXPECT_EQ(tax->text, "Attack Tax");
  EXPECT_EQ(tax->kind, CardEffectLabelKind::restriction);
  // An effect without a visible label gives an empty optional, so a caller has to test the result
  // before reading it.
  EXPECT_FALSE(detail::visibleEffectLabel(EffectDefinition({.type = EffectType::drawCards}), "p1", "src", "o1"));
}

TEST(SceneVisibleEffectLabelsTest, ALabelLikeAShownOneIsNotAddedTwiceAndOneWithTheSameIdMovesToTheEnd) {
  const CardEffectLabel first{.id = "a", .text = "+1000", .kind = CardEffectLabelKind::power};
  const CardEffectLabel other{.id = "b", .text = "Rush", .kind = CardEffectLabelKind::keyword};
  SceneBoardCard card = projectionBoardCard("c1");
  card.effectLabels = {first, other};

  // Likeness is judged by text and kind, not by id: z matches the shown +1000 although that one is
  // called a. The list stays as it was, yet the copy is still marked optimistic.
  const auto same = card.withEffectLabel({.id = "z", .text = "+1000", .kind = CardEffectLabelKind::power});
  EXPECT_EQ(same.effectLabels, card.effectLabels);
  EXPECT_TRUE(same.optimistic);

  // The old a is taken out and the new one appended, so the order a, b becomes b, a.
  const auto replaced = card.withEffectLabel({.id = "a", .text = "+3000", .kind = CardEffectLabelKind::power});
  ASSERT_EQ(replaced.effectLabels.size(), 2u);
  EXPECT_EQ(replaced.effectLabels[0], other);
  EXPECT_EQ(replaced.effectLabels[1].text, "+3000");

  // A label of kind basePower also changes the card's number, which is read from the text: Base
  // 7000 gives 7000. Base x holds no number, and the card shows 5000.
  const auto based = card.withEffectLabel({.id = "c", .text = "Base 7000", .kind = CardEffectLabelKind::basePower});
  EXPECT_EQ(based.basePower, 7000);
  const auto notANumber = card.withEffectLabel({.id = "d", .text = "Base x", .kind = CardEffectLabelKind::basePower});
  EXPECT_EQ(notANumber.basePower, 5000);
}

TEST(SceneVisibleEffectLabelsTest, AddingALabelMarksOnlyTheTargetOptimistic) {
  auto scene = projectionScene();
  // Two characters are needed so that the neighbour o1 can prove that a change to o2 does not
  // spill over.
  scene.opponent.characters = {projectionBoardCard("o1"), projectionBoardCard("o2")};
  const auto next = detail::addVisibleBoardEffectLabel(scene, powerEffect(1000), "p1", "src", "o2");
  EXPECT_FALSE(next.opponent.characters[0].optimistic);
  EXPECT_TRUE(next.opponent.characters[1].optimistic);
  EXPECT_EQ(next.opponent.characters[1].effectLabels.size(), 1u);
  // No label comes from drawCards, so the whole scene compares equal, including the optimistic
  // marks.
  EXPECT_EQ(
      detail::addVisibleBoardEffectLabel(scene, EffectDefinition({.type = EffectType::drawCards}), "p1", "src", "o2"),
      scene);
}

TEST(SceneVisibleEffectLabelsTest, CardStateEffectsRestOrReadyAndOthersChangeNothing) {
  auto scene = projectionScene();
  scene.opponent.characters = {projectionBoardCard("o1")};
  const auto state = [](engine::EffectCardStateAction action) {
    return EffectDefinition({.type = EffectType::cardStateEffect, .cardStateAction = action});
  };
  const auto rested = detail::applyVisibleCardStateEffect(scene, state(engine::EffectCardStateAction::rest), "o1");
  EXPECT_TRUE(rested.opponent.characters[0].rested);
  EXPECT_TRUE(rested.opponent.characters[0].optimistic);
  // This step starts from the rested scene, not the first one, so that setActive has a rested card
  // to turn back.
  const auto ready = detail::applyVisibleCardStateEffect(rested, state(engine::EffectCardStateAction::setActive), "o1");
  EXPECT_FALSE(ready.opponent.characters[0].rested);
  // The action none must not even set the optimistic mark, or the comparison with the original
  // scene would fail.
  EXPECT_EQ(detail::applyVisibleCardStateEffect(scene, state(engine::EffectCardStateAction::none), "o1"), scene);
}

TEST(SceneVisibleEffectLabelsTest, BoardMoveKindsNameTheirDestination) {
  using Destination = detail::BoardRemovalDestination;
  using Kind = engine::EffectBoardMoveKind;
  // Both ko and trash end in the trash, while none has no destination and gives an empty optional.
  const std::vector<std::pair<Kind, std::optional<Destination>>> cases{
      {Kind::ko, Destination::trash},          {Kind::trash, Destination::trash},
      {Kind::returnToHand, Destination::hand}, {Kind::bottomDeck, Destination::bottomDeck},
      {Kind::topLife, Destination::life},      {Kind::none, std::nullopt}};
  for (const auto& [kind, destination] : cases) {
    EXPECT_EQ(detail::boardMoveDestinationForEffect(
                  EffectDefinition({.type = EffectType::boardMoveEffect, .boardMoveKind = kind})),
              destination)
        << engine::enumName(kind);
  }
  // The effect type decides before the move kind does: a cardStateEffect that carries ko still
  // names no destination.
  EXPECT_EQ(detail::boardMoveDestinationForEffect(
                EffectDefinition({.type = EffectType::cardStateEffect, .boardMoveKind = Kind::ko})),
            std::nullopt);
}

}  // namespace scene_visible_effect_labels_test
}  // namespace zelk::online::game_scene
