#include "content/shared_rows_jpeg.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdlib>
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

// A picture of another size than the background's is encoded whole, not patched.
TEST(SharedRowsJpeg, EncodesAPictureOfAnotherSizeWhole) {
  const SharedRowsJpeg encoder(noisyBackground({200, 280}), 85);
  const QImage other = noisyBackground({64, 48});
  EXPECT_EQ(encoder.encode(other), jpegOf(other, 85, true));
}

}  // namespace shared_rows_jpeg_test
}  // namespace zelk::server
