/*
 * Checks how an ability's stated window, effect type, activation timing and event filter resolve
 * to the window and filter used at run time, and how a runtime window reads back as an authored
 * timing. Most tests build an ability with the helper, set the fields in question and read
 * runtimeTiming(). The others call the mapping and merge functions directly, to pin one rule at a
 * time.
 */
#include "cards/ability_timing.h"

#include <gtest/gtest.h>

#include "cards/ability_definition.h"

namespace zelk::engine {
namespace ability_timing_test {

// Pins the number of windows and the positions of two enumerators, so inserting one ahead of them
// stops the build.
static_assert(enumCount<AbilityWindow>() == 46);
static_assert(enumIndex(AbilityTimingConcerned::any) == 3);
static_assert(enumIndex(CustomTimingEventKind::phaseEnd) == 16);

// Sets the key, window and filter and leaves effect type and timing at their defaults, so a test
// sees what the window alone implies unless it fills them in.
AbilityDefinition ability(AbilityWindow window, AbilityEventFilter filter = {}) {
  return AbilityDefinition{.key = "tw01-001-test", .window = window, .eventFilter = filter};
}

TEST(AbilityTiming, KnockOutOfTheSourceStatedAsCharacterKoRunsAsOnKnockOut) {
  // The filter's subject decides: source means the card's own knock-out and turns characterKo into
  // onKnockOut, while triggeredCard below keeps characterKo and resolves to a custom timing.
  const auto own = ability(AbilityWindow::characterKo, {.subject = AbilityEventSubject::source});
  EXPECT_EQ(own.runtimeTiming().window, AbilityWindow::onKnockOut);
  EXPECT_EQ(own.resolvedEffectType(), AbilityEffectType::autoEffect);
  EXPECT_EQ(own.resolvedActivationTiming(), ActivationTiming::onKo);

  const auto other = ability(AbilityWindow::characterKo, {.subject = AbilityEventSubject::triggeredCard});
  EXPECT_EQ(other.runtimeTiming().window, AbilityWindow::characterKo);
  EXPECT_EQ(other.resolvedActivationTiming(), ActivationTiming::custom);
  // ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(other.resolvedCustomTiming());
  EXPECT_EQ(other.resolvedCustomTiming()->eventKind, CustomTimingEventKind::characterKo);
}

TEST(AbilityTiming, OnCardKoIsReadAsCharacterKo) {
  EXPECT_EQ(ability(AbilityWindow::onCardKo).runtimeTiming().window, AbilityWindow::characterKo);
  // The two names count as one window, but neither test here lets onCardKo stand for onKnockOut,
  // which is the card's own knock-out.
  EXPECT_TRUE(AbilityTimingMapping::windowsMatch(AbilityWindow::onCardKo, AbilityWindow::characterKo));
  EXPECT_FALSE(AbilityTimingMapping::windowsMatch(AbilityWindow::onCardKo, AbilityWindow::onKnockOut));
}

TEST(AbilityTiming, AuthoredTimingMapsToItsRuntimeWindow) {
  struct Case {
    std::optional<AbilityEffectType> effectType;
    std::optional<ActivationTiming> timing;
    AbilityWindow window;
  };
  // Effect type can outweigh timing: permanentEffect gives staticAbility even with whenAttacking.
  // The counter timing gives the counter window with activateEffect but falls back to onPlay with
  // autoEffect, as does a replacement effect without a timing.
  const Case cases[] = {
      {AbilityEffectType::activateEffect, ActivationTiming::onPlay, AbilityWindow::activateMain},
      {AbilityEffectType::activateEffect, ActivationTiming::main, AbilityWindow::main},
      {AbilityEffectType::activateEffect, ActivationTiming::counter, AbilityWindow::counter},
      {AbilityEffectType::permanentEffect, ActivationTiming::whenAttacking, AbilityWindow::staticAbility},
      {std::nullopt, ActivationTiming::onKo, AbilityWindow::onKnockOut},
      {std::nullopt, ActivationTiming::endOfYourTurn, AbilityWindow::endOfTurn},
      {AbilityEffectType::autoEffect, ActivationTiming::counter, AbilityWindow::onPlay},
      {AbilityEffectType::replacementEffect, std::nullopt, AbilityWindow::onPlay},
  };
  for (const auto& c : cases) {
    // No row expects trigger, so a passing row shows that the window came from effect type and
    // timing and not from the stated one.
    auto authored = ability(AbilityWindow::trigger);
    authored.effectType = c.effectType;
    authored.activationTiming = c.timing;
    EXPECT_EQ(authored.runtimeTiming().window, c.window) << enumName(c.window);
  }
}

TEST(AbilityTiming, CustomWithoutCustomTimingKeepsTheStatedWindowAndFilter) {
  auto authored = ability(AbilityWindow::onLifeRemoved, {.player = AbilityEventPlayer::opponent});
  // Custom points to a custom timing, and none is set. With nothing to map from, the stated window
  // and filter must come through unchanged.
  authored.activationTiming = ActivationTiming::custom;
  const auto runtime = authored.runtimeTiming();
  EXPECT_EQ(runtime.window, AbilityWindow::onLifeRemoved);
  EXPECT_EQ(runtime.eventFilter.player, AbilityEventPlayer::opponent);
}

TEST(AbilityTiming, StatedEventFilterIsMergedOverTheMappedOne) {
  // The two parts are treated differently: the timing replaces the stated onPlay window with
  // whenAttacking, while the stated filter is kept.
  auto authored = ability(AbilityWindow::onPlay, {.player = AbilityEventPlayer::opponent});
  authored.activationTiming = ActivationTiming::whenAttacking;
  const auto runtime = authored.runtimeTiming();
  EXPECT_EQ(runtime.window, AbilityWindow::whenAttacking);
  EXPECT_EQ(runtime.eventFilter.player, AbilityEventPlayer::opponent);

  const auto base = AbilityEventFilter{.player = AbilityEventPlayer::self, .cardType = AbilityEventCardType::character};
  // An empty filter on top changes nothing.
  EXPECT_EQ(mergeRuntimeEventFilter(base, {}), base);
  // Fields left at their default don't overwrite: the base keeps self and character, and battle is
  // added as the cause.
  const auto merged = mergeRuntimeEventFilter(base, {.cause = AbilityEventCause::battle});
  EXPECT_EQ(merged.player, AbilityEventPlayer::self);
  EXPECT_EQ(merged.cardType, AbilityEventCardType::character);
  EXPECT_EQ(merged.cause, AbilityEventCause::battle);
}

TEST(AbilityTiming, SelfCardDamageDealtIgnoresTheAttackerType) {
  // Subject source already ties the event to this card, so the leader given as attacker type is
  // dropped and reads as any.
  const auto runtime = detail::runtimeForCustomTiming({.eventKind = CustomTimingEventKind::damageDealt,
                                                       .concerned = AbilityTimingConcerned::selfCard,
                                                       .attackerType = AbilityEventCardType::leader});
  EXPECT_EQ(runtime.window, AbilityWindow::onDamageDealt);
  EXPECT_EQ(runtime.eventFilter.player, AbilityEventPlayer::any);
  EXPECT_EQ(runtime.eventFilter.subject, AbilityEventSubject::source);
  EXPECT_EQ(runtime.eventFilter.attackerType, AbilityEventCardType::any);
}

TEST(AbilityTiming, CustomCharacterKoDependsOnWhoIsConcerned) {
  // A selfCard knock-out has a window of its own and needs no subject to mark it.
  const auto self = detail::runtimeForCustomTiming(
      {.eventKind = CustomTimingEventKind::characterKo, .concerned = AbilityTimingConcerned::selfCard});
  EXPECT_EQ(self.window, AbilityWindow::onKnockOut);

  // For own, the window stays characterKo and the filter carries the meaning: player self, subject
  // triggeredCard, card type character.
  const auto own = detail::runtimeForCustomTiming(
      {.eventKind = CustomTimingEventKind::characterKo, .concerned = AbilityTimingConcerned::own});
  EXPECT_EQ(own.window, AbilityWindow::characterKo);
  EXPECT_EQ(own.eventFilter.player, AbilityEventPlayer::self);
  EXPECT_EQ(own.eventFilter.subject, AbilityEventSubject::triggeredCard);
  EXPECT_EQ(own.eventFilter.cardType, AbilityEventCardType::character);
}

TEST(AbilityTiming, RuntimeWindowsReadBackAsAuthoredCustomTimings) {
  // The reverse direction. For a phase, the filter's player tells whose turn it is, so self
  // becomes turnPlayer own, while concerned stays any.
  const auto phase = AbilityTimingMapping::fromRuntime(
      AbilityWindow::onPhaseStart, {.player = AbilityEventPlayer::self, .phase = AbilityEventPhase::main});
  ASSERT_TRUE(phase.customTiming);
  EXPECT_EQ(phase.customTiming->eventKind, CustomTimingEventKind::phaseStart);
  EXPECT_EQ(phase.customTiming->concerned, AbilityTimingConcerned::any);
  EXPECT_EQ(phase.customTiming->turnPlayer, AbilityTimingConcerned::own);
  EXPECT_EQ(phase.customTiming->phase, AbilityEventPhase::main);

  // For damage, the filter's card type comes back as the attacker type.
  const auto damage =
      AbilityTimingMapping::fromRuntime(AbilityWindow::onDamageDealt, {.cardType = AbilityEventCardType::leader});
  EXPECT_EQ(damage.customTiming->attackerType, AbilityEventCardType::leader);

  // onAttacked has no custom timing to be read back as, so the result says custom and leaves
  // customTiming empty. Callers must check it before dereferencing.
  const auto noRow = AbilityTimingMapping::fromRuntime(AbilityWindow::onAttacked, {});
  EXPECT_EQ(noRow.effectType, AbilityEffectType::autoEffect);
  EXPECT_EQ(noRow.activationTiming, ActivationTiming::custom);
  EXPECT_FALSE(noRow.customTiming);
  // Read forward, an ability that states onAttacked still keeps that window.
  EXPECT_EQ(ability(AbilityWindow::onAttacked).runtimeTiming().window, AbilityWindow::onAttacked);
}

}  // namespace ability_timing_test
}  // namespace zelk::engine
