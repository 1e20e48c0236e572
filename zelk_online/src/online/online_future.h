#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace zelk::online {

template <typename T>
class Future;

namespace detail {

template <typename T>
using FutureValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
struct FutureState {
  std::optional<FutureValue<T>> value;
  std::exception_ptr error;
  std::vector<std::function<void()>> continuations;

  [[nodiscard]] bool done() const { return value.has_value() || error != nullptr; }

  void settle() {
    auto waiting = std::move(continuations);
    continuations.clear();
    // A continuation that throws has nowhere to report to: fail loudly.
    for (auto& continuation : waiting) [&]() noexcept { continuation(); }();
  }
};

}  // namespace detail

// The completing side of a Future: settles it exactly once. Settling runs the
// waiting continuations at once, on the caller's stack; later attempts to settle
// are ignored, so a request can be ended by whichever of its answer, its
// time-out or a lost connection comes first.
template <typename T>
class Promise {
 public:
  Promise() : state_(std::make_shared<detail::FutureState<T>>()) {}

  [[nodiscard]] Future<T> future() const { return Future<T>(state_); }
  [[nodiscard]] bool isDone() const { return state_->done(); }

  template <typename... Value>
  void resolve(Value&&... value) {
    if (state_->done()) return;
    state_->value.emplace(std::forward<Value>(value)...);
    state_->settle();
  }

  void reject(std::exception_ptr error) {
    if (state_->done()) return;
    state_->error = std::move(error);
    state_->settle();
  }

  template <typename Exception>
  void rejectWith(Exception exception) {
    reject(std::make_exception_ptr(std::move(exception)));
  }

 private:
  std::shared_ptr<detail::FutureState<T>> state_;
};

namespace detail {

template <typename T>
struct CoroutinePromiseBase {
  Promise<T> promise;
  template <typename Value>
  void return_value(Value&& value) {
    promise.resolve(std::forward<Value>(value));
  }
};

template <>
struct CoroutinePromiseBase<void> {
  Promise<void> promise;
  void return_void() { promise.resolve(); }
};

}  // namespace detail

// The result of asynchronous work on the event loop: a value or an error, later.
// A Future can be awaited in a coroutine that itself returns a Future; such a
// coroutine starts at once and runs until its first wait.
template <typename T>
class Future {
 public:
  struct promise_type : detail::CoroutinePromiseBase<T> {
    Future get_return_object() { return this->promise.future(); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { this->promise.reject(std::current_exception()); }
  };

  [[nodiscard]] static Future ready()
    requires std::is_void_v<T>
  {
    Promise<T> promise;
    promise.resolve();
    return promise.future();
  }
  template <typename Value>
  [[nodiscard]] static Future ready(Value&& value)
    requires(!std::is_void_v<T>)
  {
    Promise<T> promise;
    promise.resolve(std::forward<Value>(value));
    return promise.future();
  }
  [[nodiscard]] static Future failed(std::exception_ptr error) {
    Promise<T> promise;
    promise.reject(std::move(error));
    return promise.future();
  }

  [[nodiscard]] bool isDone() const { return state_->done(); }
  [[nodiscard]] bool hasError() const { return state_->error != nullptr; }
  [[nodiscard]] std::exception_ptr error() const { return state_->error; }
  [[nodiscard]] bool isSameAs(const Future& other) const { return state_ == other.state_; }

  // The value of a completed Future; rethrows its error.
  decltype(auto) get() const {
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*state_->value);
  }

  // Runs `onDone(future)` once the Future completes (at once when it already has).
  template <typename Callback>
  void then(Callback&& onDone) const {
    if (state_->done()) {
      onDone(*this);
      return;
    }
    state_->continuations.emplace_back([self = *this, onDone = std::forward<Callback>(onDone)]() mutable {
      onDone(self);
    });
  }

  bool await_ready() const noexcept { return state_->done(); }
  void await_suspend(std::coroutine_handle<> waiting) const {
    state_->continuations.emplace_back([waiting] { waiting.resume(); });
  }
  T await_resume() const {
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return *state_->value;
  }

 private:
  friend class Promise<T>;
  explicit Future(std::shared_ptr<detail::FutureState<T>> state) : state_(std::move(state)) {}

  std::shared_ptr<detail::FutureState<T>> state_;
};

}  // namespace zelk::online
