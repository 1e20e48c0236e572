#include "content/card_picture_routes.h"

#include "catalog_sample_cards.h"
#include "content/shared_rows_jpeg.h"

#include <QBuffer>
#include <QDebug>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

#include <fcntl.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <mutex>
#include <unordered_map>
#include <map>
#include <atomic>
#include <thread>
#include <vector>

namespace zelk::server {
namespace {

struct PictureSize {
  const char* name;
  QSize pixels;
};
constexpr std::array<PictureSize, 2> pictureSizes{{{"small", {200, 280}}, {"large", {600, 838}}}};

// The picture names a client accepts; a card whose id or set falls outside them has no picture.
const QRegularExpression& safeCardId() {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9-]+")));
  return pattern;
}
const QRegularExpression& safeSetCode() {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9]+")));
  return pattern;
}
const QRegularExpression& sha256Pattern() {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
  return pattern;
}

QString cardPictureRoutesText(const boost::json::object& card, const char* key) {
  const auto* value = card.if_contains(key);
  return value != nullptr && value->is_string() ? QString::fromUtf8(value->get_string().data(),
                                                                    static_cast<qsizetype>(value->get_string().size()))
                                                : QString();
}

QColor colourNamed(const QString& name) {
  static const std::map<QString, QColor> colours{
      {QStringLiteral("red"), QColor(0xc6, 0x28, 0x28)},    {QStringLiteral("blue"), QColor(0x15, 0x65, 0xc0)},
      {QStringLiteral("green"), QColor(0x2e, 0x7d, 0x32)},  {QStringLiteral("purple"), QColor(0x6a, 0x1b, 0x9a)},
      {QStringLiteral("black"), QColor(0x26, 0x26, 0x26)},  {QStringLiteral("yellow"), QColor(0xf9, 0xa8, 0x25)},
  };
  const auto found = colours.find(name.trimmed().toLower());
  return found == colours.end() ? QColor(0x75, 0x75, 0x75) : found->second;
}

// The set folder of a card id: the part before its first hyphen.
QString setCodeOf(const QString& cardId) { return cardId.section(QLatin1Char('-'), 0, 0).toUpper(); }

// OpenSSL's digest: several times faster than Qt's over the thousands of pictures hashed at a first start.
QByteArray cardPictureRoutesSha256Hex(const QByteArray& bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.constData(), static_cast<std::size_t>(bytes.size()), digest.data(), &length, EVP_sha256(),
                 nullptr) != 1) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
  }
  return QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(length)).toHex();
}

QString manifestKey(const QString& setCode, const QString& id) {
  return setCode + QLatin1Char('/') + id + QStringLiteral(".jpg");
}

constexpr auto digestsFile = "digests.json";

