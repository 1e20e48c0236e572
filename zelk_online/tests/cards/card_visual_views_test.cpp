/*
 * Checks the way a card picture travels from an id or asset path to something drawn: finding the
 * scopes above a view, choosing a decode width, label and path, and then whole QML views fed by a
 * fake content server. The server can hold back its answers, which lets a test look at a view
 * before its picture is there and choose when the answers arrive. Several tests resolve a file
 * through CardVisualNetwork first, because a view finds such a file again without waiting. Decoded
 * pictures live in a cache shared by the process, so the fixture resets it after each test.
 */
#include "cards/card_visual_views.h"
#include "cards/progressive_card_visual_loading.h"

#include "support/fake_card_content.h"
#include "support/quick_scene.h"
#include "support/wait.h"
#include "widgets/zelk_image_cache.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFile>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <limits>

namespace zelk::online::cards {
namespace card_visual_views_test {

// An item that looks for the scopes above it whenever its window changes, as the
// picture views do.
class ScopeProbe : public QQuickItem {
 public:
  using QQuickItem::QQuickItem;
  // One entry is added per window change, nulls included, so back() holds what the lookup found at
  // the latest change.
  std::vector<const QObject*> decodeScopesSeen;
  std::vector<const QObject*> progressiveScopesSeen;

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override {
    QQuickItem::itemChange(change, value);
    // Other item changes come through here too. Recording them would let back() hold a lookup made
    // at a moment the test does not ask about.
    if (change != ItemSceneChange) return;
    decodeScopesSeen.push_back(CardVisualDecodeScope::maybeOf(this));
    progressiveScopesSeen.push_back(ProgressiveCardVisualScope::maybeOf(this));
  }
};

// While a scope is destroyed its QQuickItem base still tells the views below it that
// their window is gone; a view that looked the scope up then would keep the half-destroyed
// object and connect to it.
TEST(CardPictureScopes, AScopeBeingDestroyedIsNotFoundByTheViewsBelowIt) {
  // Made by QML with a property of its own, as in the program's views: the scope's own type
  // then stays in its meta object while its QQuickItem base is destroyed.
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Item {
    CardVisualDecodeScope { objectName: "decode"; property int declaredInQml: 0 }
    ProgressiveCardVisualScope { objectName: "progressive"; property int declaredInQml: 0 }
}
)");
  auto* decode = scene.find<CardVisualDecodeScope>(QStringLiteral("decode"));
  auto* progressive = scene.find<ProgressiveCardVisualScope>(QStringLiteral("progressive"));
  ASSERT_NE(decode, nullptr);
  ASSERT_NE(progressive, nullptr);
  ScopeProbe belowDecode;
  // setParentItem sets the visual parent and not the owner. Deleting the scope therefore leaves
  // this probe alive on the stack with a null parentItem, and its lists can still be read
  // afterwards.
  belowDecode.setParentItem(decode);
  ScopeProbe belowProgressive;
  belowProgressive.setParentItem(progressive);
  // The lookup has to work while the scope is whole. Otherwise the null expected after the
  // deletion would prove nothing.
  ASSERT_EQ(CardVisualDecodeScope::maybeOf(&belowDecode), decode);
  ASSERT_EQ(ProgressiveCardVisualScope::maybeOf(&belowProgressive), progressive);

