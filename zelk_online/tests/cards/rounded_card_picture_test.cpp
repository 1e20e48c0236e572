/*
 * Checks how a card picture is placed, scaled, zoomed and clipped to rounded corners, first
 * through the plain functions that work out rectangles and sizes, then by looking at pixels of a
 * rendered window. The rendered tests write real picture files, hand their provider addresses to
 * the view and wait for decoding. They compare a few sampled points with a blue background or
 * another known colour. Decoded pictures go into a shared cache, which the fixture resets after
 * each test.
 */
#include "cards/rounded_card_picture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>

#include <vector>

#include "cards/card_visual_network.h"
#include "cards/card_visual_views.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"
#include "widgets/zelk_image_cache.h"

namespace zelk::online::cards {
namespace {

// A one-colour picture in the card-picture folder, removed again at the end.
class PictureFile {
 public:
  PictureFile(const QString& name, QSize size, QColor color) {
    const QString folder = CardVisualNetwork::pictureFolder() + QStringLiteral("/small/ROUNDCARD");
    QDir().mkpath(folder);
    // The process id in the name keeps test programs that run at the same time from overwriting or
    // deleting each other's files.
    path_ = folder + QStringLiteral("/%1-%2.png").arg(name).arg(QCoreApplication::applicationPid());
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    image.save(path_);
  }
  ~PictureFile() { QFile::remove(path_); }
  // The destructor deletes the file, so a copy would remove it while the original still needs it.
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;
  [[nodiscard]] const QString& path() const { return path_; }