// The largest size from `smallest` to `largest` that fits, or `smallest` when none does. A text
// that fits in one size fits in every smaller one. The search starts at `guess`: from a guess
// one size off, two trial layouts find it.
template <typename Fits>
int largestFitting(int smallest, int largest, int guess, Fits fits) {
  if (largest <= smallest) return std::max(smallest, largest);
  guess = std::clamp(guess, smallest, largest);
  int low = smallest;
  int high = largest;
  if (fits(guess)) {
    if (guess == largest || !fits(guess + 1)) return guess;
    low = guess + 1;
  } else {
    if (guess == smallest) return smallest;
    if (fits(guess - 1)) return guess - 1;
    high = guess - 2;
    if (high <= smallest) return smallest;
  }
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

// The size where a text measured `measured` at `size` would take `room`: lengths follow the
// size (`power` 1) or, for wrapped text, areas do (`power` 2).
int sizeForRoom(int size, double measured, double room, int power) {
  if (measured <= 0 || room <= 0) return size;
  const double ratio = room / measured;
  return static_cast<int>(size * (power == 2 ? std::sqrt(ratio) : ratio));
}

// A card's rules text in one language: its effect, and its Trigger apart below it.
QString rulesTextOf(const QString& effect, const QString& trigger) {
  QString text = effect.trimmed();
  if (!trigger.trimmed().isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + trigger.trimmed();
  return text;
}

// The room of the rules text's dark panel over the art, and its colour.
QRectF rulesPanelOf(const QRectF& art, double unit) {
  return art.adjusted(1.5 * unit, 1.5 * unit, -1.5 * unit, -1.5 * unit);
}
const QColor rulesBacking(0, 0, 0, 185);

void drawRulesBacking(QPainter& painter, const QRectF& backing, double unit) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(rulesBacking);
  painter.drawRoundedRect(backing, 2 * unit, 2 * unit);
}

// The rows of a rules text's backing below its upper corners, as `first` to `end`: they are
// those of the frame under the tallest backing (the same sides and lower corners). None for a
// backing too short for both corners, which would have them rounded less than the tallest one's.
struct CopiedRows {
  int first = 0;
  int end = 0;
};
CopiedRows copiedBackingRows(const QRectF& backing, double unit, const QImage& canvas, const QImage& underTallestBacking) {
  const int top = static_cast<int>(std::floor(backing.top()));
  const int first = static_cast<int>(std::ceil(backing.top() + 2 * unit)) + 1;
  const int end = std::min(canvas.height(), static_cast<int>(std::ceil(backing.bottom())) + 1);
  if (underTallestBacking.size() != canvas.size() || underTallestBacking.format() != canvas.format() ||
      backing.height() < 4 * unit + 2 || top < 0 || first >= end) {
    return {};
  }
  return {first, end};
}

// The backing of a rules text on the canvas: the rows below its upper corners are copied from
// the frame under the tallest backing and only the upper corners' rows are painted. Blending
// the whole backing took as long as the rest of the picture's painting, and from some size
// on the painter handed it out to other threads and waited for them.
void paintRulesBacking(QPainter& painter, QImage& canvas, const QRectF& backing, double unit,
                       const QImage& underTallestBacking) {
  const auto copied = copiedBackingRows(backing, unit, canvas, underTallestBacking);
  if (copied.first == copied.end) {
    drawRulesBacking(painter, backing, unit);
    return;
  }
  const int top = static_cast<int>(std::floor(backing.top()));
  painter.save();
  painter.setClipRect(QRect(0, top, canvas.width(), copied.first - top));
  drawRulesBacking(painter, backing, unit);
  painter.restore();
  const auto rowBytes = static_cast<std::size_t>(canvas.bytesPerLine());
  for (int y = copied.first; y < copied.end; ++y) {
    std::memcpy(canvas.scanLine(y), underTallestBacking.constScanLine(y), rowBytes);
  }
}

// The size each rules text took at each panel width, keyed by a digest of the text: a
// picture of another size starts its search there, and a digest that two texts share
// only makes the search start elsewhere.
struct RulesTextFits {
  std::mutex mutex;
  std::unordered_map<std::size_t, std::vector<std::pair<double, int>>> fits;
};
RulesTextFits& rulesTextFits() {
  static RulesTextFits fits;
  return fits;
}

// A width other than `width` the text was fitted at, and the size it took there.
std::optional<std::pair<double, int>> rulesTextFitOf(std::size_t text, double width) {
  auto& known = rulesTextFits();
  const std::lock_guard lock(known.mutex);
  const auto found = known.fits.find(text);
  if (found == known.fits.end()) return std::nullopt;
  for (const auto& fit : found->second) {
    if (fit.first != width && fit.first > 0) return fit;
  }
  return std::nullopt;
}

void keepRulesTextFit(std::size_t text, double width, int pixels) {
  auto& known = rulesTextFits();
  const std::lock_guard lock(known.mutex);
  auto& fits = known.fits[text];
  if (std::none_of(fits.begin(), fits.end(), [&](const auto& fit) { return fit.first == width; })) {
    fits.emplace_back(width, pixels);
  }
}

// The card's rules text on a dark panel over the lower part of the art, in the largest
// size that lets the whole text fit. A picture serves every language, so a French text
// different from the English one follows it in italics, under a thin rule.
struct RulesTextPlacement {
  QStringList blocks;
  QRectF inside;  // the panel's room for the text
  int pixels = 0;
  std::vector<double> heights;  // of each block
  double top = 0;
  QRectF backing;
};

constexpr int rulesTextFlags = Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap;

QFont rulesTextFont(int pixels, qsizetype block) {
  QFont font;
  font.setPixelSize(pixels);
  font.setItalic(block > 0);
  return font;
}

// Where the card's rules text goes, found before anything is painted; none without a text.
std::optional<RulesTextPlacement> placedRulesText(const QRectF& art, double unit, const QString& english,
                                                  const QString& french) {
  RulesTextPlacement placement;
  auto& blocks = placement.blocks;
  if (!english.isEmpty()) blocks << english;
  if (!french.isEmpty() && french != english) blocks << french;
  if (blocks.isEmpty()) return std::nullopt;
  const QRectF panel = rulesPanelOf(art, unit);
  const QRectF inside = panel.adjusted(2 * unit, 1.5 * unit, -2 * unit, -1.5 * unit);
  placement.inside = inside;
  const double gap = 3 * unit;
  const int smallest = std::max(6, static_cast<int>(2.5 * unit));
  std::vector<double> heights;
  double total = 0;
  // The heights of the blocks in each size tried, laid out once.
  std::map<int, std::pair<std::vector<double>, double>> measured;
  const auto measure = [&](int size) {
    auto& [sizeHeights, sizeTotal] = measured[size];
    if (sizeHeights.empty()) {
      sizeTotal = gap * static_cast<double>(blocks.size() - 1);
      for (qsizetype i = 0; i < blocks.size(); ++i) {
        sizeHeights.push_back(QFontMetricsF(rulesTextFont(size, i)).boundingRect(inside, rulesTextFlags, blocks[i]).height());
        sizeTotal += sizeHeights.back();
      }
    }
    heights = sizeHeights;
    total = sizeTotal;
    return total <= inside.height();
  };
  const int largest = static_cast<int>(5.5 * unit);
  const auto textKey = qHash(english) ^ (qHash(french) * 0x9e3779b97f4a7c15ULL);
  int guess = 0;
  if (const auto other = rulesTextFitOf(textKey, inside.width())) {
    // The same text fitted in the other size's panel: the sizes follow the panel's width.
    guess = static_cast<int>(std::lround(other->second * inside.width() / other->first));
  } else {
    // The first trial, at the largest size, tells how much smaller the text must be.
    const bool fitsLargest = measure(largest);
    guess = fitsLargest ? largest : sizeForRoom(largest, total, inside.height(), 2);
  }
  const int pixels = largestFitting(smallest, largest, guess, measure);
  keepRulesTextFit(textKey, inside.width(), pixels);
  measure(pixels);
  placement.pixels = pixels;
  placement.heights = heights;
  placement.top = std::max(inside.top(), inside.bottom() - total);
  placement.backing =
      QRectF(panel.left(), placement.top - 1.5 * unit, panel.width(), panel.bottom() - placement.top + 1.5 * unit);
  return placement;
}

void drawRulesText(QPainter& painter, QImage& canvas, const QImage& underTallestBacking, double unit,
                   const RulesTextPlacement& placement) {
  const auto& inside = placement.inside;
  const double gap = 3 * unit;
  painter.save();
  paintRulesBacking(painter, canvas, placement.backing, unit, underTallestBacking);
  double y = placement.top;
  for (qsizetype i = 0; i < placement.blocks.size(); ++i) {
    if (i > 0) {
      painter.setPen(QPen(QColor(255, 255, 255, 110), std::max(1.0, 0.3 * unit)));
      painter.drawLine(QPointF(inside.left(), y + gap / 2), QPointF(inside.right(), y + gap / 2));
      y += gap;
    }
    painter.setPen(i == 0 ? QColor(Qt::white) : QColor(0xe0, 0xe6, 0xee));
    painter.setFont(rulesTextFont(placement.pixels, i));
    painter.drawText(QRectF(inside.left(), y, inside.width(), std::max(0.0, inside.bottom() - y)), rulesTextFlags,
                     placement.blocks[i]);
    y += placement.heights[static_cast<std::size_t>(i)];
  }
  painter.restore();
}

QFont boldFont(int pixels) {
  QFont font;
  font.setBold(true);
  font.setPixelSize(pixels);
  return font;
}

// The text in the box: on one line in the largest size that fits down to three quarters
// of `largest`, else wrapped in the largest size down to `smallest` that fits (the
// smallest when none does).
CardPictureLine searchedLine(const QString& text, const QRectF& box, int largest, int smallest) {
  // Each trial remembers the last size it measured, and the size it tried last, so that no
  // layout is made twice.
  const auto measureAt = [&](int pixels, int flags) {
    return QFontMetricsF(boldFont(pixels)).boundingRect(box, flags, text);
  };
  const auto fitsBox = [&](const QRectF& needed) {
    return needed.width() <= box.width() && needed.height() <= box.height();
  };
  constexpr int oneLineFlags = Qt::AlignTop | Qt::AlignLeft;
  constexpr int wrappedFlags = Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap;
  const QRectF oneLineAtLargest = measureAt(largest, oneLineFlags);
  std::map<int, bool> oneLineFits{{largest, fitsBox(oneLineAtLargest)}};
  const auto oneLine = [&](int pixels) {
    const auto known = oneLineFits.find(pixels);
    if (known != oneLineFits.end()) return known->second;
    return oneLineFits[pixels] = fitsBox(measureAt(pixels, oneLineFlags));
  };
  const int single = largestFitting(std::max(smallest, largest * 3 / 4), largest,
                                    sizeForRoom(largest, oneLineAtLargest.width(), box.width(), 1), oneLine);
  if (oneLine(single)) return {text, box, single, false};
  const QRectF wrappedAtLargest = measureAt(largest, wrappedFlags);
  const auto wrapped = [&](int size) { return fitsBox(size == largest ? wrappedAtLargest : measureAt(size, wrappedFlags)); };
  const int pixels = largestFitting(smallest, largest, sizeForRoom(largest, wrappedAtLargest.height(), box.height(), 2),
                                    wrapped);
  return {text, box, pixels, true};
}

// The lines a painting thread fitted: type lines and names repeat over many cards, and
// the same text in the same box fits the same way.
struct FittedLineKey {
  QString text;
  double left, top, width, height;
  int largest, smallest;
  bool operator<(const FittedLineKey& other) const {
    return std::tie(text, left, top, width, height, largest, smallest) <
           std::tie(other.text, other.left, other.top, other.width, other.height, other.largest, other.smallest);
  }
};
std::map<FittedLineKey, CardPictureLine>& fittedLinesOfThisThread() {
  thread_local std::map<FittedLineKey, CardPictureLine> lines;
  return lines;
}

CardPictureLine fittedLine(const QString& text, const QRectF& box, int largest, int smallest) {
  auto& lines = fittedLinesOfThisThread();
  const FittedLineKey key{text, box.left(), box.top(), box.width(), box.height(), largest, smallest};
  const auto known = lines.find(key);
  if (known != lines.end()) return known->second;
  return lines[key] = searchedLine(text, box, largest, smallest);
}

void drawLine(QPainter& painter, const CardPictureLine& line, int flags) {
  painter.setFont(boldFont(line.pixelSize));
  painter.drawText(line.box, flags | (line.wrapped ? Qt::TextWordWrap : 0), line.text);
}

QRectF frameOf(QSize size) {
  const double unit = size.width() / 100.0;
  return {2 * unit, 2 * unit, size.width() - 4 * unit, size.height() - 4 * unit};
}

// The circle of the cost (a leader's life), on the frame as every card of the frame has it.
QRectF costCircleOf(QSize size) {
  const double unit = size.width() / 100.0;
  const QRectF frame = frameOf(size);
  return {frame.left() + 3 * unit, frame.top() + 3 * unit, 13 * unit, 13 * unit};
}

QRectF artOf(QSize size) {
  const double unit = size.width() / 100.0;
  return frameOf(size).adjusted(5 * unit, 18 * unit, -5 * unit, -30 * unit);
}

// Puts every file written below the folder on the disk, in one call for the whole file system.
void flushToDisk(const QString& folder) {
  const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0 || ::syncfs(descriptor) != 0) ::sync();
  if (descriptor >= 0) ::close(descriptor);
}

