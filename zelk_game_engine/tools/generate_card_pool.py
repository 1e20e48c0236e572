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
         "Pell", "Oskar", "Vesna", "Alder", "Brisa", "Calloway", "Dorrit", "Elowen", "Faro", "Gilly", "Hallam",
         "Inka", "Jory", "Kestrel", "Linnet", "Mabry", "Nolan", "Odessa", "Perrin", "Quill", "Roswen", "Senna",
         "Tobin", "Ulla", "Varick", "Wystan", "Yarrow", "Zelda", "Anselm", "Bettany", "Cormac", "Delphine",
         "Esker", "Fiora", "Gideon", "Hesper", "Isolde", "Jarrah", "Kerensa"]
EPITHETS = ["of the Low Tide", "the Gull-Eyed", "Saltwright", "of Lantern Row", "the Unmoored", "Reefcaller",
            "the Patient", "Keelbreaker", "of the Ninth Buoy", "Stormglass", "the Quiet", "Brinehand",
            "of the Shoals", "Wavecutter", "the Lamplit", "Foamstrider", "the Net-Mender", "of the Grey Quay",
            "Tidewise", "the Barnacled", "of the Salt Flats", "Oarbreaker", "the Fogbound", "Sailmaker",
            "of the Lighthouse", "the Wreck-Diver", "Pearlhand", "the Becalmed", "of the Far Reef", "Ropewalker",
            "the Stormborn", "Shellsinger", "of the Sunken Stair", "the Driftwood", "Gullfriend", "the Tarred",
            "of the Eelgrass", "Anchorwright", "the Seafarer", "of the Harbour Gate", "the Moonlit", "Spraycaller",
            "of the Kelp Beds", "the Brackish"]
EVENT_NAMES = ["Undertow", "Slack Water", "Riptide Feint", "Spindrift", "Harbour Bells", "Tar and Rope",
               "Lantern Signal", "Coral Ward", "Kelp Snare", "Brine Rain", "Gull Warning", "Turning Tide",
               "Bilge Flood", "Moonpull", "Salt Oath", "Breaker Line"]
STAGE_NAMES = ["Lantern Row Docks", "The Ninth Buoy", "Saltmarrow Yard", "Coral Library", "Gull Court Pier",
               "Stormglass Lighthouse", "Kelp Market", "The Drowned Bell"]

REQUIRED_LEADERS = {
    "TW12-001": ("Harrow Vane, Tidebreaker", "Red"),
    "TW12-040": ("Orla Dralvo, Bilge Queen", "Black"),
    "ST13-003": ("Maren of the Turned Shells", "Yellow"),
    "TW13-079": ("Maelis of the Quiet Reef", "Blue"),
    "P-117": ("Choirmaster Odile", "Purple"),
}
CHOIR_TYPE = "Tide Choir"
DRALVO_TYPE = "Dralvo Crew"
SABLEWICK_TYPE = "Sablewick Clan"
# Cards whose printed shape the engine's card rules expect; filled in while the pool is built.
NAMED_PLANS = ["TW02-002", "TW04-040", "TW10-058", "TW05-100"]
NAMED_STATIC = {}
DRALVO_CREW = []
MUST_BE_CHARACTERS = ["TW04-040", "TW05-100"]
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


def person_names(rng):
    """Every given name with every epithet, in a fixed shuffled order: no person's name repeats."""
    return rng.shuffle([g + " " + e for g in GIVEN for e in EPITHETS])


def build_cards(sets):
    rng = Rng(2790)
    people = person_names(Rng(411))
    leaders = leader_ids(sets)
    all_ids = [i for _, _, ids in sets for i in ids]
    cards = {i: Card(i) for i in all_ids}
    others = rng.shuffle([i for i in all_ids if i not in leaders])
    stages, events = set(others[:49]), set(others[49:49 + 403])
    spare = [i for i in others[452:] if i not in MUST_BE_CHARACTERS]
    for i in MUST_BE_CHARACTERS:
        for group in (stages, events):
            if i in group:
                group.discard(i)
                group.add(spare.pop())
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
            card.name = people.pop()
        elif card.type == "character":
            card.cost = 1 + rng.below(10)
            card.power = max(0, min(13000, 1000 * card.cost + 1000 * (rng.below(5) - 1)))
            card.counter = [0, 1000, 1000, 2000][rng.below(4)]
            card.attributes = [ATTRIBUTES[rng.below(5)]]
            card.name = people.pop()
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

    # The affiliations and names that the engine's card rules look for.
    cards["TW12-040"].types = [DRALVO_TYPE]
    by_set = lambda code: [i for i in characters if i.startswith(code + "-") and i not in MUST_BE_CHARACTERS]
    DRALVO_CREW[:] = by_set("TW12")[:12]
    for i in DRALVO_CREW:
        cards[i].types = [DRALVO_TYPE]
        cards[i].colors = list(cards["TW12-040"].colors)
    clan = by_set("TW06")[:14]
    for n, i in enumerate(clan):
        cards[i].types = [SABLEWICK_TYPE]
        if n < 5:
            cards[i].name = "Sablewick Vashmire"
            NAMED_STATIC[i] = "protectSablewickClanFromBattleKo"
    for i in by_set("TW05")[:3]:
        cards[i].name = "Tessaly"
    # Cards that also count as another name: each carries the alias as a marker.
    for n, i in enumerate(by_set("TW07")[:5]):
        NAMED_STATIC[i] = "nameAlias:" + ["Tessaly", "Hesper Dunmoor", "Brannock", "Maelis Thorne", "Tessaly"][n]
    for i in by_set("TW08")[:2]:
        cards[i].name = "Hesper Dunmoor"
    for i in by_set("TW09")[:2]:
        cards[i].name = "Maelis Thorne"
    for i in by_set("TW11")[:2]:
        cards[i].name = "Brannock"
    for i, name in (("TW02-042", "Hesper the Masked"), ("TW03-122", "Old Man of the Reef"),
                    ("TW04-099", "Thorne the Younger")):
        if cards[i].type in ("leader", "character"):
            cards[i].name = name
    stage = [i for i in all_ids if cards[i].type == "stage"][0]
    cards[stage].name = "Varrow Coliseum"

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

