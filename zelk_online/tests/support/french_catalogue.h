#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "localization/application_localization_controller.h"

namespace zelk::test {

// The process-wide text lookup switched to French with a small catalogue of the test's own
// (a JSON object of English text to {"fr": text}), no cache and no server.
class FrenchCatalogue {
 public:
  explicit FrenchCatalogue(const char* textsJson) {
    QFile file(directory_.filePath(QStringLiteral("texts.json")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"schemaVersion":1,"texts":)");
    file.write(textsJson);
    file.write("}");
    file.close();
    controller_ = std::make_unique<online::ApplicationLocalizationController>(online::LocalizationControllerOptions{
        .catalogPath = directory_.filePath(QStringLiteral("texts.json")), .cacheDirectory = QString()});
    (void)controller_->setLanguage(QStringLiteral("fr"));
  }

  online::ApplicationLocalizationController& controller() { return *controller_; }

 private:
  QTemporaryDir directory_;
  std::unique_ptr<online::ApplicationLocalizationController> controller_;
};

}  // namespace zelk::test
