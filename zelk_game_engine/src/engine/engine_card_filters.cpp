/*
 * Runs a card through an effect's filter as a chain of early rejections, on top of a text
 * normaliser that makes names, colours, types and attributes comparable. The two entry points for
 * board cards and for other cards gather the values to compare, build a short-lived matcher that
 * refers to the caller's state and selections, and hand the card to its matches method, which
 * calls itself for nested alternatives. Text from the card and from the filter goes through the
 * same decode, trim, lower-case and encode path before it is compared. The equivalence functions
 * at the end stand apart: they compare two filters field by field on their raw values and look at
 * no card.
 */
#include "engine/engine_card_filters.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/card_lookup.h"
#include "engine/engine_conditions.h"
#include "engine/engine_continuous.h"
#include "engine/engine_rule_tally.h"

namespace zelk::engine::detail {
namespace {

// ---- Text normalisation -------------------------------------------------------------

constexpr char32_t invalidByte = 0xFFFFFFFF;

// One decoded piece of the text. The length is the number of source bytes consumed, at least 1
// even for a malformed byte, so a loop that advances by it reaches the end.
struct Decoded {
  char32_t codePoint;
  std::size_t length;
};

// One UTF-8 sequence; a malformed byte is reported as invalidByte so that it passes
// through unchanged.
Decoded decodeAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // ASCII is its own code point and needs no continuation bytes.
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  // The high bits of the lead byte give the sequence length, and the bits below them are the top
  // of the value. A stray continuation byte such as 0x80 fits none of the patterns and is
  // malformed.
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {invalidByte, 1};
  }
  // Checked before the loop below reads on, so a sequence cut off at the end of the text is not
  // read past it.
  if (at + length > text.size()) return {invalidByte, 1};
  for (std::size_t i = 1; i < length; ++i) {
    // Only the lead byte is given up here, so the byte that broke the sequence is decoded again on
    // its own: E2 41 gives one malformed byte and then the letter A.
    if ((byte(at + i) & 0xC0) != 0x80) return {invalidByte, 1};
    // Each continuation byte adds six bits: for C3 89 the value goes from 3 to (3 << 6) | 9 =
    // 0xC9.
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  return {value, length};
}

// Appends the UTF-8 form of one code point, the reverse of decodeAt: 0xE9 becomes C3 A9. It must
// not be given invalidByte, which would be written as a four-byte sequence; normalizeFilterText
// copies the source byte in that case.
void encode(char32_t value, std::string& out) {
  if (value < 0x80) {
    out.push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (value >> 6)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (value >> 12)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (value >> 18)));
    out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

// Unicode White_Space, and the byte-order mark that card data sometimes starts with.
bool isTrimmed(char32_t c) {
  // invalidByte lies in none of these ranges, so trimming stops at a malformed byte and keeps it.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

bool inRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Upper-case letters alternating with their lower-case forms from `first` on.
bool alternatingUpper(char32_t c, char32_t first, char32_t last) {
  // The parity is counted from the first letter, so the range must start on an upper-case one:
  // from 0x100 on, 0x102 is upper case and 0x103 is not.
  return inRange(c, first, last) && (c - first) % 2 == 0;
}

// The lower-case form of one code point, independent of any locale. Covers the scripts
// card names are written in (Latin with its extensions, Greek, Cyrillic, Armenian,
// Georgian, full-width and enclosed forms); other code points are their own lower case.
char32_t lowerCase(char32_t c) {
  // The tests run from the lowest blocks upwards and the first hit returns. Each range uses the
  // fixed distance between the two cases in its block, so a new range needs its own distance and
  // must not overlap an earlier one.
  if (inRange(c, 'A', 'Z')) return c + 32;
  if (c < 0x80) return c;
  // 0xD7 is the multiplication sign, which sits among the capital letters but has no lower case.
  if (inRange(c, 0xC0, 0xDE) && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  // The first range stops at 0x12E because 0x130 lower-cases to two code points, which a single
  // return value can't hold; normalizeFilterText deals with it before calling here.
  if (alternatingUpper(c, 0x100, 0x12E) || alternatingUpper(c, 0x132, 0x136) || alternatingUpper(c, 0x14A, 0x176)) {
    return c + 1;
  }
  // In this block the capitals have odd code points, so the parity is counted from 0x139.
  if (inRange(c, 0x139, 0x148) && (c - 0x139) % 2 == 0) return c + 1;
  if (inRange(c, 0x179, 0x17E) && (c - 0x179) % 2 == 0) return c + 1;
  // Single letters whose distance to the lower case fits no neighbouring range. The digraphs have
  // an upper-case and a title-case form, and both map to the same lower case, as 0x1C4 and 0x1C5
  // do to 0x1C6.
  switch (c) {
    case 0x1C4: case 0x1C5: return 0x1C6;
    case 0x1C7: case 0x1C8: return 0x1C9;
    case 0x1CA: case 0x1CB: return 0x1CC;
    case 0x1F1: case 0x1F2: return 0x1F3;
    case 0x1F4: return 0x1F5;
    case 0x220: return 0x19E;
    case 0x386: return 0x3AC;
    case 0x38C: return 0x3CC;
    case 0x4C0: return 0x4CF;
    case 0x1E9E: return 0xDF;
    case 0x2126: return 0x3C9;
    case 0x212A: return 'k';
    case 0x212B: return 0xE5;
    default: break;
  }
  if (inRange(c, 0x1CD, 0x1DC) && (c - 0x1CD) % 2 == 0) return c + 1;
  if (alternatingUpper(c, 0x1DE, 0x1EE) || alternatingUpper(c, 0x1F8, 0x21E) || alternatingUpper(c, 0x222, 0x232)) {
    return c + 1;
  }
  // The accented Greek capitals lie at other distances than the plain ones: 0x388 + 37 = 0x3AD,
  // while 0x38E + 63 = 0x3CD.
  if (inRange(c, 0x388, 0x38A)) return c + 37;
  if (inRange(c, 0x38E, 0x38F)) return c + 63;
  // The range is split because 0x3A2 is not an assigned letter.
  if (inRange(c, 0x391, 0x3A1) || inRange(c, 0x3A3, 0x3AB)) return c + 32;
  if (alternatingUpper(c, 0x3D8, 0x3EE)) return c + 1;
  if (inRange(c, 0x400, 0x40F)) return c + 80;
  if (inRange(c, 0x410, 0x42F)) return c + 32;
  if (alternatingUpper(c, 0x460, 0x480) || alternatingUpper(c, 0x48A, 0x4BE)) return c + 1;
  // 0x4C0 has its partner at 0x4CF, away from its neighbours, so the pairs between them start on
  // an odd code point.
  if (inRange(c, 0x4C1, 0x4CD) && (c - 0x4C1) % 2 == 0) return c + 1;
  if (alternatingUpper(c, 0x4D0, 0x52E)) return c + 1;
  if (inRange(c, 0x531, 0x556)) return c + 48;
  if (inRange(c, 0x10A0, 0x10C5)) return c + 7264;
  if (alternatingUpper(c, 0x1E00, 0x1E94) || alternatingUpper(c, 0x1EA0, 0x1EFE)) return c + 1;
  if (inRange(c, 0x2160, 0x216F)) return c + 16;
  if (inRange(c, 0x24B6, 0x24CF)) return c + 26;
  if (inRange(c, 0x2C00, 0x2C2F)) return c + 48;
  if (inRange(c, 0xFF21, 0xFF3A)) return c + 32;
  if (inRange(c, 0x10400, 0x10427)) return c + 40;
  return c;
}

// ---- Fixed aliases --------------------------------------------------------------------

struct FixedAlias {
  // Compared exactly with the definition's id, while the name beside it is normalised before it is
  // compared.
  std::string_view cardId;
  std::string_view name;
};

constexpr std::array<FixedAlias, 3> fixedAliases{{
    {"TW02-042", "Hesper Dunmoor"},
    {"TW03-122", "Brannock"},
    {"TW04-099", "Maelis Thorne"},
}};

// Tested case-sensitively and only at the very start of the selection key of a noOp effect.
constexpr std::string_view nameAliasPrefix = "nameAlias:";

// The second argument must already be normalised, since only the list entries are normalised here:
// "Red" in the list matches "red" but would not match an argument of "Red".
bool namesContainNormalized(const ImmutableList<std::string>& names, const std::string& normalized) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return normalizeFilterText(name) == normalized; });
}

