/*
 * Checks the conversions around a news body: stored text to a list of insert operations,
 * operations to a `QTextDocument` for reading and editing, and both ways back. A body is either
 * plain text or the marker "zelk-quill-v1:" followed by a JSON array of operations. Text that
 * fails the format is expected to come through whole as plain text, so no body is rejected. The
 * round-trip tests fill a document and read it again, which requires both directions to agree on
 * line feeds, merging of runs and attributes.
 */
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

#include "battle/news_rich_text.h"

namespace zelk::online::battle {
namespace news_rich_text_test {

// The operations of an unformatted body: a single insert without attributes. Callers supply the
// closing line feed themselves.
boost::json::array plainOperations(std::string text) { return {boost::json::object{{"insert", std::move(text)}}}; }

TEST(NewsRichText, ReadsEveryBodyAndFallsBackToItsWholeTextWhenItIsNotAFormattedDocument) {
  // A closing line feed is added when missing and not doubled when present: "Hello" and "Hello\n"
  // give the same result. The marker has to stand at the very start in lower case, and the array
  // must be non-empty, hold insert objects and end with a line feed. One miss sends the whole
  // body, marker included, down the plain text path.
  const struct {
    const char* name;
    QString body;
    boost::json::array operations;
  } cases[] = {
      {"empty body", "", plainOperations("\n")},
      {"one line", "Hello", plainOperations("Hello\n")},
      {"ends with a line feed", "Hello\n", plainOperations("Hello\n")},
      {"empty array", "zelk-quill-v1:[]", plainOperations("zelk-quill-v1:[]\n")},
      {"object", "zelk-quill-v1:{}", plainOperations("zelk-quill-v1:{}\n")},
      {"number", "zelk-quill-v1:5", plainOperations("zelk-quill-v1:5\n")},
      {"not json", "zelk-quill-v1:[{", plainOperations("zelk-quill-v1:[{\n")},
      {"element not an object", R"(zelk-quill-v1:["x\n"])", plainOperations("zelk-quill-v1:[\"x\\n\"]\n")},
      {"not an insert", R"(zelk-quill-v1:[{"delete":3}])", plainOperations("zelk-quill-v1:[{\"delete\":3}]\n")},
      {"no closing line feed", R"(zelk-quill-v1:[{"insert":"x"}])",
       plainOperations("zelk-quill-v1:[{\"insert\":\"x\"}]\n")},
      {"leading blank", R"( zelk-quill-v1:[{"insert":"x\n"}])", plainOperations(" zelk-quill-v1:[{\"insert\":\"x\\n\"}]\n")},
      {"capitals", R"(ZELK-QUILL-V1:[{"insert":"x\n"}])", plainOperations("ZELK-QUILL-V1:[{\"insert\":\"x\\n\"}]\n")},
      {"formatted", R"(zelk-quill-v1:[{"insert":"Big","attributes":{"size":"30"}},{"insert":"\n"}])",
       boost::json::array{boost::json::object{{"insert", "Big"}, {"attributes", {{"size", "30"}}}},
                          boost::json::object{{"insert", "\n"}}}},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(newsDocumentFromBody(entry.body).operations, entry.operations) << entry.name;
  }
}

TEST(NewsRichText, WritesTheMarkerAndCompactJsonAndReadsItBackUnchanged) {
  // Mixes plain and formatted inserts, with line feeds both alone and inside text, so that the
  // round trip covers each shape.
  const NewsDocument document{boost::json::array{
      boost::json::object{{"insert", "Title"}, {"attributes", {{"bold", true}, {"size", "22"}}}},
      boost::json::object{{"insert", "\nplain "}},
      boost::json::object{{"insert", "under"}, {"attributes", {{"underline", true}, {"italic", true}}}},
      boost::json::object{{"insert", "\n"}}}};
  const auto body = newsBodyFromDocument(document);
  EXPECT_TRUE(body.startsWith(QStringLiteral("zelk-quill-v1:[{\"insert\":\"Title\"")));
  // None of the texts contains a comma, so this pattern could come just from spacing between JSON
  // members.
  EXPECT_FALSE(body.contains(QStringLiteral(", \""))) << "compact JSON";
  EXPECT_EQ(newsDocumentFromBody(body), document);
}

TEST(NewsRichText, PlainTextIsTrimmedAndTheExcerptKeepsOnlyTheNonBlankLinesTrimmed) {
  // The plain text is trimmed at its two ends and keeps inner blanks and CR LF pairs. The excerpt
  // trims line by line and drops blank lines. In the last case " A" and "b" join across the format
  // change into "Ab", and the line holding a single blank disappears from the excerpt.
  const struct {
    QString body;
    QString plain;
    QString excerpt;
  } cases[] = {
      {"", "", ""},
      {"  One\r\n\r\n   \r\n  Two  \n\nThree ", "One\r\n\r\n   \r\n  Two  \n\nThree", "One\nTwo\nThree"},
      {R"(zelk-quill-v1:[{"insert":" A"},{"insert":"b","attributes":{"bold":true}},{"insert":"\n \nC\n"}])", "Ab\n \nC",
       "Ab\nC"},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(newsPlainText(entry.body), entry.plain) << entry.body.toStdString();
    EXPECT_EQ(newsPreviewText(entry.body), entry.excerpt) << entry.body.toStdString();
  }
}

// What the reader shows is built from the operations alone: markup in a body is
// text, only web links become links, embeds are placeholders and nothing refers
// to a resource that could be fetched.
TEST(NewsRichText, TheReaderShowsOnlyWhatTheBodyFormatAllows) {
  // The script link needs the longer R"x( delimiter, because its text contains a parenthesis
  // followed by a quote, which would end an ordinary raw string.
  const auto body = QString::fromUtf8(
      R"(zelk-quill-v1:[{"insert":"<img src=\"https://elsewhere.test/x.png\"><b>raw</b> "},)"
      R"({"insert":"site","attributes":{"link":"https://zelk.test/a"}},{"insert":" "},)"
      R"x({"insert":"script","attributes":{"link":"javascript:alert(1)"}},)x"
      R"({"insert":{"image":"https://elsewhere.test/y.png"}},{"insert":"\n"}])");
  QTextDocument document;
  fillNewsTextDocument(document, newsDocumentFromBody(body));
  // The refused link keeps its word as ordinary text, and the embedded picture becomes "[…]".
  EXPECT_EQ(document.toPlainText(),
            QStringLiteral("<img src=\"https://elsewhere.test/x.png\"><b>raw</b> site script[…]"));
  QStringList anchors;
  // Formats belong to fragments within a block, so both levels have to be walked to see each link
  // or image.
  for (auto block = document.begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const auto format = fragment.fragment().charFormat();
      EXPECT_FALSE(format.isImageFormat());
      if (format.isAnchor()) anchors.push_back(format.anchorHref());
    }
  }
  EXPECT_EQ(anchors, QStringList{QStringLiteral("https://zelk.test/a")});
  // Typed markup is escaped in the HTML export, so "<img" could appear there just for a real
  // image.
  EXPECT_FALSE(document.toHtml().contains(QStringLiteral("<img")));
}

