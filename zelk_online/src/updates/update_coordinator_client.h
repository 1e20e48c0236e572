#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace zelk::online {

class OnlineGameClient;

// What the update coordinator follows of the game server connection: whether
// it is open, and the server's announcements of a new client build.
class UpdateCoordinatorClient : public QObject {
  Q_OBJECT
 public:
  struct Announcement {
    QString platform;
    QString version;
  };

  using QObject::QObject;
  [[nodiscard]] virtual bool connected() const = 0;
  // Counts the announcements received; a new one changes it even when it repeats the last.
  [[nodiscard]] virtual int announcementRevision() const = 0;
  [[nodiscard]] virtual std::optional<Announcement> announcement() const = 0;

 Q_SIGNALS:
  void changed();
};

// The coordinator's view of the process's one server client.
class OnlineUpdateCoordinatorClient final : public UpdateCoordinatorClient {
 public:
  explicit OnlineUpdateCoordinatorClient(OnlineGameClient& client, QObject* parent = nullptr);
  [[nodiscard]] bool connected() const override;
  [[nodiscard]] int announcementRevision() const override;
  [[nodiscard]] std::optional<Announcement> announcement() const override;

 private:
  OnlineGameClient& client_;
};

}  // namespace zelk::online
