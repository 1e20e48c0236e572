#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <vector>

// Guards that every English text the client shows has a French text: the texts
// are taken from the sources as the views and controllers hand them to the
// lookup, and looked up in the shipped catalogue and the stand-in's catalogues.
namespace zelk::online {
namespace localization_coverage_test {

struct ShownText {
  QString english;
  int line = 0;
};

const QString literalPattern = QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re");

// The English text of a source literal: the escapes QML and C++ literals use
// for line breaks, quotes and code points.
QString unescapedLiteral(const QString& literal) {
  QString text;
  for (qsizetype i = 0; i < literal.size(); ++i) {
    const QChar c = literal[i];
    if (c != QLatin1Char('\\') || i + 1 >= literal.size()) {
      text.append(c);
      continue;
    }
    const QChar next = literal[++i];
    if (next == QLatin1Char('n')) {
      text.append(QLatin1Char('\n'));
    } else if (next == QLatin1Char('u')) {
      const bool braced = i + 1 < literal.size() && literal[i + 1] == QLatin1Char('{');
      const qsizetype start = braced ? i + 2 : i + 1;
      const qsizetype end = braced ? literal.indexOf(QLatin1Char('}'), start) : start + 4;
      bool ok = false;
      const uint code = literal.mid(start, end - start).toUInt(&ok, 16);
      if (!ok || end < 0) {
        text.append(QLatin1Char('\\')).append(next);
        continue;
      }
      const char32_t point = code;
      text.append(QString::fromUcs4(&point, 1));
      i = braced ? end : end - 1;
    } else {
      text.append(next);
    }
  }
  return text;
}

std::vector<ShownText> matchedTexts(const QString& source, const std::vector<QRegularExpression>& patterns) {
  static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
  std::vector<ShownText> texts;
  for (const auto& pattern : patterns) {
    for (auto it = pattern.globalMatch(source); it.hasNext();) {
      const auto match = it.next();
      for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
        if (match.capturedStart(group) < 0) continue;
        const QString english = unescapedLiteral(match.captured(group));
        // Arrows, marks and pictographs are the same in every language.
        if (!english.contains(letter)) continue;
        texts.push_back({english, static_cast<int>(source.left(match.capturedStart(group)).count(QLatin1Char('\n'))) + 1});
      }
    }
  }
  return texts;
}

// In a view: the literal arguments of a `tr(...)` lookup (either side of a
// choice included) and the literals given to the properties that reach an
// `AppText` or the lookup further down.
std::vector<ShownText> shownTextsOfView(const QString& source) {
  static const std::vector<QRegularExpression> patterns{
      QRegularExpression(QStringLiteral(R"(\btr\(\s*)") + literalPattern + QStringLiteral(R"(\s*\))")),
      QRegularExpression(QStringLiteral(R"(\btr\(\s*[^"()\n]*\?\s*)") + literalPattern + QStringLiteral(R"(\s*:\s*)") +
                         literalPattern + QStringLiteral(R"(\s*\))")),
      QRegularExpression(QStringLiteral(R"((?:^|[;{,])\s*(?:property\s+string\s+)?)"
                                        R"((?:label|fallbackLabel|text|title|message|emptyText|description|)"
                                        R"(placeholderText|tooltip|ToolTip\.text):\s*)") +
                             literalPattern + QStringLiteral(R"(\s*(?=$|[;},]|//))"),
                         QRegularExpression::MultilineOption),
      QRegularExpression(QStringLiteral(R"((?:^|[;{,])\s*(?:label|text|title|message):\s*[^"\n;]*\?\s*)") +
                             literalPattern + QStringLiteral(R"(\s*:\s*)") + literalPattern +
                             QStringLiteral(R"(\s*(?=$|[;},]|//))"),
                         QRegularExpression::MultilineOption),
  };
  return matchedTexts(source, patterns);
}

// In C++: the whole-literal arguments of `appTr`, the templates given to
// `appTrFilled` and the texts a table marks with `appTextKey` to be looked up
// where shown. A literal joined to values before the lookup is no key of its own.
std::vector<ShownText> shownTextsOfCode(const QString& source) {
  static const std::vector<QRegularExpression> patterns{
      QRegularExpression(QStringLiteral(R"(\bappTr(?:Filled)?\(\s*(?:(?:QStringLiteral|QLatin1String|QString::fromUtf8|)"
                                        R"(QString::fromLatin1)\(\s*)") +
                         literalPattern + QStringLiteral(R"(\s*\)|u?)") + literalPattern +
                         QStringLiteral(R"((?:_s)?)\s*[),])")),
      QRegularExpression(QStringLiteral(R"(\bappTextKey\(\s*)") + literalPattern + QStringLiteral(R"(\s*\))")),
  };
  return matchedTexts(source, patterns);
}

