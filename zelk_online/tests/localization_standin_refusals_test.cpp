#include <gtest/gtest.h>

#include "localization/application_localization_controller.h"
#include "deck_records.h"
#include "json_reading.h"
#include "report_records.h"
#include "support/french_catalogue.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <string>

// The refusals the stand-in answers a malformed request with, read by a French player: the
// stand-in sends the English text it built from the reader's words, the client shows it in
// French from the texts the stand-in serves, detail and all.
namespace zelk::online {
namespace localization_standin_refusals_test {

// The texts the stand-in serves, as one catalogue.
QByteArray standinTexts() {
  QJsonObject all;
  for (const char* path : {ZELK_SOURCE_DIR "/zelk_server/data/localization_texts.json",
                           ZELK_SOURCE_DIR "/zelk_server/data/localization_texts.server_messages.json"}) {
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    const QJsonObject texts = QJsonDocument::fromJson(file.readAll()).object().value("texts").toObject();
    for (auto it = texts.begin(); it != texts.end(); ++it) all.insert(it.key(), it.value());
  }
  return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

// What the reader says of a request it cannot read.
std::string readerRefusal(const std::function<void()>& read) {
  try {
    read();
  } catch (const std::exception& error) {
    return error.what();
  }
  ADD_FAILURE() << "the request was read";
  return {};
}

TEST(StandinRefusalTexts, AMalformedRequestIsRefusedWhollyInFrench) {
  const QByteArray texts = standinTexts();
  test::FrenchCatalogue french(texts.constData());
  struct Case {
    std::string sent;
    QString shown;
  };
  const std::vector<Case> cases{
      {readerRefusal([] { (void)protocol::detail::requiredString(boost::json::object{}, "code"); }),
       QStringLiteral("«\u00A0code\u00A0» doit être une chaîne de caractères.")},
      {readerRefusal([] { (void)protocol::onlinePlayerReportSourceFromWireName("fax"); }),
       QStringLiteral("Origine de signalement inconnue\u00A0: fax")},
      // The deck service puts the reader's words into its own refusal.
      {"The deck cannot be read: " +
           readerRefusal([] { (void)protocol::OnlineSavedDeck::fromJson(boost::json::object{{"id", 5}}); }),
       QStringLiteral("Le deck est illisible\u00A0: «\u00A0id\u00A0» doit être une chaîne de caractères.")},
      {"The deck cannot be read: " +
           readerRefusal([] { (void)protocol::OnlineSavedDeck::fromJson(
                                  boost::json::object{{"id", "d"}, {"name", "n"}, {"leaderId", "l"}, {"cards", 3}}); }),
       QStringLiteral("Le deck est illisible\u00A0: «\u00A0cards\u00A0» doit être un objet.")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(french.controller().translate(QString::fromStdString(c.sent)), c.shown) << c.sent;
  }
  // A reason the texts do not know stays as it came, in its French frame.
  EXPECT_EQ(french.controller().translate(QStringLiteral("The deck cannot be read: gremlins")),
            QStringLiteral("Le deck est illisible\u00A0: gremlins"));
}

}  // namespace localization_standin_refusals_test
}  // namespace zelk::online
