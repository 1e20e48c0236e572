#pragma once

// The links a program hands the desktop to open in a browser, kept for the test instead of
// reaching one: a test plays the browser's part with the stand-in's pages.

#include <QObject>
#include <QString>
#include <QUrl>

#include <vector>

namespace zelk::test {

class OpenedLinks final : public QObject {
  Q_OBJECT

 public:
  // Takes every link of `scheme` while it lives.
  explicit OpenedLinks(QString scheme);
  ~OpenedLinks() override;
  OpenedLinks(const OpenedLinks&) = delete;
  OpenedLinks& operator=(const OpenedLinks&) = delete;

  std::vector<QUrl> opened;

 public Q_SLOTS:
  void open(const QUrl& url);

 private:
  QString scheme_;
};

}  // namespace zelk::test
