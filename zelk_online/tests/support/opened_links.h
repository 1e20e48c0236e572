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

// A desktop with no browser for the links of `scheme`: while it lives, every one fails to open.
class NoBrowser {
 public:
  explicit NoBrowser(QString scheme);
  ~NoBrowser();
  NoBrowser(const NoBrowser&) = delete;
  NoBrowser& operator=(const NoBrowser&) = delete;

 private:
  QObject handler_;
  QString scheme_;
};

}  // namespace zelk::test