QStringList textsOf(const std::vector<ShownText>& shown) {
  QStringList texts;
  for (const auto& text : shown) texts.append(text.english);
  return texts;
}

TEST(ShownTextExtraction, FindsTheTextsHandedToTheLookupAndNothingElse) {
  struct Case {
    const char* source;
    QStringList view;
    QStringList code;
  };
  const std::vector<Case> cases{
      {R"(AppText { label: "Coming soon" })", {"Coming soon"}, {}},
      {"    property string label: \"Card\"\n", {"Card"}, {}},
      {R"(text: root.tr("Turn ") + turn)", {"Turn "}, {}},
      {R"(text: root.tr(revealOnly ? "No cards revealed" : "No events"))", {"No cards revealed", "No events"}, {}},
      {R"(text: ApplicationLocalizationScope.tr("ZELK\nOnline"))", {"ZELK\nOnline"}, {}},
      {R"(text: "\u{1F4C5} " + root.tr("Schedule"))", {"Schedule"}, {}},
      {R"(ZelkButton { text: "Import"; kind: 1 })", {"Import"}, {}},
      {R"({ tab: 1, label: "Decks", icon: "decks.svg" })", {"Decks"}, {}},
      {R"(AppText { label: form.registering ? "Create account" : "Login" })", {"Create account", "Login"}, {}},
      {"    objectName: \"home-nav-decks\"\n    text: \"\\u2190\"\n    text: root.model.title\n", {}, {}},
      {R"(text: "Combat: " + root.panel.combatStep)", {}, {}},
      {R"(return appTr(QStringLiteral("Moderation updated."));)", {}, {"Moderation updated."}},
      {R"(appTr(u"Users"_s), appTr("Never"))", {}, {"Users", "Never"}},
      {R"(appTr(QStringLiteral("Reported: ") + name))", {}, {}},
      {R"(appTr(QString::fromLatin1(label)))", {}, {}},
      {R"(appTrFilled(QStringLiteral("Reported: {name}"), {{QStringLiteral("name"), name}}))", {}, {"Reported: {name}"}},
      {R"(add(appTextKey("Source"), value); {"Draw", appTextKey("Draw Phase")})", {}, {"Source", "Draw Phase"}},
      {R"(appTrFilled(QStringLiteral("Page ") + page, {}))", {}, {}},
  };
  for (const auto& c : cases) {
    const QString source = QString::fromUtf8(c.source);
    EXPECT_EQ(textsOf(shownTextsOfView(source)), c.view) << c.source;
    EXPECT_EQ(textsOf(shownTextsOfCode(source)), c.code) << c.source;
  }
  EXPECT_EQ(unescapedLiteral(QStringLiteral(R"(\u2709 \"a\")")), QString::fromUtf8("\u2709 \"a\""));
}

// English text -> French text, from every catalogue the client reads texts from;
// `problems` lists unreadable catalogues and texts they translate differently.
std::map<QString, QString> frenchTexts(QStringList* problems) {
  const QDir root(QStringLiteral(ZELK_SOURCE_DIR));
  QStringList files{root.filePath(QStringLiteral("zelk_online/resources/assets/localization/application_texts.json"))};
  const QDir serverData(root.filePath(QStringLiteral("zelk_server/data")));
  for (const auto& name : serverData.entryList({QStringLiteral("localization_texts*.json")}, QDir::Files, QDir::Name)) {
    files.append(serverData.filePath(name));
  }
  std::map<QString, QString> french;
  for (const auto& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      problems->append(QStringLiteral("cannot read ") + path);
      continue;
    }
    const auto texts = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("texts")).toObject();
    if (texts.isEmpty()) problems->append(path + QStringLiteral(" has no texts"));
    for (auto it = texts.begin(); it != texts.end(); ++it) {
      const QString translation = it.value().toObject().value(QStringLiteral("fr")).toString();
      if (translation.isEmpty()) continue;
      // The stand-in's text replaces the shipped one: two different ones would
      // show one French text offline and another once signed in.
      const auto [known, added] = french.emplace(it.key(), translation);
      if (!added && known->second != translation) {
        problems->append(QStringLiteral("\"") + it.key() + QStringLiteral("\" is \"") + known->second +
                         QStringLiteral("\" in one catalogue and \"") + translation + QStringLiteral("\" in ") + path);
      }
    }
  }
  return french;
}