# ---- The rules vocabulary ----
# An effect template: its key words, the window family it fits ("act": abilities used on
# the holder's own initiative or by an event of the game, "guard": abilities used while the
# opponent attacks, "static": abilities in force while the card is on the field), the card
# types that may carry it, and its steps as the engine's record texts state them.

def power(target, amount, duration="turn", mode=None, extra=""):
    text = "type=modifierEffect,target=%s,amount=%d,modifierKind=power,modifierOperation=add,powerDuration=%s" % (
        target, amount, duration)
    if mode:
        text += ",selectionMode=" + mode
    return text + extra


def opp(kind, cost, field="boardMoveKind", extra=""):
    return ("type=boardMoveEffect,target=opponentCharacter,amount=1,filter.maxCost=%d,selectionMode=upTo,%s=%s%s"
            % (cost, field, kind, extra))


REST_OPP = ("type=cardStateEffect,target=opponentCharacter,amount=1,filter.maxCost=%d,selectionMode=upTo,"
            "cardStateAction=rest,cardStateSubject=character")
ANY = ("leader", "character", "event", "stage")
ON_BOARD = ("leader", "character", "stage")
CHARS = ("character",)


class Template:
    def __init__(self, words, family, effects, types=ANY, conditions="", windows=None):
        self.words = words
        self.family = family
        self.effects = effects
        self.types = types
        self.conditions = conditions
        self.windows = windows

    def steps(self):
        return self.effects.count(";") + 1


T = Template
COMMON = {
    "draw1": T("draw", "act", "type=drawCards,amount=1"),
    "draw2": T("draw", "act", "type=drawCards,amount=2"),
    "self1000": T("power", "act", power("source", 1000), ON_BOARD),
    "self2000": T("power", "act", power("source", 2000), ON_BOARD),
    "team1000": T("team-power", "act", power("ownLeaderOrCharacter", 1000, mode="upTo")),
    "team2000": T("team-power", "act", power("ownLeaderOrCharacter", 2000, mode="upTo")),
    "leader1000": T("leader-power", "act", power("ownLeader", 1000)),
    "rest3": T("rest", "act", REST_OPP % 3),
    "rest4": T("rest", "act", REST_OPP % 4),
    "ko3": T("ko", "act", opp("ko", 3)),
    "ko5": T("ko", "act", opp("ko", 5)),
    "bounce4": T("bounce", "act", opp("returnToHand", 4)),
    "don1": T("don", "act", "type=donEffect,amount=1,donAction=addFromDeck,donDestinationState=rested"),
    "guard1000": T("counter-power", "guard", power("ownLeaderOrCharacter", 1000, "battle", "upTo")),
    "guard2000": T("counter-power", "guard", power("ownLeaderOrCharacter", 2000, "battle", "upTo")),
    "guard4000": T("counter-power", "guard", power("ownLeaderOrCharacter", 4000, "battle", "upTo")),
    "static1000": T("power", "static", power("source", 1000), ON_BOARD),
    "static2000": T("power", "static", power("source", 2000), ON_BOARD),
}

