/*
 * Carries a post's body between three forms: the stored string, a list of insert operations with
 * attributes, and the QTextDocument that an editor shows. The two format functions mirror each
 * other, so bold, italic, size and link pass in both directions, and both directions filter links
 * through the same check. The binder holds the body last set and writes it into the attached
 * document on each reload. Typed changes live only in that document, so the current body is
 * rebuilt from it on request.
 */
#include "battle/news_rich_text.h"

#include "news_body.h"

#include <QFont>
#include <QQuickTextDocument>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

#include <algorithm>
#include <array>

namespace zelk::online::battle {
namespace {

QString newsJsonText(const boost::json::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The placeholder of an embedded object: the editor cannot make one, and a
// post's picture is its own image.
const QString newsEmbedPlaceholder = QStringLiteral("[…]");

// Starts from an explicit normal weight and size, which is also the whole answer for null
// attributes. Values of the wrong type or an unlisted size are passed over, so one bad attribute
// doesn't cost the text its other formatting.
QTextCharFormat newsCharFormat(const boost::json::object* attributes) {
  QTextCharFormat format;
  format.setFontWeight(QFont::Normal);
  format.setProperty(QTextFormat::FontPixelSize, newsNormalTextSize);
  if (attributes == nullptr) return format;
  // Only a JSON true counts: the string "true" or the number 1 leaves the format off.
  const auto flag = [&](std::string_view key) {
    const auto* value = attributes->if_contains(key);
    return value != nullptr && value->is_bool() && value->get_bool();
  };
  if (flag("bold")) format.setFontWeight(QFont::ExtraBold);
  if (flag("italic")) format.setFontItalic(true);
  if (flag("underline")) format.setFontUnderline(true);
  if (const auto* size = attributes->if_contains("size"); size != nullptr && size->is_string()) {
    bool ok = false;
    // The size is stored as a string of digits. With a suffix such as "px" the conversion fails,
    // ok turns false and the normal size stays.
    const int pixels = newsJsonText(size->get_string()).toInt(&ok);
    if (ok && (pixels == newsSmallTextSize || pixels == newsLargeTextSize || pixels == newsHeadingTextSize)) {
      format.setProperty(QTextFormat::FontPixelSize, pixels);
    }
  }
  if (const auto* link = attributes->if_contains("link"); link != nullptr && link->is_string()) {
    const auto href = newsJsonText(link->get_string());
    // A refused link still shows its text, but without an anchor, so reading the document back
    // yields no link attribute for it.
    if (isOpenableNewsLink(href)) {
      format.setAnchor(true);
      format.setAnchorHref(href);
      // This underline is only how a link looks; newsAttributesOf leaves it out again when it
      // reads an anchor.
      format.setFontUnderline(true);
    }
  }
  return format;
}

boost::json::object newsAttributesOf(const QTextCharFormat& format) {
  boost::json::object attributes;
  // Anything heavier than Medium counts as bold, so semi-bold text is stored as bold too, although
  // this code itself sets ExtraBold.
  if (format.fontWeight() > QFont::Medium) attributes["bold"] = true;
  if (format.fontItalic()) attributes["italic"] = true;
  const bool link = format.isAnchor() && isOpenableNewsLink(format.anchorHref());
  if (format.fontUnderline() && !link) attributes["underline"] = true;
  if (link) attributes["link"] = format.anchorHref().toStdString();
  const int pixels = format.property(QTextFormat::FontPixelSize).toInt();
  // The normal size is left unwritten because a missing size already means normal. A format
  // without a pixel size gives 0 here and is dropped the same way.
  if (pixels == newsSmallTextSize || pixels == newsLargeTextSize || pixels == newsHeadingTextSize) {
    attributes["size"] = std::to_string(pixels);
  }
  return attributes;
}

// Joins text to the last operation when the attributes are equal, so a run split into fragments
// stays one insert: plain "ab", then plain "\n", becomes "ab\n". Expects a list whose last entry
// has a string insert, as this function itself builds it.
void appendNewsInsert(boost::json::array& operations, const QString& text, boost::json::object attributes) {
  if (text.isEmpty()) return;
  if (!operations.empty()) {
    auto& last = operations.back().as_object();
    const auto* lastAttributes = last.if_contains("attributes");
    const bool same = lastAttributes == nullptr ? attributes.empty()
                                                : lastAttributes->is_object() && lastAttributes->get_object() == attributes;
    if (same) {
      auto& insert = last["insert"].as_string();
      insert.append(text.toStdString());
      return;
    }
  }
  boost::json::object operation{{"insert", text.toStdString()}};
  if (!attributes.empty()) operation["attributes"] = std::move(attributes);
  operations.push_back(std::move(operation));
}

}  // namespace

QString newsBodyFromDocument(const NewsDocument& document) {
  return QString::fromStdString(protocol::newsBodyFromOperations(document.operations));
}

NewsDocument newsDocumentFromBody(const QString& body) {
  return {protocol::newsBodyOperations(body.toStdString())};
}

QString newsDocumentPlainText(const NewsDocument& document) {
  return QString::fromStdString(protocol::newsOperationsPlainText(document.operations));
}

QString newsPlainText(const QString& body) { return newsDocumentPlainText(newsDocumentFromBody(body)).trimmed(); }

// Keeps the line structure but drops blank lines and outer spaces: "A\r\n\r\n  B" becomes "A\nB".
QString newsPreviewText(const QString& body) {
  static const QRegularExpression lineBreak(QStringLiteral("\\r?\\n"));
  QStringList kept;
  for (const auto& line : newsPlainText(body).split(lineBreak)) {
    const auto trimmed = line.trimmed();
    if (!trimmed.isEmpty()) kept.push_back(trimmed);
  }
  return kept.join(QLatin1Char('\n'));
}

bool isOpenableNewsLink(const QString& link) {
  const QUrl url(link, QUrl::StrictMode);
  const auto scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

void fillNewsTextDocument(QTextDocument& target, const NewsDocument& document) {
  target.clear();
  QTextCursor cursor(&target);
  // One change of the document for the whole body: laid out once at the end, not again
  // after every insert (a line of many format changes would cost the square of their number).
  cursor.beginEditBlock();
  // Closes the edit block on every way out, including an exception from the JSON access below, for
  // instance an operation without "insert".
  struct EndBlock {
    QTextCursor& cursor;
    ~EndBlock() { cursor.endEditBlock(); }
  } endBlock{cursor};
  cursor.setCharFormat(newsCharFormat(nullptr));
  std::size_t index = 0;
  for (const auto& value : document.operations) {
    // Counted before the embed branch can skip ahead, so that index equals the list's size exactly
    // at the last operation.
    ++index;
    const auto& operation = value.as_object();
    const auto* attributesValue = operation.if_contains("attributes");
    const auto* attributes = attributesValue != nullptr && attributesValue->is_object() ? &attributesValue->get_object()
                                                                                        : nullptr;
    const auto format = newsCharFormat(attributes);
    const auto& insert = operation.at("insert");
    if (!insert.is_string()) {
      auto placeholder = format;
      placeholder.setFontItalic(true);
      cursor.insertText(newsEmbedPlaceholder, placeholder);
      continue;
    }
    auto text = newsJsonText(insert.get_string());
    // A body typed on Windows ends its lines with CR LF; the editor would open a block for each.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Must come after the CR LF replacement: done first, it would turn "a\r\nb" into "a\n\nb" and
    // add an empty line.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The document's closing line feed ends the last line; it opens none.
    if (index == document.operations.size() && text.endsWith(QLatin1Char('\n'))) text.chop(1);
    const auto lines = text.split(QLatin1Char('\n'));
    for (qsizetype line = 0; line < lines.size(); ++line) {
      // A block opens between pieces, not before the first, so an operation continues the line the
      // previous one left open. "a\nb" gives two pieces and one new block; an earlier operation
      // ending in "\n" gives an empty last piece, which leaves the cursor on a fresh line.
      if (line > 0) cursor.insertBlock();
      cursor.insertText(lines[line], format);
    }
  }
}

// The reverse of fillNewsTextDocument: each block is closed by a line feed, the last one included,
// and that final one is what filling chops off. Blocks "a" and "b" give "a\nb\n", which loads as
// two blocks again.
NewsDocument newsDocumentFromTextDocument(const QTextDocument& source) {
  NewsDocument document;
  for (auto block = source.begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const auto piece = fragment.fragment();
      if (!piece.isValid()) continue;
      auto text = piece.text();
      // Pictures pasted into the editor are not part of a body.
      text.remove(QChar::ObjectReplacementCharacter);
      // A soft break inside a block is stored as an ordinary line feed, so the next load shows it
      // as a block of its own.
      text.replace(QChar::LineSeparator, QLatin1Char('\n'));
      appendNewsInsert(document.operations, text, newsAttributesOf(piece.charFormat()));
    }
    // The line feed carries no attributes, so after a bold line it becomes a separate operation,
    // while after plain text it joins that text.
    appendNewsInsert(document.operations, QStringLiteral("\n"), {});
  }
  if (document.operations.empty()) document.operations.push_back(boost::json::object{{"insert", "\n"}});
  return document;
}

// --- The QML side -----------------------------------------------------------------------

QTextDocument* NewsRichTextBinder::document() const {
  return textDocument_ ? textDocument_->textDocument() : nullptr;
}

// Loads the body already held, so the body and the document can be set in either order.
void NewsRichTextBinder::setTextDocument(QQuickTextDocument* document) {
  if (textDocument_ == document) return;
  textDocument_ = document;
  Q_EMIT textDocumentChanged();
  reload();
}

void NewsRichTextBinder::setBody(const QString& body) {
  // An equal body is ignored only once something has been loaded; before that it must still get
  // through to trigger the first load. Afterwards, setting the same body again leaves the typed
  // text alone.
  if (body_ == body && loads_ > 0) return;
  body_ = body;
  Q_EMIT bodyChanged();
  reload();
}

// Replaces the whole content of the document, unsaved typing included. The count goes up before
// the signal, so handlers already see the load as done.
void NewsRichTextBinder::reload() {
  auto* target = document();
  if (target == nullptr) return;
  fillNewsTextDocument(*target, newsDocumentFromBody(body_));
  ++loads_;
  Q_EMIT loaded();
}

// Without a document the held body still goes through parsing and writing, so both branches return
// text produced by the same writer.
QString NewsRichTextBinder::currentBody() const {
  const auto* source = document();
  return source == nullptr ? newsBodyFromDocument(newsDocumentFromBody(body_))
                           : newsBodyFromDocument(newsDocumentFromTextDocument(*source));
}

QString NewsRichTextBinder::currentPlainText() const {
  const auto* source = document();
  return source == nullptr ? newsPlainText(body_) : newsDocumentPlainText(newsDocumentFromTextDocument(*source)).trimmed();
}

// Removes the format only if the entire range has it, otherwise applies it to all: a half-bold
// selection first becomes fully bold, and the next call makes it normal. The two ends may come in
// either order, and an unknown attribute changes nothing.
void NewsRichTextBinder::toggleFormat(const QString& attribute, int start, int end) {
  auto* target = document();
  if (target == nullptr || start == end) return;
  QTextCursor cursor(target);
  cursor.setPosition(std::min(start, end));
  cursor.setPosition(std::max(start, end), QTextCursor::KeepAnchor);
  // Whether every character of the range has the format already.
  bool everywhere = true;
  for (int position = cursor.selectionStart(); position < cursor.selectionEnd() && everywhere; ++position) {
    QTextCursor probe(target);
    // A cursor reports the format of the character before it, hence the step of one: for the range
    // 3 to 5 the probes stand at 4 and 5 and read characters 3 and 4.
    probe.setPosition(position + 1);
    const auto format = probe.charFormat();
    if (attribute == QLatin1String("bold")) everywhere = format.fontWeight() > QFont::Medium;
    if (attribute == QLatin1String("italic")) everywhere = format.fontItalic();
    if (attribute == QLatin1String("underline")) everywhere = format.fontUnderline();
  }
  QTextCharFormat change;
  if (attribute == QLatin1String("bold")) change.setFontWeight(everywhere ? QFont::Normal : QFont::ExtraBold);
  else if (attribute == QLatin1String("italic")) change.setFontItalic(!everywhere);
  else if (attribute == QLatin1String("underline")) change.setFontUnderline(!everywhere);
  else return;
  // Merging touches only the property set in the change, so size, links and the other styles in
  // the range survive.
  cursor.mergeCharFormat(change);
}

void NewsRichTextBinder::setTextSize(int size, int start, int end) {
  auto* target = document();
  static constexpr std::array sizes{newsSmallTextSize, newsNormalTextSize, newsLargeTextSize, newsHeadingTextSize};
  // Other sizes are refused because newsAttributesOf would not store them, and the text would
  // return to normal size at the next load.
  if (target == nullptr || start == end || std::find(sizes.begin(), sizes.end(), size) == sizes.end()) return;
  QTextCursor cursor(target);
  cursor.setPosition(std::min(start, end));
  cursor.setPosition(std::max(start, end), QTextCursor::KeepAnchor);
  QTextCharFormat change;
  change.setProperty(QTextFormat::FontPixelSize, size);
  cursor.mergeCharFormat(change);
}

}  // namespace zelk::online::battle
