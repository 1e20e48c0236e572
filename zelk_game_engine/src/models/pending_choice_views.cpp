/*
 * Derives the answers a choice accepts from the plain fields of its view. Selection keys are
 * strings whose role is read from their spelling, unless a known role name in the map form
 * overrides it. The views store no derived values: key lists, instance ids and the selection limit
 * are computed anew on each call.
 */
#include "models/pending_choice_views.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>
#include <vector>

#include "engine_errors.h"

namespace zelk::engine {
namespace {

// substr cuts the count to the text's length, so a text shorter than the prefix compares unequal
// instead of throwing.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Takes an unsigned char because std::isspace is undefined for negative values other than EOF.
bool isBlank(unsigned char c) { return std::isspace(c) != 0; }

// Labels compared for distinct card names: trimmed at both ends and lower-cased.
std::string nameKey(std::string_view label) {
  std::size_t first = 0;
  std::size_t last = label.size();
  while (first < last && isBlank(static_cast<unsigned char>(label[first]))) ++first;
  while (last > first && isBlank(static_cast<unsigned char>(label[last - 1]))) --last;
  // A label of blanks alone leaves first equal to last and gives an empty key; " Nami " gives
  // "nami".
  std::string key(label.substr(first, last - first));
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return key;
}

}  // namespace

PendingChoiceSelectionRole PendingChoiceSelectionRoleResolver::roleForLegacy(std::string_view value) {
  using Role = PendingChoiceSelectionRole;
  // The first match wins, so the order matters: "__costReplacement" is internal, and
  // "targetReplacement" is replacement rather than target. The comparisons are case-sensitive.
  if (startsWith(value, "__")) return Role::internal;
  if (value == "replacement" || value.find("Replacement") != std::string_view::npos) return Role::replacement;
  if (value == "bottomOrder" || value == "deckOrder" || value == "lifeToTopDeck") return Role::order;
  if (value == "deckPlacement") return Role::placement;
  if (value == "lifeCard") return Role::life;
  if (startsWith(value, "cost")) return Role::cost;
  if (startsWith(value, "target")) return Role::target;
  return Role::generic;
}

PendingChoiceSelectionRole PendingChoiceSelectionRoleResolver::fromName(std::optional<std::string_view> name,
                                                                       PendingChoiceSelectionRole fallback) {
  if (!name || name->empty()) return fallback;
  return enumFromName<PendingChoiceSelectionRole>(*name).value_or(fallback);
}

PendingChoiceSelectionKey PendingChoiceSelectionKey::fromLegacy(std::string value) {
  // Read before the braces below, which are evaluated left to right and would have moved the text
  // out already.
  const auto role = PendingChoiceSelectionRoleResolver::roleForLegacy(value);
  return PendingChoiceSelectionKey{std::move(value), role};
}

// The text is checked as well because a map may name another role for a key that begins with "__".
bool PendingChoiceSelectionKey::isInternal() const {
  return role == PendingChoiceSelectionRole::internal || startsWith(value, "__");
}

OrderedMap<std::string, std::string> PendingChoiceSelectionKey::toJson() const {
  return OrderedMap<std::string, std::string>{{"value", value}, {"role", std::string(enumName(role))}};
}

PendingChoiceSelectionKey PendingChoiceSelectionKey::fromJson(const OrderedMap<std::string, std::string>& map) {
  const std::string* value = map.find("value");
  if (!value) throw FormatError("value", "A selection key needs a \"value\".");
  const std::string* role = map.find("role");
  return PendingChoiceSelectionKey{
      *value, PendingChoiceSelectionRoleResolver::fromName(
                  role ? std::optional<std::string_view>(*role) : std::nullopt,
                  PendingChoiceSelectionRoleResolver::roleForLegacy(*value))};
}

ImmutableList<std::string> PendingEffectChoiceView::effectiveSelectionKeys() const {
  // The fallback puts selectionKey in the list even when it is an empty string, so callers get at
  // least one key.
  return selectionKeys.empty() ? ImmutableList<std::string>{selectionKey} : selectionKeys;
}

PendingChoiceSelectionKey PendingEffectChoiceView::typedSelectionKey() const {
  return PendingChoiceSelectionKey::fromLegacy(selectionKey);
}

ImmutableList<PendingChoiceSelectionKey> PendingEffectChoiceView::effectiveTypedSelectionKeys() const {
  std::vector<PendingChoiceSelectionKey> keys;
  for (const auto& key : effectiveSelectionKeys()) keys.push_back(PendingChoiceSelectionKey::fromLegacy(key));
  return ImmutableList<PendingChoiceSelectionKey>(std::move(keys));
}

ImmutableList<std::string> PendingEffectChoiceView::validInstanceIds() const {
  std::vector<std::string> ids;
  ids.reserve(targets.size());
  for (const auto& target : targets) ids.push_back(target.instanceId);
  return ImmutableList<std::string>(std::move(ids));
}

// DON!! ids, when present, are counted instead of the targets. With distinctCardNames, targets
// sharing a name count once: for a maximum of 3 and the labels "Nami", "nami " and "Zoro" the
// limit is 2. minSelections plays no part here.
std::int64_t PendingEffectChoiceView::publicSelectionLimit() const {
  if (maxSelections < 1) return 0;
  if (targets.empty() && validDonIds.empty()) return 0;
  std::int64_t candidates = 0;
  if (!validDonIds.empty()) {
    candidates = static_cast<std::int64_t>(validDonIds.size());
  } else if (distinctCardNames) {
    std::set<std::string> names;
    for (const auto& target : targets) {
      auto key = nameKey(target.label);
      // Blank labels count for no name, so targets with only such labels give a limit of 0.
      if (!key.empty()) names.insert(std::move(key));
    }
    candidates = static_cast<std::int64_t>(names.size());
  } else {
    candidates = static_cast<std::int64_t>(targets.size());
  }
  return std::min(maxSelections, candidates);
}

}  // namespace zelk::engine
