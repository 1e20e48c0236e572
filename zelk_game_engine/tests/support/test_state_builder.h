/*
 * Collects the parts of a two-player match in mutable containers and turns them into a GameState
 * on demand. Each card-adding method registers the card's definition, gives the card a fresh
 * instance id and stores it under its player; build() then copies everything into the immutable
 * lists of the state. Adjustments made through a returned reference count only if they come before
 * build(). Player ids other than "p1" and "p2" make the adding methods throw std::out_of_range,
 * since players_ is read with at().
 */
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine_model.h"

// The smallest match a rule test needs, grown one card at a time: two players "p1" and
// "p2", each with a plain Leader, p1 active on turn 1, and only the cards a test adds.
// Every add returns the card (or a reference to its board card, stable while more cards
// are added) so that the test can name it and adjust its fields before build().
namespace zelk::engine::testing {

inline AbilityDefinition staticAbility(std::string key, ImmutableList<EffectDefinition> effects,
                                       ImmutableList<AbilityCondition> conditions = {}) {
  // Designated initializers must follow the member order of the struct, so conditions come before
  // effects here although the parameters run the other way.
  return AbilityDefinition{.key = std::move(key), .window = AbilityWindow::staticAbility,
                           .conditions = std::move(conditions), .effects = std::move(effects)};
}

inline AbilityDefinition abilityFor(AbilityWindow window, std::string key, ImmutableList<EffectDefinition> effects = {},
                                    ImmutableList<AbilityCondition> conditions = {}) {
  return AbilityDefinition{.key = std::move(key), .window = window, .conditions = std::move(conditions),
                           .effects = std::move(effects)};
}

// An effect of type noOp whose selection key is the marker text.
inline EffectDefinition markerEffect(std::string marker, std::int64_t amount = 0) {
  return EffectDefinition({.type = EffectType::noOp, .amount = amount, .selectionKey = std::move(marker)});
}

inline CardDefinition plainCharacter(std::string id, std::string name, std::int64_t cost = 3,
                                     std::int64_t power = 4000) {
  return CardDefinition::character({.id = std::move(id), .name = std::move(name), .cost = cost, .power = power});
}

class TestStateBuilder {
 public:
  // Uses up the first two instance numbers, so the Leaders are "p1:leader:1" and "p2:leader:2".
  // Both share one definition, which is why a single define() is enough.
  TestStateBuilder() {
    for (const char* id : {"p1", "p2"}) {
      const std::string playerId = id;
      players_[playerId].leader = BoardCard{.card = card(playerId, "leader", defaultLeader_.id), .basePower = 5000};
    }
    define(defaultLeader_);
  }

  // Read by build() as it stands, without a check that it names one of the two players.
  std::string activePlayerId = "p1";
  std::int64_t turnNumber = 1;

  TestStateBuilder& define(const CardDefinition& definition) {
    // A repeated id replaces the earlier definition, while order_ simply gains another entry that
    // build() skips.
    definitions_.insert_or_assign(definition.id, definition);
    order_.push_back(definition.id);
    return *this;
  }

  // Replaces the player's Leader; its base power is the printed power.
  BoardCard& leader(const std::string& playerId, const CardDefinition& definition) {
    define(definition);
    BoardCard& leader = players_.at(playerId).leader;
    // Assigns into the existing object, so a reference from leaderOf() stays valid but now shows
    // the new card, with a new instance id and without the DON!! attached before.
    leader = BoardCard{.card = card(playerId, "leader", definition.id), .basePower = definition.power};
    return leader;
  }
  BoardCard& leaderOf(const std::string& playerId) { return players_.at(playerId).leader; }

  BoardCard& character(const std::string& playerId, const CardDefinition& definition) {
    define(definition);
    auto& characters = players_.at(playerId).characters;
    characters.push_back(BoardCard{.card = card(playerId, "character", definition.id), .basePower = definition.power});
    return characters.back();
  }

  // A player has one stage slot, so a second call replaces the first card, and a reference
  // returned earlier then shows the new one.
  StageCard& stage(const std::string& playerId, const CardDefinition& definition) {
    define(definition);
    auto& slot = players_.at(playerId).stage;
    slot = StageCard{.card = card(playerId, "stage", definition.id)};
    return *slot;
  }

  // Returns a copy, as do trash(), deck() and life(): changing it leaves the match untouched. Its
  // instanceId is what a test keeps to name the card.
  GameCard hand(const std::string& playerId, const CardDefinition& definition) {
    return addTo(players_.at(playerId).hand, playerId, "hand", definition);
  }
  GameCard trash(const std::string& playerId, const CardDefinition& definition) {
    return addTo(players_.at(playerId).trash, playerId, "trash", definition);
  }
  GameCard deck(const std::string& playerId, const CardDefinition& definition) {
    return addTo(players_.at(playerId).deck, playerId, "deck", definition);
  }
  GameCard life(const std::string& playerId, const CardDefinition& definition, bool faceUp = false) {
    define(definition);
    GameCard added = card(playerId, "life", definition.id);
    players_.at(playerId).life.push_back(LifeCard{.card = added, .faceUp = faceUp});
    return added;
  }
  // `count` Life cards of a plain Character.
  void lifeCards(const std::string& playerId, int count) {
    // The cards share the public id "TF-000" but differ in instance id: on a new builder, two for
    // p1 become "p1:life:3" and "p1:life:4". A count of zero or less adds none.
    for (int i = 0; i < count; ++i) life(playerId, filler());
  }
  // `count` cards of a plain Character in the hand.
  void handCards(const std::string& playerId, int count) {
    for (int i = 0; i < count; ++i) hand(playerId, filler());
  }

