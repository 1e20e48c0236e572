/*
 * Checks the published card catalogue against the registry's built-in definitions, which serve as
 * the expected values. The tests build the English and French lists and compare them with the
 * definitions, with each other and with the picture cards, pairing entries by index, so the lists
 * must share one order. The last test reads the published JSON documents back and works out their
 * digest again. Cards that exist only in the catalogue have no registry definition, so they are
 * counted and looked up by id separately.
 */
#include "content/pool_card_catalog.h"

#include "cards/zelk_card_registry.h"
#include "catalog_canonical_json.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <set>

namespace zelk::server {
namespace pool_card_catalog_test {

using engine::ZelkCardRegistry;

// The returned reference points into the array passed in, so the caller has to keep that array
// alive. An unknown id throws, which fails the running test at once instead of handing back an
// empty card.
const boost::json::object& cardWithId(const boost::json::array& cards, std::string_view id) {
  for (const auto& card : cards) {
    if (card.at("id").as_string() == id) return card.as_object();
  }
  throw std::runtime_error("no card " + std::string(id));
}

TEST(PoolCardCatalog, ListsEveryBuiltInCardOnceAndTheCatalogueOnlyCards) {
  const auto cards = poolCatalogCards(CardTextLanguage::english);
  const auto& pool = ZelkCardRegistry::nativeDefinitions();
  ASSERT_EQ(cards.size(), pool.size() + catalogOnlyCards().size());
  std::set<std::string> ids;
  for (const auto& card : cards) ids.insert(std::string(card.at("id").as_string()));
  // The set drops repeats, so equal sizes mean no id was listed twice. The sum above holds only
  // while the two sources share no id, which the loop below checks.
  EXPECT_EQ(ids.size(), cards.size());
  for (const auto& [id, definition] : pool) EXPECT_TRUE(ids.contains(id)) << id;
  for (const auto& extra : catalogOnlyCards()) {
    EXPECT_EQ(ZelkCardRegistry::definition(extra.id), nullptr) << extra.id;
    EXPECT_TRUE(ids.contains(extra.id));
  }
  // A catalogue-only card stands among its set's ids.
  std::vector<std::string> order;
  for (const auto& card : cards) order.emplace_back(card.at("id").as_string());
  const auto at = std::find(order.begin(), order.end(), "P-156");
  ASSERT_NE(at, order.end());
  EXPECT_EQ(*(at - 1), "P-155");
  EXPECT_EQ(order.back(), "P-161");
}

TEST(PoolCardCatalog, PrintsEachKindWithTheValuesOfItsDefinition) {
  const auto cards = poolCatalogCards(CardTextLanguage::english);
  for (const auto& value : cards) {
    const auto& card = value.as_object();
    const auto* definition = ZelkCardRegistry::definition(card.at("id").as_string());
    // A catalogue-only card has no definition to compare with. P-156 is checked by its id after
    // the loop instead.
    if (definition == nullptr) continue;
    const auto category = std::string(card.at("category").as_string());
    EXPECT_EQ(card.at("name").as_string(), definition->name);
    // The set is the part of the id before the first hyphen: "TW12-001" gives "TW12".
    EXPECT_EQ(card.at("set").as_string(), definition->id.substr(0, definition->id.find('-')));
    EXPECT_FALSE(card.at("rarity").as_string().empty());
    EXPECT_FALSE(card.at("block").as_string().empty());
    if (category == "Leader") {
      EXPECT_EQ(card.at("life").as_string(), std::to_string(definition->life));
      EXPECT_EQ(card.at("power").as_string(), std::to_string(definition->power));
      EXPECT_FALSE(card.contains("cost"));
    } else {
      EXPECT_EQ(card.at("cost").as_string(), std::to_string(definition->cost)) << definition->id;
    }
    if (category == "Character") {
      // A counter of 0 is printed as "-", not "0"; a counter of 1000 would read "1000".
      EXPECT_EQ(card.at("counter").as_string(),
                definition->counter == 0 ? std::string("-") : std::to_string(definition->counter));
    }
    if (definition->hasKeyword(engine::CardKeyword::blocker)) {
      EXPECT_TRUE(card.at("effect").as_string().starts_with("[Blocker]")) << definition->id;
    }
  }
  EXPECT_EQ(cardWithId(cards, "TW12-001").at("name"), "Harrow Vane, Tidebreaker");
  // The number keeps whatever follows the hyphen, suffix included, so it has to stay a string.
  EXPECT_EQ(cardWithId(cards, "TW17-999_3").at("number"), "999_3");
  EXPECT_EQ(cardWithId(cards, "P-156").at("effect"), "[Blocker]");
}

TEST(PoolCardCatalog, KeepsTheRulesValuesInFrenchAndTranslatesTheTexts) {
  const auto english = poolCatalogCards(CardTextLanguage::english);
  const auto french = poolCatalogCards(CardTextLanguage::french);
  ASSERT_EQ(english.size(), french.size());
  std::size_t renamed = 0;
  for (std::size_t i = 0; i < english.size(); ++i) {
    const auto& en = english[i].as_object();
    const auto& fr = french[i].as_object();
    // Stops at the first index where the lists differ in order; going on would compare two
    // different cards.
    ASSERT_EQ(en.at("id"), fr.at("id"));
    // The deck rules compare types and colours across cards, so they read the same everywhere.
    for (const char* key : {"type", "color", "category", "set", "block", "rarity"}) EXPECT_EQ(en.at(key), fr.at(key));
    // A name may rightly be the same in both languages, so equal names are only counted, and more
    // than half must differ.
    if (en.at("name") != fr.at("name")) ++renamed;
    // A card without an effect has an empty text in both languages, which would fail the
    // inequality.
    if (!en.at("effect").as_string().empty()) {
      EXPECT_NE(en.at("effect"), fr.at("effect")) << en.at("id");
    }
  }
  EXPECT_GT(renamed, english.size() / 2);
  EXPECT_EQ(cardWithId(french, "P-157").at("name"), "Cloches du port");
}

TEST(PoolCardCatalog, PicturesCarryTheFrenchNameAndRulesTextsBesideTheEnglishCards) {
  const auto english = poolCatalogCards(CardTextLanguage::english);
  const auto french = poolCatalogCards(CardTextLanguage::french);
  const auto pictures = poolPictureCards();
  ASSERT_EQ(pictures.size(), english.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // Works on a copy, since the French keys are erased below. What is left must equal the whole
    // English object, so any further key on a picture card fails here.
    auto card = pictures[i].as_object();
    EXPECT_EQ(card.at("frenchName"), french[i].at("name")) << card.at("id");
    EXPECT_EQ(card.at("frenchEffect"), french[i].at("effect")) << card.at("id");
    EXPECT_EQ(card.at("frenchTrigger"), french[i].at("trigger")) << card.at("id");
    card.erase("frenchName");
    card.erase("frenchEffect");
    card.erase("frenchTrigger");
    EXPECT_EQ(card, english[i].as_object());
  }
}

TEST(PoolCardCatalog, PublishesSchemaTwoDocumentsWhoseDigestCoversTheirCards) {
  const auto publication = poolCardCatalogPublication();
  EXPECT_EQ(publication, poolCardCatalogPublication());
  for (const char* language : {"en", "fr"}) {
    const auto& document = publication->documentFor(language);
    const auto parsed = boost::json::parse(document.body.toStdString()).as_object();
    EXPECT_EQ(parsed.at("schemaVersion"), 2);
    EXPECT_EQ(parsed.at("cardCount"), ZelkCardRegistry::nativeDefinitions().size() + catalogOnlyCards().size());
    // The digest covers the cards array alone, written again in canonical form, and not the whole
    // body. The release that holds the digest is therefore not part of its own input. toHex gives
    // lowercase digits, so the published value must be lowercase too.
    const auto digest = QCryptographicHash::hash(
        QByteArray::fromStdString(protocol::writeCatalogCanonicalJson(parsed.at("cards").as_array())),
        QCryptographicHash::Sha256);
    EXPECT_EQ(parsed.at("release").at("contentSha256").as_string(), digest.toHex().toStdString());
  }
}

}  // namespace pool_card_catalog_test
}  // namespace zelk::server