// ---- Filter tests ---------------------------------------------------------------------

std::int64_t lifeCount(const GameState& state, std::string_view playerId) {
  // An id that is not in the match counts as zero Life, so a cap taken from it lets through no
  // cost above 0.
  const GamePlayer* player = findPlayer(state, playerId);
  return player ? static_cast<std::int64_t>(player->life.size()) : 0;
}

std::int64_t donCount(const GameState& state, std::string_view playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  return player ? donOnFieldCount(*player) : 0;
}

// The first player in the list with another id. The order of the list decides when more than one
// player differs from the given id.
std::string opponentOf(const GameState& state, const std::string& playerId) {
  for (const auto& player : state.players) {
    if (player.playerId != playerId) return player.playerId;
  }
  return {};
}

// Answers true when the card is rejected, the opposite sense of matches. Every bound that is set
// must hold, and all of them are inclusive: with maxCost 4 a cost of 4 passes and 5 fails.
bool costBoundsFail(const CardFilterMatcher& matcher, const CardFilterSubject& subject, const EffectFilter& filter) {
  const CardDefinition& definition = subject.definition;
  // Any other card type skips every cost bound below, those on the base cost included.
  if (filter.costAppliesToCharactersOnly && definition.type != CardType::character) return false;
  const std::int64_t cost = subject.currentCost.value_or(definition.cost);
  const std::string reference = matcher.referencePlayerId.value_or(subject.card.ownerPlayerId);
  if (filter.maxCost && cost > *filter.maxCost) return true;
  if (filter.minCost && cost < *filter.minCost) return true;
  // The base bounds read the printed cost even when a current cost was supplied: a card printed at
  // 5 and reduced to 3 passes maxCost 4 but fails maxBaseCost 4.
  if (filter.maxBaseCost && definition.cost > *filter.maxBaseCost) return true;
  if (filter.minBaseCost && definition.cost < *filter.minBaseCost) return true;
  // A card type without an entry in the map has no cap of this kind.
  if (const std::int64_t* limit = filter.maxCostByCardType.find(definition.type); limit && cost > *limit) return true;
  if (filter.maxCostByTotalLife) {
    // The Life of all players is added up: with 3 and 2 Life a cost of 5 passes and 6 fails.
    std::int64_t total = 0;
    for (const auto& player : matcher.state.players) total += static_cast<std::int64_t>(player.life.size());
    if (cost > total) return true;
  }
  if (filter.maxCostByOpponentLife && cost > lifeCount(matcher.state, opponentOf(matcher.state, reference))) return true;
  if (filter.maxCostByOwnLife && cost > lifeCount(matcher.state, reference)) return true;
  if (filter.maxCostByOwnDon && cost > donCount(matcher.state, reference)) return true;
  if (filter.maxCostByOpponentDon && cost > donCount(matcher.state, opponentOf(matcher.state, reference))) return true;
  return false;
}

