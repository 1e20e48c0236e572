#pragma once

// What the play lobby derives from its data on every rebuild: the game modes,
// the poster's status label and rated format, the leader picture's offset,
// the deck picker's entries and the proportions of the page.

#include "cards/tidewake_card.h"
#include "decks/deck_legality.h"
#include "decks/saved_deck.h"
#include "ranked_records.h"
#include "room_records.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::online::battle {

namespace detail {

// The game modes in the order the mode panel lists them.
enum class BattleMode { standard, extra, private_, soloVsSelf, trainingSolo };
inline constexpr int battleModeCount = 5;

struct BattleModeInfo {
  BattleMode mode;
  std::string_view value;
  std::string_view label;
  std::string_view description;
};

[[nodiscard]] const std::vector<BattleModeInfo>& battleModes();
[[nodiscard]] const BattleModeInfo& battleModeInfo(BattleMode mode);
// The stored value name; none for any other text (names are case-sensitive).
[[nodiscard]] std::optional<BattleMode> battleModeFromName(std::string_view name);
[[nodiscard]] std::optional<protocol::OnlinePrivateRoomFormat> privateRoomFormatFromName(std::string_view name);
[[nodiscard]] std::string_view privateRoomFormatLabel(protocol::OnlinePrivateRoomFormat format);
[[nodiscard]] std::string_view rankedFormatLabel(protocol::OnlineRankedFormat format);

// Compared as stored, without case folding.
[[nodiscard]] bool isBannedLeader(const std::string& leaderId);
[[nodiscard]] bool isStandardContext(BattleMode mode, protocol::OnlinePrivateRoomFormat format);
[[nodiscard]] bool isExtraContext(BattleMode mode, protocol::OnlinePrivateRoomFormat format);

// The format whose rating the poster shows; `standardLegal` is false without a deck.
[[nodiscard]] protocol::OnlineRankedFormat ratedFormat(BattleMode mode, protocol::OnlinePrivateRoomFormat format,
                                                       bool standardLegal);
// "BANNED LEADER", "ILLEGAL DECK", "ONLY EXTRA" or none; none without a deck.
[[nodiscard]] std::optional<std::string> posterStatusLabel(BattleMode mode, protocol::OnlinePrivateRoomFormat format,
                                                           const std::optional<std::string>& leaderId,
                                                           const decks::DeckLegalityReport* report);
// The leaderboard the previews and the rank window follow.
[[nodiscard]] protocol::OnlineRankedFormat activeLeaderboardFormat(BattleMode mode,
                                                                   protocol::OnlinePrivateRoomFormat format);

// How far the poster moves the leader's picture down, as a fraction of its frame.
[[nodiscard]] double leaderImageY(const cards::TidewakeCard* leader);
[[nodiscard]] double defaultLeaderImageY(const cards::TidewakeCard* leader);
inline constexpr double keelmarkDefaultLeaderImageY = 0.2533;
inline constexpr double wantedDefaultLeaderImageY = 0.38;

// What the launch control derives from the lobby's inputs.
[[nodiscard]] bool rankedPendingForMode(BattleMode mode, const protocol::OnlineRankedQueueStatus& queue);
[[nodiscard]] bool modeAvailable(BattleMode mode, protocol::OnlinePrivateRoomFormat format, bool standardLegal,
                                 bool extraLegal, bool hasDecks);
[[nodiscard]] bool modeIllegal(BattleMode mode, bool available, bool pending, bool hasDecks);
// "Cancel", "Illegal", "Create a room" or "Play".
[[nodiscard]] std::string playLabel(BattleMode mode, bool busy, bool pending, bool illegal);

}  // namespace detail

// Whether the leader is shown on the reward poster of the Keelmark design.
struct WantedPoster {
  [[nodiscard]] static bool usesKeelmarkPoster(const cards::TidewakeCard* card);
  [[nodiscard]] static bool usesKeelmarkPoster(const std::string& cardId);
};

// One entry of the deck picker: the deck, its leader (possibly unknown to the
// catalogue) and the number that tells decks of one leader apart.
struct DeckImagePickerItem {
  std::string deckId;
  std::string deckName;
  std::string leaderId;
  cards::TidewakeCardPtr leader;
  std::optional<std::string> label;
};

// What the picker needs of a deck, whichever store it comes from.
struct DeckImagePickerSource {
  std::string deckId;
  std::string deckName;
  std::string leaderId;
};

// The picker's entries, in the decks' order: the second and later deck of one
// leader carry their number ("2", "3", ...), so decks of a leader tell apart.
[[nodiscard]] std::vector<DeckImagePickerItem> deckImagePickerItems(const std::vector<DeckImagePickerSource>& decks,
                                                                   const cards::TidewakeCardsById& cardsById);

[[nodiscard]] std::vector<DeckImagePickerItem> battleDeckPickerItems(const std::vector<decks::SavedDeck>& decks,
                                                                    const cards::TidewakeCardsById& cardsById);

// The page's proportions for a width W and a height H.
struct BattleLobbyLayout {
  double marginX = 0;
  double marginY = 0;
  double contentWidth = 0;
  double contentHeight = 0;
  bool compact = false;
  // The compact rail, its gap to the right edge and the poster's inner margin.
  double railWidth = 0;
  double railGap = 0;
  double innerMargin = 0;
  double controlHeight = 0;
  double gap = 0;
  double posterHeight = 0;
  double posterWidth = 0;
  // The wide layout's two side columns and the box in each.
  double sideWidth = 0;
  double sideBoxWidth = 0;
  double sideBoxHeight = 0;
  // The compact rail's three buttons.
  double compactButtonGap = 0;
  double compactButtonHeight = 0;
};

[[nodiscard]] BattleLobbyLayout battleLobbyLayout(double width, double height, bool privateMode);

}  // namespace zelk::online::battle