# Every effect type, every board move, DON!! action, modifier, replacement and restriction
# form, and every engine marker, each on a template of its own.
VOCABULARY = [
    T("choose", "act", "type=chooseOne,selectionKey=mode,option=draw:Draw 1 card,option=power:Leader +2000;"
      "type=drawCards,amount=1,condition=selectedChoiceEquals:0:mode=draw;" +
      power("ownLeader", 2000, extra=",condition=selectedChoiceEquals:0:mode=power")),
    T("choose-cost", "act", "type=chooseCost,selectionKey=cost;type=drawCards,amount=1"),
    T("draw", "act", "type=drawCards,amount=1"),
    T("cost-down", "act", "type=modifierEffect,target=opponentCharacter,amount=-2,selectionMode=upTo,"
      "modifierKind=cost,modifierOperation=add,powerDuration=turn"),
    T("counter-up", "static", "type=modifierEffect,target=source,amount=1000,modifierKind=counter,"
      "modifierOperation=add", CHARS),
    T("rush", "act", "type=modifierEffect,target=source,keyword=rush,modifierKind=keyword,modifierOperation=add,"
      "powerDuration=turn", CHARS),
    T("base-power", "act", "type=modifierEffect,target=source,amount=6000,modifierKind=basePower,"
      "modifierOperation=set,powerDuration=turn", CHARS),
    T("power-down", "act", power("opponentCharacter", -2000, mode="upTo")),
    T("set-active", "act", "type=cardStateEffect,target=ownCharacter,amount=1,selectionMode=upTo,"
      "cardStateAction=setActive,cardStateSubject=character"),
    T("rest", "act", REST_OPP % 5),
    T("don-active", "act", "type=donEffect,amount=1,donAction=setActive,donSourceState=rested"),
    T("don-rest", "act", "type=donEffect,amount=1,donAction=rest,donPlayer=opponent,donSourceState=active"),
    T("don-attach", "act", "type=donEffect,target=ownLeaderOrCharacter,amount=1,selectionMode=upTo,"
      "donAction=attach,donSourceState=rested"),
    T("don-each", "act", "type=donEffect,target=allOwnCharacters,amount=1,donAction=attachToEachTarget,"
      "donSourceState=rested"),
    T("don-move", "act", "type=donEffect,target=ownLeaderOrCharacter,amount=1,selectionMode=upTo,"
      "donAction=moveAttached", ON_BOARD),
    T("don-return", "act", "type=donEffect,amount=1,donAction=returnToDeck,donPlayer=opponent"),
    T("don-match", "act", "type=donEffect,amount=1,donAction=addFromDeck,donDestinationState=active,"
      "donAmountMode=matchOpponentCostArea"),
    T("salvage", "act", "type=zoneMoveEffect,target=ownTrash,amount=1,selectionMode=upTo,selectionAmount=1,"
      "filter.cardTypes=character,zoneMoveSource=trash,zoneMoveDestination=hand"),
    T("life-to-hand", "act", "type=zoneMoveEffect,target=ownLife,amount=1,lifeSelection=top,zoneMoveSource=life,"
      "zoneMoveDestination=hand;type=drawCards,amount=1"),
    T("hand-to-deck", "act", "type=zoneMoveEffect,target=ownHand,amount=1,selectionMode=upTo,selectionAmount=1,"
      "zoneMoveSource=hand,zoneMoveDestination=bottomDeck;type=drawCards,amount=1"),
    T("deck-to-life", "act", "type=zoneMoveEffect,target=ownLife,amount=1,zoneMoveSource=deckTop,"
      "zoneMoveDestination=topLife"),
    T("play", "act", "type=playFromZoneEffect,selectionMode=upTo,selectionAmount=1,filter.maxCost=3,"
      "playSource=hand,playCardType=character,playAction=playToField"),
    T("play-trash", "act", "type=playFromZoneEffect,selectionMode=upTo,selectionAmount=1,filter.maxCost=2,"
      "playSource=trash,playCardType=character,playAction=playToField,asRested=true"),
    T("play-or-life", "act", "type=playOrAddLifeFromZone,target=ownTrash,selectionKey=pick,filter.maxCost=3,"
      "filter.cardTypes=character"),
    # The card to trash is chosen once the drawn cards are in the hand.
    T("trash-hand", "act", "type=drawCards,amount=2;type=trashFromHand,target=ownHand,amount=1,resolutionStep=1"),
    T("trash-all-hand", "act", "type=trashAllCardsFromHand,target=ownHand;type=drawCards,amount=4"),
    T("reveal-hand", "act", "type=revealRandomCardsFromHand,target=opponentHand,amount=1,selectionKey=revealed"),
    T("reveal-play", "act", "type=revealHandThenPlayOneAndRestOtherIfCheap,target=ownHand,selectionKey=reveal,"
      "selectionAmount=2"),
    T("look", "act", "type=lookAtTopDeckCardsAndMoveSelection,amount=5,selectionKey=pick,selectionMode=upTo,"
      "selectionAmount=1,selectedDestination=hand,remainingDestination=bottomDeck,lookUpTo=true"),
    T("look-life", "act", "type=lookAtTopDeckCardsAndAddSelectionToLife,amount=3,selectionKey=pick,"
      "selectedDestination=life,remainingDestination=bottomDeck,selectionAmount=1"),
    T("peek", "act", "type=lookAtOpponentTopDeckCards,amount=3,target=opponentCard"),
    T("compare", "act", "type=revealOpponentTopDeckAndCompareCost,amount=1;type=drawCards,amount=1"),
    T("search", "act", "type=searchDeckAndMoveSelection,selectionKey=pick,selectionMode=upTo,"
      "selectedDestination=hand,filter.maxCost=2"),
    T("refill", "act", "type=drawUntilHandCount,amount=5"),
    T("life-bottom", "act", "type=placeLifeAtBottomDeck,target=ownLife,amount=1;type=drawCards,amount=2"),
    T("life-order", "act", "type=lookAllLifeAndReorder,target=ownLife"),
    T("life-top-deck", "act", "type=lookAllLifeMoveOneToTopDeckAndReorderRest,target=ownLife,selectionKey=pick"),
    T("life-peek", "act", "type=lookAtTopLifeAndPlaceTopOrBottom,target=ownLife,selectionKey=pick"),
    T("life-play", "act", "type=revealTopLifeAndPlayIfMatches,selectionKey=pick,filter.maxCost=3,"
      "filter.cardTypes=character"),
    T("life-power", "act", "type=revealTopLifeAndGivePowerToSource,amount=2000,selectionKey=revealed", ON_BOARD),
    T("pair", "act", "type=playCharacterPairFromTrash,amount=3,filter.cardTypes=character,filter.maxCost=5,"
      "selectionKey=cost5"),
    T("attack-tax", "act", "type=preventAttackUnlessTrashHand,target=opponentCharacter,amount=2,"
      "restrictionDuration=untilOpponentNextTurnEnd"),
    T("win", "act", "type=winGame", ANY, "type=trashCountAtLeast,amount=30;type=opponentLifeCountAtMost,amount=0"),
    T("shuffle", "act", "type=shuffleDeck;type=drawCards,amount=1"),
    T("reveal-flag", "act", "type=revealTopDeckAndSetMatchFlag,filter.cardTypes=character,selectionKey=match;"
      "type=drawCards,amount=1"),
    T("deck-power", "act", "type=revealTopDeckAndGivePowerToSource,amount=1000", ON_BOARD),
    T("redraw", "act", "type=returnHandToDeckAndDrawSameCount,target=ownHand"),
    T("life-face-up", "act", "type=setLifeCardsFaceUp,target=ownLife,amount=1,asRested=true;type=drawCards,amount=1"),
    T("no-blockers", "act", "type=preventBlockersThisBattle,filter.maxPower=5000", ON_BOARD,
      windows=("whenAttacking",)),
    T("no-blockers-turn", "act", "type=preventBlockersWhenAttackingThisTurn,filter.maxCost=4"),
    T("ko-shield", "static", "type=replacementEffect,target=source,replacementCauses=battleKo|effectKo,"
      "replacementAction=trashHand,amount=1", CHARS),
    T("leave-shield", "static", "type=replacementEffect,target=source,replacementCauses=leaveField|"
      "opponentEffectRemoval,replacementAction=restSource", CHARS),
    T("no-attack", "act", "type=restrictionEffect,target=opponentCharacter,amount=1,selectionMode=upTo,"
      "filter.maxCost=4,restrictionAction=attack,restrictionCause=any,restrictionDuration=untilOpponentNextTurnEnd"),
    T("steady", "static", "type=restrictionEffect,target=source,restrictionAction=ko,restrictionCause=opponentEffect,"
      "restrictionDuration=static", CHARS),
    T("trash-bottom", "act", opp("trash", 2)),
    T("deck-bottom", "act", opp("bottomDeck", 4)),
    T("to-life", "act", opp("topLife", 2)),
    T("extra-turn", "act", "type=takeExtraTurn", ("event",), "type=trashCountAtLeast,amount=25;type=donOnFieldAtLeast,amount=10"),
    T("hand-down", "act", "type=trashHandUntilCount,target=opponentHand,amount=5"),
    T("life-or-power", "act", "type=opponentMayTrashTopLifeOrGivePower,selectionKey=choice,amount=-2000"),
    T("schedule", "act", power("source", 3000) + ";type=scheduledEffect,scheduleTiming=endOfTurn,"
      "scheduleAction=bottomSource", CHARS),
    T("leader-ready", "act", "type=setLeaderActiveAfterCharacterBattleThisTurn"),
    T("hush", "act", "type=negateOpponentCharacterEffectThisTurn,target=opponentCharacter,amount=1,"
      "selectionMode=upTo"),
    T("self-hush", "act", "type=negateSourceEffectsThisTurn;type=drawCards,amount=2", CHARS),
    T("own-hush", "static", "type=negateOwnOnPlayEffects", ("leader",)),
    T("their-hush", "act", "type=negateOpponentOnPlayEffects,powerDuration=untilOpponentNextTurnEnd", ("stage",)),
    T("keyword", "act", "type=chooseKeyword,target=source,selectionKey=keyword,option=banish:Banish,"
      "option=blocker:Blocker,option=doubleAttack:Double Attack", CHARS),
    T("rested-play", "static", "type=playOwnCharactersRested", ("leader", "stage")),
    T("bottom-if-few", "act", "type=returnSourceToBottomIfFewBigCharacters,amount=2,filter.minPower=6000", CHARS),
    T("sacrifice", "act", "type=koOwnCharactersForLeaderPower,amount=1000,selectionMode=upTo,selectionAmount=2"),
    # Placed as the other Leader rules are, then handed to the one Leader it belongs to (below).
    T("deck-limit", "static", "type=deckCostLimit,amount=4", ("leader",)),
    T("draw-trashed", "act", "type=trashFromHand,target=ownHand,amount=1,selectionMode=upTo;"
      "type=drawCardsEqualToLastTrashedByEffect"),
    T("draw-per", "act", "type=drawAndTrashCardsForEachMatchingOwnCharacter,filter.cardTypes=character,"
      "filter.minPower=5000"),
    T("negate", "act", "type=negateTargetEffects,target=opponentCharacter,amount=1,selectionMode=upTo"),
    T("strict", "static", "type=negateOwnNonMatchingEffects,filter.colors=Red", ("leader",)),
    T("damage", "act", "type=dealOpponentDamage,amount=1", ANY, "type=opponentLifeCountAtLeast,amount=3"),
    T("redirect", "guard", "type=redirectAttackTarget,target=ownCharacter,selectionKey=target", ON_BOARD),
    T("pain", "act", "type=takeDamage,amount=1;type=drawCards,amount=2"),
]

