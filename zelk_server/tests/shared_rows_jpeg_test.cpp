#include "content/shared_rows_jpeg.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace zelk::server {
namespace shared_rows_jpeg_test {

// A background with fine detail everywhere, so that its entropy-coded bytes hold the stuffed
// 0xff bytes a real picture has.
QImage noisyBackground(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < size.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const int noise = static_cast<int>(random.bounded(64));
      row[x] = qRgb((x * 255 / size.width() + noise) % 256, (y * 255 / size.height()) % 256, (x + y + noise) % 256);
    }
  }
  return image;
}

struct ChangedRows {
  const char* what;
  int first;  // -1: none
  int count;
};

class SharedRowsJpegOf : public testing::TestWithParam<QSize> {};

TEST_P(SharedRowsJpegOf, IsByteForByteTheWholePictureWithRestartsAndDecodesAsThePlainOne) {
  const QSize size = GetParam();
  const QImage background = noisyBackground(size);
  const SharedRowsJpeg encoder(background, 85);
  const int height = size.height();
  const std::vector<ChangedRows> cases{
      {"nothing changed", -1, 0},
      {"one row of the first band", 3, 1},
      {"the last band, cut short by the picture's end", height - 2, 2},
      {"a run over three bands, starting mid-band", 20, 40},
      {"two runs apart", 0, 1},
      {"every row", 0, height},
  };
  for (const auto& changed : cases) {
    QImage image = background.copy();
    if (changed.first >= 0) {
      QPainter painter(&image);
      painter.setPen(Qt::white);
      painter.setFont([] {
        QFont font;
        font.setPixelSize(12);
        return font;
      }());
      painter.fillRect(QRect(5, changed.first, size.width() / 2, changed.count), QColor(10, 20, 30));
      if (std::string(changed.what) == "two runs apart") painter.fillRect(QRect(0, height / 2, 9, 5), Qt::red);
      painter.drawText(QRect(5, changed.first, size.width() / 2, changed.count), Qt::AlignLeft, QStringLiteral("Rush"));
    }
    const auto shared = encoder.encode(image);
    const auto whole = jpegOf(image, 85, true);
    ASSERT_FALSE(whole.isEmpty());
    EXPECT_EQ(shared, whole) << changed.what << " at " << size.width() << "x" << height;
    // Restarts change the coding only: Qt's reader decodes the same pixels as from the plain JPEG.
    const QImage decoded = QImage::fromData(shared, "JPG").convertToFormat(QImage::Format_RGB32);
    const QImage plain = QImage::fromData(jpegOf(image, 85), "JPG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(decoded.size(), size) << changed.what;
    EXPECT_EQ(decoded, plain) << changed.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SharedRowsJpegOf, testing::Values(QSize(200, 280), QSize(203, 275)),
                         [](const auto& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// Rows `first` to `first + count` painted over the whole width with a flat colour and a word,
// so that the same painting gives the same pixels wherever it lands.
void paintRows(QImage& image, int first, int count, const QString& word, QColor colour = QColor(10, 20, 30)) {
  QPainter painter(&image);
  painter.fillRect(QRect(0, first, image.width(), count), colour);
  painter.setPen(Qt::white);
  QFont font;
  font.setPixelSize(11);
  painter.setFont(font);
  painter.drawText(QRect(4, first, image.width() - 8, count), Qt::AlignLeft | Qt::AlignVCenter, word);
}

// An encoder that keeps the bands it encoded takes them again only for the very same pixels:
// each picture is byte for byte the one encoded alone, whatever was encoded before it.
TEST(SharedRowsJpeg, TakesTheBytesOfABandItEncodedBeforeOnlyForTheSamePixels) {
  const QSize size(200, 280);
  const QImage background = noisyBackground(size);
  const int lastBand = (size.height() - 1) / jpegBandRows;
  QImage first = background.copy();
  paintRows(first, 2 * jpegBandRows, jpegBandRows, QStringLiteral("Rush"));
  paintRows(first, 5 * jpegBandRows, 2 * jpegBandRows, QStringLiteral("Blocker"));
  paintRows(first, lastBand * jpegBandRows - jpegBandRows, 2 * jpegBandRows, QStringLiteral("Trigger"));
  struct Later {
    const char* what;
    std::function<void(QImage&)> paint;
  };
  const std::vector<Later> cases{
      {"the same bands in place", [&](QImage& image) { image = first.copy(); }},
      {"one pixel apart in a band's last row",
       [&](QImage& image) {
         image = first.copy();
         image.setPixel(size.width() - 1, 3 * jpegBandRows - 1, qRgb(255, 255, 255));
       }},
      {"one pixel apart in a band's first row",
       [&](QImage& image) {
         image = first.copy();
         image.setPixel(0, 5 * jpegBandRows, qRgb(255, 255, 255));
       }},
      {"the same pixels in another band",
       [&](QImage& image) {
         image = background.copy();
         paintRows(image, 9 * jpegBandRows, jpegBandRows, QStringLiteral("Rush"));
       }},
      {"a full band's first rows in the last band, cut short",
       [&](QImage& image) {
         image = background.copy();
         paintRows(image, lastBand * jpegBandRows - jpegBandRows, 2 * jpegBandRows, QStringLiteral("Trigger"));
         paintRows(image, 3 * jpegBandRows, jpegBandRows, QStringLiteral("Rush"));
         const int shortRows = size.height() - lastBand * jpegBandRows;
         for (int y = 0; y < shortRows; ++y) {
           std::memcpy(image.scanLine(3 * jpegBandRows + y), image.constScanLine(lastBand * jpegBandRows + y),
                       static_cast<std::size_t>(image.bytesPerLine()));
         }
       }},
  };
  // No budget; a budget that keeps a single band; one that keeps them all.
  for (const qsizetype budget : {qsizetype{0}, qsizetype{1}, qsizetype{1} << 20}) {
    const SharedRowsJpeg encoder(background, 85, budget);
    ASSERT_EQ(encoder.encode(first), jpegOf(first, 85, true)) << "budget " << budget;
    for (const auto& later : cases) {
      QImage image;
      later.paint(image);
      EXPECT_EQ(encoder.encode(image), jpegOf(image, 85, true)) << later.what << ", budget " << budget;
      // Encoded again, now that its own bands are kept too.
      EXPECT_EQ(encoder.encode(image), jpegOf(image, 85, true)) << later.what << " again, budget " << budget;
    }
  }
}

// A picture of another size than the background's is encoded whole, not patched.
TEST(SharedRowsJpeg, EncodesAPictureOfAnotherSizeWhole) {
  const SharedRowsJpeg encoder(noisyBackground({200, 280}), 85);
  const QImage other = noisyBackground({64, 48});
  EXPECT_EQ(encoder.encode(other), jpegOf(other, 85, true));
}

}  // namespace shared_rows_jpeg_test
}  // namespace zelk::server
