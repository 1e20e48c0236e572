// A match between two connections of the stand-in, and what each player is told of the
// other's actions. Each input plays a fresh private match of two starter decks; the first
// byte says who starts, then every two bytes are a step: the first byte's low two bits
// pick the seat that acts (3: the one not offered anything, else the one that is), its next
// two whether the action is one offered (0 to 2) or one that also names a card of the
// actor's view as its choice (3); the second byte picks the offered action.
// Every action is answered, once, to its seat; an accepted one reaches the other player
// in wire JSON, naming no card of the actor's hand that the other player's own view does
// not show.

#include "game_action_json.h"
#include "standin_world.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

namespace {

using namespace zelk;

using Strings = std::set<std::string, std::less<>>;

// Each action costs the stand-in a projection and a snapshot for both players, which grow
// with the match: a longer input would pass the fuzzer's time limit for one input.
constexpr std::size_t maxSteps = 20;

// Every text in the value; with `key`, only those of members of that name.
void collect(const boost::json::value& value, Strings& into, std::string_view key = {}) {
  if (const auto* object = value.if_object()) {
    for (const auto& member : *object) {
      if (member.value().is_string() && (key.empty() || member.key() == key)) {
        into.emplace(member.value().get_string());
      } else {
        collect(member.value(), into, key);
      }
    }
  } else if (const auto* array = value.if_array()) {
    for (const auto& item : *array) collect(item, into, key);
  } else if (value.is_string() && key.empty()) {
    into.emplace(value.get_string());
  }
}

// Every id an action names, a selection's parts one by one ("__" keys carry flags).
std::vector<std::string> namedIds(const engine::GameAction& action) {
  std::vector<std::string> ids;
  for (const auto* id : {&action.cardInstanceId, &action.targetInstanceId, &action.replacementInstanceId}) {
    if (*id) ids.push_back(**id);
  }
  for (const auto& id : action.selectedDonIds) ids.push_back(id);
  for (const auto& [key, value] : action.selectedTargets) {
    if (key.starts_with("__")) continue;
    std::size_t start = 0;
    while (start <= value.size()) {
      const auto end = std::min(value.find(',', start), value.size());
      ids.push_back(value.substr(start, end - start));
      start = end + 1;
    }
  }
  return ids;
}

struct Seat {
  fuzz::FuzzSession session;
  std::string playerId;
  std::size_t read = 0;  // messages of `session.sent` looked at
  // The last snapshot the seat was sent: the message, and whether it is that message's
  // payload or its member "snapshot".
  std::optional<std::size_t> snapshotAt;
  bool wholePayload = false;

  // Takes the snapshots of the messages that came since the last look.
  void catchUp() {
    for (; read < session.sent.size(); ++read) {
      const auto& envelope = session.sent[read];
      const auto* next = envelope.payload.if_contains("snapshot");
      if (envelope.type == "matchSnapshot" || (next != nullptr && next->is_object())) {
        snapshotAt = read;
        wholePayload = envelope.type == "matchSnapshot";
      }
    }
  }

  [[nodiscard]] const boost::json::object& snapshot() const {
    static const boost::json::object none;
    if (!snapshotAt) return none;
    const auto& payload = session.sent[*snapshotAt].payload;
    return wholePayload ? payload : payload.at("snapshot").get_object();
  }

  [[nodiscard]] const boost::json::array* offered() const {
    const auto* actions = snapshot().if_contains("legalActions");
    return actions != nullptr && actions->is_array() && !actions->get_array().empty() ? &actions->get_array() : nullptr;
  }
};

struct World {
  World() {
    const std::string password = "correct horse battery";
    for (int index = 0; index < 2; ++index) {
      auto& seat = seats[index];
      seat.playerId = standin.signUpAs(seat.session, "seat-" + std::to_string(index) + "@example.test", password,
                                       index == 0 ? "Mira" : "Tomas");
    }
  }

  // A new private room of the two seats, its match started.
  void startMatch(bool hostStarts) {
    for (auto& seat : seats) {
      seat.session.sent.clear();
      seat.read = 0;
      seat.snapshotAt.reset();
    }
    auto& host = seats[0];
    auto& guest = seats[1];
    const auto created = standin.ask(host.session, "createPrivateRoom", {{"deckId", "starter-st01"},
                                                                        {"format", "standard"},
                                                                        {"timerEnabled", false},
                                                                        {"playmatId", ""}});
    if (created.type != "roomCreated") fuzz::fail("createPrivateRoom answered " + created.type);
    const auto code = created.payload.at("room").at("privateRoomCode");
    const auto joined = standin.ask(guest.session, "joinPrivateRoom", {{"code", code}, {"deckId", "starter-st02"}});
    if (joined.type != "roomJoined") fuzz::fail("joinPrivateRoom answered " + joined.type);
    (void)standin.ask(host.session, "chooseFirstPlayer", {{"hostStarts", hostStarts}});
    for (auto& seat : seats) seat.catchUp();
  }