# The engine's own rules that a card switches on by a marker.
MARKERS = [
    ("canAttackActiveCharacters", CHARS), ("mustAttackThisCharacter", CHARS),
    ("opponentCharactersCannotBeRemovedByOwnEffects", ("leader",)),
    ("protectFromCharacterEffectKoBasePowerAtMost5000", ("leader",)), ("setBasePower", CHARS),
    ("setSourceBasePowerToLeaderPowerWhenLowHand", CHARS), ("sourcePowerPerThreeRestedDon", CHARS),
    ("sourcePowerPerTwoEventsInTrash", CHARS), ("nextPlayCostReduction", ("leader",)),
    ("printedCounterZero", ("leader",)), ("donDeckSize", ("leader",)), ("deckEventCostLimitUnder2", ("leader",)),
    ("donPhaseGivePlacedDonToLeader", ("leader",)), ("winWhenDeckEmpty", ("leader",)),
    ("loseAtEndOfTurnWhenDeckBecomesEmpty", ("leader",)),
]
MARKER_AMOUNTS = {"donDeckSize": 8, "setBasePower": 7000, "nextPlayCostReduction": 1}
for marker, types in MARKERS:
    amount = MARKER_AMOUNTS.get(marker)
    VOCABULARY.append(T("marker", "static", "type=noOp,selectionKey=%s%s" % (
        marker, ",amount=%d" % amount if amount else ""), types))

REPLACEMENT_ACTIONS = ["trashHand", "trashSource", "koSource", "restSource", "restSourceAndTrashHand", "restOwnCards",
                       "restOwnCharacter", "restOwnLeader", "restOwnStage", "restOwnLeaderOrStage", "restActiveDon",
                       "returnDon", "trashTopLife", "trashLife", "topLifeToHand", "topLifeFaceUp", "topLifeFaceDown",
                       "trashBottomDeck", "powerModifier", "sourcePowerModifier", "leaderPowerModifier",
                       "bottomOwnCharacter", "restOpponentCharacter", "returnSourceToHand"]
REPLACEMENT_CAUSES = ["battleKo", "effectKo", "leaveField", "opponentEffectRemoval"]
for n, action in enumerate(REPLACEMENT_ACTIONS):
    cause = REPLACEMENT_CAUSES[n % 4]
    amount = ",amount=-1000" if action.endswith("PowerModifier") or action == "powerModifier" else ",amount=1"
    VOCABULARY.append(T("shield", "static", "type=replacementEffect,target=source,replacementCauses=%s,"
                        "replacementAction=%s%s" % (cause, action, amount), CHARS))

RESTRICTIONS = [("attackLeader", "any", "turn", "opponentCharacter"), ("blockerActivation", "any", "battle",
                "opponentCharacter"), ("rest", "opponentEffect", "static", "source"),
                ("refreshActive", "any", "untilNextRefresh", "opponentCharacter"), ("battleKo", "battle", "static",
                "source"), ("effectKo", "effect", "static", "source"), ("removal", "opponentEffect", "static",
                "source"), ("ownLifeToHand", "any", "turn", "ownLeader"), ("donActiveByCharacterEffect", "any",
                "turn", "ownLeader"), ("characterPlayFromHandByEffects", "any", "turn", "ownLeader"),
                ("playByEffects", "opponentLeaderOrCharacterEffect", "untilNextTurn", "ownLeader"),
                ("drawByOwnEffect", "any", "turn", "ownLeader"), ("ko", "attacker", "battle", "source")]
for action, cause, duration, target in RESTRICTIONS:
    family = "static" if duration == "static" else "act"
    VOCABULARY.append(T("restrict", family, "type=restrictionEffect,target=%s,amount=1,selectionMode=upTo,"
                        "restrictionAction=%s,restrictionCause=%s,restrictionDuration=%s" % (
                            target, action, cause, duration), CHARS if target == "source" else ANY))

