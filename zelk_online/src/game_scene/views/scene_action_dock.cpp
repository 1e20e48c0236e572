/*
 * Decides which buttons and texts the match screen's dock shows, and carries presses on them back
 * to the handlers, the controller or the session. resolve() turns the match, the room and the
 * current selection into an ordered list of items plus an optional prompt. The model's rebuild()
 * turns that list into rows for the view and keeps a copy of each item under its row key, by which
 * a press finds it again. Holds and selectors are kept under the same keys, so they survive a
 * rebuild as long as their button is still offered.
 */
#include "game_scene/views/scene_action_dock.h"

#include <algorithm>
#include <exception>
#include <map>
#include <numeric>

#include "game_scene/scene_pending_choice_interaction.h"
#include "game_scene/views/scene_card_preview.h"
#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"
#include "localization/game_texts.h"
#include "navigation/app_error_notifications.h"
#include "game_scene/views/scene_view_rows.h"
#include "game_scene/scene_id_lists.h"
#include "cards/shown_card_names.h"
#include "cards/zelk_card_registry.h"

#include <QDateTime>

#include <cctype>
#include <chrono>
#include <regex>

namespace zelk::online::game_scene::views {

namespace {

using Kind = SceneActionDockItemKind;
using engine::PendingEffectChoiceZone;

// Twice SceneActionButtonStyle::buttonItemHeight (2 × 84.32), for the two buttons of the choice.
constexpr double firstPlayerButtonsHeight = 168.64;
// Lower bound of the shared width in a horizontal dock; below it the items together get wider than
// the dock's share.
constexpr double horizontalItemMinWidth = 112;

SceneActionDockItem item(Kind kind) { return SceneActionDockItem{.kind = kind}; }

SceneActionDockItem statusItem(std::string text) {
  return SceneActionDockItem{.kind = Kind::status, .text = std::move(text)};
}

// The label is looked up where the dock shows it.
struct FixedItem {
  const char* label;
  const char* icon;
  const char* style;
  // Doubles as the row key and the control key, so press() finds the item by it.
  const char* key;
};

// Covers the items whose look depends on their kind alone. Status rows carry their own text and
// action rows take theirs from buttonLook(), so both get empty strings here; the first-player
// choice needs just its key.
FixedItem fixedItem(Kind kind) {
  switch (kind) {
    case Kind::backToMenu: return {appTextKey("Back to Home"), "home", "outlined", "game-scene-game-over-back-to-menu"};
    case Kind::rematch: return {appTextKey("Rematch"), "replay", "filled", "game-scene-game-over-rematch"};
    case Kind::passDonAttach: return {appTextKey("Pass DON"), "skip", "outlined", "game-scene-pass-don-attach"};
    case Kind::selectOneAttachedDon: return {appTextKey("Select 1 DON!!"), "check", "filled", "game-scene-select-one-attached-don"};
    case Kind::passRevealedChoice: return {appTextKey("Pass"), "skip", "outlined", "game-scene-action-pass-pending-choice"};
    case Kind::validateLookedDeckOrder:
      return {appTextKey("Validate order"), "check", "filled", "game-scene-action-validate-revealed-order"};
    case Kind::deckOrderTop: return {appTextKey("Top"), "align-top", "filled", "game-scene-action-deck-order-top"};
    case Kind::deckOrderBottom: return {appTextKey("Bottom"), "align-bottom", "outlined", "game-scene-action-deck-order-bottom"};
    case Kind::firstPlayerChoice: return {"", "", "", "game-scene-first-player-choice"};
    case Kind::status:
    case Kind::action: break;
  }
  return {"", "", "", ""};
}

struct ButtonLook {
  const char* icon;
  const char* style;
};

// Depends on the kind alone, so a button looks the same in the dock and in the card-actions
// dialog. An empty icon string means no icon name is given.
ButtonLook buttonLook(const SceneActionButton& button) {
  using K = SceneActionButtonKind;
  switch (button.kind) {
    case K::hint: return {"", "tonal"};
    case K::playSelected: return {"play", "filled"};
    case K::counterSelected: return {"shield", "outlined"};
    case K::counterPrepared: return {"shield", "filled"};
    case K::attackSelected: return {"crosshair", "filled"};
    case K::blockerChoice: return {"", "filled"};
    case K::playPendingDeckTop:
    case K::playPendingLife: return {"play", "filled"};
    case K::addPendingDonDeck: return {"plus", "filled"};
    case K::drawPendingDeck: return {"download", "filled"};
    case K::lookPendingDeck: return {"eye", "filled"};
    case K::chooseEffectMode: return {"split", "filled"};
    case K::chooseCost:
    case K::validatePendingChoice: return {"check", "filled"};
    case K::passPendingChoice: return {"skip", "outlined"};
  }
  return {"", "filled"};
}

// The drop-down key of a cost or count button.
const char* selectorKey(const SceneActionButton& button) {
  switch (button.kind) {
    case SceneActionButtonKind::chooseCost: return "game-scene-cost-selector";
    case SceneActionButtonKind::drawPendingDeck: return "game-scene-deck-draw-count-selector";
    case SceneActionButtonKind::lookPendingDeck: return "game-scene-deck-look-count-selector";
    // Null tells row() that the button has no drop-down.
    default: return nullptr;
  }
}

std::string viewerId(const GameSceneController& controller, const SceneViewModel& viewModel) {
  // A session without a player id falls back to the viewer the view model was made for.
  return controller.session().playerId().value_or(viewModel.viewerPlayerId);
}

bool rematchAsked(const std::optional<protocol::OnlineRoomView>& room, const std::string& viewer) {
  // Without a room nobody has asked, so the answer is false.
  return room && containsId(room->rematchRequestedPlayerIds, viewer);
}

// The other seat of the viewer's running match has lost its player's connection.
bool opponentAway(const std::optional<protocol::OnlineRoomView>& room, const std::string& viewer) {
  // A seat counts as lost only in a started, open match; before the start and after the room
  // closes the answer is false.
  if (!room || !room->matchStarted || room->closed) return false;
  return std::any_of(room->players.begin(), room->players.end(),
                     [&](const auto& player) { return player.playerId != viewer && !player.connected; });
}

// When the opponent's empty seat gives the match to the viewer, when the server says.
std::optional<protocol::UtcDateTime> opponentAwayUntil(const std::optional<protocol::OnlineRoomView>& room,
                                                       const std::string& viewer) {
  if (!room) return std::nullopt;
  for (const auto& player : room->players) {
    // A connected opponent, or an absent one without a deadline, is passed over.
    if (player.playerId != viewer && !player.connected && player.awayUntilUtc) return player.awayUntilUtc;
  }
  return std::nullopt;
}

}  // namespace

// Without a deadline the notice names no time. Otherwise the UTC instant is shown on the player's
// own clock: a deadline of 14:05:09 UTC reads 16:05:09 for a player two hours ahead.
std::string sceneOpponentAwayNotice(const std::optional<protocol::UtcDateTime>& awayUntil) {
  if (!awayUntil) return appTextKey("Your opponent lost the connection. Waiting for them to come back.");
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(awayUntil->time_since_epoch());
  const QString time = QDateTime::fromMSecsSinceEpoch(milliseconds.count(), Qt::UTC)
                           .toLocalTime()
                           .toString(QStringLiteral("HH:mm:ss"));
  return appTrFilled(
             QStringLiteral("Your opponent lost the connection. If they are not back by {time}, the match is yours."),
             {{QStringLiteral("time"), time}})
      .toStdString();
}

// Replaces an ability key in a hint's label by the name of its card. "Resolve
// tw03-001-main-sacrifice" is split into the verb "Resolve " and the key, the key leads to a card,
// and the verb is joined to that card's name. A label that does not have this form is returned
// unchanged.
std::string sceneShownActionLabel(const SceneActionButton& button, const SceneViewModel& viewModel) {
  if (!button.hint) return button.label;
  const engine::GameActionHint& hint = *button.hint;
  // The key the hint names, or else the label's own word after the verb when it reads as a key
  // ("tw03-001-main-sacrifice": lower case, the card id first).
  static const std::regex abilityKey(R"(^[a-z]+\d*-\d{3}(-[a-z0-9]+)+$)");
  std::string verb;
  std::string key;
  for (const std::string prefix : {"Resolve ", "Decline ", "Pass "}) {
    if (!button.label.starts_with(prefix)) continue;
    const std::string rest = button.label.substr(prefix.size());
    // A rest equal to the hint's own key is accepted in any form; otherwise it has to look like a
    // key. "Pass DON" therefore keeps its label unless the hint's key is "DON".
    if ((hint.abilityKey && rest == *hint.abilityKey) || std::regex_match(rest, abilityKey)) {
      verb = prefix;
      key = rest;
    }
  }
  if (verb.empty()) return button.label;
  // The card of the pending effect offered, else the card the key is named after.
  std::optional<std::string> cardId;
  for (const auto& pending : viewModel.pendingEffects) {
    if (pending.ability.key != key) continue;
    // Two cards can offer the same ability; when the hint names an instance, only the pending
    // effect of that card counts.
    if (hint.cardInstanceId && pending.sourceCard.instanceId != *hint.cardInstanceId) continue;
    cardId = pending.sourceCard.publicId;
    break;
  }
  if (!cardId) {
    const auto first = key.find('-');
    // Cuts at the second dash: in "tw03-001-main-sacrifice" the dashes are at 4 and 8, which
    // leaves "tw03-001", in capitals "TW03-001". For a key without a dash, npos + 1 wraps to 0,
    // the second search finds nothing either, and the whole key is kept.
    std::string named = key.substr(0, key.find('-', first + 1));
    // Taking unsigned char matters: std::toupper is undefined for negative char values.
    std::transform(named.begin(), named.end(), named.begin(), [](unsigned char c) { return std::toupper(c); });
    cardId = named;
  }
  const engine::CardDefinition* definition = engine::ZelkCardRegistry::definition(*cardId);
  // verb still ends in its space, so an unknown or nameless card gives "Resolve the effect".
  if (definition == nullptr || definition->name.empty()) return verb + "the effect";
  return verb + definition->name;
}

std::string scenePendingChoicePrompt(const engine::PendingEffectChoiceView& choice) {
  const auto first = choice.label.find_first_not_of(" \t\n");
  // Trims blanks at both ends: in "  Pick \n" the first letter is at 2 and the last at 5, so 5 - 2
  // + 1 = 4 characters remain. A label of blanks alone falls through to the texts below.
  if (first != std::string::npos) return choice.label.substr(first, choice.label.find_last_not_of(" \t\n") - first + 1);
  if (choice.zone == PendingEffectChoiceZone::effectMode) return "Choose an option.";
  return detail::invalidPendingChoiceMessage(choice.zone);
}

std::optional<std::string> sceneDecisionPrompt(const SceneViewModel& viewModel) {
  // Looks only at hints addressed to the viewer, so an opponent's options do not raise a prompt. A
  // null label accepts any label.
  const auto offered = [&](engine::GameActionType type, const char* label) {
    return std::any_of(viewModel.legalActions.begin(), viewModel.legalActions.end(), [&](const auto& hint) {
      return hint.playerId == viewModel.viewerPlayerId && hint.type == type && (label == nullptr || hint.label == label);
    });
  };
  if (offered(engine::GameActionType::keepOpeningHand, nullptr)) {
    const std::string& name = viewModel.self.displayName;
    return name.empty() ? std::string("Your opening hand") : "Opening hand of " + name;
  }
  // The hints' labels are compared word for word: a change of "Add to hand" or "Activate Trigger"
  // where the hints are made has to be repeated here, or the prompt is lost or says the wrong
  // thing.
  if (viewModel.combat && viewModel.combat->step == engine::CombatStep::trigger &&
      offered(engine::GameActionType::declinePendingEffect, "Add to hand")) {
    // A Life card without a Trigger is only added to the hand.
    if (!offered(engine::GameActionType::resolvePendingEffect, "Activate Trigger")) {
      return "Your Life card goes to your hand.";
    }
    return "Your Life card has a Trigger: activate it or add the card to your hand.";
  }
  return std::nullopt;
}

// Runs in three steps: classify the pending choice, pick the one branch for the state of the
// match, then append the policy's own buttons unless a fixed item already answers the choice. The
// order of the branches matters: a replay comes before a closed room, that before a finished
// match, and the running match comes last.
SceneActionDockPresentation SceneActionDockPresentation::resolve(
    bool blockerTargetChoiceActive, const GameSceneController& controller, const std::vector<std::string>& selectedIds,
    std::int64_t selectionCount, std::int64_t preparedCounterTotal, bool lookedDeckOrderActive,
    const std::optional<protocol::OnlineRoomView>& room, const SceneViewModel& viewModel) {
  const engine::PendingEffectChoiceView* choice = viewModel.pendingEffectChoice();
  const SceneActionContext context = sceneActionContext(controller, viewModel, selectedIds, selectionCount,
                                                        preparedCounterTotal, blockerTargetChoiceActive);
  const SceneActionPresentation presentation = SceneActionPolicy::presentation(context);

  std::vector<std::string> placements;
  if (const auto ui = PendingChoiceUiModel::from(choice)) {
    auto options = ui->dockPlacementOptions();
    // Placements stay empty until the selected cards make the second part of the choice ready, so
    // the top and bottom buttons do not appear too early.
    if (!options.empty() && ScenePendingChoiceInteraction::secondaryChoiceIsReady(*choice, selectedIds)) {
      placements = std::move(options);
    }
  }
  // This order is made on the table rather than with a dock button: the dock shows the choice's
  // label alone, until the looked-deck ordering takes over.
  const bool lifeToTopDeck = choice != nullptr && choice->zone == PendingEffectChoiceZone::deckOrder &&
                             choice->selectionKey == "lifeToTopDeck" && !lookedDeckOrderActive;
  // An order without a place to choose: a single validate item with no placement, which press()
  // sends through submitDeckPlacement.
  const bool plainDeckOrder =
      choice != nullptr && choice->zone == PendingEffectChoiceZone::deckOrder && placements.empty() && !lifeToTopDeck;
  const bool waitingForHost = room && room->waitingForHostFirstPlayerChoice;
  // These choices are answered by the fixed items below or not in the dock at all; showing the
  // policy's buttons as well would offer a second way to answer them.
  const bool presentationHidden =
      waitingForHost ||
      (choice != nullptr &&
       (choice->zone == PendingEffectChoiceZone::donAttach || choice->zone == PendingEffectChoiceZone::revealed)) ||
      lifeToTopDeck || !placements.empty() || plainDeckOrder;

  const GameSceneSession& session = controller.session();
  const std::string viewer = viewerId(controller, viewModel);
  std::vector<SceneActionDockItem> items;
  std::optional<std::string> prompt;
  // Top always comes before bottom, whatever the order in placements; an empty list adds nothing.
  const auto placementButtons = [&] {
    if (containsId(placements, "top")) items.push_back(item(Kind::deckOrderTop));
    if (containsId(placements, "bottom")) items.push_back(item(Kind::deckOrderBottom));
  };

  // A ranked series ends once a player has won twice: no further game is offered, also
  // not from the replay a finished live match turns into.
  bool seriesDecided = false;
  if (room && room->rankedSeries) {
    for (const auto& [player, wins] : room->rankedSeries->winsByPlayerId) {
      if (wins > 1) seriesDecided = true;
    }
  }
  // Nobody is there to ask for another game when the opponent's seat is empty.
  const bool opponentGone = !session.isSpectatorSession() && opponentAway(room, viewer);
  // Nor once the opponent has left the room, which ends it: the player is told why no
  // rematch is offered.
  const bool opponentLeft = !session.isSpectatorSession() && room && room->closed && room->closedByPlayerId &&
                            *room->closedByPlayerId != viewer;
  if (session.replayContext()) {
    items.push_back(item(Kind::backToMenu));
    // opponentLeft needs a closed room and opponentGone an open one, so at most one of the two
    // holds. Either takes the place of the rematch offer.
    if (opponentLeft) {
      items.push_back(statusItem(appTextKey("Your opponent left the room.")));
    } else if (opponentGone) {
      items.push_back(statusItem(appTextKey("Your opponent is no longer at the table.")));
    } else if (session.supportsRematch() && !seriesDecided && !rematchAsked(room, viewer)) {
      items.push_back(item(Kind::rematch));
    } else if (rematchAsked(room, viewer)) {
      // In a replay a request already made is shown as waiting even when the series is decided or
      // the session supports no rematch; the finished match below shows it only where a rematch is
      // possible.
      items.push_back(statusItem("Waiting for opponent"));
    }
  } else if (room && room->closed) {
    items.push_back(item(Kind::backToMenu));
    // When the room closes before the match has finished, the way home stands alone, without this
    // text.
    if (opponentLeft && viewModel.status == engine::GameStatus::finished) {
      items.push_back(statusItem(appTextKey("Your opponent left the room.")));
    }
  } else if (viewModel.status == engine::GameStatus::finished) {
    items.push_back(item(Kind::backToMenu));
    if (opponentGone) {
      items.push_back(statusItem(appTextKey("Your opponent is no longer at the table.")));
    } else if (session.supportsRematch() && !seriesDecided) {
      items.push_back(rematchAsked(room, viewer) ? statusItem("Waiting for opponent") : item(Kind::rematch));
    }
  } else {
    // The seat stays the away player's for a while; the one who stayed is told why nothing moves.
    if (opponentGone) {
      // Added before anything else of the running match, so the notice stands above the choice's
      // buttons.
      items.push_back(statusItem(sceneOpponentAwayNotice(opponentAwayUntil(room, viewer))));
    }
    // A choice says what it asks for above the buttons that answer it; so do the opening hand
    // (whose it is, on a table two players share) and a Life card's Trigger.
    if (choice != nullptr && !waitingForHost && !lifeToTopDeck) {
      prompt = scenePendingChoicePrompt(*choice);
    } else if (choice == nullptr && !waitingForHost) {
      // Without a pending choice the opening hand or a Life card's Trigger may still need words;
      // otherwise this gives none.
      prompt = sceneDecisionPrompt(viewModel);
    }
    if (waitingForHost) {
      const auto chooser = room->rankedSeries && room->rankedSeries->firstPlayerChooserId
                               ? *room->rankedSeries->firstPlayerChooserId
                               : room->hostPlayerId;
      auto entry = item(Kind::firstPlayerChoice);
      // One item serves both players: the chooser gets the two buttons, the other one a line of
      // text, with different heights.
      entry.viewerChoosesFirstPlayer = session.playerId() == chooser;
      items.push_back(entry);
    } else if (lifeToTopDeck) {
      // An empty label adds no item, so the dock can end up empty here.
      if (!choice->label.empty()) items.push_back(statusItem(choice->label));
    } else if (choice != nullptr && choice->zone == PendingEffectChoiceZone::donAttach) {
      if (controller.isMoveAttachedDonChoice(*choice)) {
        // Moving an attached DON!! goes in two stages. While cards are being picked, none chosen
        // offers the pass and exactly one offers the confirmation; once the target is being
        // picked, no button is shown.
        if (!controller.pendingMoveAttachedDonSelectingTarget()) {
          const auto chosen = controller.pendingMoveAttachedDonSelectionIds().size();
          if (chosen == 0) items.push_back(item(Kind::passDonAttach));
          if (chosen == 1) items.push_back(item(Kind::selectOneAttachedDon));
        }
      } else {
        items.push_back(item(Kind::passDonAttach));
      }
    } else if (choice != nullptr && choice->zone == PendingEffectChoiceZone::revealed && !lookedDeckOrderActive) {
      // With cards selected and a single place to put them, one button validates the order. With
      // nothing selected the choice can be passed only when it is optional. Otherwise top and
      // bottom are offered, if there are any. While the looked-deck ordering is active, the
      // branches below handle the revealed choice instead.
      if (!selectedIds.empty() && placements.size() == 1) {
        auto entry = item(Kind::validateLookedDeckOrder);
        entry.submitsRevealedOrder = true;
        items.push_back(entry);
      } else if (selectedIds.empty()) {
        if (choice->optional) items.push_back(item(Kind::passRevealedChoice));
      } else {
        placementButtons();
      }
    } else if (placements.size() == 1) {
      auto entry = item(Kind::validateLookedDeckOrder);
      entry.deckPlacement = placements.front();
      // A revealed choice arrives here only during the looked-deck ordering. The item then carries
      // both a placement and this flag, and press() gives the flag precedence.
      entry.submitsRevealedOrder = choice->zone == PendingEffectChoiceZone::revealed;
      items.push_back(entry);
    } else if (plainDeckOrder) {
      items.push_back(item(Kind::validateLookedDeckOrder));
    } else if (placements.size() > 1) {
      placementButtons();
    }
    // Reached only in a running match: replays, closed rooms and finished matches add no policy
    // buttons.
    if (!presentationHidden) {
      if (presentation.status) items.push_back(statusItem("Waiting for the opponent."));
      for (const auto& button : presentation.buttons) {
        items.push_back(SceneActionDockItem{.button = button, .kind = Kind::action});
      }
    }
  }
  return SceneActionDockPresentation(std::move(items), std::move(prompt));
}

std::vector<SceneActionDockItem> SceneActionDockPresentation::shownItems() const {
  if (!prompt_) return items_;
  // The prompt becomes an ordinary status item at index 0, so it takes part in the heights and
  // moves the numbered keys of later status rows by one.
  std::vector<SceneActionDockItem> shown{statusItem(*prompt_)};
  shown.insert(shown.end(), items_.begin(), items_.end());
  return shown;
}

std::vector<double> SceneActionDockPresentation::estimatedItemHeights(double gap) const {
  // Measured over the shown items, so that the prompt's line is counted.
  return sceneActionDockItemHeights(shownItems(), gap);
}

std::vector<double> sceneActionDockItemHeights(const std::vector<SceneActionDockItem>& items, double gap) {
  std::vector<double> heights;
  for (const auto& entry : items) {
    switch (entry.kind) {
      case Kind::firstPlayerChoice:
        // The added gap is the space between the two buttons: with a gap of 10 the item takes
        // 178.64. A viewer who only waits for the choice needs one line of text.
        heights.push_back(entry.viewerChoosesFirstPlayer ? gap + firstPlayerButtonsHeight
                                                         : SceneActionButtonStyle::textItemHeight);
        break;
      case Kind::status: heights.push_back(SceneActionButtonStyle::textItemHeight); break;
      default: heights.push_back(SceneActionButtonStyle::buttonItemHeight); break;
    }
  }
  return heights;
}

SceneActionDockPresentation sceneTableActionDockPresentation(const SceneTableTargeting& targeting,
                                                             const std::optional<protocol::OnlineRoomView>& room,
                                                             bool lookedDeckOrderActive) {
  const auto model = targeting.actionDockViewModel();
  return SceneActionDockPresentation::resolve(
      targeting.input().blockerTargetChoiceActive, targeting.controller(),
      targeting.pendingChoiceSelectedIdsForActions(), targeting.pendingChoiceSelectionCountForActions(),
      targeting.input().preparedCounterTotal, lookedDeckOrderActive, room, *model);
}

std::vector<double> sceneActionDockEstimatedItemHeights(const SceneTableTargeting& targeting,
                                                        const std::optional<protocol::OnlineRoomView>& room,
                                                        bool lookedDeckOrderActive, const SceneTableFit& fit) {
  // The gap given here matters only to the first-player item; the spaces between items are added
  // in sceneActionDockDesiredHeight().
  return sceneTableActionDockPresentation(targeting, room, lookedDeckOrderActive)
      .estimatedItemHeights(fit.sceneGap() / 2);
}

double sceneActionDockDesiredHeight(const std::vector<double>& heights, double gap, bool horizontal) {
  // Needed before the sum below, where size() - 1 would wrap around for an empty list.
  if (heights.empty()) return 0;
  // Side by side, the tallest item decides: 48 and 84.32 with a gap of 10 give 104.32.
  if (horizontal) return *std::max_element(heights.begin(), heights.end()) + 2 * gap;
  // Stacked, the gaps between the items and one at each end are added: 48, 84.32 and 84.32 with a
  // gap of 10 give 216.64 + 20 + 20 = 256.64.
  return std::accumulate(heights.begin(), heights.end(), 0.0) + static_cast<double>(heights.size() - 1) * gap +
         2 * gap;
}

double sceneActionDockHorizontalItemWidth(double availableWidth, double gap, std::size_t itemCount) {
  // At most three items share the width, and an empty dock counts as one. Five items in 640 with a
  // gap of 20 get (640 - 40) / 3 = 200 each; in 300 the share of about 86.7 is raised to 112.
  const double sharing = static_cast<double>(std::clamp<std::size_t>(itemCount, 1, 3));
  return std::max(horizontalItemMinWidth, (availableWidth - gap * (sharing - 1)) / sharing);
}

// ---- the presenter

struct SceneActionDockModel::State {
  struct Selector {
    SceneSelectorChoice choice;
    // The options last put in the row; selectOption() accepts a pick only from these.
    std::vector<engine::PendingEffectTargetView> options;
  };