  // Leaving a match under way concedes it, and its replays are kept off the loop: the next
  // input, or the fuzzer's end, waits until both players are told of theirs.
  void leave() {
    for (auto& seat : seats) (void)standin.ask(seat.session, "leaveRoom", {});
    const auto told = [](const Seat& seat) {
      return std::any_of(seat.session.sent.begin(), seat.session.sent.end(), [](const protocol::OnlineEnvelope& sent) {
        return sent.type == "replayReady" || sent.type == "replayFailed";
      });
    };
    (void)standin.awaitUntil([&] { return told(seats[0]) && told(seats[1]); });
  }

  fuzz::StandinWorld standin;
  Seat seats[2];
  std::uint64_t actions = 0;
};

// The action an offered one stands for, as a client sends it.
boost::json::object actionOf(const boost::json::object& hint, const std::string& playerId) {
  boost::json::object action{{"type", hint.at("type")}, {"playerId", playerId}};
  for (const auto* key : {"cardInstanceId", "targetInstanceId", "targetIsLeader", "abilityKey"}) {
    if (const auto* value = hint.if_contains(key); value != nullptr && !value->is_null()) action[key] = *value;
  }
  return action;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size == 0) return 0;
  world.startMatch((data[0] & 1) != 0);
  for (std::size_t at = 1; at + 1 < size && at < 1 + 2 * maxSteps; at += 2) {
    const std::uint8_t step = data[at];
    const std::uint8_t pick = data[at + 1];
    // Mostly the seat that is offered something acts; now and then the other one.
    const int offeredSeat = world.seats[0].offered() != nullptr ? 0 : 1;
    const int seat = (step & 3) == 3 ? offeredSeat ^ 1 : offeredSeat;
    auto& actor = world.seats[seat];
    auto& other = world.seats[seat ^ 1];
    const auto* offered = world.seats[offeredSeat].offered();
    if (offered == nullptr) break;
    auto action = actionOf(offered->at(pick % offered->size()).as_object(), actor.playerId);
    if (((step >> 2) & 3) == 3) {
      // A choice that names a card of the actor's own view, perhaps one the other cannot see.
      Strings cards;
      collect(actor.snapshot(), cards, "instanceId");
      if (!cards.empty()) {
        auto card = cards.begin();
        std::advance(card, pick % cards.size());
        action["selectedTargets"] = {{"target", *card}};
        action["cardInstanceId"] = *card;
      }
    }

    protocol::OnlineEnvelope submit;
    submit.type = "submitAction";
    submit.actionId = "fuzz-action-" + std::to_string(++world.actions);
    submit.payload = {{"action", action}};
    const auto answers = [&] {
      int count = 0;
      for (std::size_t index = actor.read; index < actor.session.sent.size(); ++index) {
        const auto& envelope = actor.session.sent[index];
        if (envelope.type != "actionAccepted" && envelope.type != "actionRejected") continue;
        const auto* id = envelope.payload.if_contains("actionId");
        count += id != nullptr && id->is_string() && id->get_string() == *submit.actionId ? 1 : 0;
      }
      return count;
    };
    world.standin.dispatch(actor.session, submit);
    fuzz::check(world.standin.awaitUntil([&] { return answers() > 0; }),
                "an action is not answered: " + boost::json::serialize(action));
    QCoreApplication::processEvents();
    fuzz::check(answers() == 1, "an action is answered " + std::to_string(answers()) + " times");

    // What the other player was told of it, against what their own view shows: the
    // snapshot they held before and the one that came with it.
    for (std::size_t index = other.read; index < other.session.sent.size(); ++index) {
      const auto& seen = other.session.sent[index];
      if (seen.type != "opponentAction") continue;
      const auto* relayed = seen.payload.if_contains("action");
      if (relayed == nullptr || !relayed->is_object()) continue;
      try {
        (void)protocol::parseWireJson(boost::json::serialize(*relayed));
      } catch (const std::exception& error) {
        fuzz::fail(std::string("a relayed action is not wire JSON: ") + error.what());
      }
      // The actor's hand, as the actor alone sees it (the other player's cards show in the
      // actor's view under ids of their places, which tell nothing).
      Strings actorCards;
      if (const auto* hand = actor.snapshot().if_contains("view"); hand != nullptr && hand->is_object()) {
        if (const auto* cards = hand->get_object().if_contains("selfHand")) collect(*cards, actorCards, "instanceId");
      }
      // What the other player's view shows, read only for an action that names a card of
      // the actor's hand: the views are large.
      std::optional<Strings> otherSaw;
      for (const auto& id : namedIds(protocol::gameActionFromJson(relayed->get_object()))) {
        if (!actorCards.contains(id)) continue;
        if (!otherSaw) {
          otherSaw.emplace();
          collect(other.snapshot(), *otherSaw);
          if (const auto* snapshot = seen.payload.if_contains("snapshot")) collect(*snapshot, *otherSaw);
        }
        fuzz::check(otherSaw->contains(id), "the other player is told of a card they cannot see: " + id + " in " +
                                                boost::json::serialize(*relayed));
      }
    }
    actor.catchUp();
    other.catchUp();
  }
  world.leave();
  return 0;
}
