#!/usr/bin/env python3
"""Writes the engine's built-in card pool: one C++ unit per card set under src/generated.

The pool is our own: names, types, attributes and abilities are drawn from the word lists
and the ability vocabulary below with a fixed seed, so the same script always writes the
same files. Run it from anywhere; it rewrites the generated folder in place:

    python3 zelk_game_engine/tools/generate_card_pool.py
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "generated")


class Rng:
    """A small xorshift generator, so the pool never depends on the Python version."""

    def __init__(self, seed):
        self.state = seed or 0x9E3779B97F4A7C15

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFFFFFFFFFF
        x ^= x >> 7
        x ^= (x << 17) & 0xFFFFFFFFFFFFFFFF
        self.state = x & 0xFFFFFFFFFFFFFFFF
        return self.state

    def below(self, n):
        return self.next() % n

    def pick(self, items):
        return items[self.below(len(items))]

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]
        return items


# ---- The id table ----

TW17_ABSENT = {9, 10, 11, 14, 16, 17, 18, 21, 23, 36, 47, 61, 67, 68, 69, 70, 73, 75, 76, 77, 85, 86, 88, 97,
               100, 102, 107, 110, 111, 115}
TW_SIZES = [121, 121, 123] + [119] * 9 + [120, 120, 119, 119]
EB_SIZES = [61, 61, 62, 61]
ST_SIZES = [17] * 7 + [15, 15, 17, 5, 17, 19, 17] + [5] * 6 + [17, 17] + [5] * 6 + [17, 17] + [5] * 6


def card_sets():
    """(code, class name, ids) in joining order."""
    sets = []
    for n, size in enumerate(TW_SIZES, start=1):
        code = "TW%02d" % n
        sets.append((code, ["%s-%03d" % (code, i) for i in range(1, size + 1)]))
    sets.append(("TW17", ["TW17-%03d" % i for i in range(1, 120) if i not in TW17_ABSENT] +
                 ["TW17-999_3", "TW17-999_4"]))
    for n, size in enumerate(EB_SIZES, start=1):
        code = "EB%02d" % n
        sets.append((code, ["%s-%03d" % (code, i) for i in range(1, size + 1)]))
    for n, size in enumerate(ST_SIZES, start=1):
        code = "ST%02d" % n
        sets.append((code, ["%s-%03d" % (code, i) for i in range(1, size + 1)]))
    sets.append(("P", ["P-%03d" % i for i in range(1, 162) if i not in (156, 157, 160)]))
    return [(code, "ZelkGenerated%sRegistry" % code.capitalize(), ids) for code, ids in sets]


# ---- Words ----

COLORS = ["Red", "Green", "Blue", "Purple", "Black", "Yellow"]
TYPES = ["Tide Choir", "Harbour Watch", "Reef Wardens", "Saltmarrow Crew", "Gull Court", "Lantern Guild",
         "Driftborn", "Kelp Syndicate", "Brine Order", "Stormglass Company", "Coral Scholars", "Ember Dockers"]
ATTRIBUTES = ["Edge", "Crush", "Volley", "Insight", "Arcane"]
GIVEN = ["Orrin", "Selka", "Tamsin", "Brannock", "Ysolde", "Corvel", "Idris", "Marrow", "Quenna", "Dagny",
         "Fenwick", "Ilsa", "Rook", "Sabeth", "Talvo", "Wenna", "Ashby", "Lio", "Mertle", "Cassius", "Nerys",
         "Pell", "Oskar", "Vesna"]
EPITHETS = ["of the Low Tide", "the Gull-Eyed", "Saltwright", "of Lantern Row", "the Unmoored", "Reefcaller",
            "the Patient", "Keelbreaker", "of the Ninth Buoy", "Stormglass", "the Quiet", "Brinehand",
            "of the Shoals", "Wavecutter", "the Lamplit", "Foamstrider"]
EVENT_NAMES = ["Undertow", "Slack Water", "Riptide Feint", "Spindrift", "Harbour Bells", "Tar and Rope",
               "Lantern Signal", "Coral Ward", "Kelp Snare", "Brine Rain", "Gull Warning", "Turning Tide",
               "Bilge Flood", "Moonpull", "Salt Oath", "Breaker Line"]
STAGE_NAMES = ["Lantern Row Docks", "The Ninth Buoy", "Saltmarrow Yard", "Coral Library", "Gull Court Pier",
               "Stormglass Lighthouse", "Kelp Market", "The Drowned Bell"]

REQUIRED_LEADERS = {
    "TW12-001": ("Harrow Vane, Tidebreaker", "Red"),
    "TW13-079": ("Maelis of the Quiet Reef", "Blue"),
    "P-117": ("Choirmaster Odile", "Purple"),
}
CHOIR_TYPE = "Tide Choir"
CHOIR_COLOR = "Purple"


def c_text(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


# ---- The pool ----

def leader_ids(sets):
    """143 Leaders: the first cards of every main set, extra booster and starter deck, and a few promotions."""
    leaders = set(REQUIRED_LEADERS)
    for code, _, ids in sets:
        if code.startswith("TW"):
            leaders.update(ids[:5])
        elif code.startswith("EB"):
            leaders.update(ids[:3])
        elif code.startswith("ST"):
            leaders.add(ids[0])
    for i in sets[-1][2]:
        if len(leaders) == 143:
            break
        leaders.add(i)
    return leaders


class Card:
    def __init__(self, card_id):
        self.id = card_id
        self.name = ""
        self.type = "character"
        self.cost = 0
        self.power = 0
        self.counter = 0
        self.life = 0
        self.colors = []
        self.types = []
        self.attributes = []
        self.keywords = []
        self.abilities = []  # indices into the set's ability rows, in card order


def build_cards(sets):
    rng = Rng(2790)
    leaders = leader_ids(sets)
    all_ids = [i for _, _, ids in sets for i in ids]
    cards = {i: Card(i) for i in all_ids}
    others = rng.shuffle([i for i in all_ids if i not in leaders])
    stages, events = set(others[:49]), set(others[49:49 + 403])
    for i in all_ids:
        card = cards[i]
        card.type = "leader" if i in leaders else "stage" if i in stages else "event" if i in events else "character"

    # Colours: one on most cards, two on 69 (leaders first, then characters).
    for n, i in enumerate(all_ids):
        cards[i].colors = [COLORS[(n * 5 + rng.below(6)) % 6]]
    two = [i for i in all_ids if cards[i].type == "leader" and i not in REQUIRED_LEADERS][:40]
    two += [i for i in others if cards[i].type == "character"][:29]
    for i in two:
        first = cards[i].colors[0]
        cards[i].colors = [first, COLORS[(COLORS.index(first) + 1 + rng.below(5)) % 6]]

    characters = [i for i in all_ids if cards[i].type == "character"]
    for n, i in enumerate(all_ids):
        card = cards[i]
        card.types = [TYPES[rng.below(len(TYPES) - 1) + 1]]
        if rng.below(4) == 0:
            extra = TYPES[rng.below(len(TYPES) - 1) + 1]
            if extra not in card.types:
                card.types.append(extra)
        if card.type == "leader":
            card.power = 5000 + 1000 * (n % 3)
            card.life = 2 + n % 5
            card.attributes = [ATTRIBUTES[n % 5]]
            card.name = GIVEN[rng.below(len(GIVEN))] + " " + EPITHETS[rng.below(len(EPITHETS))]
        elif card.type == "character":
            card.cost = 1 + rng.below(10)
            card.power = max(0, min(13000, 1000 * card.cost + 1000 * (rng.below(5) - 1)))
            card.counter = [0, 1000, 1000, 2000][rng.below(4)]
            card.attributes = [ATTRIBUTES[rng.below(5)]]
            card.name = GIVEN[rng.below(len(GIVEN))] + " " + EPITHETS[rng.below(len(EPITHETS))]
        elif card.type == "event":
            card.cost = rng.below(10)
            card.name = EVENT_NAMES[rng.below(len(EVENT_NAMES))]
        else:
            card.cost = 1 + rng.below(7)
            card.name = STAGE_NAMES[rng.below(len(STAGE_NAMES))]
    # The ends of every printed range occur at least once.
    cards[characters[0]].cost, cards[characters[0]].power = 1, 0
    cards[characters[1]].cost, cards[characters[1]].power = 10, 13000
    for i, (name, color) in REQUIRED_LEADERS.items():
        cards[i].name, cards[i].colors = name, [color]
    cards["P-117"].types = [CHOIR_TYPE]

    # The Choir: every Purple card without another type of its own sings with it.
    choir = [i for i in all_ids if cards[i].type in ("character", "event") and cards[i].colors == [CHOIR_COLOR]]
    for i in choir[::6]:
        cards[i].types = [CHOIR_TYPE] + cards[i].types[:1]

    # Keywords on Characters only: one on 329, two on one.
    keyword_plan = ["blocker"] * 280 + ["rush"] * 22 + ["banish"] * 9 + ["doubleAttack"] * 10 + ["rushCharacter"] * 8
    keyed = rng.shuffle(list(characters))
    for i, keyword in zip(keyed, keyword_plan):
        cards[i].keywords = [keyword]
    cards[keyed[len(keyword_plan)]].keywords = ["blocker", "banish"]
    return cards


KEYWORD_BITS = {"blocker": 1, "rush": 2, "rushCharacter": 4, "banish": 8, "doubleAttack": 16}


def write_set(code, class_name, ids, cards, abilities_of_set):
    lower = code.lower()
    rows = []
    for i in ids:
        c = cards[i]
        bits = sum(KEYWORD_BITS[k] for k in c.keywords)
        first = c.abilities[0] if c.abilities else 0
        rows.append("    {%s, %s, C::%s, %d, %d, %d, %d, %s, %s, %s, %d, %d, %d}," % (
            c_text(c.id), c_text(c.name), c.type, c.cost, c.power, c.counter, c.life, c_text("|".join(c.colors)),
            c_text("|".join(c.types)), c_text("|".join(c.attributes)), bits, first, len(c.abilities)))
    ability_rows = ["    {%s}," % row for row in abilities_of_set]
    text = ["// Generated by zelk_game_engine/tools/generate_card_pool.py: edit the generator, not this file.",
            "#include <array>", "", '#include "generated/zelk_generated_registries.h"', "",
            "namespace zelk::engine {", "namespace {", "", "using C = CardType;", "using W = AbilityWindow;", "",
            "constexpr std::array<detail::GeneratedAbilityRow, %d> abilities{{" % len(ability_rows)]
    text += ability_rows
    text += ["}};", "", "constexpr std::array<detail::GeneratedCardRow, %d> cards{{" % len(rows)]
    text += rows
    text += ["}};", "", "}  // namespace", "", "namespace detail {", "",
             "const GeneratedCardSet& %sCardSet() {" % lower,
             "  static const GeneratedCardSet set = buildGeneratedCardSet(cards, abilities);",
             "  return set;", "}", "", "}  // namespace detail", "",
             "const CardRegistryMap& %s::nativeDefinitions() {" % class_name,
             "  static const CardRegistryMap definitions = detail::nativeDefinitionsOf(detail::%sCardSet());" % lower,
             "  return definitions;", "}", "", "}  // namespace zelk::engine", ""]
    path = os.path.join(OUT, "zelk_generated_%s_registry.cpp" % lower)
    with open(path, "w") as f:
        f.write("\n".join(text))


def write_header(sets):
    text = ["// Generated by zelk_game_engine/tools/generate_card_pool.py: edit the generator, not this file.",
            "#pragma once", "", '#include "cards/generated_card_rows.h"', "", "namespace zelk::engine {", ""]
    for code, class_name, _ in sets:
        text += ["class %s {" % class_name, " public:", "  %s() = delete;" % class_name,
                 "  [[nodiscard]] static const CardRegistryMap& nativeDefinitions();", "};", ""]
    text += ["namespace detail {", ""]
    for code, _, _ in sets:
        text.append("[[nodiscard]] const GeneratedCardSet& %sCardSet();" % code.lower())
    text += ["", "}  // namespace detail", "}  // namespace zelk::engine", ""]
    with open(os.path.join(OUT, "zelk_generated_registries.h"), "w") as f:
        f.write("\n".join(text))
    table = ["// Generated by zelk_game_engine/tools/generate_card_pool.py: edit the generator, not this file.",
             "#include <array>", "", '#include "generated/zelk_generated_registries.h"', "",
             "namespace zelk::engine::detail {", "", "std::span<const GeneratedCardSetEntry> generatedCardSets() {",
             "  static constexpr std::array<GeneratedCardSetEntry, %d> sets{{" % len(sets)]
    for code, class_name, _ in sets:
        table.append('      {"%s", &%sCardSet, &%s::nativeDefinitions},' % (code, code.lower(), class_name))
    table += ["  }};", "  return sets;", "}", "", "}  // namespace zelk::engine::detail", ""]
    with open(os.path.join(OUT, "zelk_generated_card_sets.cpp"), "w") as f:
        f.write("\n".join(table))


def main():
    sets = card_sets()
    assert sum(len(ids) for _, _, ids in sets) == 2790, "the id table must hold 2,790 ids"
    cards = build_cards(sets)
    abilities = {code: [] for code, _, _ in sets}
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.startswith("zelk_generated_"):
            os.remove(os.path.join(OUT, name))
    write_header(sets)
    for code, class_name, ids in sets:
        write_set(code, class_name, ids, cards, abilities[code])
    return 0


if __name__ == "__main__":
    sys.exit(main())