// Every listed keyword is required, so the first missing one decides. A board card is asked
// through the continuous effects with the caller's guard, any other card through its definition
// alone.
bool keywordsMissing(const CardFilterMatcher& matcher, const CardFilterSubject& subject, const EffectFilter& filter) {
  for (CardKeyword keyword : filter.keywords) {
    const bool has = subject.boardCard
                         ? ContinuousEffects::hasKeyword(matcher.state, *subject.boardCard, keyword, matcher.guard)
                         : subject.definition.hasKeyword(keyword);
    if (!has) return true;
  }
  return false;
}

// Tells boardMatchesFilter whether to work out the effective cost. A new bound on the current cost
// has to be listed here too, or board cards would be compared by their printed cost.
bool setsCostBound(const EffectFilter& filter) {
  return filter.minCost || filter.maxCost || filter.minBaseCost || filter.maxBaseCost ||
         !filter.maxCostByCardType.empty() || filter.maxCostByTotalLife || filter.maxCostByOwnLife ||
         filter.maxCostByOpponentLife || filter.maxCostByOwnDon || filter.maxCostByOpponentDon;
}

// Treats an empty stored value like a missing key, so callers test for null only.
const std::string* selectedValue(const OrderedMap<std::string, std::string>& selected, const std::string& key) {
  const std::string* value = selected.find(key);
  return value && !value->empty() ? value : nullptr;
}

}  // namespace