# Every cost form the engine pays, with what a card of each type can pay.
COSTS = [
    ("action=rest,subject=don,amount=1", ANY), ("action=rest,subject=don,amount=2", ANY),
    ("action=donMinus,subject=none,amount=1", ANY), ("action=returnToCostArea,subject=attachedDon,amount=1", ON_BOARD),
    ("action=trash,subject=handCard,amount=1", ANY), ("action=reveal,subject=handCard,amount=1", ANY),
    ("action=placeBottom,subject=handCard,amount=1", ANY), ("action=returnToHand,subject=life,amount=1", ANY),
    ("action=trash,subject=life,amount=1,lifeSelection=top", ANY), ("action=setFaceUp,subject=life,amount=1", ANY),
    ("action=setFaceDown,subject=life,amount=1", ANY), ("action=placeBottom,subject=trashCard,amount=2", ANY),
    ("action=trash,subject=deckTop,amount=1", ANY), ("action=rest,subject=source,amount=1", ("character", "stage")),
    ("action=rest,subject=ownLeader,amount=1", ANY), ("action=trash,subject=source,amount=1", ("character", "stage")),
    ("action=returnToHand,subject=source,amount=1", CHARS), ("action=placeBottom,subject=source,amount=1", CHARS),
    ("action=powerChange,subject=ownActiveLeader,amount=-1000", ANY),
    ("action=rest,subject=ownCharacters,amount=1", ANY), ("action=rest,subject=ownCard,amount=1", ANY),
    ("action=trash,subject=handOrOwnStage,amount=1", ANY), ("action=placeBottom,subject=anyCharacter,amount=1", ANY),
    ("action=placeBottom,subject=ownCharacter,amount=1", ANY), ("action=placeBottom,subject=ownStage,amount=1", ANY),
    ("action=play,subject=handCard,amount=1,filter.maxCost=2", ANY),
    ("action=trash,subject=ownCharacter,amount=1", ANY), ("action=ko,subject=ownCharacter,amount=1", ANY),
    ("action=returnToHand,subject=ownCharacter,amount=1", ANY),
    ("action=placeLife,subject=ownCharacter,amount=1", ANY),
    ("action=attachDon,subject=opponentCharacter,amount=1", ANY),
    ("action=attachDon,subject=ownCharacter,amount=1", ANY),
    ("action=choice,subject=none,amount=1", ANY),
]

# Every condition type, with the amount or value it asks.
CONDITIONS = [
    ("attachedDonAtLeast", 1, None), ("yourTurn", 0, None), ("opponentTurn", 0, None), ("sourceRested", 0, None),
    ("sourcePowerAtLeast", 6000, None), ("youControlOtherCharacterPowerAtLeast", 5000, None),
    ("handCountAtMost", 5, None), ("lifeCountAtMost", 3, None), ("lifeCountAtLeast", 2, None),
    ("handCountAtLeast", 3, None), ("donOnFieldAtLeast", 3, None), ("yourRestedCharactersAtLeast", 1, None),
    ("yourCharactersAtLeast", 1, None), ("yourCharactersAtMost", 3, None), ("yourLeaderHasType", 0, "Tide Choir"),
    ("yourLeaderTypeIncludes", 0, "Crew"), ("yourLeaderHasName", 0, "Choirmaster Odile"),
    ("youControlCardName", 0, "Tessaly"), ("youDoNotControlCardName", 0, "Hesper Dunmoor"),
    ("opponentRestedCharactersAtLeast", 1, None), ("opponentDonOnFieldAtLeast", 4, None),
    ("anyCharacterCostAtMost", 2, None), ("allDonRested", 0, None), ("deckCountAtMost", 20, None),
    ("deckCountAtLeast", 10, None), ("opponentHandCountAtLeast", 4, None), ("opponentLifeCountAtLeast", 1, None),
    ("lifeCountLessThanOpponent", 0, None), ("ownLeaderActive", 0, None), ("activeDonAtLeast", 2, None),
    ("trashCountAtLeast", 3, None), ("trashCountAtMost", 10, None), ("totalLifeCountAtMost", 5, None),
    ("lifeAndHandCountAtMost", 6, None), ("youControlCharacterCostAtLeast", 5, None),
    ("youDoNotControlCharacterCostAtLeast", 8, None), ("youControlOtherCardName", 0, "Brannock"),
    ("leaderPowerAtMost", 5000, None), ("yourLeaderMulticolored", 0, None), ("opponentDonCountGreaterThanOwn", 0, None),
    ("ownDonCountAtMostOpponent", 0, None), ("opponentDonCountAtLeastOwnPlus", 1, None),
    ("opponentLeaderOrCharacterBasePowerAtLeast", 7000, None), ("restedDonAtLeast", 2, None),
    ("ownCharacterTypeCountAtLeast", 2, "Reef Wardens"), ("opponentCharacterCostAtMost", 3, None),
    ("restedCardsAtLeast", 2, None), ("opponentLifeCountAtMost", 2, None),
    ("onlyOwnCharactersHaveType", 0, "Harbour Watch"), ("youControlCharacterType", 0, "Lantern Guild"),
    ("youControlOtherCharacterType", 0, "Driftborn"),
    ("youControlOtherCharacterTypeExceptName", 0, "Sablewick Clan"), ("donOnFieldIsZeroOrAtLeast", 5, None),
    ("selectedChoiceEquals", 0, "mode=draw"), ("selectedBoardTargetPowerAtMost", 4000, None),
]


def condition_text(entry):
    name, amount, value = entry
    text = "type=%s,amount=%d" % (name, amount)
    return text + (",value=" + value if value else "")


# Conditions on the state of the ability's own card on the board, and what an ability
# of a card off the board asks in their place.
SELF_STATE_CONDITIONS = {
    "attachedDonAtLeast": ("restedDonAtLeast", 2, None),
    "sourceRested": ("yourRestedCharactersAtLeast", 1, None),
    "sourcePowerAtLeast": ("youControlOtherCharacterPowerAtLeast", 5000, None),
}


