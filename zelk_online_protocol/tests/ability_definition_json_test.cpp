/*
 * Pins how ability definitions, their event filters and their custom timings are read from JSON
 * and written back. Small helpers turn a JSON text into a record, and the tests compare the
 * record, the written text or the failure text with literal expectations. Reading accepts older
 * names and fills in implied values, while writing uses the current names and a timing derived
 * from the record, so a written object can differ from the one that was read. Tests for settling
 * and for refusals close the set.
 */
#include "ability_definition_json.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace ability_definition_json_test {

using namespace engine;
using test::objectFrom;
using test::readFailure;

AbilityDefinition abilityFrom(std::string_view text) { return abilityDefinitionFromJson(objectFrom(text)); }

// One full read and write, so the expected text shows both the defaults the reader fills in and
// the key order the writer uses.
std::string abilityWritten(std::string_view text) {
  return boost::json::serialize(abilityDefinitionToJson(abilityFrom(text)));
}

// The window is a parameter because the same filter text reads differently by window: on
// onDamageDealt a lone cardType describes the attacker.
AbilityEventFilter filterFrom(std::string_view text, AbilityWindow window = AbilityWindow::onCardPlayed) {
  return abilityEventFilterFromJson(objectFrom(text), window);
}

CustomTiming timingFrom(std::string_view text) { return customTimingFromJson(objectFrom(text)); }

// An absent window reads as onPlay, and absent lists and flags are still written, as [] and false.
// A staticAbility window turns the effect type into permanentEffect and leaves the
// activationTiming key out altogether.
TEST(AbilityDefinitionJson, AKeyAloneReadsUnsetAndIsWrittenWithItsDerivedTiming) {
  const auto ability = abilityFrom(R"({"key":"tw01-001-onplay-draw"})");
  EXPECT_EQ(ability, (AbilityDefinition{.key = "tw01-001-onplay-draw", .window = AbilityWindow::onPlay}));
  EXPECT_EQ(abilityWritten(R"({"key":"k"})"),
            R"({"key":"k","effectType":"autoEffect","activationTiming":"onPlay","window":"onPlay",)"
            R"("conditions":[],"costs":[],"effects":[],"optional":false,"oncePerTurn":false})");
  EXPECT_EQ(abilityWritten(R"({"key":"k","window":"staticAbility"})"),
            R"({"key":"k","effectType":"permanentEffect","window":"staticAbility",)"
            R"("conditions":[],"costs":[],"effects":[],"optional":false,"oncePerTurn":false})");
}

TEST(AbilityDefinitionJson, WritesTheTimingTheModelDerivesRatherThanTheStoredFields) {
  // The stored window says onPlay, but the activateEffect type decides the written window, which
  // becomes activateMain. The activationTiming key keeps onPlay, so the two keys disagree on
  // purpose here.
  const AbilityDefinition activated{.key = "k",
                                    .window = AbilityWindow::onPlay,
                                    .effectType = AbilityEffectType::activateEffect,
                                    .activationTiming = ActivationTiming::onPlay};
  const auto json = abilityDefinitionToJson(activated);
  EXPECT_EQ(json.at("window"), "activateMain");
  EXPECT_EQ(json.at("effectType"), "activateEffect");
  EXPECT_EQ(json.at("activationTiming"), "onPlay");

  // A general K.O. window narrowed to the ability's own card (subject source) is written as the
  // dedicated onKnockOut window with timing onKo, so no customTiming is needed to express it.
  const AbilityDefinition ownKo{.key = "k",
                                .window = AbilityWindow::characterKo,
                                .eventFilter = {.subject = AbilityEventSubject::source}};
  const auto koJson = abilityDefinitionToJson(ownKo);
  EXPECT_EQ(koJson.at("window"), "onKnockOut");
  EXPECT_EQ(koJson.at("activationTiming"), "onKo");
  EXPECT_FALSE(koJson.contains("customTiming"));

  // No window is given here, so it has to come from the custom timing: cardPlayed leads to
  // onCardPlayed. The timing also fills the event filter, where concerned "opponent" becomes
  // player "opponent" and the card type is carried over; the remaining criteria are written as
  // "any".
  const auto custom = abilityDefinitionToJson(abilityFrom(
      R"({"key":"k","effectType":"autoEffect","activationTiming":"custom",)"
      R"("customTiming":{"eventKind":"cardPlayed","concerned":"opponent","cardType":"character"}})"));
  EXPECT_EQ(custom.at("window"), "onCardPlayed");
  EXPECT_EQ(boost::json::serialize(custom.at("customTiming")),
            R"({"eventKind":"cardPlayed","concerned":"opponent","cardType":"character"})");
  EXPECT_EQ(boost::json::serialize(custom.at("eventFilter")),
            R"({"player":"opponent","affectedPlayer":"any","cardType":"character","phase":"any","cause":"any",)"
            R"("movement":"any","subject":"any"})");
}

