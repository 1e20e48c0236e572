// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_table_room.h"

#include "game_scene/views/scene_table_room_presenter.h"
#include "game_scene/views/scene_view_rows.h"

namespace zelk::online::game_scene::views {

namespace {

QRectF rectOf(const SceneRect& rect) { return {rect.left, rect.top, rect.width(), rect.height()}; }
// Turns tiles into rows for the keyed list models, keeping their order. The keys written here must
// match tileFields by name, so a field added to one has to be added to the other.
std::vector<QVariantMap> tileRows(const std::vector<SceneRoomTile>& tiles) {
  std::vector<QVariantMap> rows;
  for (const auto& tile : tiles) {
    const char* kind = tile.kind == SceneRoomTile::Kind::leader ? "leader"
                       : tile.kind == SceneRoomTile::Kind::deck ? "deck"
                                                                : "donDeck";
    // Piles have no card, so their three card fields are empty strings, and a leader tile has an
    // empty pileKey. The count is narrowed from 64 bits to int for QML.
    rows.push_back({{QStringLiteral("key"), text(tile.key)},
                    {QStringLiteral("kind"), QString::fromLatin1(kind)},
                    {QStringLiteral("x"), tile.rect.left},
                    {QStringLiteral("y"), tile.rect.top},
                    {QStringLiteral("width"), tile.rect.width()},
                    {QStringLiteral("height"), tile.rect.height()},
                    {QStringLiteral("count"), static_cast<int>(tile.count)},
                    {QStringLiteral("imagePath"), text(tile.imagePath)},
                    {QStringLiteral("label"), text(tile.label)},
                    {QStringLiteral("pileKey"), text(tile.pileKey)},
                    {QStringLiteral("hoverKey"), text(tile.hoverKey)},
                    {QStringLiteral("cardId"), tile.card ? text(tile.card->id()) : QString()},
                    {QStringLiteral("cardSet"), tile.card ? text(tile.card->set()) : QString()},
                    {QStringLiteral("cardName"), tile.card ? text(tile.card->name()) : QString()}});
  }
  return rows;
}

const QStringList tileFields{QStringLiteral("key"),      QStringLiteral("kind"),     QStringLiteral("x"),
                             QStringLiteral("y"),        QStringLiteral("width"),    QStringLiteral("height"),
                             QStringLiteral("count"),    QStringLiteral("imagePath"), QStringLiteral("label"),
                             QStringLiteral("pileKey"),  QStringLiteral("hoverKey"), QStringLiteral("cardId"),
                             QStringLiteral("cardSet"),  QStringLiteral("cardName")};

}  // namespace

// After each rebuild() the layout is set exactly when the inputs are. The getters rely on this and
// test only the one they read.
struct SceneRoomTablePresenter::State {
  std::optional<SceneRoomTableInputs> inputs{};
  std::optional<SceneRoomTableLayout> layout{};
};

// Both list models get their field names once, here; later rebuilds replace only the rows, which
// is why the tile properties can be constant.
SceneRoomTablePresenter::SceneRoomTablePresenter(QObject* parent)
    : SceneTableAvailableSize(parent), state_(std::make_unique<State>()), selfTiles_(tileFields), opponentTiles_(tileFields) {}

// Defined here because the header only declares State, and unique_ptr needs the complete type to
// delete it.
SceneRoomTablePresenter::~SceneRoomTablePresenter() = default;

void SceneRoomTablePresenter::setRoom(const SceneRoomTableInputs& inputs) {
  // The inputs are kept as a copy so that a later change of the available size can lay the same
  // room out again without the caller.
  state_->inputs = inputs;
  rebuild();
}

void SceneRoomTablePresenter::clear() {
  state_->inputs.reset();
  rebuild();
}

// Runs after setRoom(), after clear() and on each change of the available size. Without inputs it
// drops the layout and empties both models, so no tile of an earlier room remains.
void SceneRoomTablePresenter::rebuild() {
  if (!state_->inputs) {
    state_->layout.reset();
    selfTiles_.setRows({});
    opponentTiles_.setRows({});
  } else {
    const auto& in = *state_->inputs;
    state_->layout =
        SceneRoomTableLayout::resolve(in.room, in.playerId, in.cardsById, in.source, {availableWidth(), availableHeight()});
    selfTiles_.setRows(tileRows(state_->layout->selfTiles));
    opponentTiles_.setRows(tileRows(state_->layout->opponentTiles));
  }
  // Emitted last, so that a handler reading the properties finds the layout and the rows already
  // in step. It is also emitted when the new values equal the old ones.
  Q_EMIT changed();
}

bool SceneRoomTablePresenter::ready() const { return state_->layout.has_value(); }
// Like the other rect getters, gives a null QRectF while there is no layout; ready() tells that
// state from a real rect.
QRectF SceneRoomTablePresenter::selfBoardRect() const {
  return state_->layout ? rectOf(state_->layout->fit.selfBoardRect) : QRectF();
}
QRectF SceneRoomTablePresenter::opponentBoardRect() const {
  return state_->layout ? rectOf(state_->layout->fit.opponentBoardRect) : QRectF();
}
QRectF SceneRoomTablePresenter::panelRect() const {
  return state_->layout ? rectOf(state_->layout->desktopPanelRect) : QRectF();
}
QRectF SceneRoomTablePresenter::dockRect() const { return state_->layout ? rectOf(state_->layout->dockRect) : QRectF(); }
double SceneRoomTablePresenter::gap() const { return state_->layout ? state_->layout->fit.sceneGap() : 0; }
double SceneRoomTablePresenter::dockInset() const { return state_->layout ? state_->layout->dockInset : 0; }
// The ratio of the laid-out board width to the design width: a board at half the design width
// gives 0.5. Without a layout it is 1 rather than 0, so that a view scaling or dividing by it
// still gets a usable factor.
double SceneRoomTablePresenter::boardScale() const {
  return state_->layout ? state_->layout->fit.selfBoardRect.width() / ScenePlaymatDesign::size.width : 1;
}
QString SceneRoomTablePresenter::sidePanel() const {
  // Both a source without a panel and a panel squeezed to zero width give the empty string, so
  // past this line the source is either the online client or local self-play.
  if (!state_->layout || !state_->layout->showsSidePanel()) return {};
  return state_->layout->source == SceneRoomSource::onlineClient ? QStringLiteral("online") : QStringLiteral("local");
}
bool SceneRoomTablePresenter::closed() const { return state_->layout && state_->layout->closed; }
QString SceneRoomTablePresenter::closedText() const { return QString::fromLatin1(sceneRoomClosedText); }
QString SceneRoomTablePresenter::selfPlaymatId() const {
  return state_->inputs ? text(state_->inputs->selfPlaymat) : QString();
}
QString SceneRoomTablePresenter::opponentPlaymatId() const {
  return state_->inputs ? text(state_->inputs->opponentPlaymat) : QString();
}

}  // namespace zelk::online::game_scene::views
