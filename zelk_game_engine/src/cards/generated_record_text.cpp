/*
 * Reads the compact texts of the generated card tables into effects, costs, conditions and custom
 * timings. A text is cut into records at ';', a record into settings at ',', and a setting at its
 * first '=' into a name and a value, which a chain of name tests then stores in the right field.
 * Lists inside a value use '|' and paired parts use ':'. There is no escape for these marks, so a
 * text value cannot hold one that an outer level cuts at. Unknown names, unreadable values and
 * missing mandatory settings throw a StateError.
 */
#include "cards/generated_record_text.h"

#include <charconv>
#include <string>
#include <utility>

#include "engine_errors.h"

namespace zelk::engine::detail {
namespace {

using Setting = std::pair<std::string_view, std::string_view>;

// An empty text gives no parts, and "a;b;" gives two, because a closing separator leaves nothing
// to read. A leading or doubled separator does give an empty part. The parts are views into the
// text, so they must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

// Marked as never returning, which lets flagOf end in a call to it without a return value and lets
// enumOf read its optional straight after the check.
[[noreturn]] void bad(std::string_view what, std::string_view text) {
  throw StateError("A generated card text has " + std::string(what) + " \"" + std::string(text) + "\".");
}

std::vector<Setting> settingsOf(std::string_view record) {
  std::vector<Setting> settings;
  for (const std::string_view part : split(record, ',')) {
    const std::size_t equals = part.find('=');
    // An empty part between two commas also ends here, as it has no '='. An empty value after the
    // '=' is let through and is judged by whoever reads it.
    if (equals == std::string_view::npos) bad("a setting without a value", part);
    // Only the first '=' separates, so "value=a=b" has the name "value" and the value "a=b".
    settings.emplace_back(part.substr(0, equals), part.substr(equals + 1));
  }
  return settings;
}

std::int64_t integerOf(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "5x" reads as 5 with no error;
  // comparing the end catches it. An empty text or a number too large for 64 bits comes back as an
  // error. A leading minus is accepted, but a plus sign or a space is not.
  if (error != std::errc() || end != text.data() + text.size()) bad("a bad number", text);
  return value;
}

// Only the exact words count: "1", "True" or an empty value is an error, not false.
bool flagOf(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  bad("a bad flag", text);
}

template <typename E>
E enumOf(std::string_view text) {
  // Matches by name, not by position, so the enums read here can be reordered without touching the
  // texts, but not renamed.
  const std::optional<E> value = enumFromName<E>(text);
  if (!value) bad("an unknown value", text);
  return *value;
}

// Passes each item between bars through `read`, keeping order and duplicates. An empty value gives
// an empty list, which lets a text state a list as empty.
template <typename T, typename Read>
ImmutableList<T> listOf(std::string_view text, Read read) {
  std::vector<T> items;
  for (const std::string_view item : split(text, '|')) items.push_back(read(item));
  return items.empty() ? ImmutableList<T>{} : ImmutableList<T>(std::move(items));
}

ImmutableList<std::string> textsOf(std::string_view text) {
  return listOf<std::string>(text, [](std::string_view item) { return std::string(item); });
}

template <typename E>
ImmutableList<E> enumsOf(std::string_view text) {
  return listOf<E>(text, [](std::string_view item) { return enumOf<E>(item); });
}

// Sets one filter field; false when the name is not one.
bool setFilterField(EffectFilter& f, std::string_view name, std::string_view value) {
  // Reads the `value` of the enclosing call, so each numeric branch only has to name its field.
  // Assigning makes the bound present even when the number is 0.
  const auto opt = [&](std::optional<std::int64_t>& field) { field = integerOf(value); };
  if (name == "cardTypes") f.cardTypes = enumsOf<CardType>(value);
  else if (name == "colors") f.colors = textsOf(value);
  else if (name == "types") f.types = textsOf(value);
  else if (name == "typeIncludes") f.typeIncludes = textsOf(value);
  else if (name == "attributes") f.attributes = textsOf(value);
  else if (name == "excludedAttributes") f.excludedAttributes = textsOf(value);
  else if (name == "keywords") f.keywords = enumsOf<CardKeyword>(value);
  else if (name == "names") f.names = textsOf(value);
  else if (name == "exactNames") f.exactNames = textsOf(value);
  else if (name == "excludedNames") f.excludedNames = textsOf(value);
  else if (name == "excludedSelectionKeys") f.excludedSelectionKeys = textsOf(value);
  else if (name == "minCost") opt(f.minCost);
  else if (name == "maxCost") opt(f.maxCost);
  else if (name == "minBaseCost") opt(f.minBaseCost);
  else if (name == "maxBaseCost") opt(f.maxBaseCost);
  else if (name == "minPower") opt(f.minPower);
  else if (name == "maxPower") opt(f.maxPower);
  else if (name == "maxTotalPower") opt(f.maxTotalPower);
  else if (name == "minBasePower") opt(f.minBasePower);
  else if (name == "maxBasePower") opt(f.maxBasePower);
  else if (name == "minAttachedDon") opt(f.minAttachedDon);
  else if (name == "maxCostByCardType") {
    // Each item is a card type, a colon and a number, with '|' between items. The entries are
    // gathered first, as the whole map is replaced at once; their order in the text is handed on
    // unchanged.
    std::vector<std::pair<CardType, std::int64_t>> entries;
    for (const std::string_view item : split(value, '|')) {
      const std::size_t colon = item.find(':');
      if (colon == std::string_view::npos) bad("a bad cost by card type", item);
      entries.emplace_back(enumOf<CardType>(item.substr(0, colon)), integerOf(item.substr(colon + 1)));
    }
    f.maxCostByCardType = OrderedMap<CardType, std::int64_t>(std::move(entries));
  }
  else if (name == "maxCostByTotalLife") f.maxCostByTotalLife = flagOf(value);
  else if (name == "maxCostByOwnLife") f.maxCostByOwnLife = flagOf(value);
  else if (name == "maxCostByOpponentLife") f.maxCostByOpponentLife = flagOf(value);
  else if (name == "maxCostByOwnDon") f.maxCostByOwnDon = flagOf(value);
  else if (name == "maxCostByOpponentDon") f.maxCostByOpponentDon = flagOf(value);
  else if (name == "restedOnly") f.restedOnly = flagOf(value);
  else if (name == "activeOnly") f.activeOnly = flagOf(value);
  else if (name == "noBaseEffect") f.noBaseEffect = flagOf(value);
  else if (name == "noWhenAttackingEffect") f.noWhenAttackingEffect = flagOf(value);
  else if (name == "hasTrigger") f.hasTrigger = flagOf(value);
  else if (name == "costAppliesToCharactersOnly") f.costAppliesToCharactersOnly = flagOf(value);
  else if (name == "differentColorThanSelectionKey") f.differentColorThanSelectionKey = std::string(value);
  else if (name == "sameNameAsSelectionKey") f.sameNameAsSelectionKey = std::string(value);
  else if (name == "excludeSource") f.excludeSource = flagOf(value);
  else return false;
  return true;
}

// "filter.maxCost": the filter named before the dot gets the field behind it.
bool setNestedFilterField(std::string_view name, std::string_view value,
                          std::initializer_list<std::pair<std::string_view, EffectFilter*>> filters) {
  // For "filter.maxCost" the dot is at 6, so the prefix is "filter" and the field is "maxCost".
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  for (const auto& [prefix, filter] : filters) {
    // An unknown field behind a known prefix also gives false, so the caller reports it in the
    // same way as an unknown prefix and names the full setting in the error.
    if (name.substr(0, dot) == prefix) return setFilterField(*filter, name.substr(dot + 1), value);
  }
  return false;
}

// Accepts a condition in two forms: a single `type`, or the three settings `kind`, `target` and
// `check`. Both end up as the same three declared parts, so later code does not have to know which
// form the text used.
AbilityCondition conditionOf(const std::vector<Setting>& settings) {
  AbilityCondition condition;
  // Held back until every setting has been read, so the outcome does not depend on where `type`
  // stands in the record.
  std::optional<AbilityConditionType> legacy;
  for (const auto& [name, value] : settings) {
    if (name == "type") legacy = enumOf<AbilityConditionType>(value);
    else if (name == "kind") condition.declaredKind = enumOf<AbilityConditionKind>(value);
    else if (name == "target") condition.declaredTarget = enumOf<AbilityConditionTarget>(value);
    else if (name == "check") condition.declaredCheck = enumOf<AbilityConditionCheck>(value);
    else if (name == "amount") condition.amount = integerOf(value);
    else if (name == "value") condition.value = std::string(value);
    else bad("an unknown condition field", name);
  }
  // A `type` replaces all three parts, even those the same record also states.
  if (legacy) {
    const AbilityConditionTriple triple = AbilityConditionMapping::fromLegacy(*legacy);
    condition.declaredKind = triple.kind;
    condition.declaredTarget = triple.target;
    condition.declaredCheck = triple.check;
  }
  // Reached with a gap only when there was no `type`: all three parts must then be given, since
  // none of them has a fallback. `amount` and `value` may be missing and keep their defaults.
  if (!condition.declaredKind || !condition.declaredTarget || !condition.declaredCheck) {
    bad("a condition without its type", "");
  }
  return condition;
}

// "yourTurn:0" or "youControlCardName:1:Tessaly": a condition of an effect step.
AbilityCondition stepConditionOf(std::string_view text) {
  const std::vector<std::string_view> parts = split(text, ':');
  // The amount is required even when it is 0: "yourTurn" alone is one part and fails. A fourth
  // part fails too, so the value here cannot contain a colon.
  if (parts.size() < 2 || parts.size() > 3) bad("a bad step condition", text);
  // Rebuilt as ordinary settings so that step conditions go through the same reading and type
  // mapping as an ability's own conditions.
  std::vector<Setting> settings{{"type", parts[0]}, {"amount", parts[1]}};
  if (parts.size() == 3) settings.emplace_back("value", parts[2]);
  return conditionOf(settings);
}

// Stores one setting of an effect. `condition` and `option` may occur several times, so they are
// added to the caller's vectors, because the lists in the record are immutable; any other name
// given twice keeps its last value. Filter settings are tried last, by prefix, and a name that
// fits nothing throws.
void setEffectField(EffectDefinitionFields& e, std::vector<AbilityCondition>& conditions,
                    std::vector<EffectChoiceOption>& options, std::string_view name, std::string_view value) {
  if (name == "type") e.type = enumOf<EffectType>(value);
  else if (name == "target") e.target = enumOf<EffectTarget>(value);
  else if (name == "amount") e.amount = integerOf(value);
  else if (name == "keyword") e.keyword = enumOf<CardKeyword>(value);
  else if (name == "selectionKey") e.selectionKey = std::string(value);
  else if (name == "selectionMode") e.selectionMode = enumOf<EffectSelectionMode>(value);
  else if (name == "asRested") e.asRested = flagOf(value);
  else if (name == "requiresDonSelection") e.requiresDonSelection = flagOf(value);
  else if (name == "exactOrEmptySelection") e.exactOrEmptySelection = flagOf(value);
  else if (name == "revealSelectedLookedCards") e.revealSelectedLookedCards = flagOf(value);
  else if (name == "selectedDestination") e.selectedDestination = enumOf<EffectCardDestination>(value);
  else if (name == "remainingDestination") e.remainingDestination = enumOf<EffectCardDestination>(value);
  else if (name == "resolutionStep") e.resolutionStep = integerOf(value);
  else if (name == "powerDuration") e.powerDuration = enumOf<EffectPowerDuration>(value);
  else if (name == "modifierDuration") e.modifierDuration = enumOf<EffectPowerDuration>(value);
  else if (name == "modifierKind") e.modifierKind = enumOf<EffectModifierKind>(value);
  else if (name == "modifierOperation") e.modifierOperation = enumOf<EffectModifierOperation>(value);
  else if (name == "modifierValueSource") e.modifierValueSource = enumOf<EffectModifierValueSource>(value);
  else if (name == "condition") conditions.push_back(stepConditionOf(value));
  else if (name == "reusePreviousSelection") e.reusePreviousSelection = flagOf(value);
  else if (name == "requiredSelectionKeys") e.requiredSelectionKeys = textsOf(value);
  else if (name == "requiredSelectionCardTypes") e.requiredSelectionCardTypes = enumsOf<CardType>(value);
  else if (name == "lookUpTo") e.lookUpTo = flagOf(value);
  else if (name == "selectionAmount") e.selectionAmount = integerOf(value);
  else if (name == "distinctCardNames") e.distinctCardNames = flagOf(value);
  else if (name == "option") {
    // Cut at the first colon, so "a:b:c" has the id "a" and the label "b:c". A comma in the label
    // would already have ended the setting.
    const std::size_t colon = value.find(':');
    if (colon == std::string_view::npos) bad("a bad choice option", value);
    options.push_back({std::string(value.substr(0, colon)), std::string(value.substr(colon + 1))});
  }
  else if (name == "lifeSelection") e.lifeSelection = enumOf<LifeSelection>(value);
  else if (name == "choiceResolver") e.choiceResolver = enumOf<EffectChoiceResolver>(value);
  else if (name == "replacementCauses") e.replacementCauses = enumsOf<EffectReplacementCause>(value);
  else if (name == "replacementAction") e.replacementAction = enumOf<EffectReplacementAction>(value);
  else if (name == "replacementMandatory") e.replacementMandatory = flagOf(value);
  else if (name == "scheduleTiming") e.scheduleTiming = enumOf<EffectScheduleTiming>(value);
  else if (name == "scheduleAction") e.scheduleAction = enumOf<EffectScheduleAction>(value);
  else if (name == "restrictionAction") e.restrictionAction = enumOf<EffectRestrictionAction>(value);
  else if (name == "restrictionCause") e.restrictionCause = enumOf<EffectRestrictionCause>(value);
  else if (name == "restrictionDuration") e.restrictionDuration = enumOf<EffectRestrictionDuration>(value);
  else if (name == "boardMoveKind") e.boardMoveKind = enumOf<EffectBoardMoveKind>(value);
  else if (name == "boardMoveLifeFaceUp") e.boardMoveLifeFaceUp = flagOf(value);
  else if (name == "cardStateAction") e.cardStateAction = enumOf<EffectCardStateAction>(value);
  else if (name == "cardStateSubject") e.cardStateSubject = enumOf<EffectCardStateSubject>(value);
  else if (name == "zoneMoveSource") e.zoneMoveSource = enumOf<EffectZoneMoveSource>(value);
  else if (name == "zoneMoveDestination") e.zoneMoveDestination = enumOf<EffectZoneMoveDestination>(value);
  else if (name == "zoneMoveFaceUp") e.zoneMoveFaceUp = flagOf(value);
  else if (name == "zoneMoveSourceFaceUpOnly") e.zoneMoveSourceFaceUpOnly = flagOf(value);
  else if (name == "zoneMoveCardType") e.zoneMoveCardType = enumOf<EffectZoneMoveCardType>(value);
  else if (name == "zoneMoveAmountMode") e.zoneMoveAmountMode = enumOf<EffectZoneMoveAmountMode>(value);
  else if (name == "playSource") e.playSource = enumOf<EffectPlaySource>(value);
  else if (name == "playCardType") e.playCardType = enumOf<EffectPlayCardType>(value);
  else if (name == "playAction") e.playAction = enumOf<EffectPlayAction>(value);
  else if (name == "donAction") e.donAction = enumOf<EffectDonAction>(value);
  else if (name == "donPlayer") e.donPlayer = enumOf<EffectDonPlayer>(value);
  else if (name == "donSourceState") e.donSourceState = enumOf<EffectDonState>(value);
  else if (name == "donDestinationState") e.donDestinationState = enumOf<EffectDonState>(value);
  else if (name == "donAmountMode") e.donAmountMode = enumOf<EffectDonAmountMode>(value);
  else if (!setNestedFilterField(name, value, {{"filter", &e.filter},
                                               {"replacementCostFilter", &e.replacementCostFilter},
                                               {"restrictionSourceFilter", &e.restrictionSourceFilter}})) {
    bad("an unknown effect field", name);
  }
}

template <typename T>
ImmutableList<T> immutable(std::vector<T> items) {
  return items.empty() ? ImmutableList<T>{} : ImmutableList<T>(std::move(items));
}

}  // namespace

// Gives one effect per record, in the order written; an empty text gives none. Whether that is
// acceptable is left to the caller: abilityOf refuses an ability without effects.
std::vector<EffectDefinition> effectsFromText(std::string_view text) {
  std::vector<EffectDefinition> effects;
  for (const std::string_view record : split(text, ';')) {
    // `noOp` only fills the place until the type is read. It is also a type that a text may state,
    // so the value cannot show whether one was given, and `typed` keeps track of that instead.
    EffectDefinitionFields fields{.type = EffectType::noOp};
    std::vector<AbilityCondition> conditions;
    std::vector<EffectChoiceOption> options;
    bool typed = false;
    for (const auto& [name, value] : settingsOf(record)) {
      // Once true it stays true, so `type` may stand anywhere in the record.
      typed = typed || name == "type";
      setEffectField(fields, conditions, options, name, value);
    }
    if (!typed) bad("an effect without its type", record);
    // The collected lists go in once the record is complete. They are fresh for each record, so
    // nothing carries over from one effect to the next.
    fields.conditions = immutable(std::move(conditions));
    fields.choiceOptions = immutable(std::move(options));
    // Converted only after the last setting, because the modifier duration falls back to the power
    // duration, which may come late in the record.
    effects.emplace_back(fields);
  }
  return effects;
}

std::vector<CostDefinition> costsFromText(std::string_view text) {
  std::vector<CostDefinition> costs;
  for (const std::string_view record : split(text, ';')) {
    CostDefinition cost{.action = CostAction::rest};
    bool acted = false;
    for (const auto& [name, value] : settingsOf(record)) {
      if (name == "action") {
        cost.action = enumOf<CostAction>(value);
        acted = true;
      } else if (name == "subject") cost.subject = enumOf<CostSubject>(value);
      else if (name == "amount") cost.amount = integerOf(value);
      else if (name == "minAmount") cost.minAmount = integerOf(value);
      else if (name == "lifeSelection") cost.lifeSelection = enumOf<LifeSelection>(value);
      else if (!setNestedFilterField(name, value, {{"filter", &cost.filter}})) bad("an unknown cost field", name);
    }
    // Without this check a record that lacks its action would pass as a cost of resting.
    if (!acted) bad("a cost without its action", record);
    costs.push_back(std::move(cost));
  }
  return costs;
}

// Each record is read on its own, so one incomplete condition makes the whole text fail and no
// partial list is returned.
std::vector<AbilityCondition> conditionsFromText(std::string_view text) {
  std::vector<AbilityCondition> conditions;
  for (const std::string_view record : split(text, ';')) conditions.push_back(conditionOf(settingsOf(record)));
  return conditions;
}

// Reads a single record and does not cut at ';'. A second record would become part of the value
// before it and fail there as an unknown name.
CustomTiming customTimingFromText(std::string_view text) {
  CustomTiming timing{.eventKind = CustomTimingEventKind::cardPlayed};
  bool kinded = false;
  for (const auto& [name, value] : settingsOf(text)) {
    if (name == "eventKind") {
      timing.eventKind = enumOf<CustomTimingEventKind>(value);
      kinded = true;
    } else if (name == "concerned") timing.concerned = enumOf<AbilityTimingConcerned>(value);
    else if (name == "turnPlayer") timing.turnPlayer = enumOf<AbilityTimingConcerned>(value);
    else if (name == "cardType") timing.cardType = enumOf<AbilityEventCardType>(value);
    else if (name == "attackerType") timing.attackerType = enumOf<AbilityEventCardType>(value);
    else if (name == "cause") timing.cause = enumOf<AbilityEventCause>(value);
    else if (name == "movement") timing.movement = enumOf<AbilityEventMovement>(value);
    else if (name == "phase") timing.phase = enumOf<AbilityEventPhase>(value);
    else bad("an unknown timing field", name);
  }
  // An empty text ends here as well, since it has no settings. abilityOf therefore calls this only
  // for rows whose timing kind says that a text is present.
  if (!kinded) bad("a timing without its event", text);
  return timing;
}

}  // namespace zelk::engine::detail
