/*
 * Qt objects that put the hand strips of the table before QML. Each model is fed a whole input
 * record by its owner, keeps what it derives in a private State, and shows the result in two ways:
 * single values as properties that share the one signal inputChanged, and cards as rows of a keyed
 * list whose address stays fixed. Control returns the other way: QML calls an invokable with a
 * card id, and the owner's std::function callbacks or drag handlers are the outlets for it. Inputs
 * and callbacks are set separately, except in the second-hand model, which takes them together.
 */
#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "game_scene/views/scene_hand_strip_handlers.h"
#include "game_scene/views/scene_keyed_list_model.h"

// The strips' records stay out of this header: the QML type registration
// includes it beside Qt headers whose keywords those records use as names.
namespace zelk::online::game_scene::views {

// Incomplete types are enough here, since the signatures below take these only by reference or
// pointer. Code that fills one in must include the header that defines it.
struct ScenePlayerHandStripInput;
struct SceneOpponentHandStripInput;
struct SceneLocalSelfHandStripInput;
struct ScenePublicSecondHandStripInput;
struct SceneSecondHandStripInput;
struct SceneSecondHandCallbacks;
struct SceneRevealedStripInput;
struct SceneRevealedStripCallbacks;
struct ScenePreparedHandStripInput;
struct ScenePreparedHandStripCallbacks;
class ScenePreparedHandOperations;

// Previews take the preview map of the card frames (sceneCardId, cardId, label).
struct SceneStripPreviewActions {
  // Showing needs the whole preview map, hiding only the card's id. Calling an empty std::function
  // throws std::bad_function_call, so test each one before the call.
  std::function<void(const QVariantMap& preview)> show{};
  std::function<void(const std::string& id)> hide{};
};

// The table's callbacks of the own hand strip; any may be empty.
struct ScenePlayerHandStripActions {
  std::function<void(const std::string& id)> cardSecondaryTap{};
  // Given only while the training tools are open.
  std::function<void(const std::string& id, const QVariantMap& event)> trainingPaintStart{};
  SceneStripPreviewActions preview{};
  // Table coordinates.
  std::function<void(const std::string& id, const SceneRect& rect)> cardRectChanged{};
  // Takes a set of ids, whereas the model's originConsumed receives one id for each call.
  std::function<void(const std::set<std::string>& ids)> laneMotionOriginsConsumed{};
};

// The viewer's own hand, face up in the local order, with its count badge.
class ScenePlayerHandStripModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* tiles READ tiles CONSTANT)
  Q_PROPERTY(bool empty READ empty NOTIFY inputChanged)
  Q_PROPERTY(double width READ width NOTIFY inputChanged)
  Q_PROPERTY(double height READ height NOTIFY inputChanged)
  Q_PROPERTY(double badgeScale READ badgeScale NOTIFY inputChanged)
  Q_PROPERTY(int handCount READ handCount NOTIFY inputChanged)
  Q_PROPERTY(int duration READ duration NOTIFY inputChanged)

 public:
  explicit ScenePlayerHandStripModel(QObject* parent = nullptr);
  // Must be defined where State is complete, because unique_ptr deletes it there. Defaulting it in
  // this header would not compile in files that see only the forward declaration.
  ~ScenePlayerHandStripModel() override;

  void setInput(const ScenePlayerHandStripInput& input);
  // Replaces the whole group, so an action left out of the new value becomes empty instead of
  // keeping its former callback. Emits nothing.
  void setActions(ScenePlayerHandStripActions actions) { actions_ = std::move(actions); }
  // Not owned; the screen outlives its table.
  void setDragHandlers(SceneHandDragHandlers* handlers) { dragHandlers_ = handlers; }

  // The address of a member, so it stays the same for the model's whole life, as CONSTANT promises
  // to QML. Changes have to happen inside the list; bindings would not notice another list put in
  // its place.
  [[nodiscard]] SceneKeyedListModel* tiles() { return &tiles_; }
  [[nodiscard]] bool empty() const;
  [[nodiscard]] double width() const;
  [[nodiscard]] double height() const;
  [[nodiscard]] double badgeScale() const;
  [[nodiscard]] int handCount() const;
  [[nodiscard]] int duration() const;

  // Ids arrive from QML as QString while the callbacks take std::string, so every id is converted
  // on its way through.
  Q_INVOKABLE void secondaryTap(const QString& id);
  Q_INVOKABLE void paintStart(const QString& id, const QVariantMap& event);
  Q_INVOKABLE void showPreview(const QString& id);
  Q_INVOKABLE void hidePreview(const QString& id);
  // visualRect is a QVariant because a QRectF has no way to say "none": QML can pass undefined or
  // null here, which stays distinct from an empty rectangle.
  Q_INVOKABLE void dragStart(const QString& id, QRectF rect, const QVariant& visualRect, const QVariantMap& event);
  // The calls after dragStart carry no rectangle, only the id and the event. Whatever a drag needs
  // of its starting geometry has to be kept from dragStart.
  Q_INVOKABLE void dragUpdate(const QString& id, const QVariantMap& event);
  Q_INVOKABLE void dragEnd(const QString& id, const QVariantMap& event);
  Q_INVOKABLE void dragCancel(const QString& id, const QVariantMap& event);
  // Strip coordinates, as the placement draws the card.
  Q_INVOKABLE void reportRect(const QString& id, QRectF rect);
  Q_INVOKABLE void originConsumed(const QString& id);

 Q_SIGNALS:
  // One signal for every property but tiles. QML bindings read back during the emit, so the new
  // state must be complete before it is sent, or a width could be read beside an old hand count.
  void inputChanged();

 private:
  // Only named here, so its members can use the strip records without this header including them.
  struct State;
  std::unique_ptr<State> state_;
  ScenePlayerHandStripActions actions_;
  // Null until setDragHandlers is called, and that setter accepts null again, so the drag calls
  // have to allow for it.
  SceneHandDragHandlers* dragHandlers_ = nullptr;
  // Declared last and therefore destroyed first, while state_ and actions_ still exist.
  SceneKeyedListModel tiles_;
};

