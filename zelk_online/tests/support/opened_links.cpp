#include "support/opened_links.h"

#include <QDesktopServices>

namespace zelk::test {

OpenedLinks::OpenedLinks(QString scheme) : scheme_(std::move(scheme)) {
  QDesktopServices::setUrlHandler(scheme_, this, "open");
}

OpenedLinks::~OpenedLinks() { QDesktopServices::unsetUrlHandler(scheme_); }

void OpenedLinks::open(const QUrl& url) { opened.push_back(url); }

// The handler has no method of that name, so the desktop reports the link as not opened.
NoBrowser::NoBrowser(QString scheme) : scheme_(std::move(scheme)) {
  QDesktopServices::setUrlHandler(scheme_, &handler_, "openInNoBrowser");
}

NoBrowser::~NoBrowser() { QDesktopServices::unsetUrlHandler(scheme_); }

}  // namespace zelk::test
