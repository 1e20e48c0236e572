/*
 * Reads and writes compact replays and expands them into full frames by playing the recorded
 * actions through the game engine again. Reading checks the format version and the number of
 * actions but keeps the initial state as raw JSON. Expanding parses that state, then checks the
 * step limit, match id and sequence numbers as it goes, and carries one state from action to
 * action. Each frame is a snapshot of that state from the viewer's seat. Engine state errors and
 * missing card definitions met while playing are reported as FormatException.
 */
#include "compact_replay.h"

#include "compact_game_state.h"
#include "game_action_json.h"
#include "json_reading.h"
#include "record_json_support.h"

#include "engine_errors.h"
#include "models/missing_card_definition_exception.h"
#include "game_engine.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace zelk::protocol {
namespace {

// Only the start of an id is compared, so "public-don-slot:3" counts as a slot whatever follows
// the colon.
constexpr std::string_view observerDonSlotPrefix = "public-don-slot:";

// The object a key must hold; null and every other value are type errors.
const boost::json::object& objectMember(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  if (!value.is_object()) detail::throwTypeError(key, "an object");
  return value.get_object();
}

// Absent or null is empty; every item must be an object.
template <typename Read>
auto objectList(const boost::json::object& json, std::string_view key, Read read) {
  // The element type is deduced from what the reader returns, so one template serves events and
  // action frames alike.
  std::vector<decltype(read(std::declval<const boost::json::object&>()))> records;
  const auto& value = detail::member(json, key);
  if (value.is_null()) return records;
  if (!value.is_array()) detail::throwTypeError(key, "a list");
  records.reserve(value.get_array().size());
  for (const auto& item : value.get_array()) {
    if (!item.is_object()) detail::throwTypeError(key, "a list of objects");
    records.push_back(read(item.get_object()));
  }
  return records;
}

bool isObserverSlot(const std::string& id) { return id.starts_with(observerDonSlotPrefix); }

bool anyObserverSlot(const engine::ImmutableList<std::string>& ids) {
  return std::any_of(ids.begin(), ids.end(), isObserverSlot);
}

bool anyObserverSlot(const engine::ImmutableList<engine::DonCard>& cards) {
  return std::any_of(cards.begin(), cards.end(), [](const engine::DonCard& card) { return isObserverSlot(card.id); });
}

// A rejected result may carry no error, so the pointer-like member is tested before its message is
// read.
std::string rejectionText(const engine::GameResult& result) {
  return result.error ? result.error->message : std::string("unknown error");
}

}  // namespace

namespace detail {

// One slot id anywhere is enough: in a player's DON deck or cost area, or attached to the leader
// or a character. The expansion asks this once, about the initial state, to decide whether later
// states need normalising.
bool usesObserverDonPresentationSlots(const engine::GameState& state) {
  return std::any_of(state.players.begin(), state.players.end(), [](const engine::GamePlayer& player) {
    return anyObserverSlot(player.donDeck) || anyObserverSlot(player.costArea) ||
           anyObserverSlot(player.leader.attachedDonIds) ||
           std::any_of(player.characters.begin(), player.characters.end(),
                       [](const engine::BoardCard& card) { return anyObserverSlot(card.attachedDonIds); });
  });
}

// Builds one frame from the full state. The view and the public state are both derived for the
// viewer as an observer, and legal actions stay empty because a replay offers no moves. The action
// and events are passed through as given, not worked out from the state.
OnlineReplayFrame compactReplayFrame(std::int64_t sequence, const engine::GameState& state,
                                     const OnlineReplaySummary& summary,
                                     const std::optional<engine::GameAction>& action,
                                     std::vector<engine::GameEvent> events) {
  const auto& viewer = summary.selfPlayerId;
  auto view = engine::GameEngine::viewForPlayer(state, viewer, engine::PublicViewAudience::observer);
  // A replay whose viewer took no seat in its match cannot be shown from that seat.
  if (!view) throw FormatException("Compact replay viewer is not a player of the match.");
  OnlineMatchSnapshot snapshot{
      .roomId = summary.matchId,
      .view = std::move(*view),
      .legalActions = {},
      .serverActionSequence = sequence,
      .publicState = engine::GameEngine::publicStateForPlayer(state, viewer, engine::PublicViewAudience::observer),
      .replayId = summary.replayId,
      .replayStatus = OnlineReplayStatus::ready,
  };
  // The hands are taken from the full state, not the view, so every player's cards are listed, the
  // viewer's opponents included. They follow the order of the players in the state.
  std::vector<std::pair<std::string, std::vector<engine::GameCard>>> hands;
  hands.reserve(state.players.size());
  for (const auto& player : state.players) hands.emplace_back(player.playerId, player.hand.vector());
  return {.serverActionSequence = sequence,
          .snapshot = std::move(snapshot),
          .handsByPlayerId = OnlineHandsByPlayerId(std::move(hands)),
          .action = action,
          .events = std::move(events)};
}

}  // namespace detail