std::string normalizeFilterText(std::string_view text) {
  std::vector<Decoded> decoded;
  decoded.reserve(text.size());
  // Decoding the whole text first lets the trimming below work from both ends on code points
  // instead of bytes.
  for (std::size_t at = 0; at < text.size();) {
    decoded.push_back(decodeAt(text, at));
    at += decoded.back().length;
  }
  std::size_t first = 0;
  std::size_t last = decoded.size();
  while (first < last && isTrimmed(decoded[first].codePoint)) ++first;
  while (last > first && isTrimmed(decoded[last - 1].codePoint)) --last;

  std::string out;
  // Only an estimate, because lower-casing can change the byte length: 0x212A shrinks from three
  // bytes to one, while 0x130 grows from two to three.
  out.reserve(text.size());
  std::size_t offset = 0;
  // The offset counts bytes of the source text, and a trimmed code point may take several: a
  // leading 0x3000 moves it by 3.
  for (std::size_t i = 0; i < first; ++i) offset += decoded[i].length;
  for (std::size_t i = first; i < last; ++i) {
    const Decoded& piece = decoded[i];
    if (piece.codePoint == invalidByte) {
      // The decoded piece no longer holds the byte, so it is copied from the source. This is why
      // the offset has to keep step with the loop.
      out.push_back(text[offset]);
    } else if (piece.codePoint == 0x130) {
      // Capital I with dot above has a two-character lower case.
      out.push_back('i');
      // The combining dot above, which follows the plain i.
      encode(0x307, out);
    } else {
      encode(lowerCase(piece.codePoint), out);
    }
    offset += piece.length;
  }
  return out;
}

bool containsNormalized(const ImmutableList<std::string>& list, std::string_view text) {
  return namesContainNormalized(list, normalizeFilterText(text));
}

// One shared entry is enough, and an empty list on either side gives false. Callers that read an
// empty filter list as no restriction must test for that first, as matches does.
bool intersectsNormalized(const ImmutableList<std::string>& a, const ImmutableList<std::string>& b) {
  for (const auto& entry : b) {
    if (containsNormalized(a, entry)) return true;
  }
  return false;
}

bool includesNormalized(const ImmutableList<std::string>& values, const ImmutableList<std::string>& needles) {
  std::vector<std::string> normalizedNeedles;
  for (const auto& needle : needles) {
    std::string normalized = normalizeFilterText(needle);
    // An empty needle would be found at position 0 of any value and so match every card with at
    // least one value.
    if (!normalized.empty()) normalizedNeedles.push_back(std::move(normalized));
  }
  if (normalizedNeedles.empty()) return false;
  for (const auto& value : values) {
    const std::string normalized = normalizeFilterText(value);
    for (const auto& needle : normalizedNeedles) {
      // The needle is sought inside the value and not the other way round: "Sea Knight" includes
      // "knight", but "Knight" does not include "sea knight".
      if (normalized.find(needle) != std::string::npos) return true;
    }
  }
  return false;
}