def off_board_conditions(conditions):
    kept = [c for c in conditions if c.split(",")[0][len("type="):] not in SELF_STATE_CONDITIONS]
    for c in conditions:
        name = c.split(",")[0][len("type="):]
        if name in SELF_STATE_CONDITIONS:
            instead = condition_text(SELF_STATE_CONDITIONS[name])
            if instead not in kept:
                kept.append(instead)
    return kept


EFFECT_CHOICES = {
    "staticAbility": ["static1000", "static2000"],
    "counter": ["guard2000", "guard4000", "guard1000"],
    "main": ["draw1", "draw2", "rest4", "ko3", "ko5", "bounce4", "team2000", "don1"],
    "trigger": ["draw1", "ko3", "team1000", "don1", "bounce4"],
    "onPlay": ["draw1", "draw2", "team1000", "rest3", "ko3", "ko5", "don1", "bounce4"],
    "activateMain": ["self1000", "self2000", "draw1", "don1"],
    "whenAttacking": ["self1000", "self2000", "rest3", "draw1"],
    "onKnockOut": ["draw1", "don1", "ko3"],
    "onOpponentAttack": ["team1000", "guard2000"],
    "endOfTurn": ["draw1", "don1"],
    "onBlock": ["self1000"],
}
OTHER_EFFECTS = ["draw1", "self1000", "team1000", "don1"]
GUARD_WINDOWS = ("counter", "onOpponentAttack", "onBlock")


def family_of(window):
    if window == "staticAbility":
        return "static"
    return "guard" if window in GUARD_WINDOWS else "act"


class Ability:
    def __init__(self, window, timing, words):
        self.window = window
        self.timing = timing
        self.words = words
        self.template = None
        self.common = ""
        self.condition_count = 0
        self.cost_count = 0
        self.forced = None
        self.forced_costs = None
        self.force_optional = False
        self.fixed_key = None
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


FOLLOWING = ["type=drawCards,amount=1", power("ownLeader", 1000), power("ownLeader", 2000),
             "type=donEffect,amount=1,donAction=addFromDeck,donDestinationState=rested"]


def asks_for_don(effects):
    """Whether the effects choose DON!! cards: the engine asks that choice only of an effect alone in its step."""
    return any("type=donEffect" in e and "donAction=addFromDeck" not in e for e in effects)


def steps_of(a):
    """The ability's effect steps: its template's, then the plain further steps up to its count."""
    if a.repeat:
        return []
    steps = a.template.effects.split(";")
    if getattr(a, "single_step", False):
        return steps
    # The plain steps after a DON!! choice come in a resolution step of their own.
    after = ",resolutionStep=1" if asks_for_don(steps) else ""
    for position in range(len(steps), max(a.effect_count, len(steps))):
        if a.window == "staticAbility":
            steps.append(power("ownLeader", 1000 * position))
        else:
            steps.append(FOLLOWING[min(position, 4) - 1 if position <= 4 else 3] + after)
    return steps[:5]


def fits(template, card, a):
    if template.family != family_of(a.window) or card.type not in template.types:
        return False
    return template.windows is None or a.window in template.windows



# ---- Cards the engine's own rules name ----

def swap_plan(cards, plans, target, want, protected):
    """Gives the card a plan that the predicate accepts, swapping plans with a Character."""
    if want(plans[target]):
        return
    for i in sorted(plans):
        if i == target or i in protected or cards[i].type != "character":
            continue
        if any(a.repeat for a in plans[i]) or not want(plans[i]):
            continue
        plans[target], plans[i] = plans[i], plans[target]
        return
    raise AssertionError("no plan fits " + target)


def first(plan, predicate):
    return [a for a in plan if predicate(a)][0]


def is_act(a):
    return family_of(a.window) == "act"


def shape_named_plans(cards, plans, protected):
    protected = set(protected) | set(NAMED_PLANS) | set(NAMED_STATIC) | set(DRALVO_CREW[:6])
    don_given = lambda a: a.window == "onDonMoved" and a.timing == 2
    swap_plan(cards, plans, "TW02-002", lambda plan: any(don_given(a) for a in plan), protected)
    a = first(plans["TW02-002"], don_given)
    a.forced = T("don-given-cost-reduction", "act", "type=modifierEffect,target=ownHand,amount=-1,modifierKind=cost,"
                 "modifierOperation=add,powerDuration=turn,filter.cardTypes=character")
    a.fixed_key = "tw02-002-don-given-cost-reduction"

    swap_plan(cards, plans, "TW04-040", lambda plan: len(plan) >= 2 and all(is_act(a) for a in plan[:2]), protected)
    draw, draw_or_life = plans["TW04-040"][:2]
    draw.forced, draw.fixed_key = T("draw", "act", "type=drawCards,amount=1"), "tw04-040-draw"
    draw_or_life.forced = T("draw-or-life", "act", "type=chooseOne,selectionKey=mode,option=draw:Draw 1 card,"
                            "option=life:Top of deck to Life;type=drawCards,amount=1,condition=selectedChoiceEquals:0:"
                            "mode=draw;type=zoneMoveEffect,target=ownLife,amount=1,zoneMoveSource=deckTop,"
                            "zoneMoveDestination=topLife,condition=selectedChoiceEquals:0:mode=life")
    draw_or_life.fixed_key = "tw04-040-draw-or-life"

    # Revealed from the hand: played from the hand, not turned up from Life.
    from_hand = lambda a: is_act(a) and a.window != "trigger"
    swap_plan(cards, plans, "TW10-058", lambda plan: any(from_hand(a) for a in plan), protected)
    first(plans["TW10-058"], from_hand).forced = [t for t in VOCABULARY if t.words == "reveal-play"][0]

    static = lambda a: a.window == "staticAbility"
    swap_plan(cards, plans, "TW05-100", lambda plan: any(static(a) for a in plan), protected)
    first(plans["TW05-100"], static).forced = T(
        "shield", "static", "type=replacementEffect,target=source,replacementCauses=battleKo|effectKo,"
        "replacementAction=trashTopLife,amount=1", CHARS)

    for i in NAMED_STATIC:
        swap_plan(cards, plans, i, lambda plan: any(static(a) for a in plan), protected)
        marker = NAMED_STATIC[i]
        a = first(plans[i], static)
        a.forced = T("marker", "static", "type=noOp,selectionKey=" + marker, CHARS)
        # What a card is and whom it shields hold on either player's turn.
        a.unconditional = True

    for i in DRALVO_CREW[:6]:
        swap_plan(cards, plans, i, lambda plan: any(is_act(a) for a in plan), protected)
        first(plans[i], is_act).forced = [t for t in VOCABULARY if t.words == "draw-trashed"][0]

    # Life Triggers that activate the card's Main effect at the player's choice, once its cost is paid.
    mains = [i for i in sorted(plans) if [a.window for a in plans[i]] == ["main", "trigger"]][:5]
    for i in mains:
        main, trigger = plans[i]
        main.forced = COMMON["draw2"]
        trigger.forced = T("main-draw", "act", "type=drawCards,amount=2")
        trigger.forced_costs = ["action=rest,subject=don,amount=1"]
        trigger.force_optional = True


