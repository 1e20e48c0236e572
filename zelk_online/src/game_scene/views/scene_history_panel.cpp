// The history records come before any further Qt header, whose keywords they use as names.
#include "game_scene/views/scene_history_pills.h"

#include "game_scene/views/scene_history_panel.h"

#include <QQmlEngine>

#include <exception>

#include "cards/shown_card_names.h"
#include "enum_names.h"
#include "localization/application_localization_controller.h"

namespace zelk::online::game_scene::views {
namespace {

// The names match the keys historyListRows writes into its maps. A separator fills key, kind,
// objectKey and turn; a pill fills all but turn.
const QStringList rowFields{QStringLiteral("key"),      QStringLiteral("kind"),     QStringLiteral("objectKey"),
                            QStringLiteral("turn"),     QStringLiteral("sequence"), QStringLiteral("side"),
                            QStringLiteral("alignEnd"), QStringLiteral("text"),     QStringLiteral("hasLines"),
                            QStringLiteral("segments"), QStringLiteral("lines")};

}  // namespace

// What the rows were made from: the log's own storage, so a view model that
// kept its log reuses them.
struct SceneHistoryPanelModel::Cache {
  // Starts false so that the very first build runs: no model and revealOnly false would otherwise
  // match the defaults below and pass for a hit.
  bool built = false;
  engine::ImmutableList<engine::GameLogEntry> gameLog;
  engine::RuleLogLines eventLog;
  std::string viewerPlayerId;
  std::string opponentPlayerId;
  bool hasModel = false;
  bool revealOnly = false;
  // Still useful when holds() says no: a log that grew by one entry misses there, yet its older
  // pills are found here by sequence.
  SceneHistoryRowCache rows;