  // The scopes belong to the scene, but a QObject takes itself out of its parent's children when
  // it is destroyed, so the scene does not delete them a second time.
  delete decode;
  delete progressive;
  EXPECT_EQ(belowDecode.parentItem(), nullptr);
  // An empty list would mean that no window change reached the probe, and back() on an empty
  // vector is undefined. That is why this is an assertion and comes first.
  ASSERT_FALSE(belowDecode.decodeScopesSeen.empty());
  EXPECT_EQ(belowDecode.decodeScopesSeen.back(), nullptr);
  ASSERT_FALSE(belowProgressive.progressiveScopesSeen.empty());
  EXPECT_EQ(belowProgressive.progressiveScopesSeen.back(), nullptr);
}

// Stands for a side that the layout does not limit. As a width it makes the decode width come from
// the height, as a width of 0 does.
constexpr double unbounded = std::numeric_limits<double>::infinity();

// The width in physical pixels is the logical width times the ratio, taken up to the next bucket
// and held to the cap. A usable width wins. Without one the width is worked out from the height,
// and with neither the result is 96.
TEST(CardVisualDecodeWidth, RoundsUpToABucketWithinTheCap) {
  struct Case {
    double width, height, ratio;
    int cap, expected;
  };
  // 100 wide at ratio 1.5 is 150 physical pixels and goes up to 192, while at ratio 20 it is 2000
  // and stops at the cap. A height of 140 at ratio 2 gives about 200 pixels and so 256. A width
  // equal to a bucket stays there: 64 gives 64, and 65 goes on to 96.
  for (const Case& c : {Case{100, unbounded, 1.5, 1024, 192}, Case{100, unbounded, 20, 1024, 1024},
                        Case{100, unbounded, 20, 512, 512}, Case{100, unbounded, 6, 512, 512},
                        // 140 high: 99.96 wide, 100 physical pixels.
                        Case{unbounded, 140, 1, 1024, 128}, Case{0, 140, 2, 1024, 256},
                        Case{unbounded, unbounded, 1, 1024, 96}, Case{64, 0, 1, 1024, 64},
                        Case{65, 0, 1, 1024, 96}}) {
    EXPECT_EQ(bucketedPhysicalWidth(c.width, c.height, c.ratio, c.cap), c.expected)
        << c.width << " x " << c.height << " at " << c.ratio;
  }
}

TEST(CardVisualLabels, FallbackAndSetCode) {
  // The arguments are tried in order: given label, card name, card id. One that holds nothing but
  // blanks counts as missing, the chosen one is trimmed, and the word Card is left when all three
  // are blank.
  EXPECT_EQ(resolvedCardVisualFallbackLabel("", " ", "  "), "Card");
  EXPECT_EQ(resolvedCardVisualFallbackLabel("   ", "Harbour Gull", "TW01-001"), "Harbour Gull");
  EXPECT_EQ(resolvedCardVisualFallbackLabel(" Given ", "Harbour Gull", "TW01-001"), "Given");
  EXPECT_EQ(resolvedCardVisualFallbackLabel("", "", " TW01-001 "), "TW01-001");
  // Without a given set, the part of the id before the dash is the set, and an id with no dash is
  // taken whole. A given set wins over the id. It is trimmed and, like the id's part, put in
  // capitals.
  EXPECT_EQ(cardVisualSetCode("TW01-001", ""), "TW01");
  EXPECT_EQ(cardVisualSetCode("TW01-001", "  tw02 "), "TW02");
  EXPECT_EQ(cardVisualSetCode("p117", ""), "P117");
}

TEST(CardVisualAssetPaths, OnlyTheCardPictureFormComesFromTheCache) {
  using detail::RemoteCardPath;
  // The path carries all three parts of the cache lookup: the size folder, the set folder and the
  // file name without its extension.
  EXPECT_EQ(detail::remoteCardPathForAsset("assets/cards/large/TW01/TW01-001.jpg"),
            (RemoteCardPath{"TW01-001", "TW01", CardVisualSize::large}));
  EXPECT_EQ(detail::remoteCardPathForAsset("assets/cards/small/P/P-117.jpg"),
            (RemoteCardPath{"P-117", "P", CardVisualSize::small}));
  // These paths must stay outside the cache lookup, even where they come close to the accepted
  // form. The trailing newline is a case of its own because a plain $ in a pattern also matches
  // just before one. The path with .. must not be read as a set folder.
  for (const QString path : {"assets/other/small/CardBack.jpg", "assets/cards/small/tw01/TW01-001.jpg",
                             "assets/cards/small/TW01/TW01-001.png", "/assets/cards/small/TW01/TW01-001.jpg",
                             "assets/cards/small/TW01/TW01-001.jpg\n", "assets/cards/medium/TW01/TW01-001.jpg",
                             "assets/cards/small/TW01/../TW01-001.jpg"}) {
    EXPECT_FALSE(detail::remoteCardPathForAsset(path)) << path.toStdString();
  }
}

// A content server with two small pictures of set TW01.
class CardPictureViewTest : public ::testing::Test {
 protected:
  CardPictureViewTest() {
    first = test::tinyJpeg(Qt::red);
    second = test::tinyJpeg(Qt::green);
    // The hashes are computed from the very bytes served below, so listing and files agree. A test
    // that changes a picture has to serve a new listing with it.
    content.serveManifest(CardVisualSize::small,
                          R"({"files":{"TW01/TW01-001.jpg":")" + test::hashOf(first) + R"(","TW01/TW01-002.jpg":")" +
                              test::hashOf(second) + R"("}})");
    content.serveManifest(CardVisualSize::large, R"({"files":{"TW01/TW01-001.jpg":")" + test::hashOf(first) + R"("}})");
    content.files[QStringLiteral("/assets/cards/small/TW01/TW01-001.jpg")] = first;
    content.files[QStringLiteral("/assets/cards/small/TW01/TW01-002.jpg")] = second;
    content.files[QStringLiteral("/assets/cards/large/TW01/TW01-001.jpg")] = first;
  }
  // The cache outlives the fixture. Without the reset, a picture decoded in one test could already
  // be there when the next one starts.
  ~CardPictureViewTest() override { resetZelkImageCache(); }

  test::FakeContent content;
  QByteArray first;
  QByteArray second;
};

