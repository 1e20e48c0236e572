/*
 * Translates an ability's timing between the form card data states and the window with event
 * filter that the engine dispatches on, and merges two such filters. toRuntime settles the kind of
 * ability first and hands a custom timing to runtimeForCustomTiming; fromRuntime goes the other
 * way and ends in customTimingForRuntime. The two directions are separate switches, so a new event
 * or window needs a case in both. The functions keep no state. The forms are not one to one:
 * several windows read back as the same custom event.
 */
#include "cards/ability_timing.h"

namespace zelk::engine {
namespace {

using Window = AbilityWindow;
using Concerned = AbilityTimingConcerned;
using Player = AbilityEventPlayer;
using Subject = AbilityEventSubject;
using EventKind = CustomTimingEventKind;

// selfCard and any both become Player::any, since a player cannot single out one card. Where that
// difference matters, concernedFilter supplies a subject as well.
Player playerForConcerned(Concerned concerned) {
  switch (concerned) {
    case Concerned::own:
      return Player::self;
    case Concerned::opponent:
      return Player::opponent;
    case Concerned::selfCard:
    case Concerned::any:
      return Player::any;
  }
  return Player::any;
}

// Reverses playerForConcerned for self, opponent and any. It cannot yield selfCard, so
// concernedForEventFilter checks the subject first.
Concerned concernedForPlayer(Player player) {
  switch (player) {
    case Player::opponent:
      return Concerned::opponent;
    case Player::self:
      return Concerned::own;
    case Player::any:
      return Concerned::any;
  }
  return Concerned::any;
}

// For events told apart by player alone. With Player::any the filter is a default one and accepts
// every event in the window.
AbilityRuntimeTiming withPlayer(Window window, Player player) {
  return {window, AbilityEventFilter{.player = player}};
}

// An override equal to defaultValue counts as not given, so it cannot widen the base: any over
// self gives self, while opponent over self gives opponent.
template <typename T>
T pick(T overrideValue, T baseValue, T defaultValue) {
  return overrideValue == defaultValue ? baseValue : overrideValue;
}

// Presence decides, not the value: an override holding false or 0 still replaces the base.
template <typename T>
std::optional<T> pick(const std::optional<T>& overrideValue, const std::optional<T>& baseValue) {
  return overrideValue ? overrideValue : baseValue;
}

// A non-empty override replaces the whole base list; the two are not joined, and an empty override
// cannot clear the base.
template <typename T>
ImmutableList<T> pick(const ImmutableList<T>& overrideValue, const ImmutableList<T>& baseValue) {
  return overrideValue.empty() ? baseValue : overrideValue;
}

}  // namespace

namespace detail {

// customTimingForRuntime has no case for onCardKo, so a window must pass through here before it is
// handed over.
AbilityWindow canonicalWindow(AbilityWindow window) {
  return window == Window::onCardKo ? Window::characterKo : window;
}

// Splits who is concerned into a player and a subject. selfCard is marked by the subject and
// leaves the player open; the others are marked by the player. Even any sets triggeredCard, not
// Subject::any, so a filter built from it is not default and its subject wins in a merge.
ConcernedFilter concernedFilter(AbilityTimingConcerned concerned) {
  switch (concerned) {
    case Concerned::selfCard:
      return {Player::any, Subject::source};
    case Concerned::own:
      return {Player::self, Subject::triggeredCard};
    case Concerned::opponent:
      return {Player::opponent, Subject::triggeredCard};
    case Concerned::any:
      return {Player::any, Subject::triggeredCard};
  }
  return {Player::any, Subject::triggeredCard};
}

AbilityTimingConcerned concernedForEventFilter(const AbilityEventFilter& eventFilter) {
  // Must come before the player is read: selfCard is stored as {any, source}, and its player alone
  // would read back as any.
  if (eventFilter.subject == Subject::source) return Concerned::selfCard;
  return concernedForPlayer(eventFilter.player);
}

// The event kind picks the window, and only the fields its case names reach the filter; others set
// on the timing are dropped. p serves events told apart by player, c those that can also concern
// one card, and t the phase events. For example, cardDrawn with own and phase draw gives
// onCardDrawn with {self, draw}.
AbilityRuntimeTiming runtimeForCustomTiming(const CustomTiming& timing) {
  const Player p = playerForConcerned(timing.concerned);
  const Player t = playerForConcerned(timing.turnPlayer);
  const ConcernedFilter c = concernedFilter(timing.concerned);
  const bool selfCard = timing.concerned == Concerned::selfCard;
  switch (timing.eventKind) {
    case EventKind::cardPlayed:
      return {Window::onCardPlayed, {.player = p, .cardType = timing.cardType}};
    // The card type is fixed to event whatever the timing states, so customTimingForRuntime need
    // not give it back.
    case EventKind::eventActivated:
      return {Window::onCardActivated, {.player = p, .cardType = AbilityEventCardType::event}};
    // With selfCard the subject already names the card, so the type limit is dropped: own with
    // leader gives {self, leader, triggeredCard}, selfCard with leader gives {any, any, source}.
    case EventKind::attackDeclared:
      return {Window::onAttackDeclared,
              {.player = c.player,
               .cardType = selfCard ? AbilityEventCardType::any : timing.cardType,
               .subject = c.subject}};
    // The type limit goes into attackerType here, not cardType.
    case EventKind::damageDealt:
      return {Window::onDamageDealt,
              {.player = c.player,
               .attackerType = selfCard ? AbilityEventCardType::any : timing.attackerType,
               .cause = timing.cause,
               .subject = c.subject}};
    case EventKind::battleKnockOut:
      return {Window::onBattleKnockOut, {}};
    // The one kind whose window depends on who is concerned. selfCard goes to onKnockOut, which
    // fromRuntime reads back as the plain onKo timing and not as a custom one.
    case EventKind::characterKo:
      return {c.subject == Subject::source ? Window::onKnockOut : Window::characterKo,
              {.player = c.player,
               .cardType = AbilityEventCardType::character,
               .cause = timing.cause,
               .subject = c.subject}};
    case EventKind::donMoved:
      return {Window::onDonMoved, {.player = p, .movement = timing.movement}};
    case EventKind::cardDrawn:
      return {Window::onCardDrawn, {.player = p, .phase = timing.phase}};
    case EventKind::cardDrawnOutsideDrawPhase:
      return withPlayer(Window::onCardDrawnOutsideDrawPhase, p);
    case EventKind::lifeAddedToHand:
      return withPlayer(Window::onLifeAddedToHand, p);
    case EventKind::lifeRemoved:
      return withPlayer(Window::onLifeRemoved, p);
    case EventKind::lifeBecameZero:
      return withPlayer(Window::onLifeBecameZero, p);
    case EventKind::triggerActivated:
      return withPlayer(Window::onTriggerActivated, p);
    case EventKind::handTrashedByEffect:
      return withPlayer(Window::onHandTrashedByEffect, p);
    case EventKind::characterRemovedFromField:
      return {Window::characterRemovedFromField,
              {.player = c.player,
               .cardType = AbilityEventCardType::character,
               .cause = timing.cause,
               .movement = timing.movement,
               .subject = c.subject}};
    // The filter's player comes from turnPlayer, and concerned is ignored: turnPlayer own with
    // phase main gives {self, main}.
    case EventKind::phaseStart:
      return {Window::onPhaseStart, {.player = t, .phase = timing.phase}};
    case EventKind::phaseEnd:
      return {Window::onPhaseEnd, {.player = t, .phase = timing.phase}};
  }
  return {Window::onPlay, {}};
}

// k may be selfCard and is used for the events where runtimeForCustomTiming writes a subject; q
// comes from the player alone and serves the others. Filter fields with no place in CustomTiming,
// such as minBaseCost or typeIncludes, are not carried over, so a caller that needs them must keep
// the filter.
std::optional<CustomTiming> customTimingForRuntime(AbilityWindow window, const AbilityEventFilter& filter) {
  const Concerned k = concernedForEventFilter(filter);
  const Concerned q = concernedForPlayer(filter.player);
  switch (window) {
    case Window::onCardPlayed:
      return CustomTiming{.eventKind = EventKind::cardPlayed, .concerned = q, .cardType = filter.cardType};
    case Window::onCardActivated:
      return CustomTiming{.eventKind = EventKind::eventActivated, .concerned = q};
    case Window::onAttackDeclared:
      return CustomTiming{.eventKind = EventKind::attackDeclared, .concerned = k, .cardType = filter.cardType};
    // cardType stands in only when attackerType is any: {cardType leader, attackerType any} gives
    // attackerType leader, and when both are set attackerType wins.
    case Window::onDamageDealt:
      return CustomTiming{.eventKind = EventKind::damageDealt,
                          .concerned = k,
                          .attackerType = filter.attackerType == AbilityEventCardType::any ? filter.cardType
                                                                                            : filter.attackerType,
                          .cause = filter.cause};
    case Window::characterKo:
      return CustomTiming{.eventKind = EventKind::characterKo, .concerned = k, .cause = filter.cause};
    case Window::characterRemovedFromField:
      return CustomTiming{.eventKind = EventKind::characterRemovedFromField,
                          .concerned = k,
                          .cause = filter.cause,
                          .movement = filter.movement};
    case Window::onDonMoved:
      return CustomTiming{.eventKind = EventKind::donMoved, .concerned = q, .movement = filter.movement};
    case Window::onCardDrawn:
      return CustomTiming{.eventKind = EventKind::cardDrawn, .concerned = q, .phase = filter.phase};
    case Window::onCardDrawnOutsideDrawPhase:
      return CustomTiming{.eventKind = EventKind::cardDrawnOutsideDrawPhase, .concerned = q};
    case Window::onLifeAddedToHand:
      return CustomTiming{.eventKind = EventKind::lifeAddedToHand, .concerned = q};
    case Window::onLifeRemoved:
      return CustomTiming{.eventKind = EventKind::lifeRemoved, .concerned = q};
    case Window::onLifeBecameZero:
      return CustomTiming{.eventKind = EventKind::lifeBecameZero, .concerned = q};
    case Window::onTriggerActivated:
      return CustomTiming{.eventKind = EventKind::triggerActivated, .concerned = q};
    case Window::onHandTrashedByEffect:
      return CustomTiming{.eventKind = EventKind::handTrashedByEffect, .concerned = q};
    // The filter's player is the owner of the turn here, so it goes back to turnPlayer: {opponent,
    // end} gives turnPlayer opponent with phase end.
    case Window::onPhaseStart:
      return CustomTiming{
          .eventKind = EventKind::phaseStart, .concerned = Concerned::any, .turnPlayer = q, .phase = filter.phase};
    case Window::onPhaseEnd:
      return CustomTiming{
          .eventKind = EventKind::phaseEnd, .concerned = Concerned::any, .turnPlayer = q, .phase = filter.phase};
    // From here on the window itself fixes the event and the filter is not read. Converting again
    // gives the broader window: onOpponentCharacterPlayed becomes cardPlayed with opponent and
    // character, which toRuntime turns into onCardPlayed with {opponent, character}.
    case Window::onOwnEventActivated:
      return CustomTiming{.eventKind = EventKind::eventActivated, .concerned = Concerned::own};
    case Window::onOpponentEventActivated:
      return CustomTiming{.eventKind = EventKind::eventActivated, .concerned = Concerned::opponent};
    case Window::onOpponentCharacterPlayed:
      return CustomTiming{.eventKind = EventKind::cardPlayed,
                          .concerned = Concerned::opponent,
                          .cardType = AbilityEventCardType::character};
    case Window::onOpponentCharacterKnockOut:
      return CustomTiming{.eventKind = EventKind::characterKo, .concerned = Concerned::opponent};
    case Window::onBattleKnockOut:
      return CustomTiming{.eventKind = EventKind::battleKnockOut};
    case Window::onDonGiven:
      return CustomTiming{
          .eventKind = EventKind::donMoved, .concerned = Concerned::own, .movement = AbilityEventMovement::given};
    case Window::onDonReturned:
      return CustomTiming{
          .eventKind = EventKind::donMoved, .concerned = Concerned::own, .movement = AbilityEventMovement::returned};
    // Windows such as onEndOfBattle have no custom event.
    default:
      return std::nullopt;
  }
}

}  // namespace detail

bool AbilityTimingMapping::windowsMatch(AbilityWindow a, AbilityWindow b) {
  return detail::canonicalWindow(a) == detail::canonicalWindow(b);
}

// A missing effectType counts as autoEffect, and replacementEffect takes the same path as
// autoEffect.
AbilityRuntimeTiming AbilityTimingMapping::toRuntime(std::optional<ActivationTiming> activationTiming,
                                                     const std::optional<CustomTiming>& customTiming,
                                                     std::optional<AbilityEffectType> effectType) {
  const AbilityEffectType kind = effectType.value_or(AbilityEffectType::autoEffect);
  if (kind == AbilityEffectType::permanentEffect) return {Window::staticAbility, {}};
  if (kind == AbilityEffectType::activateEffect) {
    if (activationTiming == ActivationTiming::main) return {Window::main, {}};
    if (activationTiming == ActivationTiming::counter) return {Window::counter, {}};
    // An absent timing also ends here, because an empty optional compares unequal to any value.
    return {Window::activateMain, {}};
  }
  // Both parts are needed: custom without a customTiming goes on to the switch below and ends as
  // onPlay.
  if (activationTiming == ActivationTiming::custom && customTiming) {
    return detail::runtimeForCustomTiming(*customTiming);
  }
  if (!activationTiming) return {Window::onPlay, {}};
  switch (*activationTiming) {
    case ActivationTiming::whenAttacking:
      return {Window::whenAttacking, {}};
    case ActivationTiming::onBlock:
      return {Window::onBlock, {}};
    case ActivationTiming::onKo:
      return {Window::onKnockOut, {}};
    case ActivationTiming::trigger:
      return {Window::trigger, {}};
    case ActivationTiming::endOfYourTurn:
      return {Window::endOfTurn, {}};
    case ActivationTiming::endOfOpponentTurn:
      return {Window::endOfOpponentTurn, {}};
    case ActivationTiming::onOpponentAttack:
      return {Window::onOpponentAttack, {}};
    // Besides onPlay itself, this takes activateMain, main and counter when the kind is not
    // activateEffect.
    default:
      return {Window::onPlay, {}};
  }
}

// Windows that ActivationTiming can name are returned without the filter's restrictions; the rest
// become custom timings. The kind is inferred from the window and is never replacementEffect, so a
// caller that needs that kind must keep it separately.
AbilityTimingSpec AbilityTimingMapping::fromRuntime(AbilityWindow window, const AbilityEventFilter& eventFilter) {
  using Effect = AbilityEffectType;
  using Timing = ActivationTiming;
  switch (detail::canonicalWindow(window)) {
    case Window::staticAbility:
      return {Effect::permanentEffect, std::nullopt, std::nullopt};
    case Window::activateMain:
      return {Effect::activateEffect, Timing::activateMain, std::nullopt};
    case Window::main:
      return {Effect::activateEffect, Timing::main, std::nullopt};
    case Window::counter:
      return {Effect::activateEffect, Timing::counter, std::nullopt};
    case Window::onPlay:
      return {Effect::autoEffect, Timing::onPlay, std::nullopt};
    case Window::whenAttacking:
      return {Effect::autoEffect, Timing::whenAttacking, std::nullopt};
    case Window::onBlock:
      return {Effect::autoEffect, Timing::onBlock, std::nullopt};
    case Window::trigger:
      return {Effect::autoEffect, Timing::trigger, std::nullopt};
    case Window::endOfTurn:
      return {Effect::autoEffect, Timing::endOfYourTurn, std::nullopt};
    case Window::endOfOpponentTurn:
      return {Effect::autoEffect, Timing::endOfOpponentTurn, std::nullopt};
    case Window::onOpponentAttack:
      return {Effect::autoEffect, Timing::onOpponentAttack, std::nullopt};
    case Window::onKnockOut:
      return {Effect::autoEffect, Timing::onKo, std::nullopt};
    case Window::characterKo:
      // A knockout with subject source is stated as onKo. toRuntime turns that into onKnockOut, so
      // the window can change over a round trip.
      if (eventFilter.subject == Subject::source) return {Effect::autoEffect, Timing::onKo, std::nullopt};
      [[fallthrough]];
    // The timing is custom even when no custom event fits: onEndOfBattle gives custom with an
    // empty customTiming, so test it before use.
    default:
      return {Effect::autoEffect, Timing::custom,
              detail::customTimingForRuntime(detail::canonicalWindow(window), eventFilter)};
  }
}

AbilityEventFilter mergeRuntimeEventFilter(const AbilityEventFilter& base, const AbilityEventFilter& override) {
  // A shortcut only: merging field by field would give base as well.
  if (override.isDefault()) return base;
  // Each field is settled on its own: base {self, character} with override {opponent, cause
  // battle} gives {opponent, character, battle}. A field added to the filter needs a line here and
  // in isDefault, or the merge would lose it.
  return AbilityEventFilter{
      .player = pick(override.player, base.player, AbilityEventPlayer::any),
      .affectedPlayer = pick(override.affectedPlayer, base.affectedPlayer, AbilityEventPlayer::any),
      .cardType = pick(override.cardType, base.cardType, AbilityEventCardType::any),
      .attackerType = pick(override.attackerType, base.attackerType, AbilityEventCardType::any),
      .attackTargetType = pick(override.attackTargetType, base.attackTargetType, AbilityEventCardType::any),
      .typeIncludes = pick(override.typeIncludes, base.typeIncludes),
      .minBaseCost = pick(override.minBaseCost, base.minBaseCost),
      .minBasePower = pick(override.minBasePower, base.minBasePower),
      .playedUsingCharacterEffect = pick(override.playedUsingCharacterEffect, base.playedUsingCharacterEffect),
      .hasTrigger = pick(override.hasTrigger, base.hasTrigger),
      .playedFromZone = pick(override.playedFromZone, base.playedFromZone),
      .phase = pick(override.phase, base.phase, AbilityEventPhase::any),
      .cause = pick(override.cause, base.cause, AbilityEventCause::any),
      .movement = pick(override.movement, base.movement, AbilityEventMovement::any),
      .subject = pick(override.subject, base.subject, AbilityEventSubject::any),
      .anyOf = pick(override.anyOf, base.anyOf),
  };
}

}  // namespace zelk::engine