// Whether handBackTap is filled is itself a piece of state: backTapEnabled reports it to QML. Pass
// an empty function to switch the tap off, not one that does nothing.
struct SceneOpponentHandStripActions {
  // Given only while a training opponent's hand can be requested.
  std::function<void()> handBackTap{};
  // Given only while the training tools of a training room are open.
  std::function<void(const std::string& id)> revealTap{};
  SceneStripPreviewActions preview{};
};

// The opponent's hand as backs, its revealed cards face up in their slots.
class SceneOpponentHandStripModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* cards READ cardSlots CONSTANT)
  Q_PROPERTY(double width READ width NOTIFY inputChanged)
  Q_PROPERTY(double height READ height NOTIFY inputChanged)
  Q_PROPERTY(double badgeScale READ badgeScale NOTIFY inputChanged)
  Q_PROPERTY(bool badgeShown READ badgeShown NOTIFY inputChanged)
  Q_PROPERTY(QRectF badgeRect READ badgeRect NOTIFY inputChanged)
  Q_PROPERTY(int handCount READ handCount NOTIFY inputChanged)
  Q_PROPERTY(int duration READ duration NOTIFY inputChanged)
  Q_PROPERTY(bool backTapEnabled READ backTapEnabled NOTIFY inputChanged)

 public:
  explicit SceneOpponentHandStripModel(QObject* parent = nullptr);
  ~SceneOpponentHandStripModel() override;

  void setInput(const SceneOpponentHandStripInput& input);
  // backTapEnabled is read from actions_ and has inputChanged as its notify signal. New actions
  // therefore reach QML bindings only through an emit of that signal, which the inline setters of
  // the other strips do without.
  void setActions(SceneOpponentHandStripActions actions);

  // QML sees this list as cards. Qt defines the bare word slots as a macro unless its keywords are
  // switched off, so a member of exactly that name would not compile beside these headers.
  [[nodiscard]] SceneKeyedListModel* cardSlots() { return &slots_; }
  [[nodiscard]] double width() const;
  [[nodiscard]] double height() const;
  [[nodiscard]] double badgeScale() const;
  // Ask this before using badgeRect: sceneOpponentHandStrip leaves the rectangle default-built
  // when there is no slot to carry a badge.
  [[nodiscard]] bool badgeShown() const;
  [[nodiscard]] QRectF badgeRect() const;
  // Not the number of rows. The strip function lays out at most 20 slots but passes the player's
  // count on unchanged, so a hand of 25 still reads 25.
  [[nodiscard]] int handCount() const;
  [[nodiscard]] int duration() const;
  // True exactly when a callable is stored, whatever that callable does.
  [[nodiscard]] bool backTapEnabled() const { return static_cast<bool>(actions_.handBackTap); }

  // Takes no id, since a back does not tell which card it is.
  Q_INVOKABLE void backTap();
  Q_INVOKABLE void revealTap(const QString& id);
  Q_INVOKABLE void showPreview(const QString& id);
  Q_INVOKABLE void hidePreview(const QString& id);

 Q_SIGNALS:
  void inputChanged();

 private:
  struct State;
  void rebuild();
  std::unique_ptr<State> state_;
  SceneOpponentHandStripActions actions_;
  SceneKeyedListModel slots_;
};