  // Compares the storage of the logs, not their entries, so an equal log in new storage counts as
  // a change. Without a model the players and logs play no part.
  [[nodiscard]] bool holds(const SceneViewModel* model, bool reveal) const {
    if (!built || hasModel != (model != nullptr) || revealOnly != reveal) return false;
    if (model == nullptr) return true;
    return gameLog.sharesItemsWith(model->gameLog) && eventLog.sharesItemsWith(model->eventLog) &&
           viewerPlayerId == model->self.playerId && opponentPlayerId == model->opponent.playerId;
  }
  // Runs after the rows are set, so inputs whose build threw are not recorded and the next call
  // with them builds again.
  void keep(const SceneViewModel* model, bool reveal) {
    built = true;
    hasModel = model != nullptr;
    revealOnly = reveal;
    gameLog = model != nullptr ? model->gameLog : engine::ImmutableList<engine::GameLogEntry>{};
    eventLog = model != nullptr ? model->eventLog : engine::RuleLogLines{};
    viewerPlayerId = model != nullptr ? model->self.playerId : std::string();
    opponentPlayerId = model != nullptr ? model->opponent.playerId : std::string();
  }
};

// The first build has no model yet and leaves the list empty; it needs cache_, which the
// initializers have already made.
SceneHistoryPanelModel::SceneHistoryPanelModel(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler), cache_(std::make_unique<Cache>()), rows_(rowFields) {
  rebuildHistory();
  scrollHistoryToEndAfterBuild();
  // The rows hold their texts and card names already looked up: a language switch builds them all again.
  const auto rebuildShown = [this] {
    try {
      *cache_ = Cache{};
      // The view model is unchanged here, so only the emptied cache gets past holds(). Its pills
      // had to go too: their entries would still compare equal and bring back the old texts.
      rebuildHistory();
    } catch (const std::exception& error) {
      if (actions_.reportError) actions_.reportError(error.what());
    }
  };
  connect(&CurrentLocalization::instance(), &CurrentLocalization::changed, this, rebuildShown);
  connect(&cards::ShownCardNames::instance(), &cards::ShownCardNames::changed, this, rebuildShown);
}

// Defined here because the unique_ptr must see the whole Cache to delete it, and the header only
// declares it.
SceneHistoryPanelModel::~SceneHistoryPanelModel() = default;

// The chat lane gets its handlers by hand, so a later change of actions has to be passed on to it;
// setClient does the same for a new lane.
void SceneHistoryPanelModel::setActions(SceneHistoryPanelActions actions) {
  actions_ = std::move(actions);
  if (chat_) chat_->setActions({.followChanged = actions_.chatFollowChanged, .reportError = actions_.reportError});
}

// Unlike the two mode setters this has no early return: the cache decides whether the history
// needs work, and the combat step may differ even when it does not.
void SceneHistoryPanelModel::setModel(std::shared_ptr<const SceneViewModel> model) {
  update({.model = std::move(model), .revealOnly = revealOnly_, .hostSelectsMode = hostSelectsMode_});
}

void SceneHistoryPanelModel::setRevealOnly(bool revealOnly) {
  if (revealOnly == revealOnly_) return;
  update({.model = model_, .revealOnly = revealOnly, .hostSelectsMode = hostSelectsMode_});
}

void SceneHistoryPanelModel::setHostSelectsMode(bool hostSelectsMode) {
  if (hostSelectsMode == hostSelectsMode_) return;
  update({.model = model_, .revealOnly = revealOnly_, .hostSelectsMode = hostSelectsMode});
}

void SceneHistoryPanelModel::setClient(OnlineGameClient* client, settings::UiPreferencesController* preferences) {
  // The old lane lives until the views have let go of it.
  const auto previous = std::move(chat_);
  if (client != nullptr) {
    chat_ = std::make_unique<SceneRoomChatLaneModel>(*client, preferences, scheduler_);
    // The unique_ptr deletes the lane, so the QML engine must not.
    QQmlEngine::setObjectOwnership(chat_.get(), QQmlEngine::CppOwnership);
    chat_->setActions({.followChanged = actions_.chatFollowChanged, .reportError = actions_.reportError});
    chat_->setHostSelectsMode(hostSelectsMode_);
    // Scrolls only if the chat is the list on show, the same condition as showsChat().
    if (hostSelectsMode_ && !revealOnly_) chat_->scrollToEndAfterBuild();
  }
  Q_EMIT chatChanged();
  // showsChat depends on whether a lane exists, but is notified through this signal.
  Q_EMIT inputChanged();
}

// The setters for the model and both modes come through here, so the inputs change together before
// anything is rebuilt. An exception goes to the host's reportError and ends the pass before
// inputChanged.
void SceneHistoryPanelModel::update(const Inputs& next) {
  try {
    const bool wasRevealOnly = revealOnly_;
    const std::int64_t shownBefore = lastSequence_;
    // The chat is about to replace the reveals. This runs before the lane hears of the new inputs,
    // so shouldFollow() answers for the state the reader left.
    if (chat_ && next.hostSelectsMode && !next.revealOnly && wasRevealOnly && chat_->shouldFollow()) {
      chat_->scrollToEndAfterBuild();
    }
    const bool switchedToReveals = next.hostSelectsMode && next.revealOnly && !wasRevealOnly;
    model_ = next.model;
    revealOnly_ = next.revealOnly;
    hostSelectsMode_ = next.hostSelectsMode;
    rebuildHistory();
    // A switch to the reveals needs its own test because their last sequence may be lower: going
    // from a log ending at 40 to reveals ending at 31 would not pass 31 > 40. A reader who
    // scrolled away is left in place.
    if (historyFollow_ && (switchedToReveals || lastSequence_ > shownBefore)) scrollHistoryToEndAfterBuild();
    if (chat_) {
      chat_->setHostSelectsMode(hostSelectsMode_);
      chat_->refresh();
    }
    Q_EMIT inputChanged();
  } catch (const std::exception& error) {
    if (actions_.reportError) actions_.reportError(error.what());
  }
}

void SceneHistoryPanelModel::rebuildHistory() {
  const SceneViewModel* model = model_.get();
  // Worked out before the cache check, as a battle can move to its next step while the log stays
  // the same.
  const QString step = model != nullptr && model->combat
                           ? QString::fromStdString(std::string(engine::enumName(model->combat->step)))
                           : QString();
  const bool stepChanged = step != combatStep_;
  combatStep_ = step;
  if (cache_->holds(model, revealOnly_)) {
    // On a hit the rows stand, so listeners are told only if the step moved.
    if (stepChanged) Q_EMIT historyChanged();
    return;
  }
  ++historyBuilds_;
  auto entries = revealOnly_ ? opponentRevealEntries(model) : visibleHistoryEntries(model);
  // Must be read before the next line moves the entries away.
  lastSequence_ = lastHistorySequence(entries);
  const auto items = compactHistoryItems(std::move(entries));
  rows_.setRows(model != nullptr ? historyListRows(items, model->self.playerId, model->opponent.playerId, &cache_->rows)
                                 : std::vector<QVariantMap>{});
  cache_->keep(model, revealOnly_);
  Q_EMIT historyChanged();
}

// The early return keeps repeated scroll reports from notifying the view and the host again.
void SceneHistoryPanelModel::setHistoryFollowEnabled(bool value) {
  if (historyFollow_ == value) return;
  historyFollow_ = value;
  Q_EMIT historyFollowChanged();
  if (actions_.historyFollowChanged) actions_.historyFollowChanged(value);
}

// Waits for the next frame so that the view can take in the new rows before it jumps. Following is
// switched on even with no list attached, when the jump itself is left out.
void SceneHistoryPanelModel::scrollHistoryToEndAfterBuild() {
  historyScroll_ = scheduler_.afterNextFrame([this] {
    if (historyListAttached_) Q_EMIT scrollHistoryToEnd();
    setHistoryFollowEnabled(true);
  });
}

// Within 1 of the end counts as being there: offset 499.5 of 500 follows, offset 480 does not. An
// offset past the end is clamped to a distance of 0 and follows.
void SceneHistoryPanelModel::reportHistoryScroll(double offset, double maxExtent) {
  if (!historyListAttached_) return;
  setHistoryFollowEnabled(std::max(maxExtent - offset, 0.0) <= 1);
}

// A list that goes away can no longer report its position, so following is restored; otherwise the
// last reader's scroll would hold back later jumps.
void SceneHistoryPanelModel::setHistoryListAttached(bool attached) {
  historyListAttached_ = attached;
  if (!attached) setHistoryFollowEnabled(true);
}

// Plain text and cards without a public id have an empty preview key, so hovering them ends here.
void SceneHistoryPanelModel::previewEnter(const QString& previewKey, const QString& cardId, const QString& label) {
  if (previewKey.isEmpty() || !actions_.cardPreviewEnter) return;
  actions_.cardPreviewEnter(historyCardPreview(previewKey, cardId, label));
}

void SceneHistoryPanelModel::previewExit(const QString& previewKey) {
  if (previewKey.isEmpty() || !actions_.cardPreviewExit) return;
  actions_.cardPreviewExit(previewKey);
}

}  // namespace zelk::online::game_scene::views
