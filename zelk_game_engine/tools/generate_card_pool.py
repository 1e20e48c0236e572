#!/usr/bin/env python3
"""Writes the engine's built-in card pool: one C++ unit per card set under src/generated.

The pool is our own: names, types, attributes and abilities are drawn from the word lists
and the ability vocabulary below with a fixed seed, so the same script always writes the
same files. Run it from anywhere; it rewrites the generated folder in place:

    python3 zelk_game_engine/tools/generate_card_pool.py

With --check it writes nothing and fails when the checked-in files differ from what it
would write.
"""

import filecmp
import functools
import os
import sys
import tempfile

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
        self.abilities = []
        self.first_ability = 0  # the card's first row among its set's ability rows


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


# ---- Abilities ----
# A window's ability row: the runtime window, the timing code of the C++ builder (0: the
# window's own timing, 1: custom, read from the window, 2 on: its custom timing table) and
# the words of its key.

STANDARD = {"onPlay": "on-play", "trigger": "trigger", "staticAbility": "static", "activateMain": "main",
            "main": "main", "whenAttacking": "attack", "counter": "counter", "onKnockOut": "on-ko",
            "onOpponentAttack": "opponent-attack", "endOfTurn": "end-of-turn", "onBlock": "block"}
DON_MOVED = [(2, "don-given"), (3, "don-returned"), (4, "don-moved")]
CUSTOM_TIMED = [("onCardActivated", 5, "own-event-activated"), ("onCardActivated", 6, "opponent-event-activated"),
                ("onCardPlayed", 7, "opponent-character-played"), ("characterKo", 8, "opponent-character-ko"),
                ("characterKo", 9, "own-character-ko"), ("onDamageDealt", 10, "damage-dealt"),
                ("onAttackDeclared", 11, "attack-declared"), ("onBattleKnockOut", 12, "battle-ko"),
                ("onCardDrawn", 13, "card-drawn"), ("onLifeAddedToHand", 14, "life-to-hand"),
                ("onLifeRemoved", 15, "opponent-life-removed"), ("onTriggerActivated", 16, "trigger-activated"),
                ("onHandTrashedByEffect", 17, "hand-trashed"), ("characterRemovedFromField", 18, "character-left"),
                ("onPhaseStart", 19, "main-phase-start")]
WINDOW_ONLY = [("onOpponentBlockerActivated", "opponent-blocker"), ("onAttacked", "attacked"),
               ("onAttackDealsLifeDamage", "attack-deals-damage"), ("onLifeDamageDealt", "life-damage"),
               ("onEndOfBattle", "end-of-battle"), ("onNoBaseEffectCharacterPlayedFromHand", "plain-character-played"),
               ("startOfMainPhase", "start-of-main"), ("onCharacterBecameRested", "character-rested"),
               ("onCharacterRestedByEffect", "character-rested-by-effect"),
               ("onCharacterRemovedByEffect", "character-removed-by-effect")]
EFFECT_WORDS = {0: "draw", 1: "power", 2: "team-power", 3: "rest", 4: "ko", 5: "don", 6: "bounce",
                7: "counter-power", 8: "power", 9: "leader-power"}
EFFECT_CHOICES = {
    "staticAbility": [(8, 1000), (8, 2000)],
    "counter": [(7, 2000), (7, 4000), (7, 1000)],
    "main": [(0, 1), (0, 2), (3, 4), (4, 3), (4, 5), (6, 4), (2, 2000), (5, 1)],
    "trigger": [(0, 1), (4, 4), (2, 1000), (5, 1), (6, 3)],
    "onPlay": [(0, 1), (0, 2), (2, 1000), (3, 3), (4, 3), (4, 5), (5, 1), (6, 4)],
    "activateMain": [(1, 1000), (1, 2000), (0, 1), (5, 1)],
    "whenAttacking": [(1, 1000), (1, 2000), (3, 3), (0, 1)],
    "onKnockOut": [(0, 1), (5, 1), (4, 3)],
    "onOpponentAttack": [(2, 1000), (7, 2000)],
    "endOfTurn": [(0, 1), (5, 1)],
    "onBlock": [(1, 1000)],
}
OTHER_EFFECTS = [(0, 1), (1, 1000), (2, 1000), (5, 1)]
CONDITION_POOL = [3, 4, 5, 6, 8, 9, 10]