// This strip has a primary tap, which the viewer's own hand lacks, and no drag handlers.
struct SceneLocalSelfHandStripActions {
  std::function<void(const std::string& id)> cardTap{};
  std::function<void(const std::string& id)> cardSecondaryTap{};
  SceneStripPreviewActions preview{};
};

// The other seat's hand face up, in model order.
class SceneLocalSelfHandStripModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* tiles READ tiles CONSTANT)
  Q_PROPERTY(QString stripKey READ stripKey NOTIFY inputChanged)
  Q_PROPERTY(double width READ width NOTIFY inputChanged)
  Q_PROPERTY(double height READ height NOTIFY inputChanged)
  Q_PROPERTY(double badgeScale READ badgeScale NOTIFY inputChanged)
  Q_PROPERTY(int handCount READ handCount NOTIFY inputChanged)
  Q_PROPERTY(int duration READ duration NOTIFY inputChanged)

 public:
  explicit SceneLocalSelfHandStripModel(QObject* parent = nullptr);
  ~SceneLocalSelfHandStripModel() override;

  void setInput(const SceneLocalSelfHandStripInput& input);
  void setActions(SceneLocalSelfHandStripActions actions) { actions_ = std::move(actions); }

  [[nodiscard]] SceneKeyedListModel* tiles() { return &tiles_; }
  // sceneLocalSelfHandStrip builds the key from the player id, so another seat in the same strip
  // means another key.
  [[nodiscard]] QString stripKey() const;
  [[nodiscard]] double width() const;
  [[nodiscard]] double height() const;
  [[nodiscard]] double badgeScale() const;
  // The size of the hand in the model. It can exceed the number of tiles, because cards whose
  // arrival is still pending get none.
  [[nodiscard]] int handCount() const;
  [[nodiscard]] int duration() const;

  Q_INVOKABLE void tap(const QString& id);
  Q_INVOKABLE void secondaryTap(const QString& id);
  Q_INVOKABLE void showPreview(const QString& id);
  Q_INVOKABLE void hidePreview(const QString& id);

 Q_SIGNALS:
  void inputChanged();

 private:
  struct State;
  std::unique_ptr<State> state_;
  SceneLocalSelfHandStripActions actions_;
  SceneKeyedListModel tiles_;
};

// The opponent's public second hand.
class ScenePublicSecondHandStripModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* cards READ cardSlots CONSTANT)
  Q_PROPERTY(QString stripKey READ stripKey NOTIFY inputChanged)
  Q_PROPERTY(double width READ width NOTIFY inputChanged)
  Q_PROPERTY(double height READ height NOTIFY inputChanged)
  Q_PROPERTY(int duration READ duration NOTIFY inputChanged)

 public:
  explicit ScenePublicSecondHandStripModel(QObject* parent = nullptr);
  ~ScenePublicSecondHandStripModel() override;

  void setInput(const ScenePublicSecondHandStripInput& input);
  // Previews are the only callbacks of this strip; it has no taps or drags to pass on.
  void setPreviewActions(SceneStripPreviewActions actions) { preview_ = std::move(actions); }

  [[nodiscard]] SceneKeyedListModel* cardSlots() { return &slots_; }
  [[nodiscard]] QString stripKey() const;
  [[nodiscard]] double width() const;
  [[nodiscard]] double height() const;
  [[nodiscard]] int duration() const;

  Q_INVOKABLE void showPreview(const QString& id);
  Q_INVOKABLE void hidePreview(const QString& id);

 Q_SIGNALS:
  void inputChanged();

 private:
  struct State;
  std::unique_ptr<State> state_;
  SceneStripPreviewActions preview_;
  SceneKeyedListModel slots_;
};

