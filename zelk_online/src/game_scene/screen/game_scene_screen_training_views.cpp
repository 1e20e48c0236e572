/*
 * Turns the training tools and the online rewind state into values that QML reads, and passes
 * QML's presses back. Each model's refresh takes a snapshot of its sources and emits changed once
 * at the end, so the getters answer from that snapshot until the next refresh. The overlay model
 * lays out the dock and fills a trash viewer grid with the deck's cards, whose callbacks go to the
 * training tools. The utility panel model counts rewind steps in a presentation record, then
 * sends, cancels or answers a request through the online client, gated by the flags of its last
 * refresh.
 */
#include "game_scene/screen/game_scene_screen_training_views.h"

#include <QVariantMap>

#include <algorithm>

#include "game_scene/game_scene_layout.h"
#include "game_scene/screen/game_scene_screen_services.h"

namespace zelk::online::game_scene {

QColor trainingBorderColor() { return QColor(85, 230, 255, 255); }

namespace {

// The action button pictures the program ships, by the entry's icon name; none for the rest.
QString trainingDockIconFile(const std::string& icon) {
  static const std::map<std::string, QString> files{
      {"add", QStringLiteral("plus")},
      {"visibility", QStringLiteral("eye")},
      {"vertical_align_bottom", QStringLiteral("align-bottom")},
      {"vertical_align_top", QStringLiteral("align-top")},
      {"grid_view", QStringLiteral("deck-style")},
      {"delete_outline", QStringLiteral("delete")},
      {"back_hand_outlined", QStringLiteral("back")},
      {"refresh", QStringLiteral("replay")},
      {"shuffle", QStringLiteral("split")},
  };
  const auto found = files.find(icon);
  // An unlisted icon gives an empty string, so a new dock entry needs a line in the table above to
  // get a picture.
  return found == files.end() ? QString() : found->second;
}

}  // namespace

TrainingToolsOverlayModel::TrainingToolsOverlayModel(QObject* parent) : QObject(parent) {
  // The handlers are declared before the grid, so they are destroyed after it and the pointer
  // given here stays valid for the grid's whole life.
  deckGrid_.setHandlers(&deckHandlers_);
}

void TrainingToolsOverlayModel::DeckHandlers::changeTrashViewerOrder(const std::vector<std::string>& ids) {
  if (model_.tools_ != nullptr) model_.tools_->changeTrainingDeckOrder(ids);
}

// The grid is built for a trash, so its callbacks are mapped to the deck zone here; a plain
// selectTrashCard takes the same path.
void TrainingToolsOverlayModel::DeckHandlers::selectTrainingTrashCard(const std::string& id) {
  if (model_.tools_ != nullptr) model_.tools_->selectTrainingCard(engine::TrainingCardZone::deck, id);
}

void TrainingToolsOverlayModel::DeckHandlers::reorderTrainingTrashSelection(const std::vector<std::string>& ids) {
  if (model_.tools_ != nullptr) model_.tools_->setTrainingCardSelectionOrder(engine::TrainingCardZone::deck, ids);
}

void TrainingToolsOverlayModel::setArea(double width, double height) {
  if (area_ == SceneSize{width, height}) return;
  area_ = {width, height};
  refresh();
}

void TrainingToolsOverlayModel::refresh() {
  const auto fit = SceneTableFit::resolve(area_, true, false);
  const TrainingDockLayoutInput layout{.viewport = fit.viewportSize,
                                       .cardWidth = fit.cardSize.width,
                                       .mobilePortrait = fit.layoutMode == SceneTableLayoutMode::mobilePortrait,
                                       .rightRail = fit.rightRailRect,
                                       .ownHandBottom = fit.selfHandRect.bottom};
  entries_.clear();
  actions_.clear();
  toolsVisible_ = tools_ != nullptr && tools_->toolsVisible();
  // Has to be read before the entries are built, because it decides their enabled flag.
  busy_ = tools_ != nullptr && tools_->busy();
  deckViewerOpen_ = tools_ != nullptr && tools_->deckViewerOpen();
  deckViewerClosing_ = tools_ != nullptr && tools_->deckViewerClosing();
  horizontal_ = layout.mobilePortrait;
  if (toolsVisible_) {
    for (auto& entry : tools_->trainingDockActions()) {
      entries_.push_back(QVariantMap{{QStringLiteral("id"), QString::fromStdString(entry.id)},
                                     {QStringLiteral("label"), QString::fromStdString(entry.label)},
                                     {QStringLiteral("icon"), trainingDockIconFile(entry.icon)},
                                     {QStringLiteral("status"), entry.isStatus},
                                     {QStringLiteral("enabled"), !entry.isStatus && entry.onPressed && !busy_}});
      // The action is moved out only after the enabled flag above has tested it. An entry without
      // an action gets no place in the map, so pressEntry ignores its id.
      if (entry.onPressed) actions_[entry.id] = std::move(entry.onPressed);
    }
  }
  auto input = layout;
  // The dock is laid out for its entry count, so this comes after the loop; hidden tools leave the
  // count at 0.
  input.entries = static_cast<std::size_t>(entries_.size());
  dock_ = trainingDockGeometry(input);

  views::SceneTrashViewerInput deck;
  // Cards are collected only while the tools and the deck viewer are both shown. Otherwise the
  // grid still gets a new input, one with no cards in it.
  const auto player = toolsVisible_ && deckViewerOpen_ ? tools_->trainingPlayer() : std::nullopt;
  if (player) {
    std::vector<std::string> deckIds;
    for (const auto& card : player->deck) deckIds.push_back(card.instanceId);
    deck.order = trainingDeckViewerIds(tools_->deckViewerOrder(), deckIds);
    std::vector<SceneHandCard> cards;
    for (const auto& id : deck.order) {
      const auto found = std::find_if(player->deck.begin(), player->deck.end(),
                                      [&](const auto& card) { return card.instanceId == id; });
      cards.push_back(SceneHandCard::fromGameCard(*found, cards_));
    }
    deck.trash = ImmutableList<SceneHandCard>(std::move(cards));
    if (tools_->selection()) deck.trainingSelectionKeys = tools_->selection()->presentationKeys();
  }
  deck.tableSize = fit.viewportSize;
  deck.cardSize = fit.cardSize;
  deck.sceneGap = fit.sceneGap();
  deck.trainingSelectable = true;
  deck.showsModeControl = false;
  deckGrid_.setInput(std::move(deck));
  Q_EMIT changed();
}

void TrainingToolsOverlayModel::pressEntry(const QString& id) {
  if (busy_) return;
  const auto found = actions_.find(id.toStdString());
  if (found == actions_.end()) return;
  // The action may rebuild the page, which refreshes this model and replaces the list.
  const auto action = found->second;
  action();
}

void TrainingToolsOverlayModel::closeDeckViewer() {
  if (tools_ != nullptr) tools_->closeTrainingDeckViewer();
}

void TrainingUtilityPanelModel::refresh() {
  // Without the match screen's presentation the count goes to fallback_, which belongs to this
  // panel and is lost with it.
  auto& presentation = presentation_ != nullptr ? *presentation_ : fallback_;
  const auto room = client_ != nullptr ? client_->clientRoom() : std::nullopt;
  const auto playerId = client_ != nullptr ? client_->clientPlayerId() : std::nullopt;
  const bool pending = client_ != nullptr && client_->clientHasPendingActions();
  state_ = trainingUtilityPanelState(room, playerId, pending, toolsVisible_, presentation);
  banner_ = trainingRewindBannerText(room, playerId);
  Q_EMIT changed();
}

void TrainingUtilityPanelModel::toggleTools() {
  if (onToggleTools_) onToggleTools_();
}

void TrainingUtilityPanelModel::backOneAction() {
  if (!state_.actionEnabled) return;
  const auto room = client_ != nullptr ? client_->clientRoom() : std::nullopt;
  // The limit comes from the room as it is now, not from the last refresh, and is 0 when the room
  // or its rewind availability is absent.
  const auto limit = room && room->trainingRewindAvailability ? room->trainingRewindAvailability->maxActions : 0;
  (presentation_ != nullptr ? *presentation_ : fallback_).increment(protocol::OnlineTrainingRewindUnit::action, limit);
  refresh();
}

void TrainingUtilityPanelModel::backOneTurn() {
  if (!state_.turnEnabled) return;
  const auto room = client_ != nullptr ? client_->clientRoom() : std::nullopt;
  const auto limit = room && room->trainingRewindAvailability ? room->trainingRewindAvailability->maxTurns : 0;
  (presentation_ != nullptr ? *presentation_ : fallback_).increment(protocol::OnlineTrainingRewindUnit::turn, limit);
  refresh();
}

void TrainingUtilityPanelModel::resetRequest() {
  (presentation_ != nullptr ? *presentation_ : fallback_).reset();
  refresh();
}

void TrainingUtilityPanelModel::sendRequest() {
  const auto& presentation = presentation_ != nullptr ? *presentation_ : fallback_;
  // The unit is optional and is dereferenced below, so a request needs a chosen unit as well as a
  // count above 0.
  if (!state_.sendEnabled || client_ == nullptr || !presentation.unit() || presentation.count() <= 0) return;
  client_->requestTrainingRewind(presentation.count(), *presentation.unit());
}

void TrainingUtilityPanelModel::cancelRequest() {
  // Only the requester can cancel and only the responder can answer, by the roles found in the
  // last refresh.
  if (client_ != nullptr && state_.viewerIsRequester) client_->cancelTrainingRewind();
}

void TrainingUtilityPanelModel::answer(bool allow) {
  if (client_ != nullptr && state_.viewerIsResponder) client_->respondTrainingRewind(allow);
}

}  // namespace zelk::online::game_scene