 private:
  QString path_;
};

TEST(RoundedCardPictureTarget, PlacesThePictureAsTheFillModesOfAPictureViewDo) {
  struct Case {
    // The numbers are those of QML's Image.fillMode: 0 stretches, 1 fits and 2 crops, both of
    // these keeping the proportions.
    int fillMode;
    QSizeF picture;
    QRectF expected;
  };
  const QRectF box(0, 0, 100, 140);
  // Fitting 200 × 140 into a width of 100 halves it to 100 × 70, and the 70 left over in height is
  // split into 35 above and below. Cropping a square scales it to the height of 140, so 40 is too
  // much in width and the left edge lies at -20. A picture with an empty side has no proportion to
  // keep and gets the whole box.
  for (const auto& c : std::vector<Case>{
           {0, {50, 50}, box},                               // stretch
           {1, {100, 100}, {0, 20, 100, 100}},               // fit a square: bars above and below
           {1, {200, 140}, {0, 35, 100, 70}},                // fit a wide one
           {2, {100, 100}, {-20, 0, 140, 140}},              // crop a square: cut at the sides
           {2, {50, 70}, box},                               // crop at the box's own proportion
           {2, {0, 70}, box},                                // an empty picture fills the box
       }) {
    EXPECT_EQ(roundedCardPictureTarget(box, c.picture, c.fillMode), c.expected)
        << "mode " << c.fillMode << " picture " << c.picture.width() << "x" << c.picture.height();
  }
}

TEST(RoundedCardPictureScale, ScalesOnceAndAgainOnlyWhenTheDrawnSizeLeavesTheScaledPicturesSharpRange) {
  struct Case {
    const char* why;
    // The size of the scaled picture at hand; an empty size means that there is none yet.
    QSize scaled;
    QSize drawn;
    QSize expected;
  };
  const QSize decoded(600, 840);
  // A first scaling takes the drawn size exactly. A later one adds a quarter, so that a size that
  // keeps changing does not scale in every frame: 104 × 146 becomes 130 × 183. Going from 130 down
  // to 80 is about 0.62, under two thirds, and gives 80 × 1.25 = 100. A width of 500 would become
  // 625 and is held to the decoded 600, while the height of 300 becomes 375.
  for (const auto& c : std::vector<Case>{
           {"drawn near its decoded size: sampled as decoded", {}, {500, 700}, decoded},
           {"much smaller: scaled to the drawn size", {}, {100, 140}, {100, 140}},
           {"the same size again: the scaled picture", {100, 140}, {100, 140}, {100, 140}},
           {"a little smaller: the scaled picture, sampled", {100, 140}, {80, 112}, {100, 140}},
           {"grown past it: scaled with room to grow", {100, 140}, {104, 146}, {130, 183}},
           {"shrunk to under two thirds: scaled again", {130, 183}, {80, 112}, {100, 140}},
           {"room to grow never passes the decoded size", {300, 420}, {500, 300}, {600, 375}},
           {"nothing drawn: the decoded picture", {100, 140}, {0, 0}, decoded},
       }) {
    EXPECT_EQ(roundedCardPictureScale(decoded, c.scaled, c.drawn), c.expected) << c.why;
  }
}

// With the box centre at 50, a left edge at 10 goes to 50 + (10 - 50) × 2 = -30, and the top goes
// from 0 to -50. The offset is added after that and is not magnified: -50 + 38 = -12.
TEST(RoundedCardPictureZoomed, MagnifiesAboutTheBoxCentreThenMoves) {
  const QRectF box(0, 0, 100, 100);
  EXPECT_EQ(roundedCardPictureZoomed({10, 0, 80, 100}, box, 1, {}), QRectF(10, 0, 80, 100));
  EXPECT_EQ(roundedCardPictureZoomed({10, 0, 80, 100}, box, 2, {}), QRectF(-30, -50, 160, 200));
  EXPECT_EQ(roundedCardPictureZoomed({10, 0, 80, 100}, box, 2, {0, 38}), QRectF(-30, -12, 160, 200));
}

TEST(CardPictureAddress, ReadsOnlyThePictureProvidersAddresses) {
  // Address building and reading are tested as a pair: the path must come back unchanged, with its
  // blank and its slashes, next to the width.
  const auto sized = cardPictureAddress(cardPictureProviderUrl(QStringLiteral("/p/a b.jpg"), 200));
  ASSERT_TRUE(sized.has_value());
  EXPECT_EQ(sized->file, "/p/a b.jpg");
  EXPECT_EQ(sized->cacheWidth, 200);
  const auto whole = cardPictureAddress(cardPictureProviderUrl(QStringLiteral("/p/a.jpg"), std::nullopt));
  ASSERT_TRUE(whole.has_value());
  // A missing width stays missing and does not turn into 0, so the reader can tell a picture
  // wanted whole from a sized one.
  EXPECT_FALSE(whole->cacheWidth.has_value());
  // Refused are an empty address, another scheme, another provider, a width that is missing or not
  // a number, and a width with no file after it.
  for (const char* other : {"", "qrc:/x.png", "image://zelkpicture/", "image://zelkpicture/x/a.jpg",
                            "image://other/10/a.jpg", "image://zelkpicture/10/"}) {
    EXPECT_FALSE(cardPictureAddress(QString::fromLatin1(other)).has_value()) << other;
  }
}

class RoundedCardPictureTest : public ::testing::Test {
 protected:
  ~RoundedCardPictureTest() override { resetZelkImageCache(); }
};

// The picture view every card picture goes through: what lies outside the rounded corners
// shows the background, on the drawn part of the picture for every fill mode.
TEST_F(RoundedCardPictureTest, CornersOfTheDrawnPictureAreSeeThroughAtTheGivenRadius) {
  const PictureFile square(QStringLiteral("square"), {200, 200}, Qt::red);
  struct Case {
    double radius;
    int fillMode;
    QRectF drawn;  // where the picture lands in the 200 × 280 view at (20, 20)
    bool cornersSeeThrough;
  };
  // The square of 200 cropped into 200 × 280 covers the whole view. Fitted, it stays 200 × 200
  // with 40 free above and below, so its top lies at 20 + 40 = 60 and its corners are not those of
  // the view.
  for (const auto& c : std::vector<Case>{{12, 2, {20, 20, 200, 280}, true},
                                         {12, 1, {20, 60, 200, 200}, true},
                                         {0, 2, {20, 20, 200, 280}, false}}) {
    test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Rectangle {
    color: "#0000ff"
    CardVisualPicture { objectName: "picture"; x: 20; y: 20; width: 200; height: 280 }
}
)",
                           {240, 320});
    auto* picture = scene.find("picture");
    ASSERT_NE(picture, nullptr);
    picture->setProperty("radius", c.radius);
    picture->setProperty("fillMode", c.fillMode);
    picture->setProperty("source", cardPictureProviderUrl(square.path(), 200));
    ASSERT_TRUE(test::waitUntil([&] { return picture->property("frameReady").toBool(); }));
    QImage shot;
    const auto at = [&](double x, double y) {
      // On a dense screen the grabbed image has more pixels than the window has units. Points are
      // given in window units and scaled here, and shot is read by reference, so each call looks
      // at the latest grab.
      const double scale = shot.width() / 240.0;
      return shot.pixelColor(qRound(x * scale), qRound(y * scale)).name().toStdString();
    };
    // A decoded frame is not yet a drawn one, so the window is grabbed again until the middle of
    // the picture is red. Corners read too early could show the background just because nothing
    // was drawn.
    ASSERT_TRUE(test::waitUntil([&] {
      shot = scene.window().grabWindow();
      return at(c.drawn.center().x(), c.drawn.center().y()) == "#ff0000";
    }));
    const std::string corner = c.cornersSeeThrough ? "#0000ff" : "#ff0000";
    const QRectF d = c.drawn;
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " mode " << c.fillMode);
    // One unit inside both edges lies about 15.6 from the centre of a corner arc of radius 12, so
    // it is outside the rounding. With radius 0 the same point belongs to the picture.
    EXPECT_EQ(at(d.left() + 1, d.top() + 1), corner);
    // The right edge of the rectangle, 220, is already the first column outside the picture.
    // Taking 1.5 off gives 218.5, which rounds to 219, the last column inside at a pixel ratio of
    // 1.
    EXPECT_EQ(at(d.right() - 1.5, d.top() + 1), corner);
    EXPECT_EQ(at(d.left() + 1, d.bottom() - 1.5), corner);
    EXPECT_EQ(at(d.right() - 1.5, d.bottom() - 1.5), corner);
    // Along an edge, away from the corners, the picture reaches the border.
    EXPECT_EQ(at(d.left() + 1, d.center().y()), "#ff0000");
    EXPECT_EQ(at(d.center().x(), d.top() + 1), "#ff0000");
    if (c.fillMode == 1) {
      EXPECT_EQ(at(d.center().x(), d.top() - 5), "#0000ff") << "nothing is drawn beside a fitted picture";
      EXPECT_TRUE(test::saveScreenshot(shot, QStringLiteral("rounded_card_picture_fit.png")));
    }
  }
}