// The cores this process may run on: fewer than the machine has under `taskset` or a
// container's limit, where a painter a core of the machine only adds font and glyph caches to
// warm (each thread has its own) and switches between threads.
std::size_t coresOfThisProcess() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
}

// What the painting threads freed (the frames' kept bands, thousands of small blocks) goes
// back to the system: the allocator keeps it otherwise, tens of megabytes for nothing.
void releaseFreedMemory() {
#ifdef __GLIBC__
  ::malloc_trim(0);
#endif
}

// QPainter paints into images on any thread; the pool stays small on a shared machine.
std::size_t paintersOnASharedMachine() { return std::clamp<std::size_t>(coresOfThisProcess(), 1, 4); }

}  // namespace

CardPictureLine cardPictureTypeLine(const boost::json::object& card, QSize size) {
  const double unit = size.width() / 100.0;
  const QRectF frame = frameOf(size);
  // Above the power, which takes the footer's lower 11 units.
  const QRectF box(frame.left() + 5 * unit, frame.bottom() - 28 * unit, frame.width() - 10 * unit, 13 * unit);
  return fittedLine(cardPictureRoutesText(card, "category") + QStringLiteral(" · ") + cardPictureRoutesText(card, "type"),
                    box, static_cast<int>(6 * unit), std::max(7, static_cast<int>(3.5 * unit)));
}