// An empty or null window counts as absent and gives onPlay, while an unknown name fails. Names
// are case-sensitive, so "OnPlay" is refused rather than defaulted.
TEST(AbilityDefinitionJson, ReadsWindowsByTheirRules) {
  EXPECT_EQ(abilityFrom(R"({"key":"k","window":"onCardKo"})").window, AbilityWindow::characterKo);
  EXPECT_EQ(abilityFrom(R"({"key":"k","window":""})").window, AbilityWindow::onPlay);
  EXPECT_EQ(abilityFrom(R"({"key":"k","window":null})").window, AbilityWindow::onPlay);
  EXPECT_EQ(readFailure([] { (void)abilityFrom(R"({"key":"k","window":"OnPlay"})"); }),
            "argument name: Unknown enum value. (OnPlay)");
  for (const auto name : EnumNames<AbilityWindow>::names) {
    // The older name onCardKo reads as characterKo and so comes back under another name. It is the
    // one exception to the rule that a window's name survives reading and naming again.
    if (name == "onCardKo") continue;
    EXPECT_EQ(enumName(detail::abilityWindowFromJson(name)), name);
  }
}

// The ability's flag is true when either the ability or a cost says so: ability false with cost
// true gives true, and ability true with cost false stays true. A null on the cost counts as
// unset. The written cost no longer has the key, so the flag lives in one place after a write.
TEST(AbilityDefinitionJson, TakesTheOptionalFlagFromACostAndWritesItOnTheAbility) {
  const auto ability = abilityFrom(R"({"key":"k","optional":false,"costs":[{"type":"donMinus","optional":true}]})");
  EXPECT_TRUE(ability.optional);
  ASSERT_EQ(ability.costs.size(), 1U);
  const auto json = abilityDefinitionToJson(ability);
  EXPECT_EQ(json.at("optional"), true);
  EXPECT_FALSE(json.at("costs").as_array()[0].as_object().contains("optional"));
  EXPECT_FALSE(abilityFrom(R"({"key":"k","costs":[{"type":"donMinus","optional":null}]})").optional);
  EXPECT_TRUE(abilityFrom(R"({"key":"k","optional":true,"costs":[{"type":"donMinus","optional":false}]})").optional);
}

// Queued is the mode a reader gets without the key, so leaving it out loses nothing, whereas
// immediate has to be written or the read back would change the mode.
TEST(AbilityDefinitionJson, WritesTheResolutionModeOnlyWhenImmediate) {
  const auto immediate = abilityFrom(R"({"key":"k","resolutionMode":"immediate","oncePerTurn":true})");
  EXPECT_EQ(immediate.resolutionMode, AbilityResolutionMode::immediate);
  EXPECT_EQ(abilityDefinitionToJson(immediate).at("resolutionMode"), "immediate");
  const auto readBack = abilityDefinitionFromJson(abilityDefinitionToJson(immediate));
  EXPECT_EQ(readBack.resolutionMode, AbilityResolutionMode::immediate);
  EXPECT_TRUE(readBack.oncePerTurn);
  EXPECT_FALSE(
      abilityDefinitionToJson(abilityFrom(R"({"key":"k","resolutionMode":"queued"})")).contains("resolutionMode"));
}

