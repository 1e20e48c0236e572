/*
 * Pins down which catalogue documents parseSnapshot accepts, which error each kind of fault
 * raises, and how decodeCardCatalogBody turns response bytes into UTF-8. The fault cases share one
 * path: build a valid two-card document, spoil one thing, serialise it and parse it. Since the
 * digest is made before the spoiling, the expected messages also fix the order in which the parser
 * makes its checks.
 */
#include "cards/card_catalog_snapshot.h"

#include "json_errors.h"
#include "support/card_catalog_documents.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelk::online::cards::detail {
namespace card_catalog_snapshot_test {

using test::testCatalogCards;
using test::testCatalogDocument;

std::string body(const boost::json::object& document) { return protocol::writeCatalogCanonicalJson(document); }

TEST(CardCatalogSnapshot, ReadsAVerifiedDocumentInDocumentOrder) {
  // The ids run backwards so that sorting would be noticed.
  const auto snapshot = parseSnapshot(body(testCatalogDocument("fr", testCatalogCards({"TW01-002", "TW01-001"}), 7)));
  EXPECT_EQ(snapshot.languageCode, "fr");
  EXPECT_EQ(snapshot.releaseId, "test-release-7");
  EXPECT_EQ(snapshot.releaseSequence, 7);
  ASSERT_EQ(snapshot.cards.size(), 2u);
  EXPECT_EQ(snapshot.cards[0]->id(), "TW01-002");
  // The raw objects keep fields such as extraNote, and they follow the same document order as the
  // built cards.
  EXPECT_EQ(snapshot.cardObjects[1].at("extraNote"), "kept in the cache");
}

struct DocumentFault {
  // Becomes the suffix of the generated test name, so it must be unique and contain only letters,
  // digits or underscores.
  const char* name;
  std::function<void(boost::json::object&)> spoil;
  const char* message;  // a format error with this text; empty for a type error
};

class CardCatalogSnapshotFaults : public ::testing::TestWithParam<DocumentFault> {};

TEST_P(CardCatalogSnapshotFaults, RefusesTheDocument) {
  auto document = testCatalogDocument("en", testCatalogCards({"TW01-001", "TW01-002"}));
  // Runs after the digest was computed. A case that alters the cards yet expects another message,
  // such as DuplicateId, therefore requires that check to come before the digest comparison.
  GetParam().spoil(document);
  const std::string expected = GetParam().message;
  try {
    (void)parseSnapshot(body(document));
    FAIL() << "accepted";
  } catch (const protocol::FormatException& error) {
    // A case with an empty message also fails here, because the error's text is not empty.
    EXPECT_EQ(error.what(), expected);
  } catch (const protocol::JsonTypeError& error) {
    EXPECT_TRUE(expected.empty()) << error.what();
  }
}

// Keeps cardCount in step with the new list, so the count check does not hide the fault a case is
// about. With an empty list the count is a matching 0, and the document must still be refused.
void setCards(boost::json::object& document, boost::json::array cards) {
  // The size has to be read before the list is moved away on the next line.
  document["cardCount"] = cards.size();
  document["cards"] = std::move(cards);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CardCatalogSnapshotFaults,
    ::testing::Values(
        DocumentFault{"SchemaOne", [](auto& d) { d["schemaVersion"] = 1; }, "Unsupported card catalog schema."},
        DocumentFault{"SchemaText", [](auto& d) { d["schemaVersion"] = "2"; }, "Unsupported card catalog schema."},
        DocumentFault{"ReleaseNotObject", [](auto& d) { d["release"] = "r1"; }, ""},
        DocumentFault{"NoCards", [](auto& d) { d.erase("cards"); }, "Missing card list."},
        DocumentFault{"CardNotObject", [](auto& d) { d["cards"].as_array().push_back(3); }, ""},
        DocumentFault{"CountWrong", [](auto& d) { d["cardCount"] = 3; }, "Invalid card catalog count."},
        DocumentFault{"CountMissing", [](auto& d) { d.erase("cardCount"); }, "Invalid card catalog count."},
        DocumentFault{"CountText", [](auto& d) { d["cardCount"] = "2"; }, ""},
        DocumentFault{"NoCardsCountedZero", [](auto& d) { setCards(d, {}); }, "Invalid card catalog count."},
        DocumentFault{"DuplicateId",
                      [](auto& d) {
                        auto cards = d["cards"].as_array();
                        // Gives the second card the id of the first while the count stays 2.
                        cards[1].as_object()["id"] = "TW01-001";
                        setCards(d, cards);
                      },
                      "Invalid or duplicate card id: TW01-001."},
        DocumentFault{"MissingId",
                      [](auto& d) {
                        auto cards = d["cards"].as_array();
                        // Without the field the id in the message is empty, which is why the
                        // expected text has nothing between the colon and the full stop.
                        cards[0].as_object().erase("id");
                        setCards(d, cards);
                      },
                      "Invalid or duplicate card id: ."},
        DocumentFault{"UpperCaseContentDigest",
                      [](auto& d) {
                        auto& digest = d["release"].as_object()["contentSha256"];
                        // The hexadecimal value is unchanged and only its case differs, so the
                        // comparison must be one of exact text.
                        digest = QByteArray::fromStdString(std::string(digest.as_string())).toUpper().toStdString();
                      },
                      "Card catalog SHA-256 verification failed."},
        DocumentFault{"CardChangedAfterDigest",
                      [](auto& d) { d["cards"].as_array()[0].as_object()["name"] = "Forged"; },
                      "Card catalog SHA-256 verification failed."},
        DocumentFault{"UpperCaseSourceDigest",
                      [](auto& d) { d["release"].as_object()["sourceSha256"] = std::string(64, 'A'); },
                      "Invalid card catalog source digest."},
        DocumentFault{"SourceDigestWithNewline",
                      [](auto& d) { d["release"].as_object()["sourceSha256"] = std::string(64, 'a') + "\n"; },
                      "Invalid card catalog source digest."},
        DocumentFault{"NoLanguageCode", [](auto& d) { d["language"].as_object().erase("code"); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardCatalogSnapshot, RefusesANumberTooLargeForADoubleAsUnreadableJson) {
  auto cards = testCatalogCards({"TW01-001"});
  // A nine-digit marker to find in the serialised text. 1e400 exceeds the largest double, about
  // 1.8e308, so it cannot be set as a number here and is written into the text instead.
  cards[0]["extraNumber"] = 123456789;
  auto text = body(testCatalogDocument("en", cards));
  text.replace(text.find("123456789"), 9, "1e400");
  try {
    (void)parseSnapshot(text);
    FAIL() << "accepted";
  } catch (const protocol::FormatException& error) {
    EXPECT_STREQ(error.what(), "Invalid card catalog JSON: A JSON number is too large for a double.");
  }
}

TEST(CardCatalogSnapshot, RefusesACardThatDoesNotBuild) {
  auto cards = testCatalogCards({"TW01-001"});
  // Erased before the document is made, so count and digest agree with the altered card and the
  // failure comes from building it.
  cards[0].erase("rarity");
  EXPECT_THROW((void)parseSnapshot(body(testCatalogDocument("en", cards))), protocol::JsonTypeError);
}

TEST(CardCatalogSnapshot, RefusesTextThatIsNotJson) {
  EXPECT_THROW((void)parseSnapshot("{\"schemaVersion\":2,"), protocol::FormatException);
}

// One response body with its Content-Type and the UTF-8 text it should decode to.
struct BodyCase {
  const char* contentType;
  QByteArray body;
  std::string expected;  // empty: refused
};

TEST(CardCatalogBody, DecodesByTheDeclaredCharsetElseUtf8ForJsonElseLatin1) {
  // The same quoted letter in two encodings: C3 A9 in UTF-8 and E9 in Latin-1.
  const QByteArray utf8E = "\"\xC3\xA9\"";
  const QByteArray latin1E = "\"\xE9\"";
  // With no content type each byte is read as Latin-1, so C3 A9 becomes C3 83 C2 A9. A lone E9
  // declared as JSON is refused, because in UTF-8 it opens a three-byte sequence that the closing
  // quote breaks. A leading byte order mark is dropped.
  const BodyCase cases[] = {
      {"application/json", utf8E, "\"\xC3\xA9\""},
      {"application/json; charset=ISO-8859-1", latin1E, "\"\xC3\xA9\""},
      {"application/json; charset=\"utf-8\"", utf8E, "\"\xC3\xA9\""},
      {"text/plain", latin1E, "\"\xC3\xA9\""},
      {"", utf8E, "\"\xC3\x83\xC2\xA9\""},
      {"application/json", latin1E, ""},
      {"application/json", "\xEF\xBB\xBF" + utf8E, "\"\xC3\xA9\""},
      {"application/json; charset=utf-8", "\xEF\xBB\xBF" + utf8E, "\"\xC3\xA9\""},
  };
  for (const auto& [contentType, input, expected] : cases) {
    if (expected.empty()) {
      EXPECT_THROW((void)decodeCardCatalogBody(input, contentType), protocol::FormatException) << contentType;
    } else {
      EXPECT_EQ(decodeCardCatalogBody(input, contentType), expected) << contentType;
    }
  }
}

}  // namespace card_catalog_snapshot_test
}  // namespace zelk::online::cards::detail
