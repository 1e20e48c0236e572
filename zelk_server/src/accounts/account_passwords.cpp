#include "accounts/account_passwords.h"

#include "accounts/account_tokens.h"
#include "message_registry.h"

#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace zelk::server {

namespace detail {
namespace {

std::atomic<std::uint64_t> hashesComputed{0};
std::atomic<bool> cheapestHashing{false};

}  // namespace

std::string hashPassword(const std::string& password) {
  ++hashesComputed;
  char hash[crypto_pwhash_STRBYTES];
  const bool cheapest = cheapestHashing;
  if (crypto_pwhash_str(hash, password.data(), password.size(),
                        cheapest ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        cheapest ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw RequestRefused("server_busy", "The password could not be stored. Try again.", true);
  }
  return hash;
}

bool passwordMatches(const std::string& hash, const std::string& password) {
  ++hashesComputed;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

const std::string& unknownAccountHash() {
  static std::once_flag made;
  static std::string hash;
  std::call_once(made, [] {
    hash = hashPassword(randomHex(32));
    --hashesComputed;  // made once for the process, not for any one guess
  });
  return hash;
}

std::uint64_t passwordHashCount() { return hashesComputed; }

void useCheapestPasswordHashing() { cheapestHashing = true; }

}  // namespace detail

PasswordWork::PasswordWork(Where where) : context_(std::make_unique<QObject>()) {
  if (where == Where::inPlace) return;
  pool_ = std::make_unique<QThreadPool>();
  // Half the cores at most: the event loop and the matches keep the rest.
  pool_->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
  pool_->start([] { (void)detail::unknownAccountHash(); });
}

PasswordWork::~PasswordWork() {
  if (pool_) {
    pool_->clear();
    pool_->waitForDone();
  }
}

void PasswordWork::run(Lane lane, std::function<void()> work, std::function<void()> done) {
  if (!pool_) {
    work();
    done();
    return;
  }
  int& pending = pending_[lane == Lane::signUp ? 1 : 0];
  ++pending;
  auto finished = [&pending, done = std::move(done)] {
    --pending;
    done();
  };
  // The pool starts waiting tasks of a higher priority first.
  const int priority = lane == Lane::signIn ? 1 : 0;
  pool_->start(
      [work = std::move(work), finished = std::move(finished), context = context_.get()]() mutable {
        work();
        // Queued to the context's thread; dropped unanswered if the context is gone by then,
        // which cannot happen before the pool has finished this task.
        QMetaObject::invokeMethod(context, std::move(finished), Qt::QueuedConnection);
      },
      priority);
}

qint64 GuessLimits::waitSeconds(const std::string& key, qint64 nowMs) const {
  const auto entry = guesses_.find(key);
  if (entry == guesses_.end() || entry->second.blockedUntilMs <= nowMs) return 0;
  return (entry->second.blockedUntilMs - nowMs + 999) / 1'000;
}

void GuessLimits::failed(const std::string& key, qint64 nowMs) {
  // Keys of guessers who went away are forgotten, so the table stays small.
  if (guesses_.size() > 10'000) {
    std::erase_if(guesses_, [nowMs](const auto& entry) { return nowMs - entry.second.lastFailureMs > forgetAfterMs; });
  }
  Guesses& guesses = guesses_[key];
  if (nowMs - guesses.lastFailureMs > forgetAfterMs) guesses = {};
  ++guesses.failures;
  guesses.lastFailureMs = nowMs;
  const int beyond = guesses.failures - freeGuesses;
  if (beyond <= 0) return;
  const qint64 wait = beyond >= 6 ? longestWaitMs : std::min(longestWaitMs, firstWaitMs << (beyond - 1));
  guesses.blockedUntilMs = nowMs + wait;
}

}  // namespace zelk::server
