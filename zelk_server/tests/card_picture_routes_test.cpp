#include "content/card_picture_routes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::server {
namespace {

HttpResponse get(const HttpRouter& router, const QString& path) {
  HttpRequest request;
  request.method = "GET";
  request.path = path;
  return router.handle(request);
}

boost::json::object jsonOf(const HttpResponse& response) {
  return boost::json::parse(std::string_view(response.body.constData(), response.body.size())).as_object();
}

TEST(CardPictureRoutes, ListsEveryCardInBothSizesWithItsHashAndSize) {
  HttpRouter router;
  const auto publication = sampleCardPicturePublication();
  registerCardPictureRoutes(router, publication);
  EXPECT_EQ(publication->pictureCount(), 24u);
  const auto combined = jsonOf(get(router, QStringLiteral("/assets/cards/manifest.json")));
  EXPECT_EQ(combined.at("version"), 3);
  for (const char* size : {"small", "large"}) {
    const auto& collection = combined.at("collections").at(size).as_object();
    const auto& files = collection.at("files").as_object();
    ASSERT_EQ(files.size(), 12u) << size;
    EXPECT_EQ(jsonOf(get(router, QStringLiteral("/assets/cards/%1/manifest.json").arg(size))).at("files"), files);
    for (const auto& [key, hash] : files) {
      const auto plain = QStringLiteral("/assets/cards/%1/%2").arg(size, QString::fromStdString(std::string(key)));
      const auto response = get(router, plain);
      ASSERT_EQ(response.status, 200) << plain.toStdString();
      EXPECT_EQ(response.contentType, "image/jpeg");
      EXPECT_EQ(QCryptographicHash::hash(response.body, QCryptographicHash::Sha256).toHex().toStdString(),
                hash.as_string().c_str());
      EXPECT_EQ(collection.at("sizes").at(key), response.body.size());
      auto hashed = plain;
      hashed.replace(QStringLiteral(".jpg"), QStringLiteral("_%1.jpg").arg(hash.as_string().c_str()));
      EXPECT_EQ(get(router, hashed).body, response.body);
      const auto image = QImage::fromData(response.body);
      EXPECT_EQ(image.width(), std::string_view(size) == "small" ? 200 : 600);
    }
  }
  EXPECT_EQ(get(router, QStringLiteral("/assets/cards/small/TW01/TW01-999.jpg")).status, 404);
}

TEST(CardPictureRoutes, PaintsEachCardInItsOwnColours) {
  const auto red = renderCardPicture({{"id", "TW01-010"}, {"name", "Red"}, {"color", "Red"}}, {200, 280});
  const auto blue = renderCardPicture({{"id", "TW01-011"}, {"name", "Blue"}, {"color", "Blue"}}, {200, 280});
  const auto redPixel = QImage::fromData(red).pixelColor(20, 200);
  const auto bluePixel = QImage::fromData(blue).pixelColor(20, 200);
  EXPECT_GT(redPixel.red(), redPixel.blue());
  EXPECT_GT(bluePixel.blue(), bluePixel.red());
}

}  // namespace
}  // namespace zelk::server
