#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "report_records.h"

namespace zelk::online::game_scene {

// What the bug report dialog hands back: the description trimmed and never empty, and
// the concerned card's id for the card concern.
struct SceneBugReportDraft {
  std::string message{};
  protocol::OnlineBugReportCategory category = protocol::OnlineBugReportCategory::rules;
  protocol::OnlineBugReportScope scope = protocol::OnlineBugReportScope::global;
  std::optional<std::string> cardId{};

  friend bool operator==(const SceneBugReportDraft&, const SceneBugReportDraft&) = default;
};

struct SceneBugReportCard {
  std::string cardId{};
  // From the card data: shown as plain text only.
  std::string name{};

  friend bool operator==(const SceneBugReportCard&, const SceneBugReportCard&) = default;
};

// Answers once: none when the report was sent, else the failure's text.
using SceneBugReportDone = std::function<void(const std::optional<std::string>& error)>;
using SceneBugReportSubmit = std::function<void(const SceneBugReportDraft& draft, SceneBugReportDone done)>;

// The dialog as the screen opens it: the match's catalogue cards in card-id order, and
// the send operation, absent when the screen has no way to send a report.
struct SceneBugReportRequest {
  std::vector<SceneBugReportCard> cards{};
  SceneBugReportSubmit submit{};
};

}  // namespace zelk::online::game_scene