TEST(AbilityDefinitionJson, OnTheDamageWindowTheAttackerTypeTravelsInItsOwnKey) {
  // With no attackerType key, cardType "leader" on the damage window moves to attackerType and
  // leaves cardType at any. Writing then puts both keys out, so the next read does not need the
  // move.
  const auto older = filterFrom(R"({"cardType":"leader"})", AbilityWindow::onDamageDealt);
  EXPECT_EQ(older.attackerType, AbilityEventCardType::leader);
  EXPECT_EQ(older.cardType, AbilityEventCardType::any);
  const auto json = abilityEventFilterToJson(older, AbilityWindow::onDamageDealt);
  EXPECT_EQ(json.at("cardType"), "any");
  EXPECT_EQ(json.at("attackerType"), "leader");
  // On this window the attackerType key is written even when it is any. Without it, the "stage" in
  // cardType would be taken for the attacker's type on the next read.
  EXPECT_EQ(abilityEventFilterToJson(AbilityEventFilter{.cardType = AbilityEventCardType::stage},
                                     AbilityWindow::onDamageDealt)
                .at("attackerType"),
            "any");
  // An explicit attackerType wins over the move from cardType.
  EXPECT_EQ(filterFrom(R"({"cardType":"leader","attackerType":"character"})", AbilityWindow::onDamageDealt).attackerType,
            AbilityEventCardType::character);
  // On another window the same text keeps its plain meaning: cardType stays leader, attackerType
  // stays any, and no attackerType key is written.
  const auto elsewhere = filterFrom(R"({"cardType":"leader"})", AbilityWindow::onAttackDeclared);
  EXPECT_EQ(elsewhere.cardType, AbilityEventCardType::leader);
  EXPECT_EQ(elsewhere.attackerType, AbilityEventCardType::any);
  EXPECT_FALSE(abilityEventFilterToJson(elsewhere, AbilityWindow::onAttackDeclared).contains("attackerType"));
  // Alternatives are read on the same window.
  const auto alternatives = filterFrom(R"({"anyOf":[{"cardType":"stage","anyOf":[{"cardType":"leader"}]}]})",
                                       AbilityWindow::onDamageDealt);
  // The window has to be passed down at each level of nesting: "stage" in the first alternative
  // and "leader" in the one inside it both end up as attacker types.
  ASSERT_EQ(alternatives.anyOf.size(), 1U);
  EXPECT_EQ(alternatives.anyOf[0].attackerType, AbilityEventCardType::stage);
  ASSERT_EQ(alternatives.anyOf[0].anyOf.size(), 1U);
  EXPECT_EQ(alternatives.anyOf[0].anyOf[0].attackerType, AbilityEventCardType::leader);
}