  // DON!! cards in the cost area.
  void costAreaDon(const std::string& playerId, int count, bool rested = false) {
    auto& player = players_.at(playerId);
    for (int i = 0; i < count; ++i) player.costArea.push_back(DonCard{.id = nextDonId(playerId), .rested = rested});
  }
  // DON!! cards given to a board card of the player.
  void attachDon(const std::string& playerId, BoardCard& target, int count) {
    // The list on the card is immutable, so its ids are copied out, extended and put back as a new
    // list. DON!! attached earlier stays in front. The playerId only shapes the new ids; it is not
    // compared with the owner of the target.
    std::vector<std::string> ids = target.attachedDonIds.vector();
    for (int i = 0; i < count; ++i) ids.push_back(nextDonId(playerId));
    target.attachedDonIds = ImmutableList<std::string>(std::move(ids));
  }

  // Leaves the builder unchanged, so a test can build, add more cards and build again for a
  // second, separate state. Life is taken as added: startingLife stays 5 even when no Life cards
  // exist.
  [[nodiscard]] GameState build() const {
    std::vector<GamePlayer> players;
    for (const char* id : {"p1", "p2"}) {
      const auto& parts = players_.at(id);
      players.push_back(GamePlayer{
          .playerId = id,
          .displayName = std::string("Player ") + id,
          .leader = parts.leader,
          .deck = ImmutableList<GameCard>(parts.deck),
          .hand = ImmutableList<GameCard>(parts.hand),
          .trash = ImmutableList<GameCard>(parts.trash),
          .costArea = ImmutableList<DonCard>(parts.costArea),
          .life = ImmutableList<LifeCard>(parts.life),
          .characters = ImmutableList<BoardCard>(std::vector<BoardCard>(parts.characters.begin(), parts.characters.end())),
          .stage = parts.stage,
          .startingLife = 5,
      });
    }
    std::vector<std::pair<std::string, CardDefinition>> definitions;
    for (const auto& id : order_) {
      // Keeps the first position of each id but its latest definition. Defining A, B and then a
      // changed A leaves order_ as A, B, A and yields the changed A followed by B.
      bool seen = false;
      for (const auto& entry : definitions) seen = seen || entry.first == id;
      if (!seen) definitions.emplace_back(id, definitions_.at(id));
    }
    // The first player stays "p1" even when a test makes "p2" active.
    return GameState{
        .matchId = "rules-test",
        .status = GameStatus::inProgress,
        .phase = GamePhase::main,
        .turnNumber = turnNumber,
        .activePlayerId = activePlayerId,
        .firstPlayerId = "p1",
        .players = ImmutableList<GamePlayer>(std::move(players)),
        .cardDefinitions = OrderedMap<std::string, CardDefinition>(std::move(definitions)),
    };
  }

 private:
  struct PlayerParts {
    // A placeholder that lets players_[playerId] create the entry; the constructor overwrites it
    // at once.
    BoardCard leader{.card = {}, .basePower = 0};
    std::vector<GameCard> deck, hand, trash;
    std::vector<DonCard> costArea;
    std::vector<LifeCard> life;
    // A deque, because push_back leaves references to its elements valid, which character() relies
    // on. A vector could move the cards when it grows.
    std::deque<BoardCard> characters;
    std::optional<StageCard> stage;
  };

  // One counter serves both players and all zones, so no number repeats within a builder. After
  // the two Leaders, a hand card for p1 is "p1:hand:3" and a deck card for p2 is "p2:deck:4".
  GameCard card(const std::string& playerId, const std::string& zone, const std::string& publicId) {
    return GameCard{.instanceId = playerId + ":" + zone + ":" + std::to_string(++nextInstance_),
                    .publicId = publicId, .ownerPlayerId = playerId};
  }
  GameCard addTo(std::vector<GameCard>& zone, const std::string& playerId, const std::string& zoneName,
                 const CardDefinition& definition) {
    define(definition);
    zone.push_back(card(playerId, zoneName, definition.id));
    return zone.back();
  }
  // DON!! numbers run on their own counter, shared by both players, and so leave the card
  // numbering alone.
  std::string nextDonId(const std::string& playerId) { return playerId + ":don:" + std::to_string(++nextDon_); }
  const CardDefinition& filler() {
    static const CardDefinition plain = plainCharacter("TF-000", "Filler", 1, 1000);
    return plain;
  }

  CardDefinition defaultLeader_ = CardDefinition::leader(
      {.id = "TL-000", .name = "Test Leader", .power = 5000, .life = 5, .colors = {"Red"}});
  std::map<std::string, PlayerParts> players_;
  std::map<std::string, CardDefinition> definitions_;
  std::vector<std::string> order_;
  int nextInstance_ = 0;
  int nextDon_ = 0;
};

}  // namespace zelk::engine::testing
