/*
 * Lets a player in a training match pick cards and DON, move them between zones, and ask for
 * rewinds. A click or drag becomes a selection, the dock or a drop turns the selection into a
 * training action, and submitTrainingAction sends it through the host. State changes that need
 * drawing mostly run inside host_.rebuild, and view state follows only after an action got an id.
 * Characters going to the field pass through a queue that sends batches of at most five and waits
 * for both the session's answer and the card motion. After a controller change,
 * syncAfterControllerChange brings selection, deck viewer and queue in line with the new state.
 */
#include "game_scene/screen/game_scene_screen_training.h"

#include <algorithm>
#include <cmath>

#include "game_scene/game_scene_layout.h"
#include "game_scene/scene_don_order.h"
#include "game_scene/scene_local_order.h"
#include "localization/count_agreement.h"
#include "localization/filled_texts.h"

namespace zelk::online::game_scene {

namespace detail {

using engine::CardType;
using engine::TrainingCardZone;

namespace {

// A linear search, used to drop duplicates from lists whose order has to survive, which a sorted
// set would lose.
template <typename T>
bool trainingListHas(const std::vector<T>& list, const T& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

template <typename Cards>
std::vector<std::string> trainingInstanceIdsOf(const Cards& cards) {
  std::vector<std::string> ids;
  for (const auto& card : cards) ids.push_back(card.instanceId);
  return ids;
}

}  // namespace

// Gives the ids in the order of selection, each once, leaving out cards with a missing or empty
// id. The result can therefore be shorter than the selection.
std::vector<std::string> TrainingSelection::instanceIds() const {
  std::vector<std::string> ids;
  for (const auto& card : cards) {
    if (card.instanceId && !card.instanceId->empty() && !trainingListHas(ids, *card.instanceId)) {
      ids.push_back(*card.instanceId);
    }
  }
  return ids;
}

// The counterpart of instanceIds for cards known by position, such as life cards: picks at 2, 0
// and 2 give 2, 0.
std::vector<std::int64_t> TrainingSelection::sourceIndices() const {
  std::vector<std::int64_t> indices;
  for (const auto& card : cards) {
    if (card.sourceIndex && !trainingListHas(indices, *card.sourceIndex)) indices.push_back(*card.sourceIndex);
  }
  return indices;
}

std::vector<std::string> TrainingSelection::presentationKeys() const {
  std::vector<std::string> keys;
  for (const auto& card : cards) {
    // The id is preferred; a card known only by its position gets a key from the life prefix and
    // its index, and a card with neither gives no key.
    if (card.instanceId) {
      keys.push_back(*card.instanceId);
    } else if (card.sourceIndex) {
      keys.push_back(trainingLifeKeyPrefix + std::to_string(*card.sourceIndex));
    }
  }
  return keys;
}

bool TrainingSelection::allOfType(CardType type) const {
  // std::all_of is true for an empty range, so the emptiness test is what keeps an empty selection
  // from counting as all Characters.
  return !cards.empty() &&
         std::all_of(cards.begin(), cards.end(), [&](const auto& card) { return card.cardType == type; });
}

// Counts presses of one unit up to the limit: with a limit of 3, four presses give 1, 2, 3, 3.
// Pressing the other unit starts again at 1, and a limit of zero or less leaves everything as it
// was.
void TrainingUtilityPresentation::increment(protocol::OnlineTrainingRewindUnit unit, std::int64_t limit) {
  if (limit <= 0) return;
  if (unit_ == unit) {
    count_ = std::min(limit, count_ + 1);
  } else {
    unit_ = unit;
    count_ = 1;
  }
}

// Fits the composed count to what can still be rewound: a count of 4 with 2 actions left becomes
// 2. With nothing left, or no availability at all, the composition is dropped.
void TrainingUtilityPresentation::clamp(
    const std::optional<protocol::OnlineTrainingRewindAvailabilityView>& availability) {
  if (!unit_) return;
  std::int64_t limit = 0;
  if (availability) {
    limit = *unit_ == protocol::OnlineTrainingRewindUnit::action ? availability->maxActions : availability->maxTurns;
  }
  if (limit > 0) {
    count_ = std::min(count_, limit);
  } else {
    reset();
  }
}

}  // namespace detail

namespace {

using engine::CardType;
using engine::GamePlayer;
using engine::GameState;
using Zone = engine::TrainingCardZone;
using Selection = detail::TrainingSelection;
using SelectedCard = detail::TrainingSelectedCard;

// The returned pointer reaches into the given state, so that state has to outlive it. Callers that
// hold a temporary copy must keep it in a local variable.
const GamePlayer* trainingPlayerIn(const GameState& state, const std::string& id) {
  for (const auto& player : state.players) {
    if (player.playerId == id) return &player;
  }
  return nullptr;
}

bool trainingCostDonHas(const GamePlayer& player, const std::string& id) {
  return std::any_of(player.costArea.begin(), player.costArea.end(), [&](const auto& don) { return don.id == id; });
}

template <typename Cards>
bool trainingCardsHold(const Cards& cards, const std::string& id) {
  return std::any_of(cards.begin(), cards.end(), [&](const auto& card) { return card.instanceId == id; });
}

bool trainingCharactersHold(const GamePlayer& player, const std::string& id) {
  return std::any_of(player.characters.begin(), player.characters.end(),
                     [&](const auto& board) { return board.card.instanceId == id; });
}

std::vector<SelectedCard> trainingCardsWithout(const std::vector<SelectedCard>& cards,
                                               const std::vector<std::string>& ids) {
  std::vector<SelectedCard> left;
  for (const auto& card : cards) {
    // A card without an instance id cannot match any of the ids and is kept.
    if (!card.instanceId || std::find(ids.begin(), ids.end(), *card.instanceId) == ids.end()) left.push_back(card);
  }
  return left;
}

std::optional<Selection> trainingSelectionOf(std::vector<SelectedCard> cards, Zone zone) {
  // No cards means no selection, so a set selection built here holds at least one card and callers
  // can test the optional alone.
  if (cards.empty()) return std::nullopt;
  return Selection{std::move(cards), zone, false};
}

// Returns a copy with the given flags set on each card; a flag passed as std::nullopt stays
// untouched. It lets the selection show the requested state before the session reports it.
Selection trainingWithFlags(const Selection& selection, std::optional<bool> rested, std::optional<bool> faceUp) {
  Selection changed = selection;
  for (auto& card : changed.cards) {
    if (rested) card.rested = rested;
    if (faceUp) card.faceUp = faceUp;
  }
  return changed;
}

}  // namespace

// ---- the pure parts of the views

namespace {

// A counted text as the catalogue holds it: a template whose "{n}" takes the count, its nouns
// in the singular for one. The view looks up the filled text, which the template matches.
std::string countedText(const char* textTemplate, std::int64_t count, const QHash<QString, QString>& more = {}) {
  auto values = more;
  values.insert(QStringLiteral("n"), QString::number(count));
  // With a count of 1, "Back {n} actions" becomes "Back 1 action"; with 3 it becomes "Back 3
  // actions". The agreement is applied to the filled text, after the number is in place.
  return withSingularForOne(fillTextPlaceholders(QString::fromUtf8(textTemplate), values), QStringLiteral("en"))
      .toStdString();
}

struct RewindTexts {
  const char* actions;
  const char* turns;
};

std::string rewindText(const RewindTexts& texts, protocol::OnlineTrainingRewindUnit unit, std::int64_t count) {
  return countedText(unit == protocol::OnlineTrainingRewindUnit::action ? texts.actions : texts.turns, count);
}

constexpr RewindTexts rewindRequestTexts{appTextKey("Request: back {n} actions"),
                                         appTextKey("Request: back {n} turns")};
constexpr RewindTexts rewindPendingTexts{appTextKey("Back {n} actions"), appTextKey("Back {n} turns")};
// Here "{n}" is filled with 1, the step of a single press, while "{presses}" carries the number of
// presses so far.
constexpr RewindTexts rewindPressedTexts{appTextKey("Back {n} actions ({presses})"),
                                         appTextKey("Back {n} turns ({presses})")};
constexpr RewindTexts rewindBannerTexts{appTextKey("Opponent asks to go back {n} actions."),
                                        appTextKey("Opponent asks to go back {n} turns.")};

}  // namespace

std::string trainingPlacementStatusText(bool waitingForReplacement, std::size_t cardsLeft) {
  return countedText(waitingForReplacement ? appTextKey("Choose a Character to replace ({n} remaining)")
                                           : appTextKey("Placing Characters ({n} remaining)"),
                     static_cast<std::int64_t>(cardsLeft));
}

// Places the dock as a single row below the own hand in mobile portrait, otherwise as a column at
// the bottom of the right rail. With a card width of 100, the gap a is 16 and the half gap c is 8.
TrainingDockGeometry trainingDockGeometry(const TrainingDockLayoutInput& input) {
  const double a = 0.16 * input.cardWidth;
  const double c = a / 2;
  const auto n = static_cast<double>(input.entries);
  TrainingDockGeometry geometry;
  geometry.gap = a;
  double width = 0;
  double height = 0;
  double left = 0;
  double top = 0;
  if (input.mobilePortrait) {
    width = std::max(0.0, input.viewport.width - 2 * a);
    // One row is enough however many entries there are, so the height depends only on whether
    // there are any.
    height = input.entries == 0 ? 0 : a + trainingDockItemHeight;
    left = a;
    top = input.ownHandBottom + c;
  } else {
    // The inner max keeps the width from going negative on a rail narrower than its two gaps.
    width = std::min(trainingDockMaxWidth, std::max(0.0, input.rightRail.width() - 2 * a));
    if (input.entries > 0) {
      // Three entries need three item heights, two half gaps between them and one at either end:
      // with c at 8, that is three items plus 32. The viewport less two gaps is the upper bound.
      height = std::min(input.viewport.height - 2 * a,
                        n * trainingDockItemHeight + std::max(n - 1, 0.0) * c + 2 * c);
    }
    left = input.rightRail.left + std::max(0.0, (input.rightRail.width() - width) / 2);
    // The column hangs from the bottom edge and grows upwards, but its top does not go above one
    // gap.
    top = std::max(a, input.viewport.height - a - height);
  }
  geometry.rect = SceneRect::fromLTWH(left, top, width, height);
  return geometry;
}

// Keeps the viewer's order for cards still in the deck and appends the rest in deck order. An
// order of c, a, x, a over a deck of a, b, c gives c, a, b: x is gone, the second a is dropped and
// b is added.
std::vector<std::string> trainingDeckViewerIds(const std::vector<std::string>& order,
                                               const std::vector<std::string>& deckIds) {
  std::vector<std::string> ids;
  for (const auto& id : order) {
    if (detail::trainingListHas(deckIds, id) && !detail::trainingListHas(ids, id)) ids.push_back(id);
  }
  for (const auto& id : deckIds) {
    if (!detail::trainingListHas(ids, id)) ids.push_back(id);
  }
  return ids;
}

// Builds the rewind panel from the room and the composed request. It also changes the presentation
// passed in: the count is clamped to what is available, and it is cleared once the viewer's own
// request is in the room.
TrainingUtilityPanelState trainingUtilityPanelState(const std::optional<protocol::OnlineRoomView>& room,
                                                    const std::optional<std::string>& playerId,
                                                    bool clientHasPendingActions, bool toolsVisible,
                                                    detail::TrainingUtilityPresentation& presentation) {
  using Unit = protocol::OnlineTrainingRewindUnit;
  TrainingUtilityPanelState panel;
  const auto request = room ? room->trainingRewindRequest : std::nullopt;
  const auto availability = room ? room->trainingRewindAvailability : std::nullopt;
  // Clamping comes before the labels and texts are built, so they cannot show a count the room no
  // longer allows.
  presentation.clamp(availability);
  const std::int64_t maxActions = availability ? availability->maxActions : 0;
  const std::int64_t maxTurns = availability ? availability->maxTurns : 0;
  const bool mayCompose = !request && playerId.has_value();
  // Composing stays possible while client actions are pending; sending does not.
  const bool maySend = mayCompose && !clientHasPendingActions;

  panel.toggleLabel = toolsVisible ? "Exit Training tools" : "Training tools";
  panel.toggleIcon = toolsVisible ? "close" : "construction";
  panel.requestPending = request.has_value();
  if (!request) {
    // Each press goes back one more: the button of the unit being composed counts its
    // presses, "Back 1 action (2)".
    const auto label = [&](Unit unit) {
      // After two presses on actions the action button reads "Back 1 action (2)", while the turn
      // button stays at "Back 1 turn" because it is not the unit being composed.
      if (presentation.unit() != unit) return rewindText(rewindPendingTexts, unit, 1);
      const auto& pressed = unit == Unit::action ? rewindPressedTexts.actions : rewindPressedTexts.turns;
      return countedText(pressed, 1, {{QStringLiteral("presses"), QString::number(presentation.count())}});
    };
    panel.actionLabel = label(Unit::action);
    panel.turnLabel = label(Unit::turn);
    panel.actionEnabled = mayCompose && maxActions > 0;
    panel.turnEnabled = mayCompose && maxTurns > 0;
    // Without a composed unit there is no request text, and sending is not enabled here.
    if (presentation.unit() && presentation.count() > 0) {
      panel.requestText = rewindText(rewindRequestTexts, *presentation.unit(), presentation.count());
      panel.sendEnabled = maySend;
    }
    return panel;
  }
  panel.viewerIsRequester = playerId && request->requesterPlayerId == *playerId;
  // The own request has reached the room: what was composed for it is spent.
  if (panel.viewerIsRequester) presentation.reset();
  panel.viewerIsResponder = playerId && request->responderPlayerId == *playerId;
  panel.pendingTitle = panel.viewerIsRequester ? "Waiting for opponent" : "Opponent requests a rewind";
  panel.pendingText = rewindText(rewindPendingTexts, request->unit, request->count);
  return panel;
}

// Gives a text only to the player who has to answer the request. The requester, and a viewer
// without a player id, get nothing.
std::optional<std::string> trainingRewindBannerText(const std::optional<protocol::OnlineRoomView>& room,
                                                    const std::optional<std::string>& playerId) {
  if (!room || !room->trainingRewindRequest || !playerId) return std::nullopt;
  const auto& request = *room->trainingRewindRequest;
  if (request.responderPlayerId != *playerId) return std::nullopt;
  return rewindText(rewindBannerTexts, request.unit, request.count);
}

// ---- getters

std::optional<std::string> GameSceneTrainingTools::sessionPlayerId() const {
  // The session may be absent, so it is fetched from the host on each call and tested before use,
  // here and in the getters below.
  auto* session = host_.session();
  return session != nullptr ? session->playerId() : std::nullopt;
}

bool GameSceneTrainingTools::hasPendingActions() const {
  auto* session = host_.session();
  return session != nullptr && session->hasPendingActions();
}

// Requires a session with a player id that is not a spectator's, and a room in training mode.
// Submitting actions and toggling the tools both depend on this test.
bool GameSceneTrainingTools::isTrainingPlayer() const {
  auto* session = host_.session();
  if (session == nullptr || session->isSpectatorSession() || !session->playerId()) return false;
  const auto room = session->room();
  return room && room->matchMode == protocol::OnlineMatchMode::training;
}

// Holds for a local self session in a training room, the one case in which the target can be
// switched to the other player.
bool GameSceneTrainingTools::canTrainBothLocalPlayers() const {
  auto* session = host_.session();
  if (session == nullptr || !session->isLocalSelfSession()) return false;
  const auto room = session->room();
  return room && room->matchMode == protocol::OnlineMatchMode::training;
}

std::optional<GameState> GameSceneTrainingTools::trainingState() const {
  auto* session = host_.session();
  if (session == nullptr) return std::nullopt;
  // The local context's training state takes precedence over the snapshot's public state, which is
  // read only for a training player. The result is a copy, so pointers into it last no longer than
  // the caller's variable.
  if (const auto local = session->localSelfContext(); local && local->trainingState) return local->trainingState;
  if (!isTrainingPlayer()) return std::nullopt;
  const auto snapshot = session->snapshot();
  if (!snapshot || !snapshot->publicState) return std::nullopt;
  return snapshot->publicState->state;
}

std::optional<std::string> GameSceneTrainingTools::trainingTargetPlayerId() const {
  auto own = sessionPlayerId();
  // The chosen player counts only while both sides can be trained and the state still contains
  // that player; otherwise the target falls back to the session's own player.
  if (canTrainBothLocalPlayers() && selectedTrainingPlayerId_) {
    if (const auto state = trainingState(); state && trainingPlayerIn(*state, *selectedTrainingPlayerId_)) {
      return selectedTrainingPlayerId_;
    }
  }
  return own;
}

std::optional<GamePlayer> GameSceneTrainingTools::trainingPlayer() const {
  const auto state = trainingState();
  const auto id = trainingTargetPlayerId();
  if (!state || !id) return std::nullopt;
  const auto* player = trainingPlayerIn(*state, *id);
  // Copied out of the local state, because a pointer into it would dangle on return.
  return player ? std::optional(*player) : std::nullopt;
}

bool GameSceneTrainingTools::busy() const {
  if (hasPendingActions()) return true;
  const auto state = trainingState();
  // Without a training state there is nothing to wait for, and only pending actions make this
  // true.
  return state && (!state->pendingEffects.empty() || state->combat.has_value());
}

// ---- selection and targets

void GameSceneTrainingTools::closeDeckViewerIn() {
  // Clears all four viewer fields together and requests no redraw itself, so it can run inside a
  // rebuild block.
  deckViewerOpen_ = false;
  deckOrderEdited_ = false;
  deckViewerClosing_ = false;
  deckViewerOrder_.clear();
}

// Makes the player the target and tells whether that player is now the target. With the tools
// closed or just one trainable side, it succeeds only for the session's own player.
bool GameSceneTrainingTools::targetTrainingPlayer(const std::string& playerId) {
  if (toolsVisible_ && canTrainBothLocalPlayers()) {
    if (trainingTargetPlayerId() == playerId) return true;
    // A running placement or pending action belongs to the current target, so switching has to
    // wait.
    if (placement_ || hasPendingActions()) return false;
    host_.clearControllerSelection();
    host_.rebuild([&] {
      selectedTrainingPlayerId_ = playerId;
      // Selection, deck viewer and drag refer to the former target's cards and would not fit the
      // new one.
      selection_.reset();
      closeDeckViewerIn();
      dragContext_.reset();
    });
    return true;
  }
  return sessionPlayerId() == playerId;
}

bool GameSceneTrainingTools::opponentHandCardIsPubliclyRevealed(const std::string& instanceId) const {
  const auto* model = host_.viewModel();
  if (model == nullptr || instanceId.empty()) return false;
  return std::any_of(model->publicCardReveals.begin(), model->publicCardReveals.end(), [&](const auto& reveal) {
    return reveal.ownerPlayerId == model->opponent.playerId && reveal.zone == engine::PublicCardRevealZone::hand &&
           reveal.card.instanceId == instanceId;
  });
}

// Looks a card up in the target player's state and fills in the flags the dock and drops rely on.
// An empty result means the card is not there or may not be picked, so this is also where hidden
// cards of the other player are held back.
std::optional<SelectedCard> GameSceneTrainingTools::trainingSelectedCardFor(
    Zone zone, const std::optional<std::string>& instanceId, std::optional<std::int64_t> sourceIndex) const {
  const auto state = trainingState();
  const auto targetId = trainingTargetPlayerId();
  if (!state || !targetId) return std::nullopt;
  const auto* player = trainingPlayerIn(*state, *targetId);
  if (player == nullptr) return std::nullopt;
  auto* session = host_.session();
  const bool other = player->playerId != sessionPlayerId();
  // The other player's deck can be picked from only while the deck viewer shows it.
  if (other && zone == Zone::deck && !deckViewerOpen_) return std::nullopt;
  if (other && zone == Zone::hand) {
    const auto local = session != nullptr ? session->localSelfContext() : std::nullopt;
    // A card in the other player's hidden hand can still be picked if it has been publicly
    // revealed.
    if ((!local || local->opponentHandHidden) && !opponentHandCardIsPubliclyRevealed(instanceId.value_or(""))) {
      return std::nullopt;
    }
  }

  SelectedCard card{.instanceId = instanceId, .sourceIndex = sourceIndex};
  if (zone == Zone::life) {
    // Life cards are addressed by position, not id: with four life cards, 0 to 3 are accepted. The
    // result carries no card type.
    if (!sourceIndex || *sourceIndex < 0 || *sourceIndex >= static_cast<std::int64_t>(player->life.size())) {
      return std::nullopt;
    }
    const bool faceUp = player->life[static_cast<std::size_t>(*sourceIndex)].faceUp;
    // A face-down life card of the other player cannot be picked.
    if (other && !faceUp) return std::nullopt;
    card.faceUp = faceUp;
    return card;
  }

  const std::string id = instanceId.value_or("");
  std::optional<engine::GameCard> found;
  const auto findIn = [&](const auto& cards) {
    for (const auto& candidate : cards) {
      if (candidate.instanceId == id) return std::optional(candidate);
    }
    return std::optional<engine::GameCard>{};
  };
  switch (zone) {
    case Zone::deck:
      found = findIn(player->deck);
      break;
    case Zone::trash:
      found = findIn(player->trash);
      break;
    case Zone::hand: {
      // The hands are kept in a local variable because privateHand points into them. If no private
      // hand is held for the other player, the hand in the state is searched.
      const auto hands = session != nullptr ? session->privateHandsByPlayerId() : SceneHandsByPlayerId{};
      const auto* privateHand = other ? hands.find(player->playerId) : nullptr;
      found = privateHand ? findIn(*privateHand) : findIn(player->hand);
      break;
    }
    case Zone::leader:
      if (player->leader.card.instanceId == id) found = player->leader.card;
      // Set even when the id does not match; that does no harm, since an empty found makes the
      // method return nothing further down.
      card.rested = player->leader.rested;
      break;
    case Zone::character:
      for (const auto& board : player->characters) {
        if (board.card.instanceId != id) continue;
        found = board.card;
        card.rested = board.rested;
        break;
      }
      break;
    case Zone::stage:
      if (player->stage && player->stage->card.instanceId == id) {
        found = player->stage->card;
        card.rested = player->stage->rested;
      }
      break;
    case Zone::costAreaDon:
      for (const auto& don : player->costArea) {
        if (don.id != id) continue;
        // Returned directly, because a DON has an id and a rested flag but no card definition to
        // look up.
        return SelectedCard{.instanceId = instanceId, .sourceIndex = sourceIndex, .rested = don.rested};
      }
      return std::nullopt;
    case Zone::attachedDon:
      if (!trainingAttachedDonIds(*player).contains(id)) return std::nullopt;
      return card;
    default:
      return std::nullopt;
  }
  if (!found) return std::nullopt;
  // Without a definition the type stays unset, so the card cannot make a selection count as all
  // Characters.
  if (const auto* definition = state->cardDefinitions.find(found->publicId)) card.cardType = definition->type;
  return card;
}

std::optional<Zone> GameSceneTrainingTools::trainingZoneForDragPayload(const detail::SceneDragPayload& payload) {
  switch (payload.kind) {
    case SceneDragItemKind::handCard:
      return Zone::hand;
    case SceneDragItemKind::boardCard:
      return payload.isLeader ? Zone::leader : payload.isStage ? Zone::stage : Zone::character;
    case SceneDragItemKind::costDon:
      return Zone::costAreaDon;
  }
  return std::nullopt;
}

// Collects the DON attached to the leader and to each Character, which makes membership tests
// independent of the card holding them.
std::set<std::string> GameSceneTrainingTools::trainingAttachedDonIds(const GamePlayer& player) {
  std::set<std::string> ids(player.leader.attachedDonIds.begin(), player.leader.attachedDonIds.end());
  for (const auto& board : player.characters) ids.insert(board.attachedDonIds.begin(), board.attachedDonIds.end());
  return ids;
}

// Toggles one card in the selection. A selection stays within one zone: in the hand, picking A,
// then B, then A again leaves B, and picking a trash card next replaces it.
void GameSceneTrainingTools::selectTrainingCard(Zone zone, const std::optional<std::string>& instanceId,
                                                std::optional<std::int64_t> sourceIndex) {
  if (!toolsVisible_ || placement_) return;
  const auto card = trainingSelectedCardFor(zone, instanceId, sourceIndex);
  if (!card) return;
  host_.rebuild([&] {
    if (!selection_ || selection_->wholePile || selection_->zone != zone) {
      selection_ = Selection{{*card}, zone, false};
    } else {
      auto cards = selection_->cards;
      const auto match = std::find_if(cards.begin(), cards.end(),
                                      [&](const auto& selected) { return selected.matches(instanceId, sourceIndex); });
      if (match != cards.end()) {
        cards.erase(match);
      } else {
        cards.push_back(*card);
      }
      // Removing the last card gives no selection instead of an empty one.
      selection_ = trainingSelectionOf(std::move(cards), zone);
    }
    placement_.reset();
  });
}

// Replaces the selection with the given cards in the given order. Repeated ids count once, and
// cards that cannot be picked are left out.
void GameSceneTrainingTools::setTrainingCardSelectionOrder(Zone zone, const std::vector<std::string>& ids) {
  if (!toolsVisible_) return;
  host_.rebuild([&] {
    std::vector<std::string> seen;
    std::vector<SelectedCard> cards;
    for (const auto& id : ids) {
      if (detail::trainingListHas(seen, id)) continue;
      seen.push_back(id);
      if (auto card = trainingSelectedCardFor(zone, id)) cards.push_back(*card);
    }
    selection_ = trainingSelectionOf(std::move(cards), zone);
    placement_.reset();
  });
}

void GameSceneTrainingTools::selectTrainingHandCardForPlayer(const std::string& playerId,
                                                             const std::string& instanceId) {
  // The target must be switched before the lookup, because the card is searched for in the target
  // player's zones. The same order holds for the life and pile variants below.
  if (!targetTrainingPlayer(playerId)) return;
  selectTrainingCard(Zone::hand, instanceId);
}

void GameSceneTrainingTools::selectTrainingLifeForPlayer(const std::string& playerId, std::int64_t position) {
  if (!targetTrainingPlayer(playerId)) return;
  selectTrainingCard(Zone::life, std::nullopt, position);
}

void GameSceneTrainingTools::selectTrainingDeckPileForPlayer(const std::string& playerId) {
  if (!targetTrainingPlayer(playerId)) return;
  selectTrainingDeckPile();
}

void GameSceneTrainingTools::selectTrainingDeckPile() {
  if (!toolsVisible_ || placement_) return;
  host_.rebuild([&] {
    selection_ = Selection::deckPile();
    placement_.reset();
  });
}

void GameSceneTrainingTools::selectTrainingDonDeckPileForPlayer(const std::string& playerId) {
  if (!targetTrainingPlayer(playerId) || placement_) return;
  host_.rebuild([&] {
    selection_ = Selection::donDeckPile();
    placement_.reset();
  });
}

void GameSceneTrainingTools::clearAllLocalSelections() {
  selection_.reset();
  placement_.reset();
  dragContext_.reset();
  host_.clearOtherLocalSelections();
}

void GameSceneTrainingTools::clearSelectionAndPlacement() {
  // Leaves early when there is nothing to clear, which avoids a needless rebuild.
  if (!selection_ && !placement_) return;
  host_.rebuild([&] {
    selection_.reset();
    placement_.reset();
  });
}

void GameSceneTrainingTools::toggleTrainingTools() {
  if (!isTrainingPlayer()) return;
  host_.clearControllerSelection();
  host_.rebuild([&] {
    toolsVisible_ = !toolsVisible_;
    clearAllLocalSelections();
    // Opening and closing both return the target to the session's own player.
    selectedTrainingPlayerId_.reset();
    if (toolsVisible_) {
      host_.clearModesReplacedByTrainingTools();
    } else {
      closeDeckViewerIn();
    }
  });
}

// After a rewind the cards on screen may be elsewhere, so selections, placement, drag and both
// viewers are dropped. No submission is made: an edited deck order is discarded, too.
void GameSceneTrainingTools::resetForRewind() {
  clearAllLocalSelections();
  closeDeckViewerIn();
  host_.closeTrashViewer();
}

// Checks whether everything selected is still in its zone of the given player. The caller turns a
// zone without an answer into false and so clears the selection.
std::optional<bool> GameSceneTrainingTools::trainingSelectionStillExists(const Selection& selection,
                                                                         const GamePlayer& player) {
  const auto ids = selection.instanceIds();
  const auto every = [&](const auto& held) { return std::all_of(ids.begin(), ids.end(), held); };
  switch (selection.zone) {
    case Zone::deck:
      return every([&](const auto& id) { return trainingCardsHold(player.deck, id); });
    case Zone::hand:
      return every([&](const auto& id) { return trainingCardsHold(player.hand, id); });
    case Zone::trash:
      return every([&](const auto& id) { return trainingCardsHold(player.trash, id); });
    case Zone::life: {
      const auto indices = selection.sourceIndices();
      // Positions are checked against the number of life cards: with three left, index 2 holds and
      // index 3 does not.
      return std::all_of(indices.begin(), indices.end(), [&](std::int64_t index) {
        return index >= 0 && index < static_cast<std::int64_t>(player.life.size());
      });
    }
    case Zone::leader:
      // Leader and stage hold a single card, so precisely one id has to match.
      return ids.size() == 1 && ids.front() == player.leader.card.instanceId;
    case Zone::character:
      return every([&](const auto& id) { return trainingCharactersHold(player, id); });
    case Zone::stage:
      return ids.size() == 1 && player.stage && ids.front() == player.stage->card.instanceId;
    case Zone::costAreaDon:
      return every([&](const auto& id) { return trainingCostDonHas(player, id); });
    case Zone::attachedDon: {
      const auto attached = trainingAttachedDonIds(player);
      return every([&](const auto& id) { return attached.contains(id); });
    }
    case Zone::donDeck:
      return selection.wholePile && !player.donDeck.empty();
  }
  return std::nullopt;
}

std::vector<std::string> GameSceneTrainingTools::deckIds() const {
  const auto player = trainingPlayer();
  return player ? detail::trainingInstanceIdsOf(player->deck) : std::vector<std::string>{};
}

// Fits selection and deck viewer to the current state and returns whether anything changed. Away
// from a running training match it closes the tools instead.
bool GameSceneTrainingTools::syncTrainingPresentation() {
  // A finished match is trained no more: the tools make way for the dock's way home or rematch.
  const auto* model = host_.viewModel();
  const bool finished = model != nullptr && model->status == engine::GameStatus::finished;
  if (isTrainingPlayer() && !finished) {
    const auto player = trainingPlayer();
    if (!player) return false;
    bool changed = false;
    const auto ids = detail::trainingInstanceIdsOf(player->deck);
    if (deckViewerOpen_ && !deckViewerClosing_) {
      // Cards that have left or joined the deck are worked into the viewer's order without losing
      // the player's own arrangement.
      auto synced = syncSceneLocalOrder(deckViewerOrder_, ids);
      if (synced != deckViewerOrder_) {
        deckViewerOrder_ = std::move(synced);
        changed = true;
      }
    } else if (deckViewerClosing_ && !hasPendingActions()) {
      // The submitted order has landed, or was refused: show what the state holds.
      if (ids == deckViewerOrder_) {
        deckViewerOpen_ = false;
        deckViewerOrder_.clear();
      } else {
        deckViewerOrder_ = ids;
      }
      deckOrderEdited_ = false;
      deckViewerClosing_ = false;
      changed = true;
    }
    // One vanished card is enough to drop the whole selection, and the placement goes with it.
    // Whole piles are not checked, since they name no cards.
    if (selection_ && !selection_->wholePile && !trainingSelectionStillExists(*selection_, *player).value_or(false)) {
      selection_.reset();
      placement_.reset();
      changed = true;
    }
    return changed;
  }
  // Once everything is closed this reports no change, so repeated calls do not keep asking for a
  // redraw.
  if (!toolsVisible_ && !deckViewerOpen_ && !selection_) return false;
  toolsVisible_ = false;
  closeDeckViewerIn();
  selection_.reset();
  placement_.reset();
  return true;
}

// ---- dock

std::optional<std::string> GameSceneTrainingTools::submitTrainingAction(const engine::TrainingActionData& data) {
  const auto target = trainingTargetPlayerId();
  // A single action may be pending at a time; a second is turned away here and the caller gets no
  // id.
  if (!target || !isTrainingPlayer() || hasPendingActions()) return std::nullopt;
  // The action is issued for the target player, which in a local game can be the other side.
  engine::GameAction action{.type = engine::GameActionType::training, .playerId = *target};
  action.trainingData = data;
  auto id = host_.submitAction(action);
  // The host signals a refusal with an empty id. It becomes std::nullopt, which callers take as
  // the sign to leave the view unchanged.
  if (id.empty()) return std::nullopt;
  return id;
}

// Builds the dock's entries for the present selection, in the order they are shown. An entry with
// an empty callback has nothing to run.
std::vector<detail::TrainingDockAction> GameSceneTrainingTools::trainingDockActions() {
  std::vector<detail::TrainingDockAction> entries;
  if (!toolsVisible_) return entries;
  if (host_.sessionIsOnlineClient() && host_.trainingOwnHandVisible()) {
    entries.push_back({"hide-hand", "Hide hand", "visibility_off", [this] { host_.hideTrainingHand(); }});
  }
  if (placement_) {
    // During a placement the status line stands alone, replacing even the hide-hand entry
    // collected above.
    const std::string text = placement_->cancelAfterPending
                                 ? std::string(trainingStoppingText)
                                 : trainingPlacementStatusText(waitingForReplacement(), placement_->cardsLeft());
    return {{"status", text, "info_outline", {}, true}};
  }
  if (!selection_) return entries;

  // A copy, because the callbacks for resting, turning life and moving DON outlive this call and
  // capture it.
  const Selection selection = *selection_;
  const auto player = trainingPlayer();
  const auto deckCount = player ? static_cast<std::int64_t>(player->deck.size()) : 0;
  // Move callbacks read selection_ when pressed, not when the dock was built. The index matters
  // for ordered zones: 0 is the top and the deck's size the bottom, so a deck of 40 takes a bottom
  // card at 40.
  const auto move = [this](Zone zone, std::optional<std::int64_t> index = {}) {
    return [this, zone, index] { moveTrainingSelection(zone, index); };
  };
  const auto operation = [this](engine::TrainingOperation op) {
    return [this, op] { submitTrainingAction({.operation = op}); };
  };
  const auto add = [&](std::string id, std::string label, std::string icon, std::function<void()> pressed) {
    entries.push_back({std::move(id), std::move(label), std::move(icon), std::move(pressed)});
  };
  const auto hand = [&] { add("hand", "Hand", "back_hand_outlined", move(Zone::hand)); };
  const auto deckTop = [&] { add("deck-top", "Top Deck", "vertical_align_top", move(Zone::deck, 0)); };
  const auto deckBottom = [&] {
    add("deck-bottom", "Bottom Deck", "vertical_align_bottom", move(Zone::deck, deckCount));
  };
  const auto lifeTop = [&] { add("life-top", "Top Life", "favorite", move(Zone::life, 0)); };
  const auto trash = [&] { add("trash", "Trash", "delete_outline", move(Zone::trash)); };
  const auto field = [&] {
    if (selection.allCharacters()) {
      add("field", "Field", "grid_view", move(Zone::character));
    } else if (selection.allStages() && selection.length() == 1) {
      add("field", "Field", "grid_view", move(Zone::stage));
    }
  };
  const auto rest = [&] {
    // One active card is enough to offer Rest. For a rested and an active Character, the first
    // press rests both and the next entry offered is Set Active.
    const bool anyActive =
        std::any_of(selection.cards.begin(), selection.cards.end(),
                    [](const auto& card) { return !card.rested.value_or(false); });
    if (anyActive) {
      add("rest", "Rest", "bedtime_outlined", [this, selection] { setTrainingBoardRested(selection, true); });
    } else {
      add("set-active", "Set Active", "refresh", [this, selection] { setTrainingBoardRested(selection, false); });
    }
  };

  if (selection.wholePile && selection.zone == Zone::donDeck) {
    const bool enabled = player && !player->donDeck.empty();
    // With an empty DON deck the entry remains in the dock but has no callback.
    add("add-don", "Add DON!!", "add",
        enabled ? operation(engine::TrainingOperation::addDon) : std::function<void()>{});
    return entries;
  }
  if (selection.wholePile) {
    add("draw", "Draw a card", "add", operation(engine::TrainingOperation::draw));
    add("observe", "Observe", "visibility", [this] { openTrainingDeckViewer(); });
    add("shuffle", "Shuffle", "shuffle", operation(engine::TrainingOperation::shuffleDeck));
    return entries;
  }
  switch (selection.zone) {
    case Zone::hand:
      deckBottom();
      deckTop();
      lifeTop();
      field();
      trash();
      break;
    case Zone::deck:
      hand();
      lifeTop();
      field();
      trash();
      break;
    case Zone::life: {
      // Face Down appears only when each selected card is face up; a mixed selection is turned up
      // first, as toggleTrainingLifeFace does.
      const bool allUp = std::all_of(selection.cards.begin(), selection.cards.end(),
                                     [](const auto& card) { return card.faceUp.value_or(false); });
      const auto face = [this, selection] { toggleTrainingLifeFace(selection); };
      if (allUp) {
        add("face-down", "Face Down", "visibility_off", face);
      } else {
        add("face-up", "Face Up", "visibility", face);
      }
      hand();
      deckTop();
      deckBottom();
      trash();
      break;
    }
    case Zone::trash:
      hand();
      deckTop();
      deckBottom();
      lifeTop();
      field();
      break;
    case Zone::leader:
      rest();
      break;
    case Zone::character:
    case Zone::stage:
      rest();
      hand();
      deckTop();
      deckBottom();
      lifeTop();
      trash();
      break;
    case Zone::costAreaDon: {
      const auto& cards = selection.cards;
      const auto rested = [](const auto& card) { return card.rested.value_or(false); };
      const bool allRested = std::all_of(cards.begin(), cards.end(), rested);
      const bool allActive = std::none_of(cards.begin(), cards.end(), rested);
      // Unlike board cards, a mixed DON selection gets both entries: one rested and one active DON
      // can go either way.
      if (!allRested) {
        add("rest", "Rest", "bedtime_outlined", [this, selection] { setTrainingDonRested(selection, true); });
      }
      if (!allActive) {
        add("set-active", "Set Active", "refresh", [this, selection] { setTrainingDonRested(selection, false); });
      }
      add("don-deck", "DON!! Deck", "layers_outlined",
          [this, selection] { moveTrainingDonSelection(selection, Zone::donDeck); });
      break;
    }
    case Zone::attachedDon:
      // DON taken off a card arrives active in the cost area, since the last argument sets rested
      // to false, and the selection is cleared.
      add("cost-area", "Cost Area", "space_dashboard_outlined",
          [this, selection] { moveTrainingDonSelection(selection, Zone::costAreaDon, true, false); });
      add("don-deck", "DON!! Deck", "layers_outlined",
          [this, selection] { moveTrainingDonSelection(selection, Zone::donDeck); });
      break;
    case Zone::donDeck:
      break;
  }
  return entries;
}

void GameSceneTrainingTools::moveTrainingSelection(Zone destination, std::optional<std::int64_t> destinationIndex) {
  if (!selection_ || selection_->wholePile) return;
  // Characters take the queue because the field has room for five. Other destinations need one
  // action for the whole selection.
  if (destination == Zone::character) {
    startTrainingFieldPlacement(*selection_);
    return;
  }
  submitTrainingMove(*selection_, destination, destinationIndex);
}

void GameSceneTrainingTools::removeFromDeckViewerOrder(const std::vector<std::string>& ids) {
  std::erase_if(deckViewerOrder_, [&](const auto& id) { return detail::trainingListHas(ids, id); });
}

// Sends the selection as one move with both ids and positions, since life cards are known by
// position and others by id. The view changes only if an id comes back, which is then returned for
// the caller to follow.
std::optional<std::string> GameSceneTrainingTools::submitTrainingMove(const Selection& selection, Zone destination,
                                                                      std::optional<std::int64_t> destinationIndex,
                                                                      std::optional<std::int64_t> boardSlotIndex,
                                                                      bool clearSelection) {
  const auto ids = selection.instanceIds();
  const auto indices = selection.sourceIndices();
  engine::TrainingActionData data{.operation = engine::TrainingOperation::moveCard,
                                  .cardInstanceIds = engine::ImmutableList<std::string>(ids),
                                  .sourceZone = selection.zone,
                                  .destinationZone = destination,
                                  .sourceIndices = engine::ImmutableList<std::int64_t>(indices),
                                  .destinationIndex = destinationIndex,
                                  .boardSlotIndex = boardSlotIndex};
  auto id = submitTrainingAction(data);
  if (!id) return std::nullopt;
  host_.rebuild([&] {
    // The moved cards leave the viewer's order at once, without waiting for the new state.
    if (selection.zone == Zone::deck) removeFromDeckViewerOrder(ids);
    if (clearSelection) selection_.reset();
    placement_.reset();
  });
  return id;
}

std::optional<std::string> GameSceneTrainingTools::moveTrainingDonSelection(
    const Selection& selection, Zone destination, bool clearSelection, std::optional<bool> destinationRested,
    std::optional<std::string> destinationTargetInstanceId) {
  const auto ids = selection.instanceIds();
  // Accepts just the two DON zones as a source and needs at least one id, so an empty move is not
  // sent.
  if ((selection.zone != Zone::costAreaDon && selection.zone != Zone::attachedDon) || ids.empty()) return std::nullopt;
  auto id = submitTrainingAction({.operation = engine::TrainingOperation::moveDon,
                                  .cardInstanceIds = engine::ImmutableList<std::string>(ids),
                                  .sourceZone = selection.zone,
                                  .destinationZone = destination,
                                  .destinationRested = destinationRested,
                                  .destinationTargetInstanceId = std::move(destinationTargetInstanceId)});
  if (!id) return std::nullopt;
  host_.rebuild([&] {
    if (clearSelection) selection_.reset();
    placement_.reset();
  });
  return id;
}

void GameSceneTrainingTools::setTrainingBoardRested(const Selection& selection, bool rested) {
  if (selection.zone != Zone::leader && selection.zone != Zone::character && selection.zone != Zone::stage) return;
  const auto ids = selection.instanceIds();
  if (!submitTrainingAction({.operation = engine::TrainingOperation::setBoardRested,
                             .cardInstanceIds = engine::ImmutableList<std::string>(ids),
                             .sourceZone = selection.zone,
                             .destinationRested = rested})) {
    return;
  }
  // The selection is kept with its new flags, so the dock can offer the opposite action without
  // waiting for the new state. The DON and life variants do the same.
  host_.rebuild([&] { selection_ = trainingWithFlags(selection, rested, std::nullopt); });
}

void GameSceneTrainingTools::setTrainingDonRested(const Selection& selection, bool rested) {
  const auto ids = selection.instanceIds();
  if (selection.zone != Zone::costAreaDon || ids.empty()) return;
  if (!submitTrainingAction({.operation = engine::TrainingOperation::setDonRested,
                             .cardInstanceIds = engine::ImmutableList<std::string>(ids),
                             .sourceZone = Zone::costAreaDon,
                             .destinationRested = rested})) {
    return;
  }
  host_.rebuild([&] { selection_ = trainingWithFlags(selection, rested, std::nullopt); });
}

void GameSceneTrainingTools::toggleTrainingLifeFace(const Selection& selection) {
  const auto indices = selection.sourceIndices();
  if (selection.zone != Zone::life || indices.empty()) return;
  const bool allUp = std::all_of(selection.cards.begin(), selection.cards.end(),
                                 [](const auto& card) { return card.faceUp.value_or(false); });
  // Anything short of all face up turns everything up: up, down, up becomes three up, and the next
  // press turns all three down.
  const bool faceUp = !allUp;
  if (!submitTrainingAction({.operation = engine::TrainingOperation::toggleLifeFace,
                             .sourceZone = Zone::life,
                             .sourceIndices = engine::ImmutableList<std::int64_t>(indices),
                             .lifeFaceUp = faceUp})) {
    return;
  }
  host_.rebuild([&] { selection_ = trainingWithFlags(selection, std::nullopt, faceUp); });
}

void GameSceneTrainingTools::openTrainingDeckViewer() {
  if (!trainingPlayer()) return;
  host_.rebuild([&] {
    deckViewerOpen_ = true;
    // Starts from the deck's present order, unedited, so closing without a change sends nothing.
    deckViewerOrder_ = deckIds();
    deckOrderEdited_ = false;
    deckViewerClosing_ = false;
    selection_.reset();
  });
}

void GameSceneTrainingTools::changeTrainingDeckOrder(const std::vector<std::string>& ids) {
  // Once the order has been submitted, further changes are ignored until syncTrainingPresentation
  // has settled it.
  if (!deckViewerOpen_ || deckViewerClosing_) return;
  host_.rebuild([&] {
    deckViewerOrder_ = ids;
    deckOrderEdited_ = true;
  });
}

// An unedited viewer closes at once. An edited one sends its order and stays open in the closing
// state until nothing is pending; if the submission is refused, it stays open with the edit
// intact.
void GameSceneTrainingTools::closeTrainingDeckViewer() {
  if (deckViewerClosing_) return;
  if (deckOrderEdited_) {
    if (!submitTrainingAction({.operation = engine::TrainingOperation::reorderDeck,
                               .orderedCardInstanceIds = engine::ImmutableList<std::string>(deckViewerOrder_)})) {
      return;
    }
    host_.rebuild([&] {
      deckViewerClosing_ = true;
      selection_.reset();
    });
    return;
  }
  host_.rebuild([&] {
    closeDeckViewerIn();
    selection_.reset();
  });
}

// ---- drags

std::optional<detail::TrainingDragContext> GameSceneTrainingTools::trainingDragContextForPayload(
    const detail::SceneDragPayload& payload) const {
  if (placement_) return std::nullopt;
  const auto zone = trainingZoneForDragPayload(payload);
  if (!zone) return std::nullopt;
  // The id is taken from the card when the payload carries one for its kind, otherwise from the
  // payload itself, as for DON.
  const std::string id = payload.kind == SceneDragItemKind::handCard && payload.handCard ? payload.handCard->instanceId
                         : payload.kind == SceneDragItemKind::boardCard && payload.boardCard
                             ? payload.boardCard->instanceId
                             : payload.id;
  const bool inSelection = selection_ && !selection_->wholePile && selection_->zone == *zone &&
                           detail::trainingListHas(selection_->instanceIds(), id);
  // Dragging a selected DON takes the whole selection along. Any other drag takes a single card
  // and remembers the previous selection, so it can be restored after the drop.
  if (*zone == Zone::costAreaDon && inSelection) return detail::TrainingDragContext{*selection_, true, std::nullopt};
  const auto card = trainingSelectedCardFor(*zone, id);
  if (!card) return std::nullopt;
  return detail::TrainingDragContext{Selection{{*card}, *zone, false}, inSelection,
                                     *zone == Zone::costAreaDon ? std::nullopt : selection_};
}

// Records the drag context and returns the payload to show. It becomes a group only if at least
// two selected DON are dragged and found in the cost area; with no context, no training drag
// starts.
std::optional<detail::SceneDragPayload> GameSceneTrainingTools::startTrainingDrag(
    const detail::SceneDragPayload& payload, const std::vector<std::string>& localDonOrder) {
  auto context = trainingDragContextForPayload(payload);
  if (!context) return std::nullopt;
  dragContext_ = context;
  const auto* model = host_.viewModel();
  if (payload.kind != SceneDragItemKind::costDon || !context->fromSelection ||
      context->selection.zone != Zone::costAreaDon || context->selection.length() < 2 || model == nullptr) {
    return payload;
  }
  const auto selected = context->selection.instanceIds();
  std::vector<SceneDonView> views;
  // The group follows the order on screen, not the order in which the DON were selected.
  for (const auto& view : orderedSceneDonViews(model->self.costArea, localDonOrder)) {
    if (detail::trainingListHas(selected, view.id)) views.push_back(view);
  }
  if (views.size() <= 1) return payload;
  return detail::SceneDragPayload::donGroup(std::move(views), payload.id);
}

std::int64_t GameSceneTrainingTools::fieldCharacterCount() const {
  const auto player = trainingPlayer();
  return player ? static_cast<std::int64_t>(player->characters.size()) : 0;
}

// Maps a release point to a destination, testing the zones in a fixed order and taking the first
// that fits. A card's own zone does not count as a destination, and the leader cannot be dropped
// anywhere.
std::optional<GameSceneTrainingTools::Drop> GameSceneTrainingTools::trainingDropFor(const Selection& selection,
                                                                                    SceneOffset point) const {
  const auto geometry = host_.dropGeometry();
  const auto player = trainingPlayer();
  if (!geometry || !player) return std::nullopt;
  const double x = point.dx;
  const double y = point.dy;
  if (selection.zone == Zone::leader) return std::nullopt;
  if (selection.zone == Zone::costAreaDon) {
    if (const auto target = geometry->selfTargetAt(x, y)) {
      return Drop{.zone = Zone::attachedDon, .destinationTargetInstanceId = target->instanceId};
    }
    const auto& board = geometry->ownBoardRect;
    const auto layout = ScenePlaymatLayout::resolve(board.size());
    // The DON deck is given a margin that makes it easier to hit: 8 for a card width of 100, and
    // the minimum of 4 for a width of 40.
    const double margin = std::max(0.08 * geometry->cardSize.width, 4.0);
    const auto donDeck = layout.zoneRect(ScenePlaymatZone::donDeck).translate(board.left, board.top).inflate(margin);
    if (donDeck.contains(x, y)) return Drop{.zone = Zone::donDeck};
    return std::nullopt;
  }
  const auto from = selection.zone;
  if (geometry->handLaneRect.contains(x, y) && from != Zone::hand) return Drop{.zone = Zone::hand};
  if (geometry->deckRect.contains(x, y) && from != Zone::deck) return Drop{.zone = Zone::deck, .destinationIndex = 0};
  if (geometry->lifeRect.contains(x, y) && from != Zone::life) return Drop{.zone = Zone::life, .destinationIndex = 0};
  if (geometry->trashRect.contains(x, y) && from != Zone::trash) return Drop{.zone = Zone::trash};
  if (geometry->stageRect.contains(x, y) && from != Zone::stage && selection.allStages() && selection.length() == 1) {
    return Drop{.zone = Zone::stage};
  }
  if (geometry->characterAreaRect.contains(x, y) && from != Zone::character && selection.allCharacters()) {
    const auto onField = fieldCharacterCount();
    // The whole selection has to fit. With three on the field, two more go in starting at slot 3;
    // with four on the field, two do not fit and the drop is refused.
    if (onField + static_cast<std::int64_t>(selection.length()) <= 5) {
      return Drop{.zone = Zone::character, .boardSlotIndex = onField};
    }
    // On a field without room, a single card can still be dropped onto an occupied slot to replace
    // what is there.
    if (selection.length() == 1) {
      const auto& slots = geometry->characterSlotRects;
      // Searched from the last slot down, so where slots overlap the higher one wins.
      for (auto slot = static_cast<std::int64_t>(slots.size()) - 1; slot >= 0; --slot) {
        if (slots[static_cast<std::size_t>(slot)].contains(x, y)) {
          return Drop{.zone = Zone::character, .boardSlotIndex = slot};
        }
      }
    }
  }
  return std::nullopt;
}

// Returns true when the release sent an action. Otherwise it may still count as a click on the
// dragged card.
bool GameSceneTrainingTools::finishTrainingDrag(SceneOffset releasePoint, bool releaseCountsAsClick) {
  // Taken out first, so the drag is over whatever happens below.
  const auto context = std::exchange(dragContext_, std::nullopt);
  if (!context) return false;
  const auto& dragged = context->selection;
  if (const auto drop = trainingDropFor(dragged, releasePoint)) {
    std::optional<std::string> id;
    if (dragged.zone == Zone::costAreaDon) {
      id = moveTrainingDonSelection(dragged, drop->zone, context->fromSelection, std::nullopt,
                                    drop->destinationTargetInstanceId);
    } else {
      // The move is told to leave the selection alone, because the block below decides what
      // remains of it.
      id = submitTrainingMove(dragged, drop->zone, drop->destinationIndex, drop->boardSlotIndex, false);
    }
    if (id) {
      if (dragged.zone != Zone::costAreaDon) {
        host_.rebuild([&] {
          const auto& previous = context->previousSelection;
          if (!previous) {
            selection_.reset();
          } else if (!previous->wholePile && previous->zone == dragged.zone) {
            // Dragging B out of a hand selection of A, B and C leaves A and C. A selection in
            // another zone, or of a whole pile, comes back unchanged.
            auto left = trainingCardsWithout(previous->cards, dragged.instanceIds());
            selection_ = trainingSelectionOf(std::move(left), dragged.zone);
          } else {
            selection_ = previous;
          }
        });
      }
      return true;
    }
  }
  if (releaseCountsAsClick && !dragged.cards.empty()) {
    const auto& card = dragged.cards.front();
    const bool inCurrent = selection_ && !selection_->wholePile && selection_->zone == dragged.zone &&
                           card.instanceId && detail::trainingListHas(selection_->instanceIds(), *card.instanceId);
    // A click toggles, so it must not hit a card that became selected after the drag began: that
    // would take it out again. A card selected from the start is toggled off on purpose.
    if (context->fromSelection || !inCurrent) selectTrainingCard(dragged.zone, card.instanceId, card.sourceIndex);
  }
  return false;
}

// ---- field placement

bool GameSceneTrainingTools::waitingForReplacement() const {
  // True when no batch is under way, cards are left over and the field is full; only then may the
  // player choose a Character to replace.
  return placement_ && !placement_->batchPending() && !placement_->remainingCards.empty() && fieldCharacterCount() >= 5;
}

std::vector<std::string> GameSceneTrainingTools::replacementTargetIds() const {
  std::vector<std::string> ids;
  if (!waitingForReplacement()) return ids;
  if (const auto player = trainingPlayer()) {
    for (const auto& board : player->characters) ids.push_back(board.card.instanceId);
  }
  return ids;
}

// Puts the selected Characters in a queue and sends the first batch. Nothing starts unless each
// card is a Character with an instance id.
void GameSceneTrainingTools::startTrainingFieldPlacement(const Selection& selection) {
  if (!selection.allCharacters()) return;
  if (std::any_of(selection.cards.begin(), selection.cards.end(), [](const auto& card) { return !card.instanceId; })) {
    return;
  }
  std::optional<detail::TrainingViewerSource> source;
  if (deckViewerOpen_) {
    source = detail::TrainingViewerSource::deck;
  } else if (host_.trashViewerOpen()) {
    source = detail::TrainingViewerSource::trash;
  }
  host_.rebuild([&] {
    // The open viewer and its edited flag are remembered, since the viewer makes way for the field
    // and finishTrainingFieldPlacementIn brings it back.
    placement_ = Queue{.zone = selection.zone,
                       .remainingCards = selection.cards,
                       .viewerSource = source,
                       .deckOrderEdited = deckOrderEdited_};
    if (source == detail::TrainingViewerSource::deck) deckViewerOpen_ = false;
    if (source == detail::TrainingViewerSource::trash) host_.closeTrashViewer();
  });
  advanceTrainingFieldPlacement();
}

// Takes the next step of the queue: finish when it is empty, fill the free slots, or wait for a
// replacement choice. It does nothing while a batch is under way.
void GameSceneTrainingTools::advanceTrainingFieldPlacement() {
  if (!placement_ || !trainingPlayer() || placement_->batchPending()) return;
  if (placement_->remainingCards.empty()) {
    host_.rebuild([&] { finishTrainingFieldPlacementIn(true); });
    return;
  }
  const auto onField = fieldCharacterCount();
  if (onField < 5) {
    // With three Characters on the field and four queued, two go out starting at slot 3 and the
    // other two wait for replacements.
    const auto size = std::min<std::size_t>(static_cast<std::size_t>(5 - onField), placement_->remainingCards.size());
    const std::vector<SelectedCard> batch(placement_->remainingCards.begin(),
                                          placement_->remainingCards.begin() + static_cast<std::ptrdiff_t>(size));
    submitTrainingFieldPlacementBatch(batch, onField);
    return;
  }
  // The empty rebuild changes no state; it redraws the screen so the replacement prompt appears.
  host_.rebuild([] {});
}

void GameSceneTrainingTools::submitTrainingFieldPlacementBatch(const std::vector<SelectedCard>& cards,
                                                               std::int64_t slot) {
  // The cards must be the front of the remaining queue, as both callers pass them: after
  // submission that many are erased from the front.
  if (!placement_ || placement_->batchPending() || cards.empty() || cards.size() > placement_->remainingCards.size()) {
    return;
  }
  std::vector<std::string> ids;
  for (const auto& card : cards) {
    if (!card.instanceId) return;
    ids.push_back(*card.instanceId);
  }
  const auto id = submitTrainingAction({.operation = engine::TrainingOperation::moveCard,
                                        .cardInstanceIds = engine::ImmutableList<std::string>(ids),
                                        .sourceZone = placement_->zone,
                                        .destinationZone = Zone::character,
                                        .boardSlotIndex = slot});
  // A refused batch leaves the queue as it is; the next controller change retries it once
  // nothing is pending any more.
  if (!id) return;
  host_.rebuild([&] {
    auto& queue = *placement_;
    queue.remainingCards.erase(queue.remainingCards.begin(),
                               queue.remainingCards.begin() + static_cast<std::ptrdiff_t>(cards.size()));
    // The sent cards move from remaining to pending, so an abort can put them back. Both flags
    // start false and must turn true for this very action.
    queue.pendingCards = cards;
    queue.pendingActionId = id;
    queue.acknowledged = false;
    queue.motionCompleted = false;
    if (queue.zone == Zone::deck) removeFromDeckViewerOrder(ids);
    // The selection mirrors what is still queued and becomes empty with the last batch.
    selection_ = trainingSelectionOf(queue.remainingCards, queue.zone);
  });
}

void GameSceneTrainingTools::submitTrainingFieldReplacement(std::int64_t slot) {
  if (!waitingForReplacement()) return;
  // One replacement at a time: the first queued card goes to the chosen slot, and the player is
  // asked again for the next.
  submitTrainingFieldPlacementBatch({placement_->remainingCards.front()}, slot);
}

void GameSceneTrainingTools::finishTrainingFieldPlacementIn(bool clearSelection) {
  if (clearSelection) selection_.reset();
  // The queue is taken out before the viewer is restored, so the placement is over from here on.
  const auto queue = std::exchange(placement_, std::nullopt);
  if (!queue) return;
  if (queue->viewerSource == detail::TrainingViewerSource::deck) {
    deckViewerOpen_ = true;
    // Placed cards have left the deck meanwhile, so the remembered order is fitted to what
    // remains.
    deckViewerOrder_ = syncSceneLocalOrder(deckViewerOrder_, deckIds());
    deckOrderEdited_ = queue->deckOrderEdited;
    deckViewerClosing_ = false;
  } else if (queue->viewerSource == detail::TrainingViewerSource::trash) {
    host_.openOwnTrashViewer();
  }
}

// Ends the placement and gives the cards back as a selection, pending ones first, which restores
// their original order. It needs a placement to exist, and the zone must be read before the finish
// clears it.
void GameSceneTrainingTools::abortTrainingFieldPlacementIn() {
  auto cards = placement_->pendingCards;
  cards.insert(cards.end(), placement_->remainingCards.begin(), placement_->remainingCards.end());
  selection_ = trainingSelectionOf(std::move(cards), placement_->zone);
  finishTrainingFieldPlacementIn(false);
}

// A batch is settled once the session has acknowledged it and its motion has ended, in whichever
// order. Returns true only if cards remain, and the caller must then schedule the next advance.
bool GameSceneTrainingTools::settleTrainingFieldPlacementIfReadyIn() {
  if (!placement_ || !placement_->batchPending() || !placement_->acknowledged || !placement_->motionCompleted) {
    return false;
  }
  auto& queue = *placement_;
  if (queue.cancelAfterPending) {
    // The selection is taken from the queue first, because queue refers into placement_ and is no
    // longer valid after the finish.
    selection_ = trainingSelectionOf(queue.remainingCards, queue.zone);
    finishTrainingFieldPlacementIn(false);
    return false;
  }
  if (!queue.remainingCards.empty()) {
    queue.pendingCards.clear();
    queue.pendingActionId.reset();
    queue.acknowledged = false;
    queue.motionCompleted = false;
    return true;
  }
  finishTrainingFieldPlacementIn(true);
  return false;
}

void GameSceneTrainingTools::scheduleTrainingFieldPlacementAdvance() {
  // Waits for the end of the frame, because the callers are in the middle of a state change. By
  // then the screen may be hidden, so that is tested again.
  host_.afterFrame([this] {
    if (host_.shown()) advanceTrainingFieldPlacement();
  });
}

void GameSceneTrainingTools::markMotionCompleted(const std::string& actionId) {
  // Reports for another action and repeated reports are ignored, so the motion callback and the
  // settlement check may both arrive.
  if (!host_.shown() || !placement_ || placement_->pendingActionId != actionId || placement_->motionCompleted) return;
  bool goOn = false;
  host_.rebuild([&] {
    placement_->motionCompleted = true;
    goOn = settleTrainingFieldPlacementIfReadyIn();
  });
  // Scheduled outside the rebuild block, once its state changes are done.
  if (goOn) scheduleTrainingFieldPlacementAdvance();
}

void GameSceneTrainingTools::handleTrainingMotionTransactionCompleted(const std::string& actionId) {
  markMotionCompleted(actionId);
}

// A batch whose flights were never filed (motion off, or no visible card moved) would wait
// for a report that never comes: after the frame that drew the acknowledged state, an
// action without running flights counts as settled.
void GameSceneTrainingTools::scheduleMotionSettlementCheck(const std::string& actionId) {
  host_.afterFrame([this, actionId] {
    if (!host_.motionRunningFor(actionId)) markMotionCompleted(actionId);
  });
}

void GameSceneTrainingTools::cancelTrainingFieldPlacement() {
  if (!host_.shown() || !placement_) return;
  host_.rebuild([&] {
    // Without a batch under way the placement ends now and the remaining cards stay selected. A
    // batch already sent cannot be taken back, so the wish is noted and carried out when it
    // settles.
    if (!placement_->batchPending()) {
      selection_ = trainingSelectionOf(placement_->remainingCards, placement_->zone);
      finishTrainingFieldPlacementIn(false);
    } else {
      placement_->cancelAfterPending = true;
    }
  });
}

// Follows the session's answer to the current batch and returns whether state changed that needs a
// redraw. A retry is only scheduled, so it counts as no change.
bool GameSceneTrainingTools::syncTrainingFieldPlacementQueue() {
  if (!placement_) return false;
  // While an online connection recovers, the placement is given up instead of waiting for an
  // answer, and its cards return to the selection.
  if (host_.sessionIsOnlineClient() && host_.connectionRecovering()) {
    abortTrainingFieldPlacementIn();
    return true;
  }
  auto* session = host_.session();
  if (!placement_->batchPending()) {
    // A batch the session refused (an action was pending) is tried again once nothing is.
    if (!placement_->remainingCards.empty() && fieldCharacterCount() < 5 && !hasPendingActions()) {
      scheduleTrainingFieldPlacementAdvance();
    }
    return false;
  }
  const auto& pendingId = placement_->pendingActionId;
  if (session != nullptr) {
    // Only the rejection of this batch's own action ends the placement; an older one has a
    // different id.
    if (const auto rejected = session->lastRejectedAction(); rejected && rejected->actionId == pendingId) {
      abortTrainingFieldPlacementIn();
      return true;
    }
    if (const auto accepted = session->lastAcceptedAction();
        accepted && accepted->actionId == pendingId && !placement_->acknowledged) {
      placement_->acknowledged = true;
      // Copied, because settling may clear the placement and with it the id that pendingId refers
      // to.
      const auto id = *pendingId;
      if (settleTrainingFieldPlacementIfReadyIn()) {
        scheduleTrainingFieldPlacementAdvance();
      } else if (placement_ && !placement_->motionCompleted) {
        scheduleMotionSettlementCheck(id);
      }
      return true;
    }
  }
  return false;
}

bool GameSceneTrainingTools::syncAfterControllerChange() {
  bool changed = false;
  // The sync call stands left of the ||, so it runs whatever changed already holds. Swapping the
  // operands would let an earlier change skip it, as in the line below.
  if (host_.viewModel() != nullptr) changed = syncTrainingPresentation() || changed;
  changed = syncTrainingFieldPlacementQueue() || changed;
  return changed;
}

}  // namespace zelk::online::game_scene