class Ability:
    def __init__(self, window, timing, words):
        self.window = window
        self.timing = timing
        self.words = words
        self.effect = 0
        self.amount = 1
        self.effect_count = 1
        self.conditions = []
        self.costs = []
        self.optional = False
        self.once_per_turn = False
        self.immediate = False
        self.repeat = False
        self.key = ""

    def effect_type(self):
        if self.window == "staticAbility":
            return "permanentEffect"
        return "activateEffect" if self.window in ("activateMain", "main", "counter") else "autoEffect"


def standard(window):
    return Ability(window, 0, STANDARD[window])


def plan_abilities(cards, all_ids):
    """Every card's abilities, so that the pool's counts come out as the table of the card data states."""
    rng = Rng(3475)
    by_type = {t: rng.shuffle([i for i in all_ids if cards[i].type == t])
               for t in ("leader", "character", "event", "stage")}
    plans = {}

    def deal(ids, patterns):
        n = 0
        for count, windows in patterns:
            for i in ids[n:n + count]:
                plans[i] = [standard(w) for w in windows]
            n += count
        assert n == len(ids), (n, len(ids))

    deal(by_type["event"], [(102, ["main", "counter"]), (120, ["main", "trigger"]), (90, ["main"]),
                            (50, ["counter", "trigger"]), (41, ["counter"])])
    deal(by_type["leader"], [(40, ["staticAbility"]), (40, ["activateMain"]), (20, ["whenAttacking"]),
                             (13, ["onOpponentAttack"]), (20, ["staticAbility", "activateMain"]),
                             (10, ["endOfTurn"])])
    deal(by_type["stage"], [(20, ["activateMain"]), (15, ["staticAbility"]), (5, ["onPlay"]),
                            (9, ["trigger", "activateMain"])])

    characters = by_type["character"]
    pool = (["trigger"] * 350 + ["staticAbility"] * 421 + ["activateMain"] * 254 + ["whenAttacking"] * 236 +
            ["onOpponentAttack"] * 47 + ["endOfTurn"] * 42 + ["onPlay"] * 932 + ["onKnockOut"] * 176 +
            ["onBlock"] * 14)
    pool = [standard(w) for w in pool]
    pool += [Ability("onDonMoved", code, words) for n in range(21) for code, words in [DON_MOVED[n % 3]]]
    for n, (window, code, words) in enumerate(CUSTOM_TIMED):
        pool += [Ability(window, code, words) for _ in range(3 if n < 12 else 2)]
    pairs = [2, 2, 2, 2, 1, 1, 1, 1, 1, 1]
    singles = [1, 1, 1, 1, 2, 2, 2, 2, 2, 2]
    repeated = []
    for (window, words), p, single in zip(WINDOW_ONLY, pairs, singles):
        pool += [Ability(window, 1, words) for _ in range(single)]
        repeated += [(window, words)] * p
    rng.shuffle(pool)

    counts = [2] * 14 + [2] * 14 + [2] * 539 + [3] * 71 + [5, 7] + [1] * 1220 + [0] * 335
    assert len(counts) == len(characters)
    at = 0
    shared_key_cards = []
    for n, (i, count) in enumerate(zip(characters, counts)):
        if n < 14:
            window, words = repeated[n]
            first = Ability(window, 1, words)
            again = Ability(window, 1, words)
            again.repeat = True
            plans[i] = [first, again]
            continue
        plans[i] = pool[at:at + count]
        at += count
        if n < 28:
            shared_key_cards.append(i)
    assert at == len(pool), (at, len(pool))
    return plans, shared_key_cards