TEST(ClientTexts, EveryTextTheClientShowsHasAFrenchText) {
  QStringList problems;
  const auto french = frenchTexts(&problems);
  ASSERT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  const QDir sources(QStringLiteral(ZELK_SOURCE_DIR "/zelk_online/src"));
  // English text -> the places that show it.
  std::map<QString, QStringList> missing;
  int found = 0;
  for (QDirIterator it(sources.path(), {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString path = it.next();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString source = QString::fromUtf8(file.readAll());
    const auto shown = path.endsWith(QStringLiteral(".qml")) ? shownTextsOfView(source) : shownTextsOfCode(source);
    for (const auto& text : shown) {
      ++found;
      if (french.contains(text.english)) continue;
      missing[text.english].append(sources.relativeFilePath(path) + QLatin1Char(':') + QString::number(text.line));
    }
  }
  EXPECT_GT(found, 100) << "the sources gave almost no texts: is the extraction still right?";
  QStringList report;
  for (const auto& [english, places] : missing) {
    report.append(QStringLiteral("  \"") + QString(english).replace(QLatin1Char('\n'), QStringLiteral("\\n")) +
                  QStringLiteral("\"  (") + places.join(QStringLiteral(", ")) + QLatin1Char(')'));
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " texts have no French text in the catalogues:\n"
                               << report.join(QLatin1Char('\n')).toStdString();
}

// "{name}" and "%1" stand for values put into the text: the French text must
// keep every one of them, spelt as in English.
TEST(ClientTexts, FrenchTextsKeepThePlaceholdersOfTheirEnglishText) {
  static const QRegularExpression placeholder(QStringLiteral(R"(\{[A-Za-z_][A-Za-z0-9_]*\}|%\d+)"));
  const auto placeholders = [](const QString& text) {
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) found.append(it.next().captured());
    found.sort();
    return found;
  };
  QStringList problems;
  for (const auto& [english, french] : frenchTexts(&problems)) {
    if (placeholders(english) != placeholders(french)) {
      problems.append(QStringLiteral("  \"") + english + QStringLiteral("\" -> \"") + french + QLatin1Char('"'));
    }
  }
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// French groups the digits of a number by threes ("10 000 caractères", "1 440 minutes") with
// a no-break space, as the program's own number formatting writes them.
TEST(ClientTexts, FrenchTextsGroupTheDigitsOfTheirNumbers) {
  static const QRegularExpression ungrouped(QStringLiteral(R"((?<![\w\-.])\d{4,}(?![\w\-]))"));
  QStringList problems;
  for (const auto& [english, translation] : frenchTexts(&problems)) {
    if (translation.contains(ungrouped)) problems.append(QStringLiteral("  \"") + translation + QLatin1Char('"'));
  }
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// A rule term has one French word: the card texts rest a card with "incliner", and the
// buttons, prompts and training tools say the same; a term mid-phrase takes no capital.
TEST(ClientTexts, FrenchTextsNameARuleTermWithTheWordOfTheCardTexts) {
  QStringList problems;
  const auto french = frenchTexts(&problems);
  for (const auto& [english, translation] : french) {
    static const QRegularExpression exhausted(QStringLiteral(R"((^|[^\p{L}])[Éé]puis)"));
    if (translation.contains(exhausted)) {
      problems.append(QStringLiteral("  \"") + english + QStringLiteral("\" -> \"") + translation + QLatin1Char('"'));
    }
  }
  const std::pair<const char*, const char*> expected[]{
      {"Rest", "Incliner"}, {"Rest {card}", "Incliner {card}"}, {"Pass Counter", "Passer le contre"}};
  for (const auto& [english, translation] : expected) {
    const auto found = french.find(QString::fromUtf8(english));
    if (found == french.end() || found->second != QString::fromUtf8(translation)) {
      problems.append(QStringLiteral("  \"") + QString::fromUtf8(english) + QStringLiteral("\" is not \"") +
                      QString::fromUtf8(translation) + QLatin1Char('"'));
    }
  }
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

}  // namespace localization_coverage_test
}  // namespace zelk::online
