#pragma once

// The bounty poster's numbers and geometry: the digit-grouping formats the
// lobby, the match history and the leaderboards print bounties with, the
// poster's bounty line, and the fixed placement of every poster element as
// fractions of the poster's size.

#include "battle/keelmark_bounty.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelk::online::battle {

namespace detail {

// The numbers below are grouped as the language shown writes them (English here).
// "1,234,567": the wanted poster and the leaderboard rows.
[[nodiscard]] std::string formatPosterPennicks(std::int64_t value);
// "1,234,567 Pennicks", or "No bounty yet" when either value is missing.
[[nodiscard]] std::string replayPrimeLabel(std::optional<std::int64_t> rating, std::optional<std::int64_t> games);
// "+ 0 Pennicks", "- 1,500 Pennicks".
[[nodiscard]] std::string rankedDeltaLabel(std::int64_t delta);

// What the poster's bounty line shows.
struct BattlePosterPrime {
  // Shown instead of the bounty when set.
  std::optional<std::string> statusLabel;
  std::int64_t bounty = 0;

  // "1,500,000-".
  [[nodiscard]] std::string wantedText() const { return formatPosterPennicks(bounty) + "-"; }
  [[nodiscard]] KeelmarkBountyBreakdown breakdown() const { return KeelmarkBountyBreakdown::fromPennicks(bounty); }
  [[nodiscard]] std::int64_t crowns() const { return breakdown().crowns; }
  [[nodiscard]] std::int64_t stars() const { return breakdown().stars; }
  [[nodiscard]] std::int64_t diamonds() const { return breakdown().diamonds; }
};

// The five texts of the wanted poster, bottom to top as they are painted.
enum class WantedPosterElement { wanted, deadOrAlive, leader, bounty, issuer };

// Placement and type of one wanted-poster element; every length is a fraction
// of the poster's width W, the top and height of its height H.
struct PosterElementTuning {
  // Only the issuer line has its own left edge; the others are centred.
  std::optional<double> left;
  double top = 0;
  double width = 0;
  double height = 0;
  double fontSize = 0;
  double letterSpacing = 0;
  double wordSpacing = 0;
  // A continuous weight between 100 and 900.
  double weight = 400;
  std::string_view family;

  [[nodiscard]] double leftFraction() const { return left.value_or((1.0 - width) / 2.0); }
};

// Throws std::out_of_range for an element the table does not hold.
[[nodiscard]] const PosterElementTuning& wantedPosterTuning(WantedPosterElement element);
// The installed family a poster family is drawn with: the named one, else the
// close free face the setup installs in its place.
[[nodiscard]] QString posterFontFamily(std::string_view family);
// The discrete weight class (100 ... 900) the continuous weight falls into.
[[nodiscard]] int posterWeightClass(double weight);

// The wanted poster's design canvas; hosts keep its aspect.
inline constexpr double wantedPosterCanvasWidth = 500;
inline constexpr double wantedPosterCanvasHeight = 705;
inline constexpr double wantedPictureScale = 2.15;
inline constexpr std::uint32_t posterInk = 0xFF30271F;
inline constexpr std::uint32_t keelmarkTitleInk = 0xFF8C2027;
// The wanted poster's Pennick glyph is this much taller than the bounty's type.
inline constexpr double pennickHeightOverFontSize = 1.18;

// The reward poster, laid out directly at the size it is given.
struct KeelmarkTextTuning {
  double top = 0;
  double width = 0;
  double height = 0;
  std::string_view family;
};

struct KeelmarkPosterTuning {
  KeelmarkTextTuning title{0.0613, 0.6909, 0.1832, "Tinos"};
  double titleFontSize = 0.16;
  KeelmarkTextTuning name{0.712, 0.78, 0.17, "Tinos"};
  double nameFontSize = 0.22;
  double nameLetterSpacing = 0.004;
  double bountyTop = 0.5787;
  double statusFontSize = 0.072;
  double crownWidth = 0.0856;
  double starWidth = 0.0746;
  double diamondWidth = 0.073;
  double symbolGap = 0.0109;
  // Of the poster's height.
  double rowGap = 0.01;
  QRectF portrait{0.1623, 0.2459, 0.6774, 0.3221};
  double pictureScale = 2.36;
  int symbolsPerRowFrom = keelmarkSymbolsPerRowFrom;
  double defaultPictureOffset = 0.2533;
};

inline constexpr KeelmarkPosterTuning keelmarkPosterTuning{};

// The wanted poster's leader picture frame, as fractions of W and H.
inline constexpr QRectF wantedPictureFrame{0.0971, 0.218, 0.80335, 0.4153};

}  // namespace detail

// The poster's numbers and placements for the views, as one QML singleton.
class BattlePosterValues : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor ink READ ink CONSTANT)
  Q_PROPERTY(QColor titleInk READ titleInk CONSTANT)
  Q_PROPERTY(QVariantMap keelmark READ keelmark CONSTANT)
  Q_PROPERTY(QRectF wantedPictureFrame READ wantedPictureFrame CONSTANT)
  Q_PROPERTY(double wantedPictureScale READ wantedPictureScale CONSTANT)
  Q_PROPERTY(QString keelmarkBackground READ keelmarkBackground CONSTANT)

 public:
  using QObject::QObject;

  QColor ink() const;
  QColor titleInk() const;
  QVariantMap keelmark() const;
  QRectF wantedPictureFrame() const { return detail::wantedPictureFrame; }
  double wantedPictureScale() const { return detail::wantedPictureScale; }
  QString keelmarkBackground() const {
    return QStringLiteral(":/ZelkOnline/resources/assets/ui/battle/keelmark_poster_v2.jpg");
  }

  // One wanted-poster element ("wanted", "deadOrAlive", "leader", "bounty",
  // "issuer") as {x, y, width, height, fontSize, letterSpacing, wordSpacing,
  // weight, family}, laid out on a poster of the given size.
  Q_INVOKABLE QVariantMap wantedElement(const QString& element, double width, double height) const;
  Q_INVOKABLE QString posterPennicks(qint64 value) const;
  Q_INVOKABLE QString wantedText(qint64 bounty) const;
  // The reward poster's symbol rows: a list of rows, each a list of "crown",
  // "star" or "diamond".
  Q_INVOKABLE QVariantList keelmarkRows(qint64 bounty) const;
};

}  // namespace zelk::online::battle