// A portrait: the upper part of a fitted card magnified into a circle, nothing outside it.
TEST_F(RoundedCardPictureTest, AZoomedPictureFillsItsCircleWithTheCardsUpperPart) {
  const QString folder = CardVisualNetwork::pictureFolder() + QStringLiteral("/small/ROUNDCARD");
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/portrait-%1.png").arg(QCoreApplication::applicationPid());
  QImage card(200, 280, QImage::Format_RGB32);
  card.fill(Qt::green);
  // The upper 112 of 280 rows are red, which is 40 percent of the card, and the rest is green. The
  // colour at a point thus tells which part of the card is drawn there.
  for (int y = 0; y < 112; ++y) {
    for (int x = 0; x < 200; ++x) card.setPixelColor(x, y, Qt::red);
  }
  ASSERT_TRUE(card.save(path));
  // Fitted, the card is about 143 × 200. Zoom 2.15 makes it about 307 × 430 with its top at 100 -
  // 215 = -115, and the offset moves that to -39. The red part is 172 high and ends near 133, so
  // the middle of the circle is red and a point at 190 is green.
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Rectangle {
    color: "#0000ff"
    CardVisualPicture {
        objectName: "picture"; x: 20; y: 20; width: 200; height: 200
        fillMode: Image.PreserveAspectFit; radius: 100; zoom: 2.15; zoomOffset: Qt.point(0, 76)
    }
}
)",
                         {240, 240});
  auto* picture = scene.find("picture");
  ASSERT_NE(picture, nullptr);
  picture->setProperty("source", cardPictureProviderUrl(path, 200));
  QImage shot;
  const auto at = [&](double x, double y) {
    const double scale = shot.width() / 240.0;
    return shot.pixelColor(qRound((20 + x) * scale), qRound((20 + y) * scale)).name().toStdString();
  };
  ASSERT_TRUE(test::waitUntil([&] {
    shot = scene.window().grabWindow();
    return at(100, 100) == "#ff0000";
  }));
  // The checks below read the grabbed image, so the file is no longer needed.
  QFile::remove(path);
  // These points are about 136 from the centre, well outside the circle's radius of 100, although
  // the magnified card reaches beyond them.
  for (const auto& corner : {QPointF(4, 4), QPointF(196, 4), QPointF(4, 196), QPointF(196, 196)}) {
    EXPECT_EQ(at(corner.x(), corner.y()), "#0000ff") << corner.x() << "," << corner.y();
  }
  EXPECT_EQ(at(100, 3), "#ff0000") << "the magnified card reaches the circle's top";
  EXPECT_EQ(at(3, 100), "#ff0000") << "and its sides";
  EXPECT_EQ(at(100, 190), "#00ff00") << "the card's lower part shows below";
  EXPECT_TRUE(test::saveScreenshot(shot, QStringLiteral("rounded_card_picture_portrait.png")));
}

