#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class QObject;
class QThreadPool;

namespace zelk::server {

namespace detail {

// A slow salted hash of the password (argon2id); throws RequestRefused "server_busy"
// when it cannot be made.
[[nodiscard]] std::string hashPassword(const std::string& password);
// Checks the password against a stored hash: one hash's worth of work.
[[nodiscard]] bool passwordMatches(const std::string& hash, const std::string& password);
// A hash of a password nobody knows, made once: a guess for an address without an
// account, or for an account without a password, is checked against it, so that it
// costs the same single hash as a guess for a real one.
[[nodiscard]] const std::string& unknownAccountHash();
// How many hashes this process has made or checked.
[[nodiscard]] std::uint64_t passwordHashCount();
// From now on, hashes made by this process use the least work the algorithm allows, so a
// fuzz run can make thousands of them. Only the fuzz targets call it, before any hash is made:
// such hashes are no protection at all.
void useCheapestPasswordHashing();

}  // namespace detail

// Where the password hashes of the accounts service are computed. Each takes about
// a third of a second, so the stand-in computes them on worker threads and the event
// loop goes on serving every other client meanwhile; in-process callers that expect
// each request answered before dispatch returns compute them in place.
class PasswordWork {
 public:
  enum class Where { inPlace, workerThreads };

  explicit PasswordWork(Where where);
  ~PasswordWork();
  PasswordWork(const PasswordWork&) = delete;
  PasswordWork& operator=(const PasswordWork&) = delete;

  // Sign-ups make new accounts, which anyone may ask for: they queue behind the hashes of
  // players who already have one (signing in, changing a password), so a flood of sign-ups
  // never keeps a rightful player out.
  enum class Lane { signIn, signUp };

  // Runs `work`, which may touch nothing but what it holds, where hashes are computed;
  // then `done` on the thread that called this. Neither runs after this object is gone.
  void run(Lane lane, std::function<void()> work, std::function<void()> done);
  // Hashes of the lane started and not yet handed back.
  [[nodiscard]] int pending(Lane lane) const { return pending_[lane == Lane::signUp ? 1 : 0]; }

  // More hashes than this waiting at once in a lane make its next request wait for a retry.
  static constexpr int maxPending = 64;
  static constexpr int maxPendingSignUps = 8;

 private:
  std::unique_ptr<QObject> context_;  // receives the results; outlives the pool
  std::unique_ptr<QThreadPool> pool_;
  std::array<int, 2> pending_{0, 0};  // sign-in, sign-up
};

// Failed password guesses, by a key that names an account or a connection. A few
// guesses are free; after them each failure makes the key wait longer before its next
// guess, up to a short ceiling, so an owner who mistyped, or whose address someone
// else is guessing, is never kept out for long. A success, or a quiet quarter of an
// hour, clears the count.
class GuessLimits {
 public:
  // Seconds (rounded up) before `key` may guess again; 0 when it may now.
  [[nodiscard]] qint64 waitSeconds(const std::string& key, qint64 nowMs) const;
  void failed(const std::string& key, qint64 nowMs);
  void succeeded(const std::string& key) { guesses_.erase(key); }

  static constexpr int freeGuesses = 5;
  static constexpr qint64 firstWaitMs = 1'000;
  static constexpr qint64 longestWaitMs = 30'000;
  static constexpr qint64 forgetAfterMs = 15 * 60 * 1'000;

 private:
  struct Guesses {
    int failures = 0;
    qint64 lastFailureMs = 0;
    qint64 blockedUntilMs = 0;
  };
  std::unordered_map<std::string, Guesses> guesses_;
};

}  // namespace zelk::server