namespace {

// What every card of the size and colours shares under its texts: the background, the frame
// in bands of the card's colours, its art and the circle of its cost.
QImage paintedFrame(QSize size, const QStringList& colours) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(0x1b, 0x1f, 0x24));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double unit = size.width() / 100.0;
  const QRectF frame = frameOf(size);
  const double band = frame.width() / colours.size();
  const auto bandAt = [&](qsizetype i) { return QRectF(frame.left() + i * band, frame.top(), band, frame.height()); };
  if (colours.size() == 1) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colourNamed(colours[0]));
    painter.drawRoundedRect(frame, 5 * unit, 5 * unit);
  } else {
    QPainterPath outline;
    outline.addRoundedRect(frame, 5 * unit, 5 * unit);
    painter.setClipPath(outline);
    for (qsizetype i = 0; i < colours.size(); ++i) painter.fillRect(bandAt(i), colourNamed(colours[i]));
    painter.setClipping(false);
  }
  // The art: each band's colour under a sixth of white, filled opaque rather than blended.
  const QRectF art = artOf(size);
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (qsizetype i = 0; i < colours.size(); ++i) {
    const QColor colour = colourNamed(colours[i]);
    const auto whitened = [](int channel) { return channel + (255 - channel) * 40 / 255; };
    painter.fillRect(art.intersected(bandAt(i)),
                     QColor(whitened(colour.red()), whitened(colour.green()), whitened(colour.blue())));
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::white);
  painter.setBrush(QColor(0, 0, 0, 150));
  painter.drawEllipse(costCircleOf(size));
  return image;
}

// The encoded bands a frame keeps for its later pictures. The large pictures of one colour
// would keep about 25 megabytes; the first 16 hold most of the bands met again.
constexpr qsizetype repeatedBandsBudget = 16 << 20;

// What the pictures of one size and colours start from: the frame, its JPEG bands (with the
// bands its pictures repeat), and the frame under the tallest backing a rules text can have.
struct CardFrame {
  CardFrame(QSize size, const QStringList& colours) : jpeg(paintedFrame(size, colours), 85, repeatedBandsBudget) {
    underTallestBacking = jpeg.background().copy();
    QPainter painter(&underTallestBacking);
    painter.setRenderHint(QPainter::Antialiasing);
    const double unit = size.width() / 100.0;
    drawRulesBacking(painter, rulesPanelOf(artOf(size), unit), unit);
  }
  SharedRowsJpeg jpeg;
  QImage underTallestBacking;
};

struct Canvas {
  QImage image;
  const CardFrame* painted = nullptr;  // the frame under the last picture, whose changed bands follow
  std::vector<bool> changedBands;
};

// What a painting thread keeps of each size: the frame of the colours it painted last, the
// painting going through the cards frame by frame, and its canvas: a new one was two
// megabytes to map and fault in for every large picture.
struct PaintingOfSize {
  QStringList colours;
  std::shared_ptr<const CardFrame> frame;
  Canvas canvas;
};

// The frame of the size and colours, shared by the threads that paint on it at once: they go
// through the cards frame by frame together, and each band one of them encoded serves the
// others. A frame no thread paints on any more is let go.
std::shared_ptr<const CardFrame> sharedFrame(QSize size, const QStringList& colours) {
  static std::mutex mutex;
  static std::map<std::pair<std::pair<int, int>, QStringList>, std::weak_ptr<const CardFrame>> frames;
  const std::lock_guard lock(mutex);
  std::erase_if(frames, [](const auto& frame) { return frame.second.expired(); });
  auto& known = frames[{{size.width(), size.height()}, colours}];
  auto frame = known.lock();
  if (!frame) {
    frame = std::make_shared<const CardFrame>(size, colours);
    known = frame;
  }
  return frame;
}

std::map<std::pair<int, int>, PaintingOfSize>& paintingsOfThisThread() {
  thread_local std::map<std::pair<int, int>, PaintingOfSize> paintings;
  return paintings;
}

}  // namespace

