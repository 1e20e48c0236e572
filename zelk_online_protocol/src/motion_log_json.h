#pragma once

// The JSON objects of how pieces moved in the last action (for the animations) and of
// the structured game log with its lines and segments.

#include "models/game_log.h"
#include "models/motion_records.h"

#include <boost/json.hpp>

namespace zelk::protocol {

[[nodiscard]] boost::json::object pieceMotionIntentToJson(const engine::PieceMotionIntent& intent);
[[nodiscard]] boost::json::object pieceMotionEndpointToJson(const engine::PieceMotionEndpoint& endpoint);
[[nodiscard]] boost::json::object cardMoveMotionHintToJson(const engine::CardMoveMotionHint& hint);
[[nodiscard]] boost::json::object lifeLookReturnMotionHintToJson(const engine::LifeLookReturnMotionHint& hint);
[[nodiscard]] boost::json::object lifeLookReturnMotionSlotToJson(const engine::LifeLookReturnMotionSlot& slot);
[[nodiscard]] boost::json::object gameLogEntryToJson(const engine::GameLogEntry& entry);
[[nodiscard]] boost::json::object gameLogLineToJson(const engine::GameLogLine& line);
[[nodiscard]] boost::json::object gameLogSegmentToJson(const engine::GameLogSegment& segment);

[[nodiscard]] engine::PieceMotionIntent pieceMotionIntentFromJson(const boost::json::object& json);
[[nodiscard]] engine::PieceMotionEndpoint pieceMotionEndpointFromJson(const boost::json::object& json);
[[nodiscard]] engine::CardMoveMotionHint cardMoveMotionHintFromJson(const boost::json::object& json);
[[nodiscard]] engine::LifeLookReturnMotionHint lifeLookReturnMotionHintFromJson(const boost::json::object& json);
// A slot without `returnPublicIndex` returns to its own public index.
[[nodiscard]] engine::LifeLookReturnMotionSlot lifeLookReturnMotionSlotFromJson(const boost::json::object& json);
// Detail values that are not text are turned into text.
[[nodiscard]] engine::GameLogEntry gameLogEntryFromJson(const boost::json::object& json);
[[nodiscard]] engine::GameLogLine gameLogLineFromJson(const boost::json::object& json);
[[nodiscard]] engine::GameLogSegment gameLogSegmentFromJson(const boost::json::object& json);

}  // namespace zelk::protocol