// The second-hand strip of the revealed lane: the revealed cards of a pending
// choice or the prepared-hand selection, as the owner configures it. Pointer
// events arrive in window coordinates with the strip's window origin.
class SceneSecondHandStripModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* tiles READ tiles CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* returnTiles READ returnTiles CONSTANT)
  Q_PROPERTY(QString stripKey READ stripKey NOTIFY inputChanged)
  Q_PROPERTY(double width READ width NOTIFY inputChanged)
  Q_PROPERTY(double height READ height NOTIFY inputChanged)
  Q_PROPERTY(double laneWidth READ laneWidth NOTIFY inputChanged)
  Q_PROPERTY(int duration READ duration NOTIFY inputChanged)

 public:
  explicit SceneSecondHandStripModel(QObject* parent = nullptr);
  ~SceneSecondHandStripModel() override;

  // Input and callbacks come in one call, here and in the next two setters, so new cards never
  // stand beside the callbacks of the former configuration.
  void setStrip(const SceneSecondHandStripInput& input, const SceneSecondHandCallbacks& callbacks);
  void setRevealed(const SceneRevealedStripInput& input, const SceneRevealedStripCallbacks& callbacks);
  // Without operations the prepared cards only preview.
  void setPrepared(const ScenePreparedHandStripInput& input, ScenePreparedHandOperations* operations,
                   const ScenePreparedHandStripCallbacks& callbacks);

  [[nodiscard]] SceneKeyedListModel* tiles() { return &tiles_; }
  // A second list beside tiles, with its own calls from QML: returnSecondaryTap and
  // returnFinished.
  [[nodiscard]] SceneKeyedListModel* returnTiles() { return &returnTiles_; }
  [[nodiscard]] QString stripKey() const;
  [[nodiscard]] double width() const;
  [[nodiscard]] double height() const;
  [[nodiscard]] double laneWidth() const;
  [[nodiscard]] int duration() const;

  // The only pointer call that names a card and its rectangle, so both must be remembered for the
  // moves and the release that follow. Subtracting stripOrigin turns a window position into a
  // strip position: x 340 with an origin of 300 is 40 in the strip.
  Q_INVOKABLE void pointerDown(const QString& id, QRectF rect, const QVariantMap& event, QPointF stripOrigin);
  // The origin comes again with each move, so a strip that shifts during the gesture is still
  // measured from where it is now.
  Q_INVOKABLE void pointerMove(const QVariantMap& event, QPointF stripOrigin);
  Q_INVOKABLE void pointerUp(const QVariantMap& event, QPointF stripOrigin);
  // Has no origin, unlike the other pointer calls: giving up a gesture needs no position.
  Q_INVOKABLE void pointerCancel(const QVariantMap& event);
  // The frame's own taps, outside the reordering modes.
  Q_INVOKABLE void frameTap(const QString& id, QRectF rect);
  Q_INVOKABLE void frameSecondaryTap(const QString& id);
  Q_INVOKABLE void returnSecondaryTap(const QString& id);
  // Names the return by its motion number, not by the card's id.
  Q_INVOKABLE void returnFinished(int motionId);
  // Takes the strip's origin as well, unlike reportRect of the viewer's own hand, which is given
  // strip coordinates alone.
  Q_INVOKABLE void reportRect(const QString& id, QRectF rect, QPointF stripOrigin);
  Q_INVOKABLE void originConsumed(const QString& id);
  Q_INVOKABLE void showPreview(const QString& id);
  Q_INVOKABLE void hidePreview(const QString& id);

 Q_SIGNALS:
  void inputChanged();

 private:
  struct State;
  void rebuild();
  std::unique_ptr<State> state_;
  SceneKeyedListModel tiles_;
  SceneKeyedListModel returnTiles_;
};

}  // namespace zelk::online::game_scene::views