QByteArray renderCardPicture(const boost::json::object& card, QSize size) {
  auto colours = cardPictureRoutesText(card, "color").split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (colours.isEmpty()) colours << QString();
  // The canvas keeps the frame it was last painted on, so only the bands the last card's
  // texts changed are restored.
  auto& painting = paintingsOfThisThread()[{size.width(), size.height()}];
  if (!painting.frame || painting.colours != colours) {
    painting.canvas.painted = nullptr;
    // The frame painted last goes first: it is let go with the last thread painting on it.
    painting.frame = nullptr;
    painting.frame = sharedFrame(size, colours);
    painting.colours = colours;
  }
  const auto& cardFrame = painting.frame;
  const QImage& frameImage = cardFrame->jpeg.background();
  auto& canvas = painting.canvas;
  auto& image = canvas.image;
  if (image.isNull()) image = QImage(size, QImage::Format_RGB32);
  const double unit = size.width() / 100.0;
  const QRectF frame = frameOf(size);
  const QRectF art = artOf(size);
  const auto rulesText =
      placedRulesText(art, unit, rulesTextOf(cardPictureRoutesText(card, "effect"), cardPictureRoutesText(card, "trigger")),
                      rulesTextOf(cardPictureRoutesText(card, "frenchEffect"), cardPictureRoutesText(card, "frenchTrigger")));
  if (canvas.painted != cardFrame.get()) {
    std::memcpy(image.bits(), frameImage.constBits(), static_cast<std::size_t>(image.sizeInBytes()));
  } else {
    // The rows the rules text's backing copies over are left as they are.
    const auto keep = rulesText ? copiedBackingRows(rulesText->backing, unit, image, cardFrame->underTallestBacking)
                                : CopiedRows{};
    const auto rowBytes = static_cast<std::size_t>(image.bytesPerLine());
    for (std::size_t band = 0; band < canvas.changedBands.size(); ++band) {
      if (!canvas.changedBands[band]) continue;
      const int first = static_cast<int>(band) * jpegBandRows;
      for (int y = first; y < std::min(size.height(), first + jpegBandRows); ++y) {
        if (y < keep.first || y >= keep.end) std::memcpy(image.scanLine(y), frameImage.constScanLine(y), rowBytes);
      }
    }
  }
  // Restored whole next time, unless the encoding below tells which bands the texts changed.
  canvas.painted = nullptr;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (rulesText) drawRulesText(painter, image, cardFrame->underTallestBacking, unit, *rulesText);

  painter.setPen(Qt::white);
  const QRectF nameBox(frame.left() + 18 * unit, frame.top() + 3 * unit, frame.width() - 21 * unit, 13 * unit);
  const QString name = cardPictureRoutesText(card, "name");
  const QString frenchName = cardPictureRoutesText(card, "frenchName");
  if (frenchName.isEmpty() || frenchName == name) {
    drawLine(painter, fittedLine(name, nameBox, static_cast<int>(7 * unit), std::max(7, static_cast<int>(4 * unit))),
             Qt::AlignVCenter | Qt::AlignLeft);
  } else {
    // One picture serves every language: the French name under the English one.
    const QRectF englishBox(nameBox.left(), nameBox.top(), nameBox.width(), 7.5 * unit);
    const QRectF frenchBox(nameBox.left(), englishBox.bottom(), nameBox.width(), nameBox.height() - 7.5 * unit);
    drawLine(painter, fittedLine(name, englishBox, static_cast<int>(6 * unit), std::max(6, static_cast<int>(3 * unit))),
             Qt::AlignVCenter | Qt::AlignLeft);
    drawLine(painter,
             fittedLine(frenchName, frenchBox, static_cast<int>(4.5 * unit), std::max(6, static_cast<int>(2.5 * unit))),
             Qt::AlignVCenter | Qt::AlignLeft);
  }
  QFont font = boldFont(static_cast<int>(8 * unit));

  const auto cost = cardPictureRoutesText(card, "cost").trimmed();
  const auto category = cardPictureRoutesText(card, "category");
  painter.setFont(font);
  painter.drawText(costCircleOf(size), Qt::AlignCenter,
                   category.compare(QStringLiteral("leader"), Qt::CaseInsensitive) == 0 ? cardPictureRoutesText(card, "life") : cost);

  drawLine(painter, cardPictureTypeLine(card, size), Qt::AlignTop | Qt::AlignLeft);
  const QRectF footer(frame.left() + 5 * unit, frame.bottom() - 28 * unit, frame.width() - 10 * unit, 24 * unit);
  const auto power = cardPictureRoutesText(card, "power");
  if (!power.isEmpty()) {
    font.setPixelSize(static_cast<int>(9 * unit));
    painter.setFont(font);
    painter.drawText(footer, Qt::AlignBottom | Qt::AlignLeft, power);
  }
  font.setPixelSize(static_cast<int>(5 * unit));
  font.setBold(false);
  painter.setFont(font);
  painter.drawText(footer, Qt::AlignBottom | Qt::AlignRight, cardPictureRoutesText(card, "id"));
  painter.end();

  auto bytes = cardFrame->jpeg.encode(image, &canvas.changedBands);
  canvas.painted = cardFrame.get();
  if (bytes.isEmpty()) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
  }
  return bytes;
}

CardPicturePublication::CardPicturePublication(boost::json::array cards, QString cacheRoot) : cards_(std::move(cards)) {
  for (const auto& [sizeName, pixels] : pictureSizes) {
    for (std::size_t index = 0; index < cards_.size(); ++index) {
      if (!cards_[index].is_object()) continue;
      const auto id = cardPictureRoutesText(cards_[index].get_object(), "id").trimmed();
      const auto setCode = setCodeOf(id);
      if (!safeCardId().match(id).hasMatch() || !safeSetCode().match(setCode).hasMatch()) continue;
      pictures_.push_back(Picture{.card = index,
                                  .sizeName = QString::fromLatin1(sizeName),
                                  .pixels = pixels,
                                  .setCode = setCode,
                                  .id = id,
                                  .sha256 = {},
                                  .bytes = 0,
                                  .body = {}});
      pictureIndex_[QString::fromLatin1(sizeName) + QLatin1Char('/') + setCode + QLatin1Char('/') + id] =
          pictures_.size() - 1;
    }
  }
  if (!cacheRoot.isEmpty()) {
    // The folder is named after what the pictures are made of, so a changed card or
    // painter never meets the pictures of the old one.
    QCryptographicHash version(QCryptographicHash::Sha256);
    version.addData(QByteArray("card pictures, painter ") + QByteArray::number(cardPicturePainterVersion) + '\n');
    version.addData(QByteArray::fromStdString(boost::json::serialize(cards_)));
    cacheFolder_ = QDir(cacheRoot).filePath(QString::fromLatin1(version.result().toHex().left(24)));
  }
}

