#include "client_texts.h"
#include "localization_routes.h"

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

// Guards that every text the stand-in sends a client has a French text among
// the texts it serves: the texts are taken from the server's sources, so a
// refusal added without its French fails here.
namespace zelk::server {
namespace client_texts_test {

TEST(FilledClientText, PutsTheValuesIntoTheirPlacesAndLeavesTheRestAsWritten) {
  struct Case {
    std::string_view pattern;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"Try again in {count} seconds.", "Try again in 12 seconds."},
      {"{card} and {card} of {count}", "TW01-002 and TW01-002 of 12"},
      {"No places.", "No places."},
      {"A {missing} place, a {} and a { brace", "A {missing} place, a {} and a { brace"},
      {"Ends open {card", "Ends open {card"},
      {"{count}", "12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(filledClientText(c.pattern, {{"count", "12"}, {"card", "TW01-002"}}), c.expected) << c.pattern;
  }
  // A value is put in as it is, even when it looks like a place itself.
  EXPECT_EQ(filledClientText("{a}{b}", {{"a", "{b}"}, {"b", "x"}}), "{b}x");
}

struct SourceText {
  QString english;
  int line = 0;
  // Joined to other pieces with `+`: no client can look it up as a whole.
  bool joined = false;
};

// One source file with its comments blanked out and every string literal
// replaced by as many blanks, so calls and statements can be found in the code
// around the texts; `texts` holds the literals, at their places in `code`.
struct ScannedSource {
  QString code;
  struct Literal {
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;
  };
  std::vector<Literal> literals;
};

QString unescaped(const QString& literal) {
  QString text;
  for (qsizetype i = 0; i < literal.size(); ++i) {
    if (literal[i] != QLatin1Char('\\') || i + 1 >= literal.size()) {
      text.append(literal[i]);
      continue;
    }
    const QChar next = literal[++i];
    text.append(next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next);
  }
  return text;
}

ScannedSource scanned(const QString& source) {
  ScannedSource result;
  QString& code = result.code;
  code = source;
  for (qsizetype i = 0; i < code.size();) {
    const QChar c = code[i];
    if (c == QLatin1Char('/') && i + 1 < code.size() && code[i + 1] == QLatin1Char('/')) {
      while (i < code.size() && code[i] != QLatin1Char('\n')) code[i++] = QLatin1Char(' ');
    } else if (c == QLatin1Char('/') && i + 1 < code.size() && code[i + 1] == QLatin1Char('*')) {
      const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
      const qsizetype stop = end < 0 ? code.size() : end + 2;
      for (; i < stop; ++i) {
        if (code[i] != QLatin1Char('\n')) code[i] = QLatin1Char(' ');
      }
    } else if (c == QLatin1Char('R') && code.mid(i, 2) == QStringLiteral("R\"")) {
      // A raw literal (a statement, a pattern): never a text for a client.
      const qsizetype open = code.indexOf(QLatin1Char('('), i);
      const QString closing = QLatin1Char(')') + code.mid(i + 2, open - i - 2) + QLatin1Char('"');
      const qsizetype end = code.indexOf(closing, open);
      const qsizetype stop = end < 0 ? code.size() : end + closing.size();
      for (; i < stop; ++i) {
        if (code[i] != QLatin1Char('\n')) code[i] = QLatin1Char(' ');
      }
    } else if (c == QLatin1Char('\'') && (i == 0 || !code[i - 1].isLetterOrNumber())) {
      // A character literal; a quote after a digit separates the digits of a number.
      const qsizetype end = code.indexOf(QLatin1Char('\''), i + (code.mid(i + 1, 1) == QStringLiteral("\\") ? 3 : 2));
      const qsizetype stop = end < 0 ? code.size() : end + 1;
      for (; i < stop; ++i) code[i] = QLatin1Char(' ');
    } else if (c == QLatin1Char('"')) {
      qsizetype end = i + 1;
      while (end < code.size() && code[end] != QLatin1Char('"') && code[end] != QLatin1Char('\n')) {
        end += code[end] == QLatin1Char('\\') ? 2 : 1;
      }
      result.literals.push_back({i, end + 1, unescaped(source.mid(i + 1, end - i - 1))});
      for (; i <= end && i < code.size(); ++i) code[i] = QLatin1Char(' ');
    } else {
      ++i;
    }
  }
  return result;
}

// Whether the literal is joined to other text with `+`, directly or through a
// conversion around it (`std::string("...") + value`).
bool joinedLiteral(const QString& code, qsizetype start, qsizetype end) {
  qsizetype after = end;
  while (after < code.size() && (code[after].isSpace() || code[after] == QLatin1Char(')'))) ++after;
  if (after < code.size() && code[after] == QLatin1Char('+')) return true;
  qsizetype before = start - 1;
  while (before >= 0 && (code[before].isSpace() || code[before] == QLatin1Char('(') || code[before].isLetterOrNumber() ||
                         code[before] == QLatin1Char('_') || code[before] == QLatin1Char(':'))) {
    --before;
  }
  return before >= 0 && code[before] == QLatin1Char('+');
}

// The statement the position stands in, from the end of the one before or the opening of its
// block; the braces of a value list inside the statement belong to it.
QString statementAt(const QString& code, qsizetype position) {
  const auto opensABlock = [&](qsizetype brace) {
    qsizetype before = brace - 1;
    while (before >= 0 && code[before].isSpace()) --before;
    if (before < 0) return true;
    if (code[before] == QLatin1Char(')') || code[before] == QLatin1Char(']')) return true;
    for (const char* word : {"else", "try", "do"}) {
      const QString keyword = QString::fromLatin1(word);
      const qsizetype at = before + 1 - keyword.size();
      if (at >= 0 && code.mid(at, keyword.size()) == keyword && (at == 0 || !code[at - 1].isLetterOrNumber())) {
        return true;
      }
    }
    return false;
  };
  qsizetype start = position;
  for (; start > 0; --start) {
    const QChar c = code[start - 1];
    if (c == QLatin1Char(';') || (c == QLatin1Char('{') && opensABlock(start - 1))) break;
  }
  return code.mid(start, position - start);
}

// The calls whose arguments are texts for a client: a refusal, an action's
// rejection, an error reply, a pattern to fill, a line of a release's history.
const QRegularExpression textCall(QStringLiteral(
    R"(\b(?:RequestRefused|refuse|replyError|withCode|filledClientText|addEvent|addIssue)\s*\()"));
// Where a text goes to the log, to a browser page or into the news posts the
// stand-in writes on its first start: nothing a client shows as its own.
const QRegularExpression elsewhere(QStringLiteral(R"(\bq(?:Warning|Info|Debug|Critical)\b|std::cerr|std::logic_error|)"
                                                 R"(\.body\s*=|\bplainText\(|\binsertPost\()"));

bool looksLikeAText(const QString& text) {
  static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
  return text.contains(letter) && (text.contains(QLatin1Char(' ')) || text.endsWith(QLatin1Char('.')));
}

bool looksLikeASentence(const QString& text) {
  static const QRegularExpression sentence(QStringLiteral(R"(^[A-Z0-9][^\n]* [^\n]*[.?!]$)"));
  // A database statement ends with a bound value's mark.
  static const QRegularExpression statement(
      QStringLiteral(R"(^(?:SELECT|INSERT|UPDATE|DELETE|CREATE|WHERE|FROM)\b)"));
  return sentence.match(text).hasMatch() && !statement.match(text).hasMatch();
}

// The texts of one source a client may be sent: every sentence outside the log
// and the other places above, and every text given to the calls above.
std::vector<SourceText> clientTexts(const QString& source) {
  const ScannedSource scan = scanned(source);
  std::vector<SourceText> texts;
  QSet<qsizetype> taken;
  const auto lineOf = [&](qsizetype position) {
    return static_cast<int>(scan.code.left(position).count(QLatin1Char('\n'))) + 1;
  };
  for (auto it = textCall.globalMatch(scan.code); it.hasNext();) {
    const auto call = it.next();
    qsizetype depth = 1;
    qsizetype end = call.capturedEnd();
    for (; end < scan.code.size() && depth > 0; ++end) {
      if (scan.code[end] == QLatin1Char('(')) ++depth;
      if (scan.code[end] == QLatin1Char(')')) --depth;
    }
    for (const auto& literal : scan.literals) {
      if (literal.start < call.capturedEnd() || literal.end > end || taken.contains(literal.start)) continue;
      if (!looksLikeAText(literal.text)) continue;
      taken.insert(literal.start);
      texts.push_back({literal.text, lineOf(literal.start), joinedLiteral(scan.code, literal.start, literal.end)});
    }
  }
  for (const auto& literal : scan.literals) {
    if (taken.contains(literal.start) || !looksLikeASentence(literal.text)) continue;
    if (statementAt(scan.code, literal.start).contains(elsewhere)) continue;
    texts.push_back({literal.text, lineOf(literal.start), joinedLiteral(scan.code, literal.start, literal.end)});
  }
  return texts;
}

QStringList describe(const std::vector<SourceText>& texts) {
  QStringList described;
  for (const auto& text : texts) described.append((text.joined ? QStringLiteral("+") : QString()) + text.english);
  return described;
}

TEST(ClientTextExtraction, FindsTheTextsAClientIsSentAndNothingElse) {
  struct Case {
    const char* source;
    QStringList texts;
  };
  const std::vector<Case> cases{
      {R"(throw RequestRefused("login_required", "Login required.");)", {"Login required."}},
      {"throw RequestRefused(\"too_many\",\n    wait == 1 ? \"Wait a second.\" : \"Wait a while\", true);",
       {"Wait a second.", "Wait a while"}},
      {R"(throw RequestRefused("invalid_deck", std::string("The deck cannot be read: ") + error.what());)",
       {"+The deck cannot be read: "}},
      {R"(refuse("Missing " + std::string(key) + ".");)", {"+Missing "}},
      {R"(refuse(filledClientText("Missing {key}.", {{"key", key}}));)", {"Missing {key}."}},
      {R"(const RequestRefused notFound("replay_not_found", "This replay does not exist.");)",
       {"This replay does not exist."}},
      {R"(notice.payload["message"] = "This account is active on another connection.";)",
       {"This account is active on another connection."}},
      {R"(socket->close(code, QStringLiteral("The server is shutting down."));)", {"The server is shutting down."}},
      {"qWarning() << \"zelk_server:\" << type\n  << \"Could not store the match.\";", {}},
      {R"(qWarning("The clock of match %s ran out but the match could not be ended.", id);)", {}},
      {R"(throw std::logic_error("A handler for this type is already registered.");)", {}},
      {R"(response.body = "Your password is changed. You can sign in to ZELK Online.";)", {}},
      {R"(return plainText("You are signed in. You can return to ZELK Online.");)", {}},
      {R"(query.prepare(QStringLiteral("SELECT name FROM decks WHERE id = ?"));)", {}},
      {R"(insertPost("Welcome", formatted({{"insert", "Good luck on the seas!"}}), "News");)", {}},
      {"// Refused: \"Not a text.\"\nauto x = 1; /* \"Nor this.\" */", {}},
      {R"(query.prepare(R"q(SELECT name FROM decks WHERE "Id" = ?.)q");)", {}},
      {R"(throw RequestRefused("invalid_request", "Missing accept."); ids.push_back("TW01-002");)", {"Missing accept."}},
      {"int limit = 60'000;\nchar quote = '\\'';\nthrow RequestRefused(\"room_full\", \"The room is full.\");\nint most = 15'000;",
       {"The room is full."}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe(clientTexts(QString::fromUtf8(c.source))), c.texts) << c.source;
  }
}

// The French texts the stand-in serves, by English text.
std::map<QString, QString> servedFrenchTexts() {
  HttpRouter router;
  registerLocalizationRoutes(router);
  HttpRequest request;
  request.method = "GET";
  request.path = QStringLiteral("/api/localization");
  request.query.addQueryItem(QStringLiteral("language"), QStringLiteral("fr"));
  const auto response = router.handle(request);
  EXPECT_EQ(response.status, 200);
  const QJsonObject texts = QJsonDocument::fromJson(response.body).object().value(QStringLiteral("texts")).toObject();
  std::map<QString, QString> french;
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    if (!it.value().toString().isEmpty()) french.emplace(it.key(), it.value().toString());
  }
  return french;
}

// Failures of the stand-in's own start: they end the program, no client sees them.
const QSet<QString> startFailures{
    QStringLiteral("The fallback language has no catalogue."),
    QStringLiteral("No localization catalogue to serve."),
    QStringLiteral("The installer script is missing from the stand-in."),
};

TEST(ClientTexts, EveryTextTheStandInSendsAClientHasAFrenchTextAmongItsServedTexts) {
  const auto french = servedFrenchTexts();
  ASSERT_FALSE(french.empty());
  const QDir sources(QStringLiteral(ZELK_SERVER_SOURCE_DIR));
  // Command-line help and the sample cards' own texts in both languages.
  const QSet<QString> notForClients{QStringLiteral("standin_options.cpp"), QStringLiteral("catalog_sample_cards.cpp")};
  std::map<QString, QStringList> missing;
  QStringList joined;
  std::size_t found = 0;
  for (QDirIterator it(sources.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString path = it.next();
    if (notForClients.contains(QFileInfo(path).fileName())) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    for (const auto& text : clientTexts(QString::fromUtf8(file.readAll()))) {
      const QString place = sources.relativeFilePath(path) + QLatin1Char(':') + QString::number(text.line);
      ++found;
      if (text.joined) {
        joined.append(QStringLiteral("  \"") + text.english + QStringLiteral("\"  (") + place + QLatin1Char(')'));
      } else if (!french.contains(text.english) && !startFailures.contains(text.english)) {
        missing[text.english].append(place);
      }
    }
  }
  EXPECT_GT(found, 100u) << "the sources gave almost no texts: is the extraction still right?";
  EXPECT_TRUE(joined.isEmpty()) << "texts joined from pieces cannot be looked up; write each as one pattern for "
                                   "filledClientText:\n"
                                << joined.join(QLatin1Char('\n')).toStdString();
  QStringList report;
  for (const auto& [english, places] : missing) {
    report.append(QStringLiteral("  \"") + english + QStringLiteral("\"  (") + places.join(QStringLiteral(", ")) +
                  QLatin1Char(')'));
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " texts a client may be sent have no French text:\n"
                               << report.join(QLatin1Char('\n')).toStdString();
}

}  // namespace client_texts_test
}  // namespace zelk::server
