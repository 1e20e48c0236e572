/*
 * Checks that card pictures are painted, listed and served consistently. Requests go through a
 * router into a publication, which paints pictures as they are needed and describes them in JSON
 * manifests by hash and byte size. Other tests call the painting function directly and compare
 * encoded bytes or sample decoded pixels, so the same card data at the same size has to give the
 * same bytes on whichever thread it is painted. The last group gives publications a folder on disk
 * and follows their paint counts to see what is reused, repaired, dropped or resumed.
 */
#include "content/card_picture_routes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <thread>

namespace zelk::server {
namespace card_picture_routes_test {

// Uses the form of handle that returns its response, so a manifest asked for this way comes back
// complete without an event loop. The form that takes a callback may answer later.
HttpResponse get(const HttpRouter& router, const QString& path) {
  HttpRequest request;
  request.method = "GET";
  request.path = path;
  return router.handle(request);
}

boost::json::object jsonOf(const HttpResponse& response) {
  // The length is passed explicitly, so parsing does not depend on a terminating zero. A body that
  // is not JSON, or whose root is not an object, throws and fails the calling test.
  return boost::json::parse(std::string_view(response.body.constData(), response.body.size())).as_object();
}

TEST(CardPictureRoutes, ListsEveryCardInBothSizesWithItsHashAndSize) {
  HttpRouter router;
  const auto publication = sampleCardPicturePublication();
  registerCardPictureRoutes(router, publication);
  // Twelve cards in two sizes give 24 pictures; each collection below then lists 12 files.
  EXPECT_EQ(publication->pictureCount(), 24u);
  const auto combined = jsonOf(get(router, QStringLiteral("/assets/cards/manifest.json")));
  EXPECT_EQ(combined.at("version"), 3);
  for (const char* size : {"small", "large"}) {
    const auto& collection = combined.at("collections").at(size).as_object();
    const auto& files = collection.at("files").as_object();
    ASSERT_EQ(files.size(), 12u) << size;
    // The combined manifest nests its files under collections and the size name, while a size's
    // own manifest has them at its root. Both must list the same keys and hashes.
    EXPECT_EQ(jsonOf(get(router, QStringLiteral("/assets/cards/%1/manifest.json").arg(size))).at("files"), files);
    for (const auto& [key, hash] : files) {
      const auto plain = QStringLiteral("/assets/cards/%1/%2").arg(size, QString::fromStdString(std::string(key)));
      const auto response = get(router, plain);
      ASSERT_EQ(response.status, 200) << plain.toStdString();
      EXPECT_EQ(response.contentType, "image/jpeg");
      // The manifest's hash is the SHA-256 of the encoded JPEG bytes in lowercase hex, which is
      // the form toHex gives.
      EXPECT_EQ(QCryptographicHash::hash(response.body, QCryptographicHash::Sha256).toHex().toStdString(),
                hash.as_string().c_str());
      // The sizes entry counts bytes of the JPEG, not pixels.
      EXPECT_EQ(collection.at("sizes").at(key), response.body.size());
      // The hash goes between the name and the extension, so TW01-002.jpg becomes
      // TW01-002_<hash>.jpg. Keys therefore have to contain ".jpg": without it the replacement
      // changes nothing and the plain path would be compared with itself.
      auto hashed = plain;
      hashed.replace(QStringLiteral(".jpg"), QStringLiteral("_%1.jpg").arg(hash.as_string().c_str()));
      EXPECT_EQ(get(router, hashed).body, response.body);
      const auto image = QImage::fromData(response.body);
      EXPECT_EQ(image.width(), std::string_view(size) == "small" ? 200 : 600);
    }
  }
  EXPECT_EQ(get(router, QStringLiteral("/assets/cards/small/TW01/TW01-999.jpg")).status, 404);
}

// A listener's request for a manifest before any picture is painted starts the painting
// and gets its answer from the event loop once it ends; then at once.
TEST(CardPictureRoutes, AnswersAManifestAskedBeforeThePaintingFromTheLoopOnceItEnds) {
  HttpRouter router;
  const auto publication = sampleCardPicturePublication();
  registerCardPictureRoutes(router, publication);
  HttpRequest request;
  request.method = "GET";
  request.path = QStringLiteral("/assets/cards/small/manifest.json");
  std::optional<HttpResponse> answer;
  router.handle(request, [&](HttpResponse response) { answer = std::move(response); });
  // The event loop has not run since the request, so an answer here could only have come from
  // inside handle.
  EXPECT_FALSE(answer) << "answered before the pictures were painted";
  // Bounds the wait to 60 seconds, so a painting that never answers fails the test instead of
  // hanging it. Each pass handles pending events for up to 10 ms, and the callback runs inside one
  // of them.
  QElapsedTimer clock;
  clock.start();
  while (!answer && clock.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(jsonOf(*answer).at("files").as_object().size(), 12u);

  std::optional<HttpResponse> again;
  router.handle(request, [&](HttpResponse response) { again = std::move(response); });
  // No events are processed between the request and this check, so the callback must have run
  // before handle returned.
  ASSERT_TRUE(again) << "painted: answered at once";
  EXPECT_EQ(again->body, answer->body);
}

TEST(CardPictureRoutes, PaintsEachCardInItsOwnColours) {
  const auto red = renderCardPicture({{"id", "TW01-010"}, {"name", "Red"}, {"color", "Red"}}, {200, 280});
  const auto blue = renderCardPicture({{"id", "TW01-011"}, {"name", "Blue"}, {"color", "Blue"}}, {200, 280});
  // Samples a point near the left edge, a tenth of the width in and about 71% of the way down.
  // Channels are compared with each other, not with exact values, because JPEG is lossy.
  const auto redPixel = QImage::fromData(red).pixelColor(20, 200);
  const auto bluePixel = QImage::fromData(blue).pixelColor(20, 200);
  EXPECT_GT(redPixel.red(), redPixel.blue());
  EXPECT_GT(bluePixel.blue(), bluePixel.red());
}

// A painting thread paints its cards one after the other on the same canvas: a card's picture is
// the one a fresh thread paints, whatever was painted before it.
TEST(CardPictureRoutes, PaintsACardAlikeWhateverItsThreadPaintedBefore) {
  const boost::json::object card{{"id", "TW01-010"}, {"name", "Harbour Lookout"}, {"color", "Green"},
                                 {"cost", "2"},        {"power", "3000"},           {"category", "Character"},
                                 {"type", "Reef Wardens"}, {"effect", "[On Play] Draw 1 card."}};
  // These cards differ from the tested one in ways that could leave traces on a shared canvas:
  // long texts with French versions, a card with nothing but an id and a colour, and a two-colour
  // frame.
  const std::vector<boost::json::object> before{
      {{"id", "TW01-011"},
       {"name", "The Long-Remembered Keeper of the Seventh Tide"},
       {"frenchName", "La Gardienne de la septième marée"},
       {"color", "Green"},
       {"cost", "10"},
       {"power", "12000"},
       {"category", "Character"},
       {"type", "Saltmarrow Crew/Stormglass Company"},
       {"effect", "[When Attacking] Look at the top 5 cards of your deck, reveal up to 1 Character card with a cost "
                  "of 4 or less and add it to your hand. Then place the rest at the bottom of your deck in any order."},
       {"frenchEffect", "[En attaquant] Regardez les 5 cartes du dessus de votre deck, révélez jusqu'à 1 carte "
                        "Personnage d'un coût de 4 ou moins et ajoutez-la à votre main. Placez ensuite le reste "
                        "sous votre deck dans l'ordre de votre choix."}},
      {{"id", "TW01-012"}, {"color", "Green"}},
      {{"id", "TW01-013"}, {"name", "Another Frame"}, {"color", "Blue/Green"}, {"effect", "[On Play] Draw 1 card."}},
  };
  for (const QSize size : {QSize(200, 280), QSize(600, 838)}) {
    QByteArray fresh;
    // A new thread has painted nothing yet, so its picture is the reference. The join comes before
    // fresh is read.
    std::thread([&] { fresh = renderCardPicture(card, size); }).join();
    // The test's own thread keeps painting through both loops, so later comparisons follow a
    // growing history, including the switch from the small size to the large one.
    for (const auto& other : before) {
      (void)renderCardPicture(other, size);
      EXPECT_EQ(renderCardPicture(card, size), fresh) << "after " << other.at("id").as_string().c_str() << " at "
                                                      << size.width();
    }
  }
}

// The threads that paint at once share each frame and the bands its pictures repeat (a type
// line, a power, a Trigger): a card painted after cards that repeat some of its bands, on
// threads painting at the same time, is the picture it is when painted alone.
TEST(CardPictureRoutes, PaintsACardAloneAsAfterCardsThatRepeatItsBandsOnThreadsPaintingAtOnce) {
  const auto cardOf = [](const char* id, const char* name, const char* power, const char* effect) {
    // Colours no other test paints, so that the picture painted alone has a frame of its own.
    return boost::json::object{{"id", id},
                               {"name", name},
                               {"color", "Purple/Yellow/Black"},
                               {"cost", "4"},
                               {"power", power},
                               {"category", "Character"},
                               {"type", "Reef Wardens"},
                               {"effect", effect},
                               {"trigger", "[Trigger] Draw 1 card."},
                               {"frenchEffect", "[Jouée] Piochez 1 carte."},
                               {"frenchTrigger", "[Déclenchement] Piochez 1 carte."}};
  };
  const auto card = cardOf("TW01-020", "Tidecaller", "5000", "[On Play] Draw 1 card.");
  // TW01-021 and TW01-024 differ from the tested card in their id alone. TW01-022 shares its power
  // but not its name or effect, and TW01-023 has another power and a longer effect. The type,
  // colours and triggers are the same on them all.
  const std::vector<boost::json::object> others{
      cardOf("TW01-021", "Tidecaller", "5000", "[On Play] Draw 1 card."),
      cardOf("TW01-022", "Harbour Lookout", "5000", "[Blocker]"),
      cardOf("TW01-023", "Saltmarrow Deckhand", "3000",
             "[When Attacking] Look at the top 5 cards of your deck and place them at the bottom in any order."),
      cardOf("TW01-024", "Tidecaller", "5000", "[On Play] Draw 1 card."),
  };
  for (const QSize size : {QSize(200, 280), QSize(600, 838)}) {
    QByteArray alone;
    // Must run before the painters of this size start: once they have painted, the frame and bands
    // for these colours may already be shared, and the picture would no longer be one painted
    // alone.
    std::thread([&] { alone = renderCardPicture(card, size); }).join();
    // Without this, painting that failed everywhere would compare empty arrays and pass.
    ASSERT_FALSE(alone.isEmpty());
    // Each painter writes its own slot, and the slots are read after both joins, so no lock is
    // needed.
    std::array<QByteArray, 2> after;
    std::array<std::thread, 2> painters;
    for (std::size_t i = 0; i < painters.size(); ++i) {
      // The index is captured by value because the loop changes it while the thread runs; the rest
      // is captured by reference and outlives the joins.
      painters[i] = std::thread([&, i] {
        // Each painter starts one card further on: the first goes 021, 022, 023, 024 and the
        // second 022, 023, 024, 021. They thus meet shared bands in different orders.
        for (std::size_t k = 0; k < others.size(); ++k) (void)renderCardPicture(others[(k + i) % others.size()], size);
        after[i] = renderCardPicture(card, size);
      });
    }
    for (auto& painter : painters) painter.join();
    for (const auto& picture : after) EXPECT_EQ(picture, alone) << "at " << size.width();
  }
}

// The first row from the top, in the art's middle column, that the dark rules panel covers.
int rulesPanelTop(const QByteArray& picture) {
  const QImage image = QImage::fromData(picture);
  const int x = image.width() / 2;
  // Searches from 20% to 70% of the height, which is rows 167 to 585 of an 838-row picture.
  // Lightness runs from 0 to 255, and below 60 counts as the panel.
  for (int y = image.height() * 20 / 100; y < image.height() * 70 / 100; ++y) {
    if (image.pixelColor(x, y).lightness() < 60) return y;
  }
  // With no panel found, the height stands for "none". It is larger than any row the search can
  // return, so comparisons still order correctly.
  return image.height();
}

TEST(CardPictureRoutes, PrintsTheFrenchRulesTextUnderTheEnglishOneWhenTheyDiffer) {
  const boost::json::object english{{"id", "TW01-010"}, {"name", "Red"}, {"color", "Yellow"},
                                    {"effect", "[On Play] Draw 1 card."}};
  boost::json::object both = english;
  both["frenchEffect"] = "[Jouée] Piochez 1 carte.";
  boost::json::object same = english;
  same["frenchEffect"] = "[On Play] Draw 1 card.";
  const QSize large(600, 838);
  const auto alone = renderCardPicture(english, large);
  // A smaller row means a taller panel: the second text must raise its top by more than 20 rows.
  EXPECT_LT(rulesPanelTop(renderCardPicture(both, large)), rulesPanelTop(alone) - 20);
  // A French text equal to the English one must change nothing, down to the last byte.
  EXPECT_EQ(renderCardPicture(same, large), alone);
  // A card without rules text has no panel, so the helper returns the full height of 838.
  EXPECT_EQ(rulesPanelTop(renderCardPicture({{"id", "TW01-011"}, {"color", "Yellow"}}, large)), 838);
}

// The bright pixels of the name's band, at the top of the frame right of the cost.
int nameBandLightRows(const QImage& image) {
  // Counts rows, not pixels: the first pixel lighter than 200 settles its row. On a 600 by 838
  // picture the band covers rows 25 to 133 and columns 120 to 569.
  int rows = 0;
  for (int y = image.height() * 3 / 100; y < image.height() * 16 / 100; ++y) {
    for (int x = image.width() * 20 / 100; x < image.width() * 95 / 100; ++x) {
      if (image.pixelColor(x, y).lightness() > 200) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

TEST(CardPictureRoutes, PrintsTheFrenchNameUnderTheEnglishOneWhenTheyDiffer) {
  const boost::json::object english{{"id", "TW01-001"}, {"name", "Selka of the Far Reef"}, {"color", "Blue"}};
  boost::json::object both = english;
  both["frenchName"] = "Selka du Récif lointain";
  boost::json::object same = english;
  same["frenchName"] = "Selka of the Far Reef";
  for (const QSize size : {QSize(200, 280), QSize(600, 838)}) {
    const auto alone = renderCardPicture(english, size);
    EXPECT_EQ(renderCardPicture(same, size), alone);
    QImage one;
    QImage two;
    // A null image has no rows and would count as zero, so decoding is checked before the counts
    // are compared.
    ASSERT_TRUE(one.loadFromData(alone));
    ASSERT_TRUE(two.loadFromData(renderCardPicture(both, size)));
    EXPECT_GT(nameBandLightRows(two), nameBandLightRows(one)) << "two lines of names fill more of the band";
  }
}

TEST(CardPictureRoutes, SetsTheTypeLineWholeInsideThePictureAtBothSizes) {
  struct Case {
    const char* type;
    bool wrapped;
  };
  const std::vector<Case> cases{
      {"Reef Wardens", false},
      {"Sablewick Clan", false},
      {"Saltmarrow Crew/Stormglass Company", true},
      {"Saltmarrow Crew/Stormglass Company/Harbour Watch/Tide Choir", true},
  };
  for (const auto& [type, wrapped] : cases) {
    for (const QSize size : {QSize(200, 280), QSize(600, 838)}) {
      const auto line = cardPictureTypeLine({{"category", "Character"}, {"type", type}}, size);
      // Measures the text again, independently of the returned box, in bold at the returned pixel
      // size. The bounding rectangle can grow past the box it is given, and that is how text that
      // does not fit shows up.
      QFont font;
      font.setBold(true);
      font.setPixelSize(line.pixelSize);
      const QRectF needed = QFontMetricsF(font).boundingRect(
          line.box, Qt::AlignTop | Qt::AlignLeft | (line.wrapped ? Qt::TextWordWrap : 0), line.text);
      EXPECT_LE(needed.width(), line.box.width()) << type << " at " << size.width();
      EXPECT_LE(needed.height(), line.box.height()) << type << " at " << size.width();
      // The right edge may reach 190 on the small picture and 570 on the large one.
      EXPECT_LE(line.box.right(), size.width() * 0.95) << "inside the frame";
      // Wrapping and the smallest legible size are fixed for the large picture alone; the small
      // one just has to fit.
      if (size.width() == 600) {
        EXPECT_EQ(line.wrapped, wrapped) << type;
        EXPECT_GE(line.pixelSize, 20) << type << ": legible on the large picture, above its rules text's smallest size";
      }
    }
  }
  EXPECT_EQ(cardPictureTypeLine({{"category", "Event"}, {"type", "Tide Choir"}}, {600, 838}).pixelSize, 36)
      << "a short line keeps the full size";
}

}  // namespace card_picture_routes_test
}  // namespace zelk::server

namespace zelk::server {
namespace card_picture_routes_test {

QByteArray sha256Hex(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Two cards in two sizes make four pictures, the total behind the paint counts below. Changing
// secondName changes the data of one card.
boost::json::array twoCards(const char* secondName) {
  return boost::json::array{boost::json::object{{"id", "TW01-001"}, {"name", "First"}, {"color", "Red"}},
                            boost::json::object{{"id", "TW01-002"}, {"name", secondName}, {"color", "Blue"}}};
}

TEST(CardPicturesInACacheFolder, ArePaintedOnceAndServedAgainByALaterPublication) {
  // Declared before the publications, so it is destroyed after them and the folder outlasts
  // whatever uses it.
  QTemporaryDir root;
  const auto cacheRoot = QDir(root.path()).filePath(QStringLiteral("card-pictures"));
  CardPicturePublication first(twoCards("Second"), cacheRoot);
  // One picture asked for before any manifest: only that one is painted.
  const auto single = first.fileAt(QStringLiteral("/assets/cards/small/TW01/TW01-002.jpg"));
  ASSERT_TRUE(single);
  EXPECT_EQ(first.paintedCount(), 1u);
  const auto manifest = first.fileAt(QStringLiteral("/assets/cards/manifest.json"));
  ASSERT_TRUE(manifest);
  EXPECT_EQ(first.paintedCount(), 4u);  // the one already painted is not painted again
  EXPECT_EQ(first.fileAt(QStringLiteral("/assets/cards/small/TW01/TW01-002.jpg")), single);

  CardPicturePublication later(twoCards("Second"), cacheRoot);
  EXPECT_EQ(later.fileAt(QStringLiteral("/assets/cards/manifest.json")), manifest);
  const auto hash = sha256Hex(*single);
  EXPECT_EQ(later.fileAt(QStringLiteral("/assets/cards/small/TW01/TW01-002_%1.jpg").arg(QString::fromLatin1(hash))),
            single);
  // A new publication counts from zero, so zero here means that the manifest and the hashed
  // picture both came from the folder.
  EXPECT_EQ(later.paintedCount(), 0u);
  EXPECT_EQ(later.cacheFolder(), first.cacheFolder());

  // A picture whose file went missing is painted again, to the same bytes.
  ASSERT_TRUE(QFile::remove(later.cacheFolder() + QStringLiteral("/large/TW01/TW01-001.jpg")));
  CardPicturePublication repaired(twoCards("Second"), cacheRoot);
  EXPECT_EQ(repaired.fileAt(QStringLiteral("/assets/cards/manifest.json")), manifest);
  EXPECT_EQ(repaired.paintedCount(), 1u);

  // Changed card data gets a folder of its own, and the old pictures go.
  CardPicturePublication changed(twoCards("Renamed"), cacheRoot);
  EXPECT_NE(changed.cacheFolder(), first.cacheFolder());
  EXPECT_NE(changed.fileAt(QStringLiteral("/assets/cards/manifest.json")), manifest);
  // One renamed card repaints all four pictures: the folder belongs to the card data as a whole,
  // and the unchanged card's pictures are not carried over.
  EXPECT_EQ(changed.paintedCount(), 4u);
  EXPECT_FALSE(QDir(first.cacheFolder()).exists());
}

TEST(CardPicturesInACacheFolder, PaintedAheadGiveTheManifestsOfPicturesPaintedOnRequest) {
  QTemporaryDir root;
  // The two publications get separate folders, so neither can pick up the other's files and the
  // comparison is between two real paintings.
  CardPicturePublication ahead(twoCards("Second"), QDir(root.path()).filePath(QStringLiteral("a")));
  ahead.prepareSoon();
  // A second call while the first painting may still be running must not paint anything twice; the
  // count of 4 at the end shows it.
  ahead.prepareSoon();
  CardPicturePublication onRequest(twoCards("Second"), QDir(root.path()).filePath(QStringLiteral("b")));
  EXPECT_EQ(ahead.fileAt(QStringLiteral("/assets/cards/large/manifest.json")),
            onRequest.fileAt(QStringLiteral("/assets/cards/large/manifest.json")));
  EXPECT_EQ(ahead.paintedCount(), 4u);
}

TEST(CardPicturesInACacheFolder, PaintedNowAfterASoonStartPaintEachPictureOnceAndKeepTheSameManifests) {
  QTemporaryDir root;
  CardPicturePublication now(twoCards("Second"), QDir(root.path()).filePath(QStringLiteral("a")));
  now.prepareSoon();
  now.prepareNow();
  // Read before any manifest is asked for, so prepareNow itself must have waited for every
  // picture, including those begun by prepareSoon.
  EXPECT_EQ(now.paintedCount(), 4u);
  CardPicturePublication onRequest(twoCards("Second"), QDir(root.path()).filePath(QStringLiteral("b")));
  EXPECT_EQ(now.fileAt(QStringLiteral("/assets/cards/large/manifest.json")),
            onRequest.fileAt(QStringLiteral("/assets/cards/large/manifest.json")));
  EXPECT_EQ(now.paintedCount(), 4u) << "nothing is painted again for the manifest";
}

TEST(CardPicturesInACacheFolder, APaintingAheadStopsWithItsPublicationAndALaterOneFinishesIt) {
  // Enough pictures that painting them all takes far longer than the stop.
  boost::json::array cards;
  // 150 cards in two sizes make 300 pictures. Numbers are padded to three digits, so 7 gives
  // TW01-007.
  for (int i = 1; i <= 150; ++i) {
    cards.push_back(boost::json::object{{"id", QStringLiteral("TW01-%1").arg(i, 3, 10, QLatin1Char('0')).toStdString()},
                                        {"name", "Card " + std::to_string(i)}, {"color", "Green"}});
  }
  QTemporaryDir root;
  const auto cacheRoot = QDir(root.path()).filePath(QStringLiteral("card-pictures"));
  QString folder;
  {
    CardPicturePublication stopped(cards, cacheRoot);
    // Copied out because the publication is gone when the folder is inspected. Its destruction at
    // the end of this block is what stops the painting.
    folder = stopped.cacheFolder();
    stopped.prepareSoon();
  }
  int kept = 0;
  for (QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();
       it.next()) {
    ++kept;
  }
  EXPECT_LT(kept, 300) << "the painting stopped with its publication";
  // An interrupted painting must not leave digests.json behind, even though the pictures it
  // finished stay.
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("digests.json"))));

  CardPicturePublication later(cards, cacheRoot);
  CardPicturePublication fresh(cards, QDir(root.path()).filePath(QStringLiteral("fresh")));
  EXPECT_EQ(later.fileAt(QStringLiteral("/assets/cards/large/manifest.json")),
            fresh.fileAt(QStringLiteral("/assets/cards/large/manifest.json")));
  // If 40 pictures were kept, 260 are painted here. The count covers both sizes although just the
  // large manifest was asked for.
  EXPECT_EQ(later.paintedCount(), static_cast<std::size_t>(300 - kept)) << "what was kept is not painted again";
}

TEST(CardPicturesInACacheFolder, ListNoCardWhoseIdAClientWouldRefuseAndServeNoWrongHash) {
  auto cards = twoCards("Second");
  cards.push_back(boost::json::object{{"id", "TW01-999_3"}, {"name", "Suffixed"}, {"color", "Red"}});
  CardPicturePublication publication(cards);
  // The third card is left out, otherwise there would be six. Its id has an underscore, the same
  // mark that separates a name from its hash in a picture's path.
  EXPECT_EQ(publication.pictureCount(), 4u);
  // As long as a SHA-256 in hex, so the path has the right shape and has to be refused for its
  // value.
  const auto wrong = QString(64, QLatin1Char('0'));
  EXPECT_FALSE(publication.fileAt(QStringLiteral("/assets/cards/small/TW01/TW01-001_%1.jpg").arg(wrong)));
  EXPECT_FALSE(publication.fileAt(QStringLiteral("/assets/cards/small/TW01/TW01-999_3.jpg")));
  EXPECT_FALSE(publication.fileAt(QStringLiteral("/assets/cards/small/../TW01/TW01-001.jpg")));
}

}  // namespace card_picture_routes_test
}  // namespace zelk::server