# The cards that the rules let count as another name, by that name.
FIXED_ALIASES = [("TW02-042", "Hesper Dunmoor"), ("TW03-122", "Brannock"), ("TW04-099", "Maelis Thorne")]


def look_for_aliases(cards, distinct):
    """Each fixed alias is looked for by name: three cheap cards of its colour act only beside it."""
    taken = set()
    for alias, name in FIXED_ALIASES:
        colors = set(cards[alias].colors)
        lookers = [(i, a) for i, a in distinct if i != alias and i not in taken and cards[i].cost <= 4 and
                   cards[i].type in ("character", "event") and colors & set(cards[i].colors) and
                   a.window in ("onPlay", "main") and not a.conditions and a.template in COMMON.values()]
        for i, a in lookers[:3]:
            a.conditions = [condition_text(("youControlCardName", 0, name))]
            taken.add(i)


def shield_beside_coliseum(cards, distinct, claimed):
    """Varrow Coliseum's colour has cheap Characters whose K.O. resting one card replaces, which
    the Coliseum alone among Stages may be rested for."""
    template = T("shield", "static", "type=replacementEffect,target=source,replacementCauses=battleKo|effectKo,"
                 "replacementAction=restOwnCards,amount=1", CHARS)
    coliseum = [i for i in cards if cards[i].name == "Varrow Coliseum"][0]
    colors = set(cards[coliseum].colors)
    shields = [a for i, a in distinct if cards[i].type == "character" and cards[i].cost <= 4 and
               colors & set(cards[i].colors) and a.window == "staticAbility" and id(a) not in claimed and
               a.template in COMMON.values()]
    for a in shields[:3]:
        a.template = template
        a.unconditional = True
        claimed.add(id(a))


def turn_life_face_up(cards, distinct, claimed):
    """The face-up Life rule's Leader has cards of its colour that turn Life face up."""
    template = [t for t in VOCABULARY if t.words == "life-face-up"][0]
    colors = set(cards["ST13-003"].colors)
    turners = [a for i, a in distinct if cards[i].type == "character" and cards[i].cost <= 3 and
               colors & set(cards[i].colors) and a.window == "onPlay" and id(a) not in claimed and
               a.template in COMMON.values()]
    for a in turners[:3]:
        a.template = template
        claimed.add(id(a))


# The deck rules hold a cost limit (no card of cost 5 or more) for this Leader alone.
DECK_LIMIT_LEADER = "TW12-001"


def keep_deck_limit_to_its_leader(cards, distinct):
    """The deck-building rule is printed by the Leader the deck rules hold it for, and by no other card."""
    deck_limit = [t for t in VOCABULARY if t.words == "deck-limit"][0]
    for i, a in distinct:
        if a.template is deck_limit:
            a.template = COMMON[a.common]
    rule = [a for i, a in distinct if i == DECK_LIMIT_LEADER and a.window == "staticAbility"][0]
    rule.template = deck_limit
    rule.unconditional = True
    rule.single_step = True