TEST_F(RoundedCardPictureTest, StatusFollowsTheSourceAndAChangeKeepsThePictureUntilTheNewOneIsDecoded) {
  const PictureFile red(QStringLiteral("red"), {100, 140}, Qt::red);
  const PictureFile green(QStringLiteral("green"), {100, 140}, Qt::green);
  const QString broken = CardVisualNetwork::pictureFolder() + QStringLiteral("/small/ROUNDCARD/missing.png");
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
RoundedCardPicture { width: 100; height: 140 }
)",
                         {100, 140});
  auto* picture = qobject_cast<RoundedCardPicture*>(scene.root());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->status(), RoundedCardPicture::Null);
  std::vector<int> seen;
  // Connected before the first source is set, so that the change to Loading is recorded too.
  QObject::connect(picture, &RoundedCardPicture::statusChanged, [&] { seen.push_back(picture->status()); });

  picture->setSource(cardPictureProviderUrl(red.path(), 100));
  // Read straight after setSource, with no event handled in between. A picture decoded inside the
  // call would already be Ready here.
  EXPECT_EQ(picture->status(), RoundedCardPicture::Loading) << "decoded off the UI thread";
  ASSERT_TRUE(test::waitUntil([&] { return picture->status() == RoundedCardPicture::Ready; }));
  EXPECT_EQ(seen, (std::vector<int>{RoundedCardPicture::Loading, RoundedCardPicture::Ready}));

  // While the next picture decodes the shown one stays on screen.
  picture->setSource(cardPictureProviderUrl(green.path(), 100));
  EXPECT_EQ(picture->status(), RoundedCardPicture::Loading);
  // The grab follows setSource directly, so no finished decode has been delivered yet and the red
  // picture must still be the one drawn.
  const QImage during = scene.window().grabWindow();
  const double scale = during.width() / 100.0;
  EXPECT_EQ(during.pixelColor(qRound(50 * scale), qRound(70 * scale)).name(), "#ff0000");
  ASSERT_TRUE(test::waitUntil([&] { return picture->status() == RoundedCardPicture::Ready; }));

  picture->setSource(cardPictureProviderUrl(broken, 100));
  ASSERT_TRUE(test::waitUntil([&] { return picture->status() == RoundedCardPicture::Error; }));
  EXPECT_TRUE(picture->failed());

  // Back to a decoded picture: from the shared cache, at once.
  picture->setSource(cardPictureProviderUrl(red.path(), 100));
  // There is no wait here on purpose. The file and width are those decoded at the start, so the
  // picture is found in the cache and Loading is skipped.
  EXPECT_EQ(picture->status(), RoundedCardPicture::Ready);
  picture->setSource(QString());
  EXPECT_EQ(picture->status(), RoundedCardPicture::Null);
  // Clearing the source must leave no trace of the earlier error, or an empty view would still
  // report a failure.
  EXPECT_FALSE(picture->failed());
}

}  // namespace
}  // namespace zelk::online::cards