std::vector<std::string> cardNameAliases(const CardDefinition& definition) {
  std::vector<std::string> aliases;
  for (const auto& ability : definition.abilities) {
    for (const auto& effect : ability.effects) {
      if (effect.type == EffectType::noOp && effect.selectionKey.starts_with(nameAliasPrefix)) {
        // Only the text after the prefix is kept, as written: "nameAlias:Foo" gives "Foo".
        // Normalising it is left to the caller.
        aliases.push_back(effect.selectionKey.substr(nameAliasPrefix.size()));
      }
    }
  }
  return aliases;
}

bool cardMatchesAnyName(const CardDefinition& definition, const ImmutableList<std::string>& names) {
  if (names.empty()) return false;
  if (containsNormalized(names, definition.name)) return true;
  for (const auto& alias : cardNameAliases(definition)) {
    if (namesContainNormalized(names, normalizeFilterText(alias))) return true;
  }
  for (const auto& alias : fixedAliases) {
    if (definition.id == alias.cardId && namesContainNormalized(names, normalizeFilterText(alias.name))) {
      // Reached only when the fixed alias decides the match; a hit on the printed name or a
      // carried alias has returned before.
      noteCardRuleReached(alias.cardId);
      return true;
    }
  }
  return false;
}

bool hasNoBaseEffect(const CardDefinition& definition) {
  return definition.abilities.empty() && definition.keywords.empty();
}

// All conditions set in the filter must hold, and the first that fails ends the test. List
// conditions are skipped when their list is empty, so an unset field never rejects a card.
bool CardFilterMatcher::matches(const CardFilterSubject& subject, const EffectFilter& filter) const {
  const CardDefinition& definition = subject.definition;
  const GameCard& card = subject.card;
  // Stands before the empty-filter shortcut, so an unknown card fails even a filter without
  // conditions.
  if (definition.type == CardType::unknown) return false;
  if (filter.isEmpty()) return true;
  // Without a source id there is nothing to exclude and the flag has no effect.
  if (filter.excludeSource && sourceInstanceId && card.instanceId == *sourceInstanceId) return false;
  for (const auto& key : filter.excludedSelectionKeys) {
    const std::string* stored = selectedTargets.find(key);
    // A key with no stored selection excludes nothing.
    if (stored && *stored == card.instanceId) return false;
  }
  if (!filter.cardTypes.empty() &&
      std::find(filter.cardTypes.begin(), filter.cardTypes.end(), definition.type) == filter.cardTypes.end()) {
    return false;
  }
  if (costBoundsFail(*this, subject, filter)) return false;

  const std::int64_t power = subject.currentPower.value_or(definition.power);
  if (filter.maxPower && power > *filter.maxPower) return false;
  if (filter.minPower && power < *filter.minPower) return false;

  const BoardCard* board = subject.boardCard;
  // For a board card an override for this turn comes before its own base power; only a card
  // without board data falls back to the printed power.
  const std::int64_t basePower =
      board ? board->basePowerOverrideThisTurn.value_or(board->basePower) : definition.power;
  if (filter.maxBasePower && basePower > *filter.maxBasePower) return false;
  if (filter.minBasePower && basePower < *filter.minBasePower) return false;

  // A card that is not tested as a board card fails this condition even when the minimum is 0.
  if (filter.minAttachedDon &&
      (!board || static_cast<std::int64_t>(board->attachedDonIds.size()) < *filter.minAttachedDon)) {
    return false;
  }
  // Also protects the two lines below, which read the board card without a null check. With both
  // flags set no card passes, since a card can't be rested and active at once.
  if ((filter.restedOnly || filter.activeOnly) && !board) return false;
  if (filter.restedOnly && !board->rested) return false;
  if (filter.activeOnly && board->rested) return false;

  if (!filter.names.empty() && !cardMatchesAnyName(definition, filter.names)) return false;
  // Only the printed name counts here, while names and excludedNames also take aliases into
  // account.
  if (!filter.exactNames.empty() && !containsNormalized(filter.exactNames, definition.name)) return false;
  if (!filter.excludedNames.empty() && cardMatchesAnyName(definition, filter.excludedNames)) return false;
  if (filter.noBaseEffect && !hasNoBaseEffect(definition)) return false;
  if (filter.noWhenAttackingEffect && abilityWindowExists(definition, AbilityWindow::whenAttacking)) return false;
  if (filter.hasTrigger && !abilityWindowExists(definition, AbilityWindow::trigger)) return false;
  if (!filter.colors.empty() && !intersectsNormalized(filter.colors, definition.colors)) return false;
  if (!filter.types.empty() && !intersectsNormalized(filter.types, definition.types)) return false;
  // The argument order matters, unlike in the calls around it: the card's types are searched for
  // the filter's texts.
  if (!filter.typeIncludes.empty() && !includesNormalized(definition.types, filter.typeIncludes)) return false;
  if (!filter.attributes.empty() && !intersectsNormalized(filter.attributes, definition.attributes)) return false;
  if (!filter.excludedAttributes.empty() && intersectsNormalized(filter.excludedAttributes, definition.attributes)) {
    return false;
  }
  if (keywordsMissing(*this, subject, filter)) return false;
  if (filter.differentColorThanSelectionKey &&
      !hasDifferentColorThanSelection(definition, *filter.differentColorThanSelectionKey)) {
    return false;
  }
  if (filter.sameNameAsSelectionKey && !hasSameNameAsSelection(definition)) return false;

  // The alternatives come on top of the conditions above and don't replace them: a filter for
  // Characters with alternatives of maxCost 2 or maxPower 3000 takes a Character that meets at
  // least one of the two.
  if (filter.anyOf.empty()) return true;
  return std::any_of(filter.anyOf.begin(), filter.anyOf.end(),
                     [&](const EffectFilter& alternative) { return matches(subject, alternative); });
}