TEST_F(CardPictureViewTest, ALateResultOfTheCardBeforeIsNeverShown) {
  // Set before the scene is built, so that the view's first lookup is still unanswered when its
  // card changes.
  content.holding = true;
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
CardVisualImage { objectName: "view"; width: 100; height: 140; cardId: "TW01-001"; cardName: "Harbour Gull" }
)");
  auto* view = scene.root();
  EXPECT_EQ(view->property("pictureUrl").toString(), "");
  EXPECT_EQ(scene.find("card-visual-fallback-label")->property("text").toString(), "Harbour Gull");
  view->setProperty("cardId", QStringLiteral("TW01-002"));
  // Holding ends before the release, so that requests which follow from a released answer are not
  // held in turn. The answers for the first card then arrive when the view has already moved on to
  // the second.
  content.holding = false;
  content.release();
  ASSERT_TRUE(test::waitUntil([&] { return !view->property("pictureUrl").toString().isEmpty(); }));
  // The first address to appear might still be replaced by a slower result. The extra wait gives
  // such a result time to arrive before the address is read.
  QTest::qWait(20);
  const QString url = view->property("pictureUrl").toString();
  EXPECT_TRUE(url.contains(QStringLiteral("TW01-002"))) << url.toStdString();
  EXPECT_FALSE(url.contains(QStringLiteral("TW01-001"))) << url.toStdString();
  // An address alone does not hide the fallback; the picture has to be decoded as well, so this
  // needs a wait of its own.
  ASSERT_TRUE(test::waitUntil([&] { return !scene.find("card-visual-fallback")->isVisible(); }));
}

// A view bound to a card's id and set takes them one at a time: the new id
// with the old set is not where the new card's picture lies.
TEST_F(CardPictureViewTest, ACardOfAnotherSetGivenIdFirstThenSetShowsItsOwnPicture) {
  const auto other = test::tinyJpeg(Qt::yellow);
  // The listing has TW02-005 under TW02 and nowhere else, so a lookup of that id in set TW01 finds
  // no entry.
  content.serveManifest(CardVisualSize::small, R"({"files":{"TW01/TW01-001.jpg":")" + test::hashOf(first) +
                                                   R"(","TW02/TW02-005.jpg":")" + test::hashOf(other) + R"("}})");
  content.files[QStringLiteral("/assets/cards/small/TW02/TW02-005.jpg")] = other;
  // With the file resolved beforehand, the view has its address as soon as the scene is built, and
  // the check below needs no wait.
  ASSERT_TRUE(CardVisualNetwork::cachedVisual("TW01-001", "TW01", CardVisualSize::small).get());
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
CardVisualImage { width: 100; height: 140; cardId: "TW01-001"; cardSet: "TW01"; cardName: "Dagny" }
)");
  auto* view = scene.root();
  ASSERT_TRUE(view->property("pictureUrl").toString().contains("TW01-001"));
  // Between these two calls the view holds id TW02-005 with set TW01, for which there is no file.
  // A view that kept that failure after the set arrived would stay on its fallback.
  view->setProperty("cardId", QStringLiteral("TW02-005"));
  view->setProperty("cardSet", QStringLiteral("TW02"));
  ASSERT_TRUE(test::waitUntil([&] { return view->property("pictureUrl").toString().contains("TW02-005"); }));
  EXPECT_TRUE(test::waitUntil([&] { return view->property("frameReady").toBool(); }));
  EXPECT_FALSE(scene.find("card-visual-fallback")->isVisible());
}