def author_abilities(cards, all_ids):
    plans, shared_key_cards = plan_abilities(cards, all_ids)
    shape_named_plans(cards, plans, shared_key_cards)
    rng = Rng(782)
    distinct = []
    owner = {}
    for i in all_ids:
        card = cards[i]
        for a in plans[i]:
            if a.repeat:
                continue
            distinct.append((i, a))
            owner[id(a)] = i
            choices = EFFECT_CHOICES.get(a.window, OTHER_EFFECTS)
            name = rng.pick(choices)
            if card.type not in COMMON[name].types or (card.type == "stage" and name.startswith("self")):
                name = "leader1000"
            a.template = COMMON[name]
            a.common = name
            r = rng.below(100)
            a.effect_count = 1 if r < 78 else 2 if r < 94 else 3 if r < 98 else 4
            if a.window == "staticAbility":
                a.effect_count = min(a.effect_count, 2)
                a.conditions = ["type=yourTurn,amount=0"] if rng.below(5) < 3 else []
            else:
                r = rng.below(100)
                a.condition_count = 0 if r < 80 else 1 if r < 95 else 2 if r < 99 else 3
            if a.window == "activateMain":
                n = 1 + (rng.below(4) == 0)
                a.cost_count = n
            elif a.window == "onPlay" and rng.below(10) == 0:
                a.costs = [rng.pick(["action=trash,subject=handCard,amount=1", "action=rest,subject=source,amount=1"
                                     if card.type == "character" else "action=trash,subject=handCard,amount=1"])]
            elif a.window == "whenAttacking" and rng.below(10) == 0:
                a.costs = ["action=rest,subject=don,amount=1"]
        card.abilities = plans[i]

    # A card that acts when it blocks can block.
    blocks = [i for i in all_ids if any(a.window == "onBlock" for a in plans[i]) and "blocker" not in cards[i].keywords]
    blockers = [i for i in all_ids if cards[i].keywords == ["blocker"] and cards[i].type == "character" and
                not any(a.window == "onBlock" for a in plans[i])]
    for i, other in zip(blocks, blockers):
        cards[i].keywords, cards[other].keywords = cards[other].keywords, cards[i].keywords

    # The whole vocabulary: each template on five abilities that fit it, the named cards first.
    claimed = set()
    for i, a in distinct:
        if getattr(a, "forced", None):
            a.template = a.forced
            claimed.add(id(a))
    shared = set(shared_key_cards) | {i for i in all_ids if any(x.repeat for x in plans[i])}
    order = rng.shuffle([(i, a) for i, a in distinct if i not in shared and id(a) not in claimed])
    for template in VOCABULARY:
        placed = sum(1 for _, a in distinct if a.template is template)
        # Leaders have few lasting abilities to share among their rules: three cards each.
        wanted = 3 if template.types == ("leader",) else 5
        for i, a in order:
            if placed >= wanted:
                break
            if id(a) in claimed or not fits(template, cards[i], a):
                continue
            a.template = template
            claimed.add(id(a))
            placed += 1

    turn_life_face_up(cards, distinct, claimed)
    shield_beside_coliseum(cards, distinct, claimed)
    keep_deck_limit_to_its_leader(cards, distinct)

    # Conditions and costs: every form in turn, so each is stated on several cards.
    condition_cycle = [c for c in CONDITIONS if c[0] != "selectedChoiceEquals"]
    at = 0
    for i, a in distinct:
        if a.window == "staticAbility" or a.template.conditions:
            if a.template.conditions:
                a.conditions = a.template.conditions.split(";")
            continue
        picked = []
        while len(picked) < getattr(a, "condition_count", 0):
            entry = condition_cycle[at % len(condition_cycle)]
            at += 1
            if entry not in picked:
                picked.append(entry)
        a.conditions = [condition_text(c) for c in picked]
    for i, a in distinct:
        # An Event never stands on the board, nor does a card whose Trigger resolves from Life,
        # so conditions on the state of the card itself could never hold there.
        if cards[i].type == "event" or a.window == "trigger":
            a.conditions = off_board_conditions(a.conditions)
    for i, a in distinct:
        # The abilities the engine's card rules name act as those rules expect, on either turn.
        if getattr(a, "unconditional", False) or (i in NAMED_PLANS and getattr(a, "forced", None)):
            a.conditions = []
    look_for_aliases(cards, distinct)
    cost_uses = {}
    for n, (i, a) in enumerate([(i, a) for i, a in distinct if a.window == "activateMain"]):
        if n % 2 == 0:
            a.costs = ["action=rest,subject=don,amount=%d" % (1 + n % 3 // 2)]
            continue
        picked = []
        while len(picked) < a.cost_count:
            fitting = [text for text, types in COSTS if cards[i].type in types and text not in picked]
            text = min(fitting, key=lambda t: cost_uses.get(t, 0))
            cost_uses[text] = cost_uses.get(text, 0) + 1
            picked.append(text)
        a.costs = picked
    for i, a in distinct:
        if getattr(a, "forced_costs", None) is not None:
            a.costs = a.forced_costs

    # The ends of the ranges: one ability with three costs, three conditions, five effects.
    mains = [a for _, a in distinct if a.window == "activateMain" and cards[_].type == "character"]
    mains[0].costs = ["action=rest,subject=don,amount=1", "action=trash,subject=handCard,amount=1",
                      "action=rest,subject=source,amount=1"]
    mains[1].conditions = [condition_text(CONDITIONS[7]), condition_text(CONDITIONS[12]),
                           condition_text(CONDITIONS[26])]
    seven = [i for i in all_ids if len(cards[i].abilities) == 7][0]
    cards[seven].abilities[0].effect_count = 5

    # Once per turn on 324 abilities, all of them activated from the Main phase.
    for _, a in [(i, a) for i, a in distinct if a.window == "activateMain"][:324]:
        a.once_per_turn = True
    automatic = [a for _, a in distinct if a.effect_type() == "autoEffect"]
    immediate = [a for a in automatic if a.window == "onPlay" and a.template in (COMMON["draw1"], COMMON["draw2"])][0]
    immediate.immediate = True
    optional = [a for a in automatic if not a.immediate]
    for a in optional[::2][:782]:
        a.optional = True
    for a in [a for _, a in distinct if getattr(a, "force_optional", False) and not a.optional]:
        swap = [b for b in optional if b.optional and not getattr(b, "force_optional", False)][0]
        swap.optional, a.optional = False, True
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
            if getattr(a, "fixed_key", None):
                a.key = a.fixed_key
                used.add(a.key)
                continue
            words = a.words
            if words in camel and camel_left > 0 and a.window != "trigger":
                words = camel[words]
                camel_left -= 1
            key = "%s-%s-%s" % (base, words, a.template.words)
            n = 2
            while key in used:
                key = "%s-%s-%s-%d" % (base, words, a.template.words, n)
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
    kind = 0 if a.timing == 0 else 1 if a.timing == 1 else 2
    timing = CUSTOM_TIMING_TEXTS[a.timing - 2] if kind == 2 and not a.repeat else ""
    return "%s, %d, %d, %s, %s, %s, %s, %d" % (c_text(a.key), windows[a.window], kind, c_text(timing),
                                               c_text(";".join(a.conditions)), c_text(";".join(a.costs)),
                                               c_text(";".join(steps_of(a))), flags)


# The custom timings, by the timing code of a window's ability row (from 2).
CUSTOM_TIMING_TEXTS = [
    "eventKind=donMoved,concerned=own,movement=given", "eventKind=donMoved,concerned=own,movement=returned",
    "eventKind=donMoved,concerned=own", "eventKind=eventActivated,concerned=own",
    "eventKind=eventActivated,concerned=opponent", "eventKind=cardPlayed,concerned=opponent,cardType=character",
    "eventKind=characterKo,concerned=opponent,cardType=character",
    "eventKind=characterKo,concerned=own,cardType=character", "eventKind=damageDealt,concerned=own",
    "eventKind=attackDeclared,concerned=own", "eventKind=battleKnockOut", "eventKind=cardDrawn,concerned=own",
    "eventKind=lifeAddedToHand,concerned=own", "eventKind=lifeRemoved,concerned=opponent",
    "eventKind=triggerActivated,concerned=own", "eventKind=handTrashedByEffect,concerned=own",
    "eventKind=characterRemovedFromField,concerned=own", "eventKind=phaseStart,turnPlayer=own,phase=main",
]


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
