#pragma once

// News bodies on screen: the document of a body, its plain text and excerpt,
// and the bridge between a body and the text document that the reader and
// the editor show. The document shown is always built here, operation by
// operation, from what the body format allows: text, bold, italic, underline,
// the four text sizes and web links. No markup from the server is parsed and
// nothing is loaded from anywhere; an embedded object shows as a placeholder.

#include <boost/json.hpp>

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QTextDocument>
#include <QtQml/qqmlregistration.h>

namespace zelk::online::battle {

// A body's document: insert operations only, the last ending in a line feed.
struct NewsDocument {
  boost::json::array operations;
  friend bool operator==(const NewsDocument&, const NewsDocument&) = default;
};

[[nodiscard]] QString newsBodyFromDocument(const NewsDocument& document);
[[nodiscard]] NewsDocument newsDocumentFromBody(const QString& body);
[[nodiscard]] QString newsDocumentPlainText(const NewsDocument& document);
[[nodiscard]] QString newsPlainText(const QString& body);
[[nodiscard]] QString newsPreviewText(const QString& body);

// The text sizes of the editor's picker, in pixels.
inline constexpr int newsSmallTextSize = 12;
inline constexpr int newsNormalTextSize = 16;
inline constexpr int newsLargeTextSize = 22;
inline constexpr int newsHeadingTextSize = 30;

// Links a body may carry: http and https only.
[[nodiscard]] bool isOpenableNewsLink(const QString& link);

// Writes the document into a text document with the formats the body format allows.
void fillNewsTextDocument(QTextDocument& target, const NewsDocument& document);
// Reads the document the editor holds back into operations.
[[nodiscard]] NewsDocument newsDocumentFromTextDocument(const QTextDocument& source);

// The QML side of one reader or editor: shows `body` in the item's text document
// and, for the editor, formats the selection and gives the body back.
class NewsRichTextBinder : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickTextDocument* textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)
  Q_PROPERTY(QString body READ body WRITE setBody NOTIFY bodyChanged)
  Q_PROPERTY(int loads READ loads NOTIFY loaded)

 public:
  using QObject::QObject;

  QQuickTextDocument* textDocument() const { return textDocument_; }
  void setTextDocument(QQuickTextDocument* document);
  QString body() const { return body_; }
  // An equal text keeps what is shown, edits included.
  void setBody(const QString& body);
  int loads() const { return loads_; }

  // Shows `body` again; the view calls it once it is complete, after the item
  // has set up its document.
  Q_INVOKABLE void reload();
  // The formatted body of what the item holds now.
  Q_INVOKABLE QString currentBody() const;
  // Its plain text, trimmed.
  Q_INVOKABLE QString currentPlainText() const;
  // "bold", "italic" or "underline": set on the range unless all of it has it already.
  Q_INVOKABLE void toggleFormat(const QString& attribute, int start, int end);
  // One of the four sizes.
  Q_INVOKABLE void setTextSize(int size, int start, int end);
  Q_INVOKABLE bool isOpenableLink(const QString& link) const { return isOpenableNewsLink(link); }

 Q_SIGNALS:
  void textDocumentChanged();
  void bodyChanged();
  void loaded();

 private:
  [[nodiscard]] QTextDocument* document() const;

  QPointer<QQuickTextDocument> textDocument_;
  QString body_;
  int loads_ = 0;
};

}  // namespace zelk::online::battle