TEST_F(CardPictureViewTest, AKnownFileShowsAtOnceAndABlankCardShowsTheWordCard) {
  ASSERT_TRUE(CardVisualNetwork::cachedVisual("TW01-001", "TW01", CardVisualSize::small).get());
  // Holding starts after the file is resolved, so the address the view shows next cannot have come
  // from a fresh answer of the server.
  content.holding = true;
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Row {
    CardVisualImage { objectName: "known"; width: 100; height: 140; cardId: "TW01-001" }
    CardVisualImage { objectName: "blank"; width: 100; height: 140 }
}
)");
  EXPECT_TRUE(scene.find("known")->property("pictureUrl").toString().contains("TW01-001"))
      << "the resolved file is used before any lookup ends";
  // Both pictures contain a label of this same object name, so the search starts at the one meant
  // and not at the scene.
  auto* blankLabel = scene.find("blank")->findChild<QQuickItem*>("card-visual-fallback-label");
  EXPECT_EQ(blankLabel->property("text").toString(), "Card");
}

// The fallback is a neutral box: the label in its middle in the small body text, a long
// one cut after three lines.
TEST_F(CardPictureViewTest, TheFallbackBoxCutsALongLabelAfterThreeLinesOfSmallBodyText) {
  content.holding = true;
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Item {
    width: 120; height: 168
    readonly property color highest: ZelkTheme.surfaceContainerHighest
    CardVisualImage {
        objectName: "long"; width: 120; height: 168
        fallbackLabel: "Captain of the Saltwind Harbour Watch and Keeper of the Northern Lighthouse Lamps"
    }
}
)");
  auto* box = scene.find("long")->findChild<QQuickItem*>("card-visual-fallback");
  auto* label = scene.find("long")->findChild<QQuickItem*>("card-visual-fallback-label");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(label, nullptr);
  // The expected colour is read from the theme through the scene's root, so a changed theme colour
  // does not break the test, while a fixed colour in the box would.
  EXPECT_EQ(box->property("color").value<QColor>(), scene.root()->property("highest").value<QColor>());
  EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 12);
  EXPECT_EQ(label->property("lineCount").toInt(), 3);
  // Three lines alone could also be a text that just fits. The truncated flag shows that some of
  // it was left out.
  EXPECT_TRUE(label->property("truncated").toBool());
  // The label's centre is mapped into the box's own coordinates, so the check does not depend on
  // how the items between them are nested. Half a pixel allows for rounding.
  const QPointF middle = label->mapToItem(box, QPointF(label->width() / 2, label->height() / 2));
  EXPECT_NEAR(middle.x(), box->width() / 2, 0.5);
  EXPECT_NEAR(middle.y(), box->height() / 2, 0.5);
}

TEST_F(CardPictureViewTest, CardPicturePathsComeFromTheCacheOtherAssetsFromTheProgram) {
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Row {
    CardAssetImage { objectName: "card"; width: 100; height: 140; assetPath: "assets/cards/large/TW01/TW01-001.jpg" }
    CardAssetImage { objectName: "back"; width: 100; height: 140; assetPath: "assets/other/small/CardBack.jpg"; fallbackLabel: "Back" }
    CardAssetImage { objectName: "missing"; width: 100; height: 140; assetPath: "assets/other/small/NoSuchPicture.jpg"; fallbackLabel: "Missing" }
}
)");
  ASSERT_TRUE(test::waitUntil([&] { return !scene.find("card")->property("pictureUrl").toString().isEmpty(); }));
  // The picture address holds the file path in percent-encoded form, so it is decoded before it is
  // compared with a plain path.
  const QString card = QUrl::fromPercentEncoding(scene.find("card")->property("pictureUrl").toString().toLatin1());
  EXPECT_TRUE(card.contains(QStringLiteral("/card_visuals/large/TW01/TW01-001"))) << card.toStdString();
  const QString back = QUrl::fromPercentEncoding(scene.find("back")->property("pictureUrl").toString().toLatin1());
  EXPECT_TRUE(back.endsWith(QStringLiteral(":/ZelkOnline/resources/assets/other/small/CardBack.jpg"))) << back.toStdString();
  // The program's own card back is drawn; a picture the program does not have gives way to its fallback.
  auto* backLabel = scene.find("back")->findChild<QQuickItem*>("card-visual-fallback-label");
  auto* missingLabel = scene.find("missing")->findChild<QQuickItem*>("card-visual-fallback-label");
  ASSERT_TRUE(test::waitUntil([&] { return missingLabel->isVisible(); }));
  EXPECT_EQ(missingLabel->property("text").toString(), "Missing");
  EXPECT_TRUE(test::waitUntil([&] { return !backLabel->isVisible(); }));
}

