#pragma once

#include <QString>

namespace zelk::online {

// Where the running program lives and where the user's local application data
// goes. On Windows that is LOCALAPPDATA; elsewhere the user's data folder.
struct UpdateHostPaths {
  QString installRoot;   // the folder of the running executable
  QString localAppData;  // falls back to the system's temporary folder

  static UpdateHostPaths forThisSystem();
};

}  // namespace zelk::online
