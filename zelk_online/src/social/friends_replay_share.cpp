/*
 * Prepares replay summaries and decks for sharing between friends and for the match card. A
 * summary is told from one player's side, so it is turned around for the friend who receives it;
 * the card values and the deck lookup then read the turned summary like any other. A deck can also
 * be rebuilt by counting the cards of a game state.
 */
#include "social/friends_replay_share.h"

#include "battle/battle_bounty_poster.h"
#include "localization/friendly_date_labels.h"
#include "social/friends_social_index.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zelk::online::social {

// Each self and opponent pair must be swapped together, or a name, leader, deck or rating would
// land on the wrong side. A sender's "win" becomes the receiver's "loss", and any other result
// stays as it is.
protocol::OnlineReplaySummary friendReplayFromRecipientPerspective(const protocol::OnlineReplaySummary& summary,
                                                                   const std::string& fromUsername) {
  auto turned = summary;
  turned.opponentDisplayName = fromUsername;
  std::swap(turned.selfPlayerId, turned.opponentPlayerId);
  std::swap(turned.selfLeaderId, turned.opponentLeaderId);
  std::swap(turned.selfDeck, turned.opponentDeck);
  std::swap(turned.selfRankedRating, turned.opponentRankedRating);
  std::swap(turned.selfRankedGames, turned.opponentRankedGames);
  if (summary.result == "win") turned.result = "loss";
  else if (summary.result == "loss") turned.result = "win";
  // The change in rating belonged to the sender, who is now the opponent; kept, it would show as
  // the receiver's own.
  turned.selfRankedDelta.reset();
  return turned;
}

// At width 200 without a share button, 64 is raised to 96 for the date and 200 - 96 - 16 = 88 is
// left for the button. At 400 the date takes 128 and the button is cut from 256 to 160. With
// sharing, the rest less the gap is split in two, and the limit holds for each button.
MatchCardBarLayout matchCardBarLayout(double width, bool withShare) {
  const double date = std::clamp(0.32 * width, 96.0, 150.0);
  double button = std::max(width - date - 16, 0.0);
  if (withShare) button = std::max((button - matchCardButtonGap) / 2, 0.0);
  return {date, std::min(button, 160.0)};
}

QString matchCardResultText(const protocol::OnlineReplaySummary& summary) {
  return summary.result == "win" ? QStringLiteral("Victory") : QStringLiteral("Defeat");
}

// Counts the player's cards wherever they lie: two copies in the deck, one in hand and one in life
// give 4. The leader is named separately and left out of the counts. An unknown player id throws.
protocol::OnlineDeckShareView replayDeckFromOpeningState(const engine::GameState& state, const std::string& playerId) {
  const engine::GamePlayer* player = nullptr;
  for (const auto& candidate : state.players) {
    if (candidate.playerId == playerId) player = &candidate;
  }
  if (player == nullptr) throw std::runtime_error("Replay deck not found.");
  protocol::OnlineCountMap counts;
  const auto add = [&counts](const std::string& cardId) {
    const auto* held = counts.find(cardId);
    // `set` returns the changed map, so its result must be assigned back or the count is lost.
    counts = counts.set(cardId, held != nullptr ? *held + 1 : 1);
  };
  for (const auto& card : player->deck) add(card.publicId);
  for (const auto& card : player->hand) add(card.publicId);
  for (const auto& life : player->life) add(life.card.publicId);
  for (const auto& card : player->trash) add(card.publicId);
  for (const auto& character : player->characters) add(character.card.publicId);
  if (player->stage) add(player->stage->card.publicId);
  protocol::OnlineDeckShareView deck{.name = player->displayName + " deck",
                                     .leaderId = player->leader.card.publicId,
                                     .cards = counts};
  // The definitions are taken over from the whole state, not only for the cards counted above.
  for (const auto& [id, definition] : state.cardDefinitions) deck.cardDefinitions.push_back(definition);
  return deck;
}

// Any id other than the own player's gives the opponent's deck, so the caller must pass one of the
// summary's two ids. It works on a turned summary too, as ids and decks are swapped together.
std::optional<protocol::OnlineDeckShareView> summaryDeckOf(const protocol::OnlineReplaySummary& summary,
                                                           const std::string& playerId) {
  return playerId == summary.selfPlayerId ? summary.selfDeck : summary.opponentDeck;
}

// The keys are the names the view reads. "victory" uses the same test as the result text, so the
// two agree. Without a rating change, as in a turned summary, the text is empty and
// "deltaNegative" is false; a change of -12 makes it true.
QVariantMap matchCardValues(const protocol::OnlineReplaySummary& summary, const QString& selfName) {
  const auto text = [](const std::string& value) { return QString::fromStdString(value); };
  const auto finished = toLocalDateTime(summary.finishedAtUtc);
  return {{QStringLiteral("replayId"), text(summary.replayId)},
          {QStringLiteral("result"), matchCardResultText(summary)},
          {QStringLiteral("victory"), summary.result == "win"},
          {QStringLiteral("selfName"), selfName},
          {QStringLiteral("opponentName"), text(summary.opponentDisplayName)},
          {QStringLiteral("selfLeaderId"), text(summary.selfLeaderId)},
          {QStringLiteral("opponentLeaderId"), text(summary.opponentLeaderId)},
          {QStringLiteral("selfPlayerId"), text(summary.selfPlayerId)},
          {QStringLiteral("opponentPlayerId"), text(summary.opponentPlayerId)},
          {QStringLiteral("selfBounty"),
           text(battle::detail::replayPrimeLabel(summary.selfRankedRating, summary.selfRankedGames))},
          {QStringLiteral("opponentBounty"),
           text(battle::detail::replayPrimeLabel(summary.opponentRankedRating, summary.opponentRankedGames))},
          {QStringLiteral("deltaText"),
           summary.selfRankedDelta ? text(battle::detail::rankedDeltaLabel(*summary.selfRankedDelta)) : QString()},
          {QStringLiteral("deltaNegative"), summary.selfRankedDelta.value_or(0) < 0},
          {QStringLiteral("timeText"), timeOfDayLabel(finished)},
          {QStringLiteral("dateText"), compactDateTimeLabel(finished)}};
}

}  // namespace zelk::online::social
