/*
 * Computes what the play lobby shows from its inputs: poster status, rated format, leader picture
 * offset, play button text, deck picker entries and page proportions. Nothing here keeps state
 * beyond constant tables, so each rebuild can call these functions again in any order.
 * isStandardContext and isExtraContext treat a ranked mode and a private room of the same format
 * as one context, and the poster and leaderboard functions build on them. For the button,
 * modeIllegal takes the kind of flags that modeAvailable and rankedPendingForMode return, and
 * playLabel turns the outcome into text.
 */
#include "battle/battle_screen_values.h"

#include "decks/deck_pictures.h"

#include <QString>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>

namespace zelk::online::battle {

using protocol::OnlinePrivateRoomFormat;
using protocol::OnlineRankedFormat;

namespace detail {
namespace {

constexpr std::array bannedLeaderIds{"TW06-047", "TW03-040", "TW06-086", "ST10-001", "TW06-116"};

// Entries must be upper case, because usesKeelmarkPoster raises the id it is given before
// searching here.
constexpr std::array keelmarkLeaderIds{"TW02-002", "TW02-071", "TW02-072", "TW02-093", "TW03-076", "TW04-020",
                                       "TW05-041", "TW07-079", "TW10-001", "TW11-001", "TW12-040", "TW13-079",
                                       "TW16-060", "ST06-001", "EB01-021", "P-076"};

// Where each leader's face sits in its picture; a leader missing here takes
// its poster's default.
const std::unordered_map<std::string, double>& leaderImageOffsets() {
  // Keys must be upper case, because leaderImageY raises the card's id before the lookup.
  static const std::unordered_map<std::string, double> offsets{
      {"TW01-001", 0.5569}, {"TW13-003", 0.36},   {"ST01-001", 0.5323}, {"EB01-021", 0.3969},
      {"P-117", 0.52},      {"ST13-001", 0.2492}, {"TW12-040", 0.6308},
  };
  return offsets;
}

std::string upperCase(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }

}  // namespace

// The rows must stay in the order of the BattleMode enumerators, because battleModeInfo uses the
// enum value as an index. The list is built on the first call and lives until the program ends, so
// references into it stay valid.
const std::vector<BattleModeInfo>& battleModes() {
  static const std::vector<BattleModeInfo> modes{
      {BattleMode::standard, "standard", "Standard", "Ranked play using only cards from Block 2 or higher"},
      {BattleMode::extra, "extra", "Extra", "Ranked play with any legal deck including cards outside Standard"},
      {BattleMode::private_, "private", "Private", "Create or join a private room with a code"},
      {BattleMode::soloVsSelf, "soloVsSelf", "Solo vs Self", "Start a local match and control both players"},
      {BattleMode::trainingSolo, "trainingSolo", "Training Solo",
       "Practice locally with Training tools and control both players"},
  };
  return modes;
}

// A value outside the table makes at() throw std::out_of_range instead of reading past the end.
const BattleModeInfo& battleModeInfo(BattleMode mode) { return battleModes().at(static_cast<std::size_t>(mode)); }

std::optional<BattleMode> battleModeFromName(std::string_view name) {
  for (const auto& info : battleModes()) {
    if (info.value == name) return info.mode;
  }
  return std::nullopt;
}

std::optional<OnlinePrivateRoomFormat> privateRoomFormatFromName(std::string_view name) {
  return engine::enumFromName<OnlinePrivateRoomFormat>(name);
}

std::string_view privateRoomFormatLabel(OnlinePrivateRoomFormat format) {
  switch (format) {
    case OnlinePrivateRoomFormat::standard: return "Standard";
    case OnlinePrivateRoomFormat::extra: return "Extra";
    case OnlinePrivateRoomFormat::unlimited: return "Unlimited";
  }
  // Reached only by a value that is none of the enumerators.
  return "Unlimited";
}

std::string_view rankedFormatLabel(OnlineRankedFormat format) {
  return format == OnlineRankedFormat::standard ? "Standard" : "Extra";
}

bool isBannedLeader(const std::string& leaderId) {
  return std::find(bannedLeaderIds.begin(), bannedLeaderIds.end(), leaderId) != bannedLeaderIds.end();
}

bool isStandardContext(BattleMode mode, OnlinePrivateRoomFormat format) {
  return mode == BattleMode::standard || (mode == BattleMode::private_ && format == OnlinePrivateRoomFormat::standard);
}

bool isExtraContext(BattleMode mode, OnlinePrivateRoomFormat format) {
  return mode == BattleMode::extra || (mode == BattleMode::private_ && format == OnlinePrivateRoomFormat::extra);
}

// The context decides first. An unlimited private room and the local modes have none, so there the
// deck itself decides: standard if it is legal in Standard, otherwise extra.
OnlineRankedFormat ratedFormat(BattleMode mode, OnlinePrivateRoomFormat format, bool standardLegal) {
  if (isStandardContext(mode, format)) return OnlineRankedFormat::standard;
  if (isExtraContext(mode, format)) return OnlineRankedFormat::extra;
  return standardLegal ? OnlineRankedFormat::standard : OnlineRankedFormat::extra;
}

std::optional<std::string> posterStatusLabel(BattleMode mode, OnlinePrivateRoomFormat format,
                                             const std::optional<std::string>& leaderId,
                                             const decks::DeckLegalityReport* report) {
  if (!leaderId || report == nullptr) return std::nullopt;
  const bool standardContext = isStandardContext(mode, format);
  const bool rankedContext = standardContext || isExtraContext(mode, format);
  if (!rankedContext) return std::nullopt;
  // The order of the checks sets which label wins: a banned leader hides the other two, and a deck
  // illegal in Extra reads "ILLEGAL DECK" even in a Standard context. "ONLY EXTRA" is left for a
  // deck that passes Extra but fails Standard where Standard is played.
  if (isBannedLeader(*leaderId)) return "BANNED LEADER";
  if (!report->extra.isLegal()) return "ILLEGAL DECK";
  if (standardContext && !report->standard.isLegal()) return "ONLY EXTRA";
  return std::nullopt;
}

// Unlike ratedFormat, this ignores the deck: an unlimited room and the local modes follow the
// standard leaderboard.
OnlineRankedFormat activeLeaderboardFormat(BattleMode mode, OnlinePrivateRoomFormat format) {
  return isExtraContext(mode, format) ? OnlineRankedFormat::extra : OnlineRankedFormat::standard;
}

double defaultLeaderImageY(const cards::TidewakeCard* leader) {
  return WantedPoster::usesKeelmarkPoster(leader) ? keelmarkDefaultLeaderImageY : wantedDefaultLeaderImageY;
}

// A leader's own offset comes before its poster's default. TW12-040 is on the Keelmark list yet
// gets 0.6308, while ST06-001 has no entry and falls back to 0.2533. No leader gives 0.38.
double leaderImageY(const cards::TidewakeCard* leader) {
  if (leader == nullptr) return wantedDefaultLeaderImageY;
  const auto found = leaderImageOffsets().find(upperCase(leader->id()));
  return found != leaderImageOffsets().end() ? found->second : defaultLeaderImageY(leader);
}

// A search counts only for the mode of its own format: while the extra queue is searching,
// standard mode is not pending, and neither are the private and local modes.
bool rankedPendingForMode(BattleMode mode, const protocol::OnlineRankedQueueStatus& queue) {
  if (!queue.searching || !queue.format) return false;
  return (mode == BattleMode::standard && *queue.format == OnlineRankedFormat::standard) ||
         (mode == BattleMode::extra && *queue.format == OnlineRankedFormat::extra);
}

bool modeAvailable(BattleMode mode, OnlinePrivateRoomFormat format, bool standardLegal, bool extraLegal,
                   bool hasDecks) {
  switch (mode) {
    case BattleMode::standard: return standardLegal;
    case BattleMode::extra: return extraLegal;
    case BattleMode::private_:
      switch (format) {
        case OnlinePrivateRoomFormat::standard: return standardLegal;
        case OnlinePrivateRoomFormat::extra: return extraLegal;
        case OnlinePrivateRoomFormat::unlimited: return hasDecks;
      }
      return hasDecks;
    case BattleMode::soloVsSelf:
    case BattleMode::trainingSolo: return hasDecks;
  }
  return false;
}

bool modeIllegal(BattleMode mode, bool available, bool pending, bool hasDecks) {
  // Without decks the mode is unavailable but not illegal, so playLabel does not answer "Illegal"
  // to a player who has no deck at all.
  if (!hasDecks || mode == BattleMode::soloVsSelf || mode == BattleMode::trainingSolo || available) return false;
  return !pending;
}

std::string playLabel(BattleMode mode, bool busy, bool pending, bool illegal) {
  // Cancelling comes first, so a running search can still be stopped whatever the deck's legality.
  if (busy || pending) return "Cancel";
  if (illegal) return "Illegal";
  if (mode == BattleMode::private_) return "Create a room";
  return "Play";
}

}  // namespace detail

bool WantedPoster::usesKeelmarkPoster(const std::string& cardId) {
  const auto id = detail::upperCase(cardId);
  return std::find(detail::keelmarkLeaderIds.begin(), detail::keelmarkLeaderIds.end(), id) !=
         detail::keelmarkLeaderIds.end();
}

bool WantedPoster::usesKeelmarkPoster(const cards::TidewakeCard* card) {
  return card != nullptr && usesKeelmarkPoster(card->id());
}

std::vector<DeckImagePickerItem> deckImagePickerItems(const std::vector<DeckImagePickerSource>& decks,
                                                      const cards::TidewakeCardsById& cardsById) {
  std::vector<std::string> leaderIds;
  leaderIds.reserve(decks.size());
  for (const auto& deck : decks) leaderIds.push_back(deck.leaderId);
  // The numbers depend on the whole list of leaders, so they are worked out before the loop;
  // labels[i] belongs to decks[i].
  auto labels = decks::deckPickerNumberLabels(leaderIds);
  std::vector<DeckImagePickerItem> items;
  items.reserve(decks.size());
  for (std::size_t i = 0; i < decks.size(); ++i) {
    const auto& deck = decks[i];
    const auto leader = cardsById.find(deck.leaderId);
    // A leader the catalogue lacks leaves a null pointer, but the entry stays and keeps its
    // leaderId.
    items.push_back({.deckId = deck.deckId,
                     .deckName = deck.deckName,
                     .leaderId = deck.leaderId,
                     .leader = leader != cardsById.end() ? leader->second : nullptr,
                     .label = std::move(labels[i])});
  }
  return items;
}

std::vector<DeckImagePickerItem> battleDeckPickerItems(const std::vector<decks::SavedDeck>& decks,
                                                      const cards::TidewakeCardsById& cardsById) {
  std::vector<DeckImagePickerSource> sources;
  sources.reserve(decks.size());
  // The members of DeckImagePickerSource are all strings, so the order id, name, leader must match
  // the struct; the compiler would not catch a swap.
  for (const auto& deck : decks) sources.push_back({deck.id(), deck.name(), deck.leaderId()});
  return deckImagePickerItems(sources, cardsById);
}

BattleLobbyLayout battleLobbyLayout(double width, double height, bool privateMode) {
  constexpr double posterAspect = 500.0 / 705.0;
  BattleLobbyLayout layout;
  layout.marginX = 0.001 * width;
  layout.marginY = 0.001 * height;
  const double w = std::max(0.0, width - 2 * layout.marginX);
  const double h = std::max(0.0, height - 2 * layout.marginY);
  layout.contentWidth = w;
  layout.contentHeight = h;
  // Testing w first avoids dividing by zero. A page of 1000 by 600 has a ratio of 0.6 and is wide;
  // 400 by 800 has 2.0 and is compact.
  layout.compact = w > 0 && h / w >= 0.7;
  layout.railWidth = std::min(0.16 * w, 112.0);
  layout.railGap = 0.015 * w;
  layout.innerMargin = 0.012 * w;
  // The compact page gives up the rail, its gap and both inner margins before the poster gets its
  // width; the inner max keeps a narrow page from going negative.
  const double widthForPoster = layout.compact
                                    ? std::max(0.0, std::max(0.0, w - layout.railWidth - layout.railGap) -
                                                        2 * layout.innerMargin)
                                    : std::max(0.0, w - 2 * layout.marginX);
  const double heightTheWidthAllows = widthForPoster / posterAspect;
  const double c = 0.131 * height;
  const double g = 0.0268 * height;
  layout.controlHeight = c;
  layout.gap = g;
  const double heightForPoster =
      privateMode ? h - c - (c * 106.0 / 126.0 + 3 * g / 2) - g / 2 : h - c - g;
  // The smallest limit wins. At 1000 by 600 the cap of 0.576 * 600 = 345.6 holds; at 400 by 800
  // the width left is about 319.8, which allows a height of about 450.9, below the cap of 460.8.
  layout.posterHeight = std::min(0.576 * height, std::max(0.0, std::min(heightForPoster, heightTheWidthAllows)));
  // Taken from the final height, so the poster keeps its 500 to 705 shape whichever limit applied.
  layout.posterWidth = layout.posterHeight * posterAspect;
  layout.sideWidth = std::max(0.0, (w - layout.posterWidth - 2 * layout.marginX) / 2);
  layout.sideBoxWidth = 0.736 * layout.sideWidth;
  layout.sideBoxHeight = 0.7627 * h;
  layout.compactButtonGap = std::min(12.0, 0.025 * h);
  // Three buttons and two gaps must fit the content height: for 200 the gap is 5 and each button
  // (200 - 10) / 3, about 63.3. Tall pages stop at 86.
  layout.compactButtonHeight = std::min(86.0, std::max(0.0, (h - 2 * layout.compactButtonGap) / 3));
  return layout;
}

}  // namespace zelk::online::battle
