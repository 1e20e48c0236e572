#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

#include "game_scene/motion/motion_scope.h"

namespace zelk::online::game_scene::views {
struct SceneTableMotionMask;
struct SceneTableBoardDonMove;
}

namespace zelk::online::game_scene::motion {

// The picture of a card flight: a card id and set code from the server become parts of a
// path only when they look like ours; anything else is drawn as the card back.
struct SceneMotionPicture {
  QString cardId{};
  QString cardSet{};
  QString cardName{};
  QString label{};
  // A card back, or a DON!! card when donAsset is set.
  bool faceHidden = false;
  QString donAsset{};

  friend bool operator==(const SceneMotionPicture&, const SceneMotionPicture&) = default;
};

[[nodiscard]] bool sceneMotionSafeCardId(const QString& cardId);
[[nodiscard]] bool sceneMotionSafeSetCode(const QString& setCode);
[[nodiscard]] SceneMotionPicture sceneMotionPictureFor(const SceneMotionVisual& visual);

// What stays visible of a card sliding under the pile it joins, in the card's own
// coordinates: the card less its overlap with `destination`, as up to four bands (above,
// below, left and right of the overlap). The whole card when they do not overlap; nothing
// when the pile covers it.
[[nodiscard]] std::vector<SceneRect> sceneMotionInsertionVisibleParts(const SceneRect& card,
                                                                      const SceneRect& destination);

// The size a flying card's picture is drawn at once, for the whole flight: the largest its
// rect becomes on the way (from where it left, or was last sent elsewhere, to where it
// lands). The card grows or shrinks by scaling that one picture, never by drawing it again.
[[nodiscard]] SceneSize sceneMotionFlightPictureSize(const SceneMotionFlight& flight);

// The rows the motion layer draws over the table, bottom to top: frozen Life sources, waiting
// flights' sources, then the running flights in the order they started. Each row: key, kind
// ("frozenLife", "pendingSource" or "flight"), flightKey, x, y, width, height (relative to
// `origin`), pictureWidth and pictureHeight (the size its picture is drawn at and scaled from to
// width and height), rotation (degrees), waitingPaint, draggable, the picture's fields, and for a
// flight under its destination insertionClipped with its visibleParts.
[[nodiscard]] std::vector<QVariantMap> sceneMotionLayerRows(const SceneMotionScope& scope, double originX,
                                                            double originY);
// The cards of the motion layer's view, kept for the next rows instead of made for each new
// one: a card is made only when more rows show at once than ever before. Every row keeps its
// card while it lasts; a new row takes a card left by one that ended (its key becomes
// "itemKey", the card's own becomes "key") and the cards left over stay as "idle" rows, still
// holding their last values so that nothing of theirs is drawn again (at most `kept` of them
// stay). Each row carries "z", its place in the order the rows came in, as a card taken
// again can lie under one that came before it.
class SceneMotionCardPool {
 public:
  explicit SceneMotionCardPool(std::size_t kept = 16) : kept_(kept) {}
  [[nodiscard]] std::vector<QVariantMap> place(std::vector<QVariantMap> rows);

 private:
  struct Card {
    QString key{};
    QString itemKey{};
    QVariantMap last{};
  };
  std::size_t kept_;
  std::vector<Card> cards_{};
  int made_ = 0;
};

// The flights drawn under a player's deck pile (above the board cards, below the pile), in
// table coordinates, each with the playerId of the deck it goes into: running flights on
// another layer than the normal one that end in a deck. Every flight the scope plans uses the
// normal layer, so this stays empty; the normal rows above draw every running flight.
[[nodiscard]] std::vector<QVariantMap> sceneMotionUnderDeckRows(const SceneMotionScope& scope);
// The DON!! cards moving over the table (those given to a board card are drawn by the boards),
// in the order they started, above the card flights; a card turning as it goes carries its
// quarter-turn rotation.
[[nodiscard]] std::vector<QVariantMap> sceneMotionDonMoveRows(const SceneMotionScope& scope, double originX,
                                                              double originY);

// The DON!! cards given from one player's cost area to a board card, which that cost area
// draws among its own DON!! (in table coordinates, each with the playerId of its owner's
// board); the same fields as the rows above.
[[nodiscard]] std::vector<QVariantMap> sceneMotionBoardDonMoveRows(const SceneMotionScope& scope,
                                                                   const std::string& playerId);
// Where those moves take their places in their cost lanes' paint order.
[[nodiscard]] std::vector<views::SceneTableBoardDonMove> sceneTableBoardDonMoves(const SceneMotionScope& scope);
// The DON!! turns and the cost-lane reflows of the mask as the boards of these players draw
// them this frame: each turning DON!!'s pose, and where each reflowed DON!! stands.
void sceneTableAddDonPresentation(const SceneMotionMask& mask, const std::vector<std::string>& playerIds,
                                  views::SceneTableMotionMask& table);

// The flight under a scene point (the top one first), for a grab; none when nothing can be taken.
[[nodiscard]] std::optional<std::string> sceneMotionFlightAt(const SceneMotionScope& scope, double x, double y);

// Whether the pointer has left a flying card's rectangle grown by the 2 px hover slack.
[[nodiscard]] bool sceneMotionHoverLeft(const SceneRect& flight, double x, double y);

// A dragged card's press offset for its view, which eases it back to nothing over 110 ms from
// where the row was built: pressOffsetX and pressOffsetY (the whole offset, zero when none
// shows), pressOffsetProgress (the share already run at `now`) and pressOffsetKey (the offset's
// start time: a new key starts a new ease, a rebuilt row with the same key does not). With
// animations switched off no offset shows.
void sceneMotionAddPressOffsetFields(QVariantMap& row, const std::optional<SceneOffset>& offset,
                                     const std::optional<SceneDuration>& startedAt, SceneDuration now,
                                     SceneMotionPlatformFlags flags);

// A DON!! card pulled into a dragged DON!! group, for its SceneGatherPlacement: gatherX and
// gatherY (where it started relative to its place in the group), gatherStartedAt (the
// gathering's start, frame clock microseconds; -1 and no offset without a gathering) and
// gatherDuration (the ease's whole length in ms).
void sceneMotionAddGatherOffsetFields(QVariantMap& row, const std::optional<SceneOffset>& offset,
                                      const std::optional<SceneDuration>& startedAt,
                                      std::chrono::microseconds duration);

// The scope's mask in the table's terms; the deck corrections and hand arrivals of these
// players, player by player.
[[nodiscard]] views::SceneTableMotionMask sceneTableMotionMaskFor(const SceneMotionMask& mask,
                                                                const std::vector<std::string>& playerIds);

}  // namespace zelk::online::game_scene::motion