bool CardFilterMatcher::hasSameNameAsSelection(const CardDefinition& definition) const {
  const std::string* stored = selectedValue(selectedTargets, "costHandCard");
  // No stored selection, or an id that isn't found, fails the condition instead of lifting it.
  if (!stored) return false;
  const std::optional<GameCard> found = findCardByInstance(state, *stored);
  if (!found) return false;
  const CardDefinition& foundDefinition = cardDefinition(state, found->publicId);
  // Asked in both directions because an alias may be carried by only one of the two cards, and
  // cardMatchesAnyName looks at the aliases of its first argument alone.
  return cardMatchesAnyName(definition, ImmutableList<std::string>{foundDefinition.name}) ||
         cardMatchesAnyName(foundDefinition, ImmutableList<std::string>{definition.name});
}

bool CardFilterMatcher::hasDifferentColorThanSelection(const CardDefinition& definition,
                                                       const std::string& selectionKey) const {
  const std::string* stored = selectedValue(selectedTargets, selectionKey);
  if (!stored) return false;
  const std::optional<GameCard> found = findCardByInstance(state, *stored);
  if (!found) return false;
  const CardDefinition& foundDefinition = cardDefinition(state, found->publicId);
  // Needed because a list without entries shares nothing with any other, so a colourless card
  // would otherwise count as different.
  if (definition.colors.empty() || foundDefinition.colors.empty()) return false;
  // One common colour is enough to fail: red against red and green is not different, red against
  // blue is.
  return !intersectsNormalized(definition.colors, foundDefinition.colors);
}

