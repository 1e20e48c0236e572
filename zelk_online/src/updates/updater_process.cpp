/*
 * Starts, watches and kills the installer script through the operating system, with one host class
 * compiled for Windows and another for other systems. The Windows host starts a detached process
 * and returns an object that wraps a handle to it; the other host reports no system folder and
 * refuses to start. openHeld has one version per system and returns a QFile that owns its
 * descriptor, so the hold lasts as long as that file stays open.
 */
#include "updates/updater_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zelk::online {

namespace {

std::string updaterProcessText(const QString& value) { return value.toStdString(); }

#ifdef Q_OS_WIN

// Held by handle from the moment of the start, so that a recycled process id can
// never make us kill or wait on another program.
class WindowsUpdaterProcess final : public UpdaterProcess {
 public:
  // Takes ownership of a valid handle. Closing it in the destructor neither ends the process nor
  // waits for it.
  explicit WindowsUpdaterProcess(HANDLE handle) : handle_(handle) {}
  ~WindowsUpdaterProcess() override { CloseHandle(handle_); }

  // TerminateProcess returns without waiting for the process to be gone, so hasEnded has to be
  // polled afterwards.
  void kill() override { TerminateProcess(handle_, 1); }
  // A wait of 0 ms only asks for the state and does not block.
  bool hasEnded() override { return WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }

 private:
  HANDLE handle_;
};

class WindowsUpdaterProcessHost final : public UpdaterProcessHost {
 public:
  std::optional<QString> systemFolder() const override {
    wchar_t buffer[MAX_PATH + 1];
    // On success the length excludes the final zero; a buffer that is too small gives the size
    // needed, zero included. The buffer holds 261 characters, so 260 is the longest valid result,
    // and 0 means failure.
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return std::nullopt;
    return QDir::fromNativeSeparators(QString::fromWCharArray(buffer, static_cast<qsizetype>(length)));
  }

  std::unique_ptr<UpdaterProcess> start(const UpdaterProcessLaunch& launch) override {
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    // A script that reads standard input meets its end at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(launch.standardOutputFile, QIODevice::Append);
    process.setStandardErrorFile(launch.standardErrorFile, QIODevice::Append);
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
      throw std::runtime_error("Cannot start " + updaterProcessText(QDir::toNativeSeparators(launch.program)) + ": " +
                               updaterProcessText(process.errorString()));
    }
    // The two rights match the two methods: terminate for kill, synchronize for the wait in
    // hasEnded.
    HANDLE handle = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (handle == nullptr) {
      throw std::runtime_error("The update installer started but cannot be watched (error " +
                               std::to_string(GetLastError()) + ").");
    }
    return std::make_unique<WindowsUpdaterProcess>(handle);
  }
};

#else

// Updates are installed by a Windows script; this system cannot run it.
class OtherSystemUpdaterProcessHost final : public UpdaterProcessHost {
 public:
  std::optional<QString> systemFolder() const override { return std::nullopt; }

  std::unique_ptr<UpdaterProcess> start(const UpdaterProcessLaunch&) override {
    throw std::runtime_error(
        "Installing an update is possible only on Windows; download the full release to update this installation.");
  }
};

#endif

#ifdef Q_OS_WIN
std::unique_ptr<QFile> openHeld(const QString& path) {
  // Shared for reading only: PowerShell may read it, nobody may write, rename or delete it.
  const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
  // The reparse point flag opens a link itself and not its target.
  HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("Cannot open " + updaterProcessText(QDir::toNativeSeparators(path)) + " (error " +
                             std::to_string(GetLastError()) + ").");
  }
  // On success the descriptor owns the handle, so from then on only the descriptor may be closed.
  // Binary mode keeps line endings unchanged, which a hash of the content depends on.
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    throw std::runtime_error("Cannot open " + updaterProcessText(QDir::toNativeSeparators(path)) + ".");
  }
  auto file = std::make_unique<QFile>(path);
  if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    _close(descriptor);
    throw std::runtime_error("Cannot open " + updaterProcessText(QDir::toNativeSeparators(path)) + ": " + updaterProcessText(file->errorString()));
  }
  return file;
}
#else
std::unique_ptr<QFile> openHeld(const QString& path) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a link; links in earlier
  // folders are still followed.
  const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) {
    throw std::runtime_error("Cannot open " + updaterProcessText(path) + ": " + std::strerror(errno));
  }
  auto file = std::make_unique<QFile>(path);
  if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    throw std::runtime_error("Cannot open " + updaterProcessText(path) + ": " + updaterProcessText(file->errorString()));
  }
  return file;
}
#endif

}  // namespace

qint64 UpdaterProcessHost::processId() const { return QCoreApplication::applicationPid(); }

QString UpdaterProcessHost::executablePath() const {
  const QFileInfo executable(QCoreApplication::applicationFilePath());
  // The result is empty when no file exists under that name any more, for example after a rename
  // while running; the absolute path is returned then.
  const QString resolved = executable.canonicalFilePath();
  return resolved.isEmpty() ? executable.absoluteFilePath() : resolved;
}

std::unique_ptr<QFile> UpdaterProcessHost::openHeldAgainstWrites(const QString& path) const { return openHeld(path); }

// The static host is made on the first call and lives until the program exits, so callers may keep
// the reference.
UpdaterProcessHost& UpdaterProcessHost::forThisSystem() {
#ifdef Q_OS_WIN
  static WindowsUpdaterProcessHost host;
#else
  static OtherSystemUpdaterProcessHost host;
#endif
  return host;
}

}  // namespace zelk::online
