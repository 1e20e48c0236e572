#pragma once

#include <QtGlobal>

#include <string>
#include <unordered_map>

namespace zelk::server {

// How often requests that anyone may make without a password (a sign-up, a reset link)
// may come, by a key that names a connection, an address or the whole server. A key may
// make `burst` requests at once, then one more every `intervalMs`; a quiet key earns its
// burst back. A flood from one place is turned away with the time to wait, and the hashes
// and stored flows it would cost are never spent.
class RequestBudget {
 public:
  RequestBudget(int burst, qint64 intervalMs) : burst_(burst), intervalMs_(intervalMs) {}

  // Seconds (rounded up) before `key` may make its next request; 0 when it may now.
  [[nodiscard]] qint64 waitSeconds(const std::string& key, qint64 nowMs) const;
  // Counts one request of `key`, which may make it now.
  void spend(const std::string& key, qint64 nowMs);
  // Whether `key` has made no request that it has not earned back yet.
  [[nodiscard]] bool untouched(const std::string& key, qint64 nowMs) const;

 private:
  int burst_;
  qint64 intervalMs_;
  // By key: the time at which the key has earned back its whole burst.
  std::unordered_map<std::string, qint64> fullAtMs_;
};

}  // namespace zelk::server