TEST(NewsRichText, TheEditorsDocumentComesBackAsTheSameOperations) {
  const NewsDocument written{boost::json::array{
      boost::json::object{{"insert", "Heading"}, {"attributes", {{"bold", true}, {"size", "30"}}}},
      boost::json::object{{"insert", "\nSome "}},
      boost::json::object{{"insert", "small"}, {"attributes", {{"italic", true}, {"size", "12"}}}},
      boost::json::object{{"insert", " text\n\n"}},
      boost::json::object{{"insert", "site"}, {"attributes", {{"link", "https://zelk.test/a"}}}},
      boost::json::object{{"insert", "\n"}}}};
  QTextDocument document;
  fillNewsTextDocument(document, written);
  // The lines are the heading, the sentence, a blank one and the link. The last line feed closes
  // the fourth block and does not start a fifth.
  EXPECT_EQ(document.blockCount(), 4);
  // Neighbouring text of equal format must come back as one insert, even across line breaks, as in
  // " text\n\n".
  EXPECT_EQ(newsDocumentFromTextDocument(document), written);

  QTextDocument empty;
  fillNewsTextDocument(empty, newsDocumentFromBody(QString()));
  EXPECT_EQ(newsDocumentFromTextDocument(empty).operations, plainOperations("\n"));
}

// A line of many format changes is filled as one change of the document, laid out once:
// laid out after every insert, the fill took the square of the number of changes.
TEST(NewsRichText, ALineOfManyFormatChangesIsFilledInOneChangeOfTheDocument) {
  boost::json::array operations;
  // Bold and plain alternate, so no two neighbours can merge and the line keeps 200 separate runs.
  for (int run = 0; run < 200; ++run) {
    boost::json::object operation{{"insert", "x"}};
    if (run % 2 == 0) operation["attributes"] = boost::json::object{{"bold", true}};
    operations.push_back(operation);
  }
  operations.push_back(boost::json::object{{"insert", "\nSecond line\n"}});
  // The layout is created up front and some old text filled in, so the measured fill works on a
  // document that is laid out and has content to clear.
  QTextDocument document;
  (void)document.documentLayout();
  fillNewsTextDocument(document, newsDocumentFromBody(QStringLiteral("old text")));
  int changes = 0;
  // Connected after the first fill, so just the second one is counted. A change per operation
  // would give about 200.
  QObject::connect(&document, &QTextDocument::contentsChange, [&changes](int, int, int) { ++changes; });
  fillNewsTextDocument(document, NewsDocument{operations});
  EXPECT_LE(changes, 3) << "the old text cleared, the body filled in one step";
  EXPECT_EQ(document.blockCount(), 2);
  EXPECT_EQ(document.toPlainText(), QString(200, QLatin1Char('x')) + QStringLiteral("\nSecond line"));
  int runs = 0;
  for (auto fragment = document.begin().begin(); !fragment.atEnd(); ++fragment) {
    // Even runs were inserted bold, so the order of the runs is checked along with their number.
    EXPECT_EQ(fragment.fragment().charFormat().fontWeight() > QFont::Normal, runs % 2 == 0) << runs;
    ++runs;
  }
  EXPECT_EQ(runs, 200) << "every change of format kept";
}

// A plain body written on Windows: each CR LF is one line break, so no blank line appears
// between two lines and a saved edit keeps the lines as they were.
TEST(NewsRichText, APlainBodyWithCarriageReturnsKeepsOneBlockALine) {
  QTextDocument document;
  // The blocks are One, Two, an empty one, Four and Five: a lone carriage return also counts as a
  // line break. Reading the document back gives plain line feeds.
  fillNewsTextDocument(document, newsDocumentFromBody(QStringLiteral("One\r\nTwo\r\n\r\nFour\rFive")));
  EXPECT_EQ(document.blockCount(), 5);
  EXPECT_EQ(document.toPlainText(), QStringLiteral("One\nTwo\n\nFour\nFive"));
  EXPECT_EQ(newsDocumentFromTextDocument(document).operations, plainOperations("One\nTwo\n\nFour\nFive\n"));
}

}  // namespace news_rich_text_test
}  // namespace zelk::online::battle