bool boardMatchesFilter(const GameState& state, const BoardCard& card, const EffectFilter& filter,
                        const GameAction& action, const std::optional<std::string>& referencePlayerId,
                        const std::optional<std::string>& sourceInstanceId, const StaticAbilityGuard& guard) {
  const std::string& owner = card.card.ownerPlayerId;
  const GamePlayer* ownerPlayer = findPlayer(state, owner);
  // Found by comparing instance ids with the owner's Leader; an owner who is not in the match
  // leaves it false.
  const bool isLeader = ownerPlayer && ownerPlayer->leader.card.instanceId == card.card.instanceId;
  const CardDefinition& definition = cardDefinition(state, card.card.publicId);
  std::optional<std::int64_t> currentPower;
  // Worked out only when the filter bounds the current power; the base power bounds read the board
  // card directly.
  if (filter.minPower || filter.maxPower) {
    currentPower = ContinuousEffects::boardPower(state, owner, card, isLeader, 0, guard);
  }
  std::optional<std::int64_t> currentCost;
  if (setsCostBound(filter)) currentCost = ContinuousEffects::effectiveBoardCost(state, card, guard);
  // The matcher keeps references to the state, the action's selections and the guard, so it must
  // not outlive this call. The owner stands in as reference player when none is given.
  const CardFilterMatcher matcher{
      .state = state,
      .selectedTargets = action.selectedTargets,
      .sourceInstanceId = sourceInstanceId,
      .referencePlayerId = referencePlayerId ? referencePlayerId : std::optional<std::string>(owner),
      .guard = guard,
  };
  return matcher.matches(
      {.card = card.card, .definition = definition, .boardCard = &card, .currentCost = currentCost,
       .currentPower = currentPower},
      filter);
}

bool definitionMatchesFilter(const GameState& state, const GameCard& card, const EffectFilter& filter,
                             const GameAction& action, const std::optional<std::string>& referencePlayerId) {
  // Named because the matcher holds a reference to it, so it has to live until matches has
  // returned.
  const StaticAbilityGuard guard;
  const CardFilterMatcher matcher{
      .state = state, .selectedTargets = action.selectedTargets, .referencePlayerId = referencePlayerId, .guard = guard};
  // No board card is passed, so a filter with restedOnly, activeOnly or minAttachedDon rejects the
  // card whatever its printed values are.
  return matcher.matches({.card = card, .definition = cardDefinition(state, card.publicId)}, filter);
}

std::optional<bool> effectTargetAllows(EffectTarget target, const std::string& referencePlayerId,
                                       const std::string& ownerPlayerId, bool isLeader, bool isStage) {
  // Ownership is relative to the reference player: any other owner id counts as the opponent's.
  const bool own = ownerPlayerId == referencePlayerId;
  const bool character = !isLeader && !isStage;
  switch (target) {
    case EffectTarget::none:
    // These two don't narrow the choice by owner or kind, so the answer is yes for any card.
    case EffectTarget::source:
      return true;
    case EffectTarget::ownLeader:
      return own && isLeader;
    case EffectTarget::ownCharacter:
      return own && character;
    case EffectTarget::ownLeaderOrCharacter:
      return own && !isStage;
    case EffectTarget::ownCard:
      return own;
    case EffectTarget::opponentLeader:
      return !own && isLeader;
    case EffectTarget::opponentCharacter:
    case EffectTarget::opponentBattleTargetCharacter:
      return !own && character;
    case EffectTarget::opponentCharacterOrStage:
      return !own && !isLeader;
    case EffectTarget::opponentLeaderCharacterOrStage:
      return !own;
    case EffectTarget::opponentLeaderOrCharacter:
      return !own && !isStage;
    case EffectTarget::opponentCard:
      return !own;
    case EffectTarget::donOwnerLeaderOrCharacter:
      // The owner is not looked at here; only a Stage is ruled out.
      return !isStage;
    case EffectTarget::anyCharacter:
    case EffectTarget::allCharacters:
      return character;
    case EffectTarget::allOwnCharacters:
      return own && character;
    case EffectTarget::allOpponentCharacters:
      return !own && character;
    // The zone targets share the rule of the own Stage.
    case EffectTarget::ownHand:
    case EffectTarget::opponentHand:
    case EffectTarget::ownTrash:
    case EffectTarget::opponentTrash:
    case EffectTarget::ownLife:
    case EffectTarget::opponentLife:
    case EffectTarget::ownOrOpponentLife:
    case EffectTarget::ownStage:
      return own && isStage;
    case EffectTarget::opponentStage:
      return !own && isStage;
  }
  // Reached only for a value that no case above lists. The switch has no default, which lets a
  // compiler warn when a new target is added without a case.
  return std::nullopt;
}