// Each step holds two actions: the engine action is the one played during expansion, the viewer
// action is the one shown in the frame. A sequence that falls back to -1 is refused later, because
// the expansion expects numbers from 1 upwards.
OnlineCompactReplayActionFrame OnlineCompactReplayActionFrame::fromJson(const boost::json::object& json) {
  return {.serverActionSequence = detail::countOr(json, "serverActionSequence", -1),
          .engineAction = gameActionFromJson(objectMember(json, "engineAction")),
          .viewerAction = gameActionFromJson(objectMember(json, "viewerAction")),
          .events = objectList(json, "events", &gameEventFromJson)};
}

boost::json::object OnlineCompactReplayActionFrame::toJson() const {
  boost::json::object json(4);
  json.emplace("serverActionSequence", serverActionSequence);
  json.emplace("engineAction", gameActionToJson(engineAction));
  json.emplace("viewerAction", gameActionToJson(viewerAction));
  json.emplace("events", detail::recordsToJson(events, &gameEventToJson));
  return json;
}

OnlineCompactReplayData OnlineCompactReplayData::fromJson(const boost::json::object& json) {
  // The version is checked before anything else is read, so a record in another format is refused
  // as such and not with a misleading error about one of its keys.
  const auto version = detail::countOr(json, "formatVersion", -1);
  if (version != compactReplayFormatVersion) {
    throw FormatException("Unsupported compact replay format: " + std::to_string(version) + ".");
  }
  auto actions = objectList(json, "actions", &OnlineCompactReplayActionFrame::fromJson);
  // A list exactly as long as the limit is accepted.
  if (actions.size() > compactReplayActionLimit) throw FormatException("Compact replay contains too many actions.");
  auto summary = OnlineReplaySummary::fromJson(objectMember(json, "summary"));
  // This copies the object out of the reference, so the record owns its state and does not depend
  // on the input JSON staying alive.
  auto initialState = objectMember(json, "initialState");
  // The step limit is stored without a range check; a value out of range is refused only on
  // expansion.
  return {.summary = std::move(summary),
          .initialState = std::move(initialState),
          .actions = std::move(actions),
          .maxNoDecisionStabilizationSteps =
              detail::countOr(json, "maxNoDecisionStabilizationSteps", defaultCompactReplayStabilizationSteps)};
}

boost::json::object OnlineCompactReplayData::toJson() const {
  boost::json::object json(5);
  // Writes the current version constant, the one value that fromJson accepts.
  json.emplace("formatVersion", compactReplayFormatVersion);
  json.emplace("summary", summary.toJson());
  json.emplace("initialState", initialState);
  json.emplace("maxNoDecisionStabilizationSteps", maxNoDecisionStabilizationSteps);
  json.emplace("actions", detail::recordsToJson(actions));
  return json;
}