def author_abilities(cards, all_ids):
    plans, shared_key_cards = plan_abilities(cards, all_ids)
    rng = Rng(782)
    distinct = []
    for i in all_ids:
        card = cards[i]
        for a in plans[i]:
            if a.repeat:
                continue
            distinct.append((i, a))
            choices = EFFECT_CHOICES.get(a.window, OTHER_EFFECTS)
            a.effect, a.amount = rng.pick(choices)
            if card.type in ("event", "stage") and a.effect in (1, 8):
                a.effect = 9
            r = rng.below(100)
            a.effect_count = 1 if r < 78 else 2 if r < 94 else 3 if r < 98 else 4
            if a.window == "staticAbility":
                a.effect_count = min(a.effect_count, 2)
                a.conditions = [1] if rng.below(5) < 3 else []
            else:
                r = rng.below(100)
                n = 0 if r < 80 else 1 if r < 95 else 2 if r < 99 else 3
                conditions = list(CONDITION_POOL)
                rng.shuffle(conditions)
                a.conditions = sorted(conditions[:n])
            if a.window == "activateMain":
                on_board = card.type != "event"
                options = [[1], [1], [2], [3], [4]] + ([[5], [1, 5]] if on_board else [])
                a.costs = rng.pick(options)
            elif a.window == "onPlay" and rng.below(10) == 0:
                a.costs = [rng.pick([3, 4])]
            elif a.window == "whenAttacking" and rng.below(10) == 0:
                a.costs = [1]
        card.abilities = plans[i]

    # The ends of the ranges: one ability with three costs, three conditions, five effects.
    mains = [a for _, a in distinct if a.window == "activateMain" and cards[_].type == "character"]
    mains[0].costs = [1, 4, 5]
    mains[1].conditions = [3, 5, 9]
    seven = [i for i in all_ids if len(cards[i].abilities) == 7][0]
    cards[seven].abilities[0].effect_count = 5

    # Once per turn on 324 abilities, all of them activated from the Main phase.
    for _, a in [(i, a) for i, a in distinct if a.window == "activateMain"][:324]:
        a.once_per_turn = True
    automatic = [a for _, a in distinct if a.effect_type() == "autoEffect"]
    immediate = [a for a in automatic if a.window == "onPlay" and a.effect == 0][0]
    immediate.immediate = True
    optional = [a for a in automatic if not a.immediate]
    for a in optional[::2][:782]:
        a.optional = True
    assert sum(a.optional for _, a in distinct) == 782

    # Keys: the card id in lower case, the timing and the effect. Eight write their timing in
    # camel case; on fourteen cards two different abilities share one key.
    camel = {"on-play": "onPlay", "attack": "whenAttacking", "opponent-attack": "onOpponentAttack"}
    camel_left = 8
    used = set()
    for i in all_ids:
        base = i.lower().split("_")[0]
        card = cards[i]
        for a in card.abilities:
            if a.repeat:
                continue
            words = a.words
            if words in camel and camel_left > 0 and a.window != "trigger":
                words = camel[words]
                camel_left -= 1
            key = "%s-%s-%s" % (base, words, EFFECT_WORDS[a.effect])
            n = 2
            while key in used:
                key = "%s-%s-%s-%d" % (base, words, EFFECT_WORDS[a.effect], n)
                n += 1
            used.add(key)
            a.key = key
        for previous, a in zip(card.abilities, card.abilities[1:]):
            if a.repeat:
                a.key = previous.key
    for i in shared_key_cards:
        first, second = cards[i].abilities[:2]
        second.key = first.key
        if ability_row(first) == ability_row(second):
            second.effect_count = 2 if first.effect_count == 1 else 1
    assert camel_left == 0


def ability_row(a):
    windows = enum_positions("cards/ability_timing.h", "AbilityWindow")
    flags = (1 if a.optional else 0) | (2 if a.once_per_turn else 0) | (4 if a.immediate else 0) | \
            (8 if a.repeat else 0)
    pad = lambda items: ", ".join(str(x) for x in (items + [0, 0, 0])[:3])
    return "%s, %d, %d, %d, %d, %d, {%s}, {%s}, %d" % (c_text(a.key), windows[a.window], a.timing, a.effect,
                                                       a.effect_count, a.amount, pad(a.conditions), pad(a.costs),
                                                       flags)


KEYWORD_BITS = {"blocker": 1, "rush": 2, "rushCharacter": 4, "banish": 8, "doubleAttack": 16}


@functools.lru_cache(maxsize=None)
def enum_positions(header, name):
    """The positions of a ZELK_ENUM's values, read from the engine header that declares it."""
    with open(os.path.join(HERE, "..", "src", header)) as f:
        text = f.read()
    body = text[text.index("ZELK_ENUM(%s," % name) + len("ZELK_ENUM(%s," % name):]
    body = body[:body.index(")")]
    return {value.strip(): n for n, value in enumerate(body.split(","))}


def write_set(code, ids, cards, abilities_of_set):
    lower = code.lower()
    types = enum_positions("cards/card_type.h", "CardType")
    rows = []
    for i in ids:
        c = cards[i]
        bits = sum(KEYWORD_BITS[k] for k in c.keywords)
        rows.append("    {%s, %s, %d, %d, %d, %d, %d, %s, %s, %s, %d, %d, %d}," % (
            c_text(c.id), c_text(c.name), types[c.type], c.cost, c.power, c.counter, c.life,
            c_text("|".join(c.colors)), c_text("|".join(c.types)), c_text("|".join(c.attributes)), bits,
            c.first_ability, len(c.abilities)))
    text = [GENERATED_NOTE, '#include "cards/generated_card_rows.h"', "", "namespace zelk::engine::detail {",
            "namespace {", ""]
    if abilities_of_set:
        text += ["constexpr GeneratedAbilityRow abilities[] = {"] + ["    {%s}," % row for row in abilities_of_set]
        text += ["};", ""]
    text += ["constexpr GeneratedCardRow cards[] = {"] + rows + ["};", "", "}  // namespace", "",
             "GeneratedRows %sRows() {" % lower,
             "  return {cards, sizeof cards / sizeof cards[0], %s};" % (
                 "abilities, sizeof abilities / sizeof abilities[0]" if abilities_of_set else "nullptr, 0"),
             "}", "", "}  // namespace zelk::engine::detail", ""]
    with open(os.path.join(OUT, "zelk_generated_%s_registry.cpp" % lower), "w") as f:
        f.write("\n".join(text))