TEST(AbilityDefinitionJson, AnEventFilterWritesItsOptionalCriteriaOnlyWhenSet) {
  // minBaseCost 0 and playedUsingCharacterEffect false are chosen because they are set values that
  // look empty. A writer testing for truth instead of presence would drop them, and the read back
  // would no longer equal this filter.
  const AbilityEventFilter full{.player = AbilityEventPlayer::self,
                                .affectedPlayer = AbilityEventPlayer::opponent,
                                .cardType = AbilityEventCardType::character,
                                .attackerType = AbilityEventCardType::leader,
                                .attackTargetType = AbilityEventCardType::stage,
                                .typeIncludes = {"Navy"},
                                .minBaseCost = 0,
                                .minBasePower = 5000,
                                .playedUsingCharacterEffect = false,
                                .hasTrigger = true,
                                .phase = AbilityEventPhase::end,
                                .cause = AbilityEventCause::effect,
                                .movement = AbilityEventMovement::returnedToHand,
                                .subject = AbilityEventSubject::triggeredCard,
                                .anyOf = {AbilityEventFilter{.player = AbilityEventPlayer::opponent}}};
  const auto json = abilityEventFilterToJson(full, AbilityWindow::onCardPlayed);
  // The list is compared in order, so it fixes the position of the optional keys among those that
  // are written even for a default filter.
  EXPECT_EQ(test::keysOf(json),
            (std::vector<std::string>{"player", "affectedPlayer", "cardType", "attackerType", "attackTargetType",
                                      "typeIncludes", "minBaseCost", "minBasePower", "playedUsingCharacterEffect",
                                      "hasTrigger", "anyOf", "phase", "cause", "movement", "subject"}));
  EXPECT_EQ(abilityEventFilterFromJson(json, AbilityWindow::onCardPlayed), full);
  EXPECT_EQ(test::keysOf(abilityEventFilterToJson({}, AbilityWindow::onCardPlayed)),
            (std::vector<std::string>{"player", "affectedPlayer", "cardType", "phase", "cause", "movement", "subject"}));
  EXPECT_TRUE(filterFrom(R"({"anyOf":[]})").isDefault());
  // The engine's own played-from-zone criterion has no key.
  const AbilityEventFilter zoneOnly{.playedFromZone = "hand"};
  // Reading back gives a default filter, which shows that the zone "hand" does not survive a trip
  // through JSON.
  EXPECT_TRUE(abilityEventFilterFromJson(abilityEventFilterToJson(zoneOnly, AbilityWindow::onCardPlayed),
                                         AbilityWindow::onCardPlayed)
                  .isDefault());
}

// Older names are mapped while reading: "attached" becomes given, and the cause "rule" becomes
// any. An empty movement reads as any, although an empty cause is refused elsewhere in these
// tests. Filters and custom timings share the mapping of both older names.
TEST(AbilityDefinitionJson, ReadsOlderCauseMovementAndEventKindNames) {
  EXPECT_EQ(filterFrom(R"({"movement":"attached"})").movement, AbilityEventMovement::given);
  EXPECT_EQ(filterFrom(R"({"movement":""})").movement, AbilityEventMovement::any);
  EXPECT_EQ(filterFrom(R"({"cause":"rule"})").cause, AbilityEventCause::any);
  EXPECT_EQ(timingFrom(R"({"cause":"rule","movement":"attached"})").cause, AbilityEventCause::any);
  EXPECT_EQ(timingFrom(R"({"movement":"attached"})").movement, AbilityEventMovement::given);
  // Each entry pairs a wire name with the kind it must read as. The empty name falls back to
  // cardPlayed, as does a missing key, and phaseEnd stands for a name that needs no translation.
  const struct {
    const char* name;
    CustomTimingEventKind kind;
  } kinds[] = {{"cardActivated", CustomTimingEventKind::eventActivated},
               {"battleKo", CustomTimingEventKind::battleKnockOut},
               {"cardKo", CustomTimingEventKind::characterKo},
               {"", CustomTimingEventKind::cardPlayed},
               {"phaseEnd", CustomTimingEventKind::phaseEnd}};
  for (const auto& entry : kinds) {
    EXPECT_EQ(timingFrom(boost::json::serialize(boost::json::object{{"eventKind", entry.name}})).eventKind, entry.kind)
        << entry.name;
  }
  EXPECT_EQ(timingFrom("{}").eventKind, CustomTimingEventKind::cardPlayed);
}