// Plays the record forward: for each action it applies the engine action, then the moves that need
// no decision, then takes a frame. Three actions give four frames, numbered 0 to 3, with frame 0
// showing the initial state. The first failure throws, so no partly expanded replay is returned.
OnlineReplayData OnlineCompactReplayData::expand() const {
  const auto limit = maxNoDecisionStabilizationSteps;
  // The range is checked before any playing, as the limit is what ends the inner loop if the
  // engine keeps offering automatic moves.
  if (limit < 1 || limit > maximumCompactReplayStabilizationSteps) {
    throw FormatException("Invalid compact replay stabilization limit.");
  }
  // The state reader takes a JSON value, so the stored object is copied into a temporary one and
  // the record itself stays unchanged.
  auto state = onlineCompactGameStateFromJson(boost::json::value(initialState));
  if (state.matchId != summary.matchId) throw FormatException("Compact replay match id mismatch.");
  // Must be asked before the loop, because the state is replaced by the first action.
  const bool observerSlots = detail::usesObserverDonPresentationSlots(state);

  std::vector<OnlineReplayFrame> frames;
  frames.reserve(actions.size() + 1);
  // The initial state comes from outside: one the rules cannot show or play on is a bad replay.
  try {
    // The starting frame has neither an action nor events, as nothing has been played yet.
    frames.push_back(detail::compactReplayFrame(0, state, summary, std::nullopt, {}));
  } catch (const engine::StateError& error) {
    throw FormatException(std::string("Compact replay initial state cannot be shown: ") + error.what());
  } catch (const engine::MissingCardDefinitionException& error) {
    throw FormatException(std::string("Compact replay initial state cannot be shown: ") + error.what());
  }
  // Starts at 0 so that the first action must be number 1. Gaps and repeats are refused: 1, 2, 4
  // fails with "4 after 2".
  std::int64_t previous = 0;
  for (const auto& recorded : actions) {
    const auto sequence = recorded.serverActionSequence;
    try {
      if (sequence != previous + 1) {
        throw FormatException("Compact replay sequence mismatch: " + std::to_string(sequence) + " after " +
                              std::to_string(previous) + ".");
      }
      // The old state is replaced only after the result is known to be accepted, here and for the
      // automatic moves below.
      auto result = engine::GameEngine::apply(state, recorded.engineAction);
      if (!result.accepted) {
        throw FormatException("Compact replay action " + std::to_string(sequence) + " was rejected: " +
                              rejectionText(result) + ".");
      }
      state = std::move(result.state);
      // Counts the automatic moves after this one action and starts afresh for the next. With a
      // limit of 3, two such moves pass and the third throws.
      std::int64_t automatic = 0;
      // Automatic moves get no sequence number and no frame of their own; their effect shows in
      // the frame of the recorded action before them. The next recorded action is applied to the
      // state they leave behind.
      while (const auto next = engine::GameEngine::nextNoDecisionAction(state)) {
        auto forced = engine::GameEngine::apply(state, *next);
        if (!forced.accepted) {
          throw FormatException("Compact replay automatic action was rejected at " + std::to_string(sequence) + ".");
        }
        state = std::move(forced.state);
        // The limit counts the step that reaches it, whether or not another would follow.
        if (++automatic >= limit) {
          throw FormatException("Compact replay stabilization overflow at " + std::to_string(sequence) + ".");
        }
      }
      // Runs after the automatic moves and before the frame is taken. The normalised state is also
      // the one the next action is played on, so ids stay consistent between frames and play.
      if (observerSlots) state = engine::GameEngine::normalizeObserverDonState(state);
      // The events come from the record, not from the engine's results, so those of automatic
      // moves appear only if they were recorded.
      frames.push_back(detail::compactReplayFrame(sequence, state, summary, recorded.viewerAction, recorded.events));
    } catch (const engine::StateError& error) {
      throw FormatException("Compact replay action " + std::to_string(sequence) + " cannot be played: " + error.what());
    } catch (const engine::MissingCardDefinitionException& error) {
      throw FormatException("Compact replay action " + std::to_string(sequence) + " cannot be played: " + error.what());
    }
    previous = sequence;
  }
  return {.summary = summary, .frames = std::move(frames)};
}

}  // namespace zelk::protocol