CardPicturePublication::~CardPicturePublication() {
  stopping_.store(true, std::memory_order_relaxed);
  if (preparing_.valid()) preparing_.wait();
  // Requests still waiting go unanswered with their listener, which stops too.
  for (const auto& waiter : waiters_) {
    if (waiter.context->thread() == QThread::currentThread()) {
      delete waiter.context;
    } else {
      waiter.context->deleteLater();
    }
  }
}

QString CardPicturePublication::filePath(const Picture& picture) const {
  return cacheFolder_ + QLatin1Char('/') + picture.sizeName + QLatin1Char('/') + picture.setCode + QLatin1Char('/') +
         picture.id + QStringLiteral(".jpg");
}

namespace {

// The bytes as a new file at the path: false, with `errno` telling why, when they were not
// all written. Written with the system's own calls: a first start writes thousands of small
// files, and Qt's file adds a buffer and checks of its own to each.
bool writtenWhole(const QString& path, const QByteArray& bytes) {
  const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  qsizetype written = 0;
  int error = 0;
  while (written < bytes.size()) {
    const auto step = ::write(descriptor, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written));
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) {
      error = step < 0 ? errno : ENOSPC;
      break;
    }
    written += step;
  }
  if (::close(descriptor) != 0 && error == 0) error = errno;
  errno = error;
  return error == 0;
}

}  // namespace

bool CardPicturePublication::paint(Picture& picture, bool lookForFile) const {
  if (!cacheFolder_.isEmpty() && lookForFile) {
    // A picture painted earlier, by this process or an earlier one, only needs its digest.
    QFile cached(filePath(picture));
    if (cached.open(QIODevice::ReadOnly)) {
      const auto bytes = cached.readAll();
      if (!bytes.isEmpty()) {
        picture.sha256 = cardPictureRoutesSha256Hex(bytes);
        picture.bytes = bytes.size();
        return false;
      }
    }
  }
  auto bytes = renderCardPicture(cards_[picture.card].get_object(), picture.pixels);
  picture.sha256 = cardPictureRoutesSha256Hex(bytes);
  picture.bytes = bytes.size();
  if (cacheFolder_.isEmpty()) {
    picture.body = std::move(bytes);
    return true;
  }
  const auto path = filePath(picture);
  // Written whole under a name of its own, then moved into place, so a reader never meets
  // half a picture. Nothing waits for the disk here: the digests, written last, are what
  // a later process trusts, and the folder is flushed once before them.
  const auto partial = path + QStringLiteral(".painting");
  // A set's folder is made by the first of its pictures that finds it missing.
  const bool written = writtenWhole(partial, bytes) ||
                       (errno == ENOENT && QDir().mkpath(QFileInfo(path).path()) && writtenWhole(partial, bytes));
  if (!written || ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
    qWarning().noquote() << "zelk_server: cannot keep the card picture" << path << qt_error_string(errno);
    QFile::remove(partial);
  }
  return true;
}

bool CardPicturePublication::loadCachedDigests() {
  QFile file(QDir(cacheFolder_).filePath(QString::fromLatin1(digestsFile)));
  if (!file.open(QIODevice::ReadOnly)) return false;
  boost::system::error_code error;
  const auto bytes = file.readAll();
  const auto document = boost::json::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
  if (error || !document.is_object()) return false;
  const auto& digests = document.get_object();
  std::vector<std::pair<QByteArray, qint64>> found;
  found.reserve(pictures_.size());
  for (const auto& picture : pictures_) {
    const auto key = (picture.sizeName + QLatin1Char('/') + manifestKey(picture.setCode, picture.id)).toStdString();
    const auto* entry = digests.if_contains(key);
    if (entry == nullptr || !entry->is_array() || entry->get_array().size() != 2) return false;
    const auto& pair = entry->get_array();
    if (!pair[0].is_string() || !pair[1].is_int64()) return false;
    const auto hash = QByteArray(pair[0].get_string().data(), static_cast<qsizetype>(pair[0].get_string().size()));
    const auto size = pair[1].get_int64();
    // A file gone or changed in size since is painted again.
    if (!sha256Pattern().match(QString::fromLatin1(hash)).hasMatch() || size < 1 ||
        QFileInfo(filePath(picture)).size() != size) {
      return false;
    }
    found.emplace_back(hash, size);
  }
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    pictures_[i].sha256 = found[i].first;
    pictures_[i].bytes = found[i].second;
  }
  return true;
}

void CardPicturePublication::storeCachedDigests() const {
  boost::json::object digests;
  for (const auto& picture : pictures_) {
    const auto key = (picture.sizeName + QLatin1Char('/') + manifestKey(picture.setCode, picture.id)).toStdString();
    digests[key] = boost::json::array{picture.sha256.toStdString(), picture.bytes};
  }
  QSaveFile file(QDir(cacheFolder_).filePath(QString::fromLatin1(digestsFile)));
  const auto bytes = QByteArray::fromStdString(boost::json::serialize(digests));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    qWarning().noquote() << "zelk_server: cannot keep the card picture digests:" << file.errorString();
  }
  // Pictures of older card data or an older painter are never served again.
  QDir root(QFileInfo(cacheFolder_).path());
  const auto own = QFileInfo(cacheFolder_).fileName();
  for (const auto& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (folder != own) QDir(root.filePath(folder)).removeRecursively();
  }
}