  SceneActionDockInput input{};
  SceneActionDockHandlers handlers{};
  SceneCardDefinitionLookup definitions = sceneBuiltInCardDefinitions();
  std::vector<SceneActionDockItem> dockItems{};
  // Copies of the shown items under their row keys, filled anew by each rebuild(); press() looks
  // here.
  std::map<std::string, SceneActionDockItem> itemsByKey{};
  // Owned here although each hold also has the model as its QObject parent; deleting one removes
  // it from that parent.
  std::map<std::string, std::unique_ptr<SceneHoldEndTurnModel>> holds{};
  std::map<std::string, Selector> selectors{};
  // Empty at the start, so the first rebuild with a targeting counts as a new snapshot.
  std::string lastSnapshotKey{};
  // Both pointers turn null when their object is destroyed, so the dialog may go before the dock.
  QPointer<SceneSelectedCardActions> cardActions{};
  QPointer<SceneCardPreviewDialogModel> dialog{};
};

// The names given to items_ are the ones row() writes into each map; a new column has to be added
// in both places.
SceneActionDockModel::SceneActionDockModel(GameSceneController& controller, Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      controller_(controller),
      scheduler_(scheduler),
      state_(std::make_unique<State>()),
      items_({QStringLiteral("key"), QStringLiteral("kind"), QStringLiteral("buttonKind"), QStringLiteral("label"),
              QStringLiteral("icon"), QStringLiteral("buttonStyle"), QStringLiteral("controlKey"),
              QStringLiteral("text"), QStringLiteral("viewerChooses"), QStringLiteral("hold"),
              QStringLiteral("selector"), QStringLiteral("selectorKey"), QStringLiteral("options"),
              QStringLiteral("selectedId"), QStringLiteral("submittable")}) {
  // The rows hold their texts and card names already looked up: a language switch builds them again.
  const auto rebuildShown = [this] {
    // Qt does not support exceptions leaving a slot, so a failed rebuild is reported instead of
    // thrown on.
    try {
      rebuild();
    } catch (const std::exception& error) {
      AppErrorNotifications::instance().show(error);
    }
  };
  connect(&CurrentLocalization::instance(), &CurrentLocalization::changed, this, rebuildShown);
  connect(&cards::ShownCardNames::instance(), &cards::ShownCardNames::changed, this, rebuildShown);
}

SceneActionDockModel::~SceneActionDockModel() {
  // The holds are children of this model: they go before it does.
  state_->holds.clear();
}

void SceneActionDockModel::setInput(const SceneActionDockInput& input) {
  state_->input = input;
  rebuild();
}

// No rebuild is needed: the rows hold none of the handlers, which are read when a button is
// pressed or a hold completes.
void SceneActionDockModel::setHandlers(const SceneActionDockHandlers& handlers) { state_->handlers = handlers; }

void SceneActionDockModel::setCardDefinitions(SceneCardDefinitionLookup definitions) {
  // The lookup is used when a hint is submitted, so setting it leaves the rows as they are.
  state_->definitions = std::move(definitions);
}

double SceneActionDockModel::gap() const { return state_->input.gap; }

bool SceneActionDockModel::horizontal() const { return state_->input.horizontal; }

const std::vector<SceneActionDockItem>& SceneActionDockModel::dockItems() const { return state_->dockItems; }

void SceneActionDockModel::setCardActions(SceneSelectedCardActions* actions, SceneCardPreviewDialogModel* dialog) {
  state_->cardActions = actions;
  state_->dialog = dialog;
}

double SceneActionDockModel::desiredHeight() const {
  // dockItems already includes the prompt, so this height matches the rows shown.
  return sceneActionDockDesiredHeight(sceneActionDockItemHeights(state_->dockItems, state_->input.gap), state_->input.gap, state_->input.horizontal);
}

double SceneActionDockModel::itemWidth(double availableWidth) const {
  if (!state_->input.horizontal) return availableWidth;
  return sceneActionDockHorizontalItemWidth(availableWidth, state_->input.gap, state_->dockItems.size());
}

// Frees confirmed holds once the outcome of their action is known. It reads the targeting without
// a check, so rebuild() calls it only when there is one.
void SceneActionDockModel::watchEndTurnOutcome() {
  const auto& model = state_->input.targeting->viewModel();
  // The match id is part of the key, so the same sequence number in another match is still a new
  // snapshot: "m1#12" differs from "m1#13" and from "m2#12".
  const std::string snapshotKey = model.matchId + "#" + std::to_string(model.serverActionSequence);
  const bool newSnapshot = snapshotKey != state_->lastSnapshotKey;
  state_->lastSnapshotKey = snapshotKey;
  const auto rejected = controller_.session().lastRejectedAction();
  for (auto& [key, hold] : state_->holds) {
    // Only the rejection of the very action this hold submitted frees it; an older rejection that
    // is still remembered has another id and leaves it confirmed.
    const bool wasRejected = rejected && hold->confirmedActionId() && rejected->actionId == *hold->confirmedActionId();
    if (newSnapshot || wasRejected) hold->clearConfirmation();
  }
}

// Makes the items, then the rows, then drops what no longer has a row, and only then tells the
// view. It runs for each new input, selector pick, language switch and change of the shown card
// names, so whatever must outlast it has to live in holds or selectors.
void SceneActionDockModel::rebuild() {
  state_->dockItems.clear();
  // Without a targeting the list stays empty, and so the holds and selectors are all dropped
  // below.
  if (state_->input.targeting) {
    const auto model = state_->input.targeting->actionDockViewModel(state_->input.blockedPendingSourceIds);
    state_->dockItems = SceneActionDockPresentation::resolve(
                     state_->input.targeting->input().blockerTargetChoiceActive, controller_,
                     state_->input.targeting->pendingChoiceSelectedIdsForActions(),
                     state_->input.targeting->pendingChoiceSelectionCountForActions(),
                     state_->input.targeting->input().preparedCounterTotal, state_->input.lookedDeckOrderActive, state_->input.room, *model)
                     .shownItems();
  }
  state_->itemsByKey.clear();
  std::vector<QVariantMap> rows;
  for (std::size_t i = 0; i < state_->dockItems.size(); ++i) {
    QVariantMap entry = row(state_->dockItems[i], i);
    // The key is taken from the finished row, so it is the text the view hands back to press(). If
    // two items shared a key, the later one would answer for both.
    state_->itemsByKey[entry.value(QStringLiteral("key")).toString().toStdString()] = state_->dockItems[i];
    rows.push_back(std::move(entry));
  }
  // A hold or a selector lives as long as its key stays in the dock.
  std::erase_if(state_->holds, [&](const auto& entry) { return !state_->itemsByKey.contains(entry.first); });
  std::erase_if(state_->selectors, [&](const auto& entry) { return !state_->itemsByKey.contains(entry.first); });
  // A hold made in this pass is still at rest, so clearing it for the new snapshot does nothing
  // and sends no signal.
  if (state_->input.targeting) watchEndTurnOutcome();
  items_.setRows(rows);
  Q_EMIT inputChanged();
}

QVariantMap SceneActionDockModel::row(const SceneActionDockItem& entry, std::size_t index) {
  // Indexed by the enum's numeric value: the names must stay in the order of
  // SceneActionDockItemKind, and a new kind needs its name at the same position.
  static const char* kindNames[] = {"backToMenu",    "rematch",      "firstPlayerChoice", "passDonAttach",
                                    "selectOneAttachedDon", "passRevealedChoice", "validateLookedDeckOrder",
                                    "deckOrderTop",  "deckOrderBottom", "status",        "action"};
  QVariantMap result{{QStringLiteral("kind"), QString::fromLatin1(kindNames[static_cast<int>(entry.kind)])},
                     {QStringLiteral("buttonKind"), QString()},
                     {QStringLiteral("text"), shownGameText(entry.text.value_or(""))},
                     {QStringLiteral("viewerChooses"), entry.viewerChoosesFirstPlayer},
                     {QStringLiteral("hold"), false},
                     {QStringLiteral("selector"), false},
                     {QStringLiteral("selectorKey"), QString()},
                     {QStringLiteral("options"), QVariantList()},
                     {QStringLiteral("selectedId"), QString()},
                     {QStringLiteral("submittable"), true}};
  if (entry.kind == Kind::status) {
    // Status texts have no name of their own and may repeat, so the position makes the key: a
    // prompt in front gets "game-scene-dock-status-0".
    result[QStringLiteral("key")] = QStringLiteral("game-scene-dock-status-%1").arg(index);
    return result;
  }
  if (entry.kind != Kind::action) {
    const FixedItem fixed = fixedItem(entry.kind);
    result[QStringLiteral("key")] = QString::fromLatin1(fixed.key);
    result[QStringLiteral("controlKey")] = QString::fromLatin1(fixed.key);
    result[QStringLiteral("label")] = QString::fromLatin1(fixed.label);
    result[QStringLiteral("icon")] = QString::fromLatin1(fixed.icon);
    result[QStringLiteral("buttonStyle")] = QString::fromLatin1(fixed.style);
    return result;
  }
  // An action item must carry a button; resolve() creates none without one.
  const SceneActionButton& button = *entry.button;
  const QVariantMap base = sceneActionButtonRow(button);
  const std::string key = button.dockKey();
  const ButtonLook look = buttonLook(button);
  result[QStringLiteral("key")] = text(key);
  result[QStringLiteral("buttonKind")] = base.value(QStringLiteral("kind"));
  result[QStringLiteral("controlKey")] = base.value(QStringLiteral("controlKey"));
  result[QStringLiteral("label")] =
      shownGameText(controller_.viewModel() ? sceneShownActionLabel(button, *controller_.viewModel()) : button.label);
  result[QStringLiteral("icon")] = QString::fromLatin1(look.icon);
  result[QStringLiteral("buttonStyle")] = QString::fromLatin1(look.style);
  if (sceneIsHoldToEndTurn(button)) {
    result[QStringLiteral("hold")] = true;
    auto& hold = state_->holds[key];
    // A hold already under this key is used again, so its progress and confirmation carry over to
    // the new row.
    if (!hold) hold = std::make_unique<SceneHoldEndTurnModel>(scheduler_, nullptr, this);
    const engine::GameActionHint hint = *button.hint;
    // Replaced on each rebuild, so a hold begun earlier submits the hint offered now. The hint is
    // captured by value, because button refers to an item that the next rebuild destroys.
    hold->setConfirm([this, hint] {
      // The empty id counts as a refusal, after which the button can be held again.
      if (!state_->input.targeting) return std::string();
      return sceneSubmitHintWithSceneContext(controller_, *state_->input.targeting, hint, state_->handlers.deferredTriggers,
                                             state_->definitions);
    });
  }
  if (const char* selector = selectorKey(button)) {
    // Has to come first: it creates the selector when the key is new and brings its options and
    // pick up to date for the lines below.
    refreshSelector(key, button);
    const State::Selector& state = state_->selectors[key];
    QVariantList options;
    for (const auto& option : state.options) {
      options.push_back(QVariantMap{{QStringLiteral("id"), text(option.instanceId)},
                                    {QStringLiteral("label"), shownGameText(option.label)}});
    }
    result[QStringLiteral("selector")] = true;
    result[QStringLiteral("selectorKey")] = QString::fromLatin1(selector);
    result[QStringLiteral("options")] = options;
    result[QStringLiteral("selectedId")] = text(state.choice.selected().value_or(""));
    // With no options there is no pick, and the row says that the button cannot be submitted.
    result[QStringLiteral("submittable")] = state.choice.selected().has_value() && !state.options.empty();
  }
  return result;
}

void SceneActionDockModel::refreshSelector(const std::string& key, const SceneActionButton& button) {
  const auto& model = controller_.viewModel();
  const engine::PendingEffectChoiceView* choice = model ? model->pendingEffectChoice() : nullptr;
  State::Selector& state = state_->selectors[key];
  const bool cost = button.kind == SceneActionButtonKind::chooseCost;
  // Options are read afresh from the controller's view model; a choice of another kind or zone
  // gives an empty list, which also clears the pick.
  state.options = cost ? sceneCostChoiceOptions(choice)
                       : sceneDeckCountOptions(choice, button.kind == SceneActionButtonKind::drawPendingDeck
                                                           ? PendingEffectChoiceZone::deckDraw
                                                           : PendingEffectChoiceZone::deckLook);
  std::vector<std::string> ids;
  for (const auto& option : state.options) ids.push_back(option.instanceId);
  // Deck counts start on the last option and costs on the first: of the counts 1, 2, 3 the third
  // is picked in advance. A new pending effect id drops the player's earlier pick.
  state.choice.update(choice ? std::optional(choice->pendingEffectId) : std::nullopt, ids, !cost);
}

SceneActionButtonHandlers SceneActionDockModel::buttonHandlers() {
  // Prepared counters and pending choices are submitted through the same handler. The dialog's
  // three handlers stay empty, so playing and countering fall back to the controller's selected
  // hand card.
  return SceneActionButtonHandlers{
      .startAttackTargetChoice = state_->handlers.startAttackTargetChoice,
      .startBlockerTargetChoice = state_->handlers.startBlockerTargetChoice,
      .submitPreparedCounter = state_->handlers.submitPreparedHandSelection,
      .submitPendingChoice = state_->handlers.submitPreparedHandSelection,
      .passPendingSelection = state_->handlers.passPendingSelection,
      .submitHint = [this](const engine::GameActionHint& hint) { submitHint(hint); }};
}

void SceneActionDockModel::submitHint(const engine::GameActionHint& hint) {
  if (state_->input.targeting) {
    // The action id is not needed here; only a hold keeps it, to recognise a later rejection.
    sceneSubmitHintWithSceneContext(controller_, *state_->input.targeting, hint, state_->handlers.deferredTriggers, state_->definitions);
  }
}

void SceneActionDockModel::press(const QString& key) {
  const auto found = state_->itemsByKey.find(key.toStdString());
  // The view may send a key that a rebuild has just removed; such a press does nothing.
  if (found == state_->itemsByKey.end()) return;
  // Copied, because a handler may cause a rebuild, which clears itemsByKey and with it the entry
  // found.
  const SceneActionDockItem entry = found->second;
  const auto run = [](const std::function<void()>& handler) {
    if (handler) handler();
  };
  switch (entry.kind) {
    case Kind::backToMenu: return run(state_->handlers.backToHome);
    case Kind::rematch: return run(state_->handlers.requestRematch);
    case Kind::passDonAttach: return run(state_->handlers.resolvePendingDonAttach);
    case Kind::selectOneAttachedDon: return run(state_->handlers.confirmMoveAttachedDonSelection);
    case Kind::passRevealedChoice: return run(state_->handlers.beginLookedDeckOrderWithoutSelection);
    case Kind::validateLookedDeckOrder:
      // Tested before the placement, since an item of a revealed choice can carry both. Without a
      // flag or a placement, the plain order is submitted.
      if (entry.submitsRevealedOrder) return run(state_->handlers.submitRevealedOrder);
      if (entry.deckPlacement == "top") return run(state_->handlers.submitDeckPlacementTop);
      if (entry.deckPlacement == "bottom") return run(state_->handlers.submitDeckPlacementBottom);
      return run(state_->handlers.submitDeckPlacement);
    case Kind::deckOrderTop: return run(state_->handlers.submitDeckPlacementTop);
    case Kind::deckOrderBottom: return run(state_->handlers.submitDeckPlacementBottom);
    // The two first-player buttons answer through chooseFirst(), not through the item's key.
    case Kind::firstPlayerChoice:
    case Kind::status: return;
    case Kind::action: {
      const auto selector = state_->selectors.find(found->first);
      // Stays empty for a button without a selector. A cost or count button with an empty pick
      // then sends nothing.
      const std::optional<std::string> option =
          selector != state_->selectors.end() ? selector->second.choice.selected() : std::nullopt;
      scenePressActionButton(controller_, *entry.button, buttonHandlers(), option);
      return;
    }
  }
}

// Null when the key has no hold. The pointer is valid until a rebuild finds the key gone from the
// dock, so it should not be kept beyond that.
SceneHoldEndTurnModel* SceneActionDockModel::holdButton(const QString& key) {
  const auto found = state_->holds.find(key.toStdString());
  return found == state_->holds.end() ? nullptr : found->second.get();
}

void SceneActionDockModel::selectOption(const QString& key, const QString& optionId) {
  const auto found = state_->selectors.find(key.toStdString());
  if (found == state_->selectors.end()) return;
  std::vector<std::string> ids;
  for (const auto& option : found->second.options) ids.push_back(option.instanceId);
  found->second.choice.select(optionId.toStdString(), ids);
  // Brings the new pick into the row's selectedId; the pick survives the rebuild as long as the
  // same effect still offers it.
  rebuild();
}

void SceneActionDockModel::chooseFirst(bool viewerGoesFirst) {
  // A late press, after the choice has been made or the room has gone, is dropped here; a viewer
  // who is not the chooser is stopped below.
  if (!state_->input.room || !state_->input.room->waitingForHostFirstPlayerChoice) return;
  GameSceneSession& session = controller_.session();
  const auto choice = sceneFirstPlayerChoice(session.playerId(), *state_->input.room);
  if (!choice.viewerChooses) return;
  // The session expects whether the host starts: a guest who chooses to go first sends false.
  session.chooseFirstPlayer(viewerGoesFirst ? choice.hostStartsWhenViewerGoesFirst()
                                            : !choice.hostStartsWhenViewerGoesFirst());
}

QVariantList SceneActionDockModel::cardActionRows() const {
  QVariantList rows;
  // Also the case once the card actions have been destroyed, as the pointer is a QPointer.
  if (state_->cardActions == nullptr) return rows;
  for (const auto& button : state_->cardActions->buttons()) {
    QVariantMap entry = sceneActionButtonRow(button);
    const ButtonLook look = buttonLook(button);
    entry[QStringLiteral("icon")] = QString::fromLatin1(look.icon);
    entry[QStringLiteral("buttonStyle")] = QString::fromLatin1(look.style);
    rows.push_back(entry);
  }
  return rows;
}

void SceneActionDockModel::pressCardAction(const QString& key) {
  if (state_->cardActions == nullptr) return;
  const auto& buttons = state_->cardActions->buttons();
  const auto found = std::find_if(buttons.begin(), buttons.end(),
                                  [&](const SceneActionButton& button) { return text(button.dockKey()) == key; });
  if (found == buttons.end()) return;
  // The button and the card id are copied before anything is pressed, because the before-step
  // closes the dialog they come from.
  const SceneActionButton button = *found;
  const std::string cardId = state_->cardActions->cardInstanceId().toStdString();
  SceneActionButtonHandlers handlers = buttonHandlers();
  QPointer<SceneCardPreviewDialogModel> dialog = state_->dialog;
  // Captures the QPointer by value, so a dialog destroyed in the meantime is skipped.
  handlers.beforeSelectionAction = [dialog] {
    if (dialog) dialog->close();
  };
  // Both handlers act on the dialog's own card, which need not be the one selected on the table;
  // without them the controller would use its selected hand card.
  handlers.playSelected = [this, cardId] { controller_.playHandCardWithoutSelection(cardId); };
  handlers.counterSelected = [this, cardId] { controller_.counterWithHandCardShortcut(cardId); };
  // No selector pick is passed, so a cost or count button would send nothing from here.
  scenePressActionButton(controller_, button, handlers);
}

}  // namespace zelk::online::game_scene::views