TEST(AbilityDefinitionJson, ACustomTimingFillsTheCardTypesItsEventImplies) {
  // A K.O. event concerns a character, so the reader overrides the "leader" given here instead of
  // keeping it or failing.
  const auto ko = timingFrom(R"({"eventKind":"cardKo","cardType":"leader"})");
  EXPECT_EQ(ko.eventKind, CustomTimingEventKind::characterKo);
  EXPECT_EQ(ko.cardType, AbilityEventCardType::character);
  // For damage, the card type is copied to the attacker type when that key is missing, and
  // cardType itself is kept, unlike in an event filter, where it moves. An explicit attackerType
  // is left alone, and attackDeclared does no copying.
  const auto damage = timingFrom(R"({"eventKind":"damageDealt","cardType":"character"})");
  EXPECT_EQ(damage.cardType, AbilityEventCardType::character);
  EXPECT_EQ(damage.attackerType, AbilityEventCardType::character);
  EXPECT_EQ(timingFrom(R"({"eventKind":"damageDealt","cardType":"character","attackerType":"leader"})").attackerType,
            AbilityEventCardType::leader);
  EXPECT_EQ(timingFrom(R"({"eventKind":"attackDeclared","cardType":"character"})").attackerType,
            AbilityEventCardType::any);
  // Empty cardType and concerned and a null phase all count as unset, so the timing equals one
  // holding just its event kind.
  EXPECT_EQ(timingFrom(R"({"eventKind":"cardPlayed","cardType":"","concerned":"","phase":null})"),
            (CustomTiming{.eventKind = CustomTimingEventKind::cardPlayed}));
  EXPECT_EQ(boost::json::serialize(customTimingToJson({.eventKind = CustomTimingEventKind::donMoved})),
            R"({"eventKind":"donMoved"})");
  // Every value here differs from its unset state, so a field that the writer or the reader forgot
  // would show up either in the key list or in the final comparison.
  const CustomTiming full{.eventKind = CustomTimingEventKind::phaseStart,
                          .concerned = AbilityTimingConcerned::selfCard,
                          .turnPlayer = AbilityTimingConcerned::opponent,
                          .cardType = AbilityEventCardType::stage,
                          .attackerType = AbilityEventCardType::leader,
                          .cause = AbilityEventCause::battle,
                          .movement = AbilityEventMovement::returned,
                          .phase = AbilityEventPhase::refresh};
  const auto json = customTimingToJson(full);
  EXPECT_EQ(test::keysOf(json), (std::vector<std::string>{"eventKind", "concerned", "turnPlayer", "cardType",
                                                          "attackerType", "cause", "movement", "phase"}));
  EXPECT_EQ(customTimingFromJson(json), full);
}

// The writer writes the timing derived from a runtime window. On a window that the
// model derives from an event (an own Event activated, a Character K.O.'d) that timing
// reads back onto the general event window, so an object written from a runtime
// timing may change once more when read and written again, and never after that.
TEST(AbilityDefinitionJson, ARuntimeTimingSettlesAfterOnePass) {
  // One pass is a read followed by a write. Comparing its results as text makes key order part of
  // the check.
  const auto pass = [](const boost::json::object& json) {
    return abilityDefinitionToJson(abilityDefinitionFromJson(json));
  };
  for (const auto window : EnumNames<AbilityWindow>::names) {
    for (const auto subject : EnumNames<AbilityEventSubject>::names) {
      for (const auto player : {"any", "opponent"}) {
        // Crossing windows with subjects and players matters because the written window depends on
        // the filter too, as when characterKo with subject source becomes onKnockOut. The older
        // window name is included, since the loop takes the whole name table.
        const boost::json::object json{{"key", "k"},
                                       {"window", window},
                                       {"eventFilter", {{"subject", subject}, {"player", player}}}};
        // Two passes are allowed to change the object, and the third must change nothing.
        // Comparing after a single pass would fail for windows that move once more, such as
        // onOwnEventActivated below.
        const auto twice = pass(pass(json));
        EXPECT_EQ(boost::json::serialize(pass(twice)), boost::json::serialize(twice))
            << window << " " << subject << " " << player;
      }
    }
  }
  // The first pass keeps onOwnEventActivated but adds a customTiming with concerned "own". On the
  // second pass that timing decides the window, which becomes onCardActivated, and "own" and the
  // event kind turn into the filter's player "self" and cardType "event".
  const auto own = pass(objectFrom(R"({"key":"k","window":"onOwnEventActivated"})"));
  EXPECT_EQ(own.at("window"), "onOwnEventActivated");
  EXPECT_EQ(boost::json::serialize(own.at("customTiming")), R"({"eventKind":"eventActivated","concerned":"own"})");
  const auto settled = pass(own);
  EXPECT_EQ(settled.at("window"), "onCardActivated");
  EXPECT_EQ(settled.at("eventFilter").at("player"), "self");
  EXPECT_EQ(settled.at("eventFilter").at("cardType"), "event");
}