void CardPicturePublication::prepareSoon() {
  if (allPainted_.load(std::memory_order_acquire) || preparing_.valid()) return;
  preparing_ = std::async(std::launch::async, [this] { paintAll(paintersOnASharedMachine()); });
}

void CardPicturePublication::prepareNow() {
  finishPreparation();
  paintAll(coresOfThisProcess());
}

bool CardPicturePublication::answersAtOnce(const QString& path) const {
  if (allPainted_.load(std::memory_order_acquire)) return true;
  return !preparing_.valid() && !path.endsWith(QLatin1String("/manifest.json"));
}

void CardPicturePublication::whenPrepared(std::function<void()> ready) {
  {
    const std::lock_guard lock(waitersMutex_);
    // Read under the lock that announcePrepared takes after setting it: a waiter is either
    // seen by the announcement or finds the pictures painted.
    if (!allPainted_.load(std::memory_order_acquire)) {
      waiters_.push_back(Waiter{new QObject, std::move(ready)});
      ready = nullptr;
    }
  }
  if (ready) {
    ready();
    return;
  }
  prepareSoon();
}

namespace {

// Taken around each hand-over of a waiting answer to its thread's loop, and by that loop
// before it runs one. The event queue orders the hand-over too, but in the system's Qt,
// where the thread sanitizer cannot see it.
std::mutex& handOverMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void CardPicturePublication::announcePrepared() {
  std::vector<Waiter> waiters;
  {
    const std::lock_guard lock(waitersMutex_);
    waiters.swap(waiters_);
  }
  const std::lock_guard handingOver(handOverMutex());
  for (auto& waiter : waiters) {
    QMetaObject::invokeMethod(
        waiter.context,
        [context = waiter.context, ready = std::move(waiter.ready)] {
          { const std::lock_guard handedOver(handOverMutex()); }
          ready();
          context->deleteLater();
        },
        Qt::QueuedConnection);
  }
}

void CardPicturePublication::finishPreparation() {
  // Once every picture is painted, what is left (the flush and the digests) goes on alone.
  if (preparing_.valid() && !allPainted_.load(std::memory_order_acquire)) preparing_.get();
}

void CardPicturePublication::paintAll(std::size_t workers) {
  if (allPainted_.load(std::memory_order_acquire)) return;
  if (cacheFolder_.isEmpty() || !loadCachedDigests()) {
    QElapsedTimer clock;
    clock.start();
    // A folder this painting makes holds no picture painted before it.
    const bool folderFound = !cacheFolder_.isEmpty() && QFileInfo::exists(cacheFolder_);
    std::vector<Picture*> pending;
    for (auto& picture : pictures_) {
      if (picture.sha256.isEmpty()) pending.push_back(&picture);
    }
    // The pictures of one frame one after the other: a painter then restores only the rows
    // the last card's texts changed, instead of copying a whole other frame.
    std::map<const Picture*, QString> colours;
    for (const auto* picture : pending) colours[picture] = cardPictureRoutesText(cards_[picture->card].get_object(), "color");
    std::stable_sort(pending.begin(), pending.end(), [&](const Picture* left, const Picture* right) {
      if (left->pixels.width() != right->pixels.width()) return left->pixels.width() < right->pixels.width();
      return colours[left] < colours[right];
    });
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> painted{0};
    std::atomic<std::size_t> done{0};
    const auto work = [&] {
      for (auto index = next++; index < pending.size() && !stopping_.load(std::memory_order_relaxed); index = next++) {
        if (paint(*pending[index], folderFound)) ++painted;
        ++done;
      }
      // The frames and canvases, megabytes each, are not kept past the painting.
      paintingsOfThisThread().clear();
      fittedLinesOfThisThread().clear();
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < std::min(workers, pending.size()); ++i) threads.emplace_back(work);
    work();
    for (auto& thread : threads) thread.join();
    paintedCount_ += painted.load();
    // Stopped part-way: what was painted is kept, but no digests that would vouch for the rest.
    if (done.load() < pending.size()) return;
    if (painted > 0) {
      qInfo().noquote() << "zelk_server: painted" << painted.load() << "card pictures in" << clock.elapsed() << "ms";
    }
    // Served from here on, the files being whole under their names. The digests, which a later
    // process trusts, wait for the disk: flushing takes a second or more, and more on a busy disk.
    allPainted_.store(true, std::memory_order_release);
    announcePrepared();
    releaseFreedMemory();
    if (!cacheFolder_.isEmpty()) {
      flushToDisk(cacheFolder_);
      storeCachedDigests();
    }
    return;
  }
  allPainted_.store(true, std::memory_order_release);
  announcePrepared();
}

void CardPicturePublication::prepareManifests() {
  finishPreparation();
  if (!manifests_.empty()) return;
  paintAll(paintersOnASharedMachine());

  boost::json::object collections;
  for (const auto& [sizeName, pixels] : pictureSizes) {
    boost::json::object files;
    boost::json::object sizes;
    for (const auto& picture : pictures_) {
      if (picture.sizeName != QLatin1String(sizeName)) continue;
      const auto key = manifestKey(picture.setCode, picture.id).toStdString();
      files[key] = picture.sha256.toStdString();
      sizes[key] = picture.bytes;
    }
    const boost::json::object manifest{{"version", 3}, {"files", files}, {"sizes", sizes}};
    const auto body = QByteArray::fromStdString(boost::json::serialize(manifest));
    manifests_[QStringLiteral("/assets/cards/%1/manifest.json").arg(QLatin1String(sizeName))] =
        ServedFile{body, cardPictureRoutesSha256Hex(body)};
    collections[sizeName] = boost::json::object{{"files", std::move(files)}, {"sizes", std::move(sizes)}};
  }
  const boost::json::object combined{{"version", 3}, {"collections", std::move(collections)}};
  const auto body = QByteArray::fromStdString(boost::json::serialize(combined));
  manifests_[QStringLiteral("/assets/cards/manifest.json")] = ServedFile{body, cardPictureRoutesSha256Hex(body)};
}

std::size_t CardPicturePublication::pictureCount() {
  prepareManifests();
  return pictures_.size();
}

std::optional<QByteArray> CardPicturePublication::bodyOf(Picture& picture) {
  if (cacheFolder_.isEmpty()) {
    if (picture.body.isEmpty() && paint(picture)) ++paintedCount_;
    return picture.body;
  }
  QFile file(filePath(picture));
  if (!file.open(QIODevice::ReadOnly)) {
    if (paint(picture)) ++paintedCount_;
    file.setFileName(filePath(picture));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  }
  auto bytes = file.readAll();
  if (picture.sha256.isEmpty()) {
    picture.sha256 = cardPictureRoutesSha256Hex(bytes);
    picture.bytes = bytes.size();
  }
  return bytes;
}

CardPicturePublication::Picture* CardPicturePublication::pictureAt(const QString& sizeName, const QString& setCode,
                                                                   const QString& fileStem,
                                                                   std::optional<QByteArray>* hash) {
  auto id = fileStem;
  const auto underscore = fileStem.lastIndexOf(QLatin1Char('_'));
  if (underscore >= 0 && sha256Pattern().match(fileStem.mid(underscore + 1)).hasMatch()) {
    id = fileStem.left(underscore);
    *hash = fileStem.mid(underscore + 1).toLatin1();
  }
  const auto found = pictureIndex_.find(sizeName + QLatin1Char('/') + setCode + QLatin1Char('/') + id);
  return found == pictureIndex_.end() ? nullptr : &pictures_[found->second];
}

std::optional<QByteArray> CardPicturePublication::fileAt(const QString& path) {
  auto served = servedFileAt(path);
  if (!served) return std::nullopt;
  return std::move(served->body);
}

std::optional<CardPicturePublication::ServedFile> CardPicturePublication::servedFileAt(const QString& path) {
  finishPreparation();
  if (path.endsWith(QLatin1String("/manifest.json"))) {
    prepareManifests();
    const auto found = manifests_.find(path);
    if (found == manifests_.end()) return std::nullopt;
    return found->second;
  }
  static const QRegularExpression picturePath(
      QRegularExpression::anchoredPattern(QStringLiteral("/assets/cards/([a-z]+)/([A-Z0-9]+)/([A-Za-z0-9_-]+)\\.jpg")));
  const auto match = picturePath.match(path);
  if (!match.hasMatch()) return std::nullopt;
  std::optional<QByteArray> hash;
  auto* picture = pictureAt(match.captured(1), match.captured(2), match.captured(3), &hash);
  if (picture == nullptr) return std::nullopt;
  auto body = bodyOf(*picture);
  if (!body || (hash && *hash != picture->sha256)) return std::nullopt;
  return ServedFile{std::move(*body), picture->sha256};
}

std::shared_ptr<CardPicturePublication> sampleCardPicturePublication() {
  const auto document = boost::json::parse(sampleCatalogCardsJson());
  boost::json::array cards = document.at("en").as_array();
  const auto& french = document.at("fr").as_array();
  for (std::size_t i = 0; i < cards.size() && i < french.size(); ++i) {
    auto& card = cards[i].as_object();
    if (card.at("id") == french[i].as_object().at("id")) card["frenchName"] = french[i].as_object().at("name");
  }
  return std::make_shared<CardPicturePublication>(std::move(cards));
}

void registerCardPictureRoutes(HttpRouter& router, std::shared_ptr<CardPicturePublication> publication) {
  const auto answer = [](CardPicturePublication& pictures, const HttpRequest& request) {
    auto served = pictures.servedFileAt(request.path);
    if (!served) return HttpResponse::notFound();
    HttpResponse response;
    response.contentType = request.path.endsWith(QLatin1String(".json")) ? "application/json" : "image/jpeg";
    response.headers.append({"etag", "\"" + served->sha256 + "\""});
    response.body = std::move(served->body);
    return response;
  };
  // A manifest lists every picture, so while they are painted its request waits for the
  // painting, and the loop goes on serving everything else meanwhile. The waiting answer
  // does not keep the pictures: a stand-in that stops meanwhile stops their painting.
  router.add(
      "GET", QStringLiteral("/assets/cards/*"),
      [publication, answer](const HttpRequest& request) { return answer(*publication, request); },
      [publication, answer](const HttpRequest& request, const HttpReply& reply) {
        if (publication->answersAtOnce(request.path)) {
          reply(answer(*publication, request));
          return;
        }
        publication->whenPrepared([pictures = std::weak_ptr(publication), answer, request, reply] {
          const auto painted = pictures.lock();
          if (!painted) return;
          try {
            reply(answer(*painted, request));
          } catch (const std::exception& error) {
            qWarning().noquote() << "zelk_server:" << request.path << "failed:" << error.what();
            reply(HttpResponse::json(R"({"error":"internal_error"})", 500));
          }
        });
      });
}

}  // namespace zelk::server