// Compares order and spelling as they stand, without normalising: red, blue differs from blue,
// red, and "Red" from "red".
bool sameStringLists(const ImmutableList<std::string>& a, const ImmutableList<std::string>& b) {
  return a.vector() == b.vector();
}

// Order doesn't matter here: with equal sizes and unique keys, finding each entry of a in b with
// the same value is enough.
bool sameCardTypeIntMaps(const OrderedMap<CardType, std::int64_t>& a, const OrderedMap<CardType, std::int64_t>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [type, value] : a) {
    const std::int64_t* other = b.find(type);
    if (!other || *other != value) return false;
  }
  return true;
}

// Each field is named by hand, so a field added to EffectFilter must be added here as well, or two
// filters that differ only in it would count as the same choice. Nested alternatives are compared
// through effectFilterListsAreEquivalent, which calls back here until a filter has none.
bool effectFiltersAreEquivalent(const EffectFilter& a, const EffectFilter& b) {
  return sameStringLists(a.colors, b.colors) && sameStringLists(a.types, b.types) &&
         sameStringLists(a.typeIncludes, b.typeIncludes) && sameStringLists(a.attributes, b.attributes) &&
         sameStringLists(a.excludedAttributes, b.excludedAttributes) && sameStringLists(a.names, b.names) &&
         sameStringLists(a.exactNames, b.exactNames) && sameStringLists(a.excludedNames, b.excludedNames) &&
         sameStringLists(a.excludedSelectionKeys, b.excludedSelectionKeys) &&
         a.cardTypes.vector() == b.cardTypes.vector() && a.keywords.vector() == b.keywords.vector() &&
         a.minCost == b.minCost && a.maxCost == b.maxCost && a.minBaseCost == b.minBaseCost &&
         a.maxBaseCost == b.maxBaseCost && sameCardTypeIntMaps(a.maxCostByCardType, b.maxCostByCardType) &&
         a.minPower == b.minPower && a.maxPower == b.maxPower && a.maxTotalPower == b.maxTotalPower &&
         a.minBasePower == b.minBasePower && a.maxBasePower == b.maxBasePower &&
         a.minAttachedDon == b.minAttachedDon && a.maxCostByTotalLife == b.maxCostByTotalLife &&
         a.maxCostByOwnLife == b.maxCostByOwnLife && a.maxCostByOpponentLife == b.maxCostByOpponentLife &&
         a.maxCostByOwnDon == b.maxCostByOwnDon && a.maxCostByOpponentDon == b.maxCostByOpponentDon &&
         a.restedOnly == b.restedOnly && a.activeOnly == b.activeOnly && a.noBaseEffect == b.noBaseEffect &&
         a.noWhenAttackingEffect == b.noWhenAttackingEffect && a.hasTrigger == b.hasTrigger &&
         a.costAppliesToCharactersOnly == b.costAppliesToCharactersOnly &&
         a.differentColorThanSelectionKey == b.differentColorThanSelectionKey &&
         a.sameNameAsSelectionKey == b.sameNameAsSelectionKey && a.excludeSource == b.excludeSource &&
         effectFilterListsAreEquivalent(a.anyOf, b.anyOf);
}

bool effectFilterListsAreEquivalent(const ImmutableList<EffectFilter>& a, const ImmutableList<EffectFilter>& b) {
  // Comes first because the loop indexes b up to the size of a. The lists are compared position by
  // position, so the same alternatives in another order are not equivalent.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!effectFiltersAreEquivalent(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace zelk::engine::detail