TEST(AbilityDefinitionJson, RefusesMalformedAbilities) {
  // The expected text tells the kinds of refusal apart: "type" for a missing key or a value of the
  // wrong JSON type, "argument" for a text that is no known name, and "format" for something that
  // should have been an object or a string list. An empty resolutionMode is refused, although an
  // empty window reads as onPlay.
  const struct {
    const char* json;
    const char* failure;
  } cases[] = {
      {R"({})", "type"},
      {R"({"key":1})", "type"},
      {R"({"key":"k","window":3})", "type"},
      {R"({"key":"k","effectType":"Auto"})", "argument name: Unknown enum value. (Auto)"},
      {R"({"key":"k","activationTiming":7})", "type"},
      {R"({"key":"k","resolutionMode":""})", "argument name: Unknown enum value. ()"},
      {R"({"key":"k","customTiming":[]})", "format: Expected a JSON object."},
      {R"({"key":"k","eventFilter":1})", "format: Expected a JSON object."},
      {R"({"key":"k","conditions":{}})", "type"},
      {R"({"key":"k","costs":{}})", "type"},
      {R"({"key":"k","costs":[1]})", "format: Expected a JSON object."},
      {R"({"key":"k","costs":[{"type":"donMinus","optional":"yes"}]})", "type"},
      {R"({"key":"k","effects":[{"type":1}]})", "type"},
      {R"({"key":"k","oncePerTurn":"x"})", "type"},
      {R"({"key":"k","optional":0})", "type"},
      {R"({"key":"k","eventFilter":{"cardType":""}})", "argument name: Unknown enum value. ()"},
      {R"({"key":"k","eventFilter":{"cause":""}})", "argument name: Unknown enum value. ()"},
      {R"({"key":"k","eventFilter":{"subject":"Source"}})", "argument name: Unknown enum value. (Source)"},
      {R"({"key":"k","eventFilter":{"minBaseCost":"1"}})", "type"},
      {R"({"key":"k","eventFilter":{"playedUsingCharacterEffect":"true"}})", "type"},
      {R"({"key":"k","eventFilter":{"typeIncludes":"Navy"}})", "format: Expected a JSON string list."},
      {R"({"key":"k","eventFilter":{"anyOf":{}}})", "type"},
      {R"({"key":"k","eventFilter":{"anyOf":[1]}})", "format: Expected a JSON object."},
      {R"({"key":"k","customTiming":{"cause":""}})", "argument name: Unknown enum value. ()"},
      {R"({"key":"k","customTiming":{"concerned":1}})", "type"},
      {R"({"key":"k","customTiming":{"eventKind":"CardPlayed"}})", "argument name: Unknown enum value. (CardPlayed)"},
      {R"({"key":"k","customTiming":{"phase":"Main"}})", "argument name: Unknown enum value. (Main)"},
  };
  for (const auto& testCase : cases) {
    // Comparing the whole failure text catches a refusal made for the wrong reason, and the
    // streamed JSON tells which entry failed.
    EXPECT_EQ(readFailure([&] { (void)abilityFrom(testCase.json); }), testCase.failure) << testCase.json;
  }
}

}  // namespace ability_definition_json_test
}  // namespace zelk::protocol