// At a pixel ratio of 1, 200 wide goes up to 256 and 700 to 768. The view with cacheWidth 180
// keeps exactly 180, since a given width is not bucketed.
TEST_F(CardPictureViewTest, ADecodeScopeBucketsUnlessAWidthIsGiven) {
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
CardVisualDecodeScope {
    objectName: "scope"
    bucketDecodeWidths: true
    CardVisualSource { objectName: "small"; width: 200; height: 280; cardId: "TW01-001" }
    CardVisualSource { objectName: "large"; width: 700; height: 980; cardId: "TW01-001"; large: true }
    CardVisualSource { objectName: "given"; width: 200; height: 280; cardId: "TW01-001"; cacheWidth: 180 }
}
)");
  EXPECT_EQ(scene.find("small")->property("decodeWidth").toInt(), 256);
  EXPECT_EQ(scene.find("large")->property("decodeWidth").toInt(), 768);
  EXPECT_EQ(scene.find("given")->property("decodeWidth").toInt(), 180);
  // 600 lies above the cap of 512 that applies to a small picture, so the width stops there. It
  // also shows that the decode width follows a resize.
  scene.find("small")->setWidth(600);
  EXPECT_EQ(scene.find("small")->property("decodeWidth").toInt(), 512) << "a small picture never decodes wider";
  scene.root()->setProperty("bucketDecodeWidths", false);
  // With bucketing off and no cacheWidth, the width falls back to 0, which means that none is
  // asked for.
  EXPECT_EQ(scene.find("small")->property("decodeWidth").toInt(), 0);
}

TEST_F(CardPictureViewTest, PrecachingDecodesAtTheWidthTheViewAsksForAndOnlyPictureFilesAreRead) {
  QObject context;
  // The set is left empty here and the file is looked up below under TW01, so the set has to be
  // taken from the id.
  const auto done = precacheCardVisual(&context, "TW01-001", "", CardVisualSize::small, 4);
  ASSERT_TRUE(test::waitUntil([&] { return done.isDone(); }));
  const auto file = CardVisualNetwork::resolvedVisual("TW01-001", "TW01", CardVisualSize::small);
  ASSERT_TRUE(file);
  // The key joins file and decode width. Precaching helps a view only if both build the same key;
  // with another width the view would decode the file again.
  EXPECT_TRUE(ZelkImageCache::instance().contains(decodedCardVisualKey(*file, 4)));
  EXPECT_EQ(decodeCardPicture(*file, 4).width(), 4);

  QTemporaryDir elsewhere;
  // This is a valid picture, so a null result comes from where it lies and not from what it holds.
  const QString outside = elsewhere.filePath("picture.jpg");
  QFile copy(outside);
  ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
  copy.write(first);
  copy.close();
  EXPECT_TRUE(decodeCardPicture(outside, std::nullopt).isNull());
  // The text of this path begins with the picture folder, but /small/../.. climbs above it.
  // Comparing the beginning of the string would therefore not be enough.
  EXPECT_TRUE(decodeCardPicture(CardVisualNetwork::pictureFolder() + "/small/../../picture.jpg", std::nullopt).isNull());

  // A context that has gone stops the work; nothing fails.
  auto gone = std::make_unique<QObject>();
  const auto dropped = precacheCardVisual(gone.get(), "TW01-002", "TW01", CardVisualSize::small, 8);
  // The context goes before the work has been waited for, and the future must still end, without
  // an error. Code that waits on it would otherwise hang when a view closes early.
  gone.reset();
  ASSERT_TRUE(test::waitUntil([&] { return dropped.isDone(); }));
  EXPECT_FALSE(dropped.hasError());
}

}  // namespace card_visual_views_test
}  // namespace zelk::online::cards
