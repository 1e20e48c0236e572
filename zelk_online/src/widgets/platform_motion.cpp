/*
 * Answers whether animations should be left out: a test's override comes first, then the Windows
 * setting, else no.
 */
#include "widgets/platform_motion.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zelk::online {
namespace {

std::optional<bool>& testingOverride() {
  static std::optional<bool> reduced;
  return reduced;
}

}  // namespace

bool platformRequestsReducedMotion() {
  if (testingOverride()) return *testingOverride();
#ifdef Q_OS_WIN
  BOOL animations = TRUE;
  // A failed query falls through to no, which keeps animations on.
  if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0)) return animations == FALSE;
#endif
  return false;
}

void setReducedMotionForTesting(std::optional<bool> reduced) { testingOverride() = reduced; }

}  // namespace zelk::online
