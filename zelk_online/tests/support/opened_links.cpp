#include "support/opened_links.h"

#include <QDesktopServices>

namespace zelk::test {

OpenedLinks::OpenedLinks(QString scheme) : scheme_(std::move(scheme)) {
  QDesktopServices::setUrlHandler(scheme_, this, "open");
}

OpenedLinks::~OpenedLinks() { QDesktopServices::unsetUrlHandler(scheme_); }

void OpenedLinks::open(const QUrl& url) { opened.push_back(url); }

}  // namespace zelk::test
