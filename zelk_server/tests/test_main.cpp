#include <QGuiApplication>

#include <gtest/gtest.h>

// The socket tests need an application object for their event loop, and the
// card pictures one that can paint text.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
