#pragma once

#include <QString>

namespace zelk::online {

// The SHA-256 of a file's content as lower-case hex text, read as a stream so
// that a large file is never held whole in memory. Throws std::runtime_error
// when the file cannot be opened or read.
QString sha256ForFile(const QString& path);

}  // namespace zelk::online