GENERATED_NOTE = "// Generated by zelk_game_engine/tools/generate_card_pool.py: edit the generator, not this file."


def write_header(sets):
    text = [GENERATED_NOTE, "#pragma once", "", '#include "cards/generated_card_set.h"', "",
            "namespace zelk::engine {", ""]
    for code, class_name, _ in sets:
        text += ["class %s {" % class_name, " public:", "  %s() = delete;" % class_name,
                 "  [[nodiscard]] static const CardRegistryMap& nativeDefinitions();", "};", ""]
    text += ["namespace detail {", ""]
    for code, _, _ in sets:
        text.append("[[nodiscard]] GeneratedRows %sRows();" % code.lower())
    text += ["", "}  // namespace detail", "}  // namespace zelk::engine", ""]
    with open(os.path.join(OUT, "zelk_generated_registries.h"), "w") as f:
        f.write("\n".join(text))
    table = [GENERATED_NOTE, "#include <array>", "", '#include "generated/zelk_generated_registries.h"', "",
             "namespace zelk::engine {", "namespace {", "",
             "// A set's constants, built from its rows on the first read.",
             "template <detail::GeneratedRows (*rows)()>",
             "const detail::GeneratedCardSet& cardSetOf() {",
             "  static const detail::GeneratedCardSet set = detail::buildGeneratedCardSet(rows());",
             "  return set;", "}", "", "}  // namespace", ""]
    for code, class_name, _ in sets:
        table += ["const CardRegistryMap& %s::nativeDefinitions() {" % class_name,
                  "  static const CardRegistryMap definitions = detail::nativeDefinitionsOf(cardSetOf<&detail::%sRows>());"
                  % code.lower(), "  return definitions;", "}", ""]
    table += ["namespace detail {", "", "std::span<const GeneratedCardSetEntry> generatedCardSets() {",
              "  static constexpr std::array<GeneratedCardSetEntry, %d> sets{{" % len(sets)]
    for code, class_name, _ in sets:
        table.append('      {"%s", &cardSetOf<&%sRows>, &%s::nativeDefinitions},' % (code, code.lower(), class_name))
    table += ["  }};", "  return sets;", "}", "", "}  // namespace detail", "}  // namespace zelk::engine", ""]
    with open(os.path.join(OUT, "zelk_generated_card_sets.cpp"), "w") as f:
        f.write("\n".join(table))


def generate():
    sets = card_sets()
    assert sum(len(ids) for _, _, ids in sets) == 2790, "the id table must hold 2,790 ids"
    cards = build_cards(sets)
    all_ids = [i for _, _, ids in sets for i in ids]
    author_abilities(cards, all_ids)
    abilities = {}
    for code, _, ids in sets:
        rows = []
        for i in ids:
            first = len(rows)
            rows += [ability_row(a) for a in cards[i].abilities]
            cards[i].first_ability = first
        abilities[code] = rows
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.startswith("zelk_generated_"):
            os.remove(os.path.join(OUT, name))
    write_header(sets)
    for code, _, ids in sets:
        write_set(code, ids, cards, abilities[code])


def main(arguments):
    global OUT
    if arguments != ["--check"]:
        generate()
        return 0
    checked_in = OUT
    with tempfile.TemporaryDirectory() as fresh:
        OUT = fresh
        generate()
        names = sorted(set(os.listdir(fresh)) | {n for n in os.listdir(checked_in) if n.startswith("zelk_generated_")})
        stale = [n for n in names if not os.path.exists(os.path.join(checked_in, n)) or
                 not os.path.exists(os.path.join(fresh, n)) or
                 not filecmp.cmp(os.path.join(checked_in, n), os.path.join(fresh, n), shallow=False)]
    for name in stale:
        print("out of date: src/generated/" + name)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
