/*
 * Hands built GET requests to an HttpRouter and checks what the /api/localization route answers.
 * Registration takes a list of catalogue files, and each request then picks one language out of
 * them. The fixture covers answers, entity tags and refused languages with one small catalogue;
 * the free-standing tests cover the default catalogue and the listing, merging and refusal of
 * files.
 */
#include "localization_routes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::server {
namespace localization_routes_test {

HttpRequest localizationRequest(const QString& language, const QByteArray& ifNoneMatch = {}) {
  HttpRequest request;
  request.method = "GET";
  request.path = QStringLiteral("/api/localization");
  request.query.addQueryItem(QStringLiteral("language"), language);
  if (!ifNoneMatch.isEmpty()) request.headers.insert("if-none-match", ifNoneMatch);
  return request;
}

// Names compare without regard to case, as HTTP header names do, and the first match wins. A
// missing header gives an empty array, so the check for a leading quote fails on it.
QByteArray header(const HttpResponse& response, const QByteArray& name) {
  for (const auto& [key, value] : response.headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

class LocalizationRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile file(directory.filePath("texts.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Zebra stands before Apple so that a sorted answer would show. "Only German" has no French
    // text and "Odd" maps to a number instead of an object; both must drop out of the French
    // answer without spoiling the load.
    file.write(R"({"schemaVersion":1,"texts":{"Zebra":{"fr":"Zèbre"},"Apple":{"fr":"Pomme"},"Only German":{"de":"Nur"},"Odd":7}})");
    file.close();
    registerLocalizationRoutes(router, {directory.filePath("texts.json")});
  }

  QTemporaryDir directory;
  HttpRouter router;
};

TEST_F(LocalizationRoutesTest, ServesOneLanguageInCatalogueOrderWithAnEntityTag) {
  const auto response = router.handle(localizationRequest(" FR "));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, R"({"schemaVersion":1,"language":"fr","texts":{"Zebra":"Zèbre","Apple":"Pomme"}})");
  EXPECT_TRUE(header(response, "etag").startsWith('"'));
  const auto english = router.handle(localizationRequest("en"));
  EXPECT_EQ(english.body, R"({"schemaVersion":1,"language":"en","texts":{}})");
  // With one tag for both languages, a client holding the French texts could be told 304 when it
  // asks for the English ones.
  EXPECT_NE(header(english, "etag"), header(response, "etag"));
}

TEST_F(LocalizationRoutesTest, AnswersNotModifiedToTheCurrentTagOnly) {
  const QByteArray etag = header(router.handle(localizationRequest("fr")), "etag");
  const auto unchanged = router.handle(localizationRequest("fr", etag));
  EXPECT_EQ(unchanged.status, 304);
  EXPECT_TRUE(unchanged.body.isEmpty());
  // If-None-Match may list several tags, and the weak W/ form of the current tag has to match too.
  EXPECT_EQ(router.handle(localizationRequest("fr", "\"old\", W/" + etag)).status, 304);
  EXPECT_EQ(router.handle(localizationRequest("fr", "\"old\"")).status, 200);
}

TEST_F(LocalizationRoutesTest, RefusesLanguagesItDoesNotServe) {
  // The fixture does hold a German text, so having one in the file is not what makes a language
  // served.
  EXPECT_EQ(router.handle(localizationRequest("de")).status, 400);
  EXPECT_EQ(router.handle(localizationRequest("")).status, 400);
}

TEST(LocalizationRoutes, TheStandInCatalogueLoadsAndAMissingOneIsRefused) {
  HttpRouter router;
  registerLocalizationRoutes(router);
  const auto response = router.handle(localizationRequest("fr"));
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.body.contains("\"Settings\":\"Param"));
  HttpRouter other;
  EXPECT_THROW(registerLocalizationRoutes(other, {QStringLiteral("/nonexistent/texts.json")}), std::runtime_error);
}

void writeCatalogue(const QTemporaryDir& directory, const QString& name, const QByteArray& texts) {
  QFile file(directory.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"schemaVersion":1,"texts":)" + texts + "}");
}

TEST(LocalizationRoutes, MergesTheMainCatalogueWithTheAdditionsOfEveryOtherFile) {
  QTemporaryDir directory;
  writeCatalogue(directory, "localization_texts.zz.json", R"({"Zone":{"fr":"Zone"},"Play":{"fr":"Jouer"}})");
  writeCatalogue(directory, "localization_texts.json", R"({"Play":{"fr":"Jouer"},"Deck":{"fr":"Deck"}})");
  writeCatalogue(directory, "localization_texts.ab.json", R"({"Attack":{"fr":"Attaquer"}})");
  writeCatalogue(directory, "unrelated.json", R"({"Other":{"fr":"Autre"}})");
  const QStringList files = localizationCatalogueFiles(directory.path());
  // Plain name order would put ".ab.json" before ".json", yet the main file has to lead, with the
  // others by name after it. unrelated.json lacks the shared prefix and stays out.
  ASSERT_EQ(files, (QStringList{directory.filePath("localization_texts.json"),
                                directory.filePath("localization_texts.ab.json"),
                                directory.filePath("localization_texts.zz.json")}));
  HttpRouter router;
  registerLocalizationRoutes(router, files);
  // Play stands in the main file and, with the same text, in the zz file: it keeps its first place
  // and appears once.
  EXPECT_EQ(router.handle(localizationRequest("fr")).body,
            R"({"schemaVersion":1,"language":"fr","texts":{"Play":"Jouer","Deck":"Deck","Attack":"Attaquer","Zone":"Zone"}})");
}

TEST(LocalizationRoutes, RefusesToStartWhenTwoFilesTranslateOneTextDifferently) {
  QTemporaryDir directory;
  writeCatalogue(directory, "localization_texts.json", R"({"Deck":{"fr":"Deck"}})");
  writeCatalogue(directory, "localization_texts.other.json", R"({"Deck":{"fr":"Paquet"}})");
  HttpRouter router;
  // Caught by hand because the message matters too: it must name the disputed text and the file
  // that disagrees.
  try {
    registerLocalizationRoutes(router, localizationCatalogueFiles(directory.path()));
    FAIL() << "two French texts for one English text were accepted";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("\"Deck\""), std::string::npos) << message;
    EXPECT_NE(message.find("localization_texts.other.json"), std::string::npos) << message;
  }
}

}  // namespace localization_routes_test
}  // namespace zelk::server
