#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "online/online_errors.h"

namespace zelk::online {

// One optimistic change: what the value looks like once the server agrees.
template <typename T>
struct OnlinePendingMutation {
  std::string mutationId;
  // Pure: returns a new value (or the input) and never changes its input.
  std::function<T(const T&)> projection;
};

// A piece of account-side state as the server last confirmed it, plus the
// changes the user has asked for and the server has not answered yet. Screens
// see the confirmed value passed through those changes in the order they began.
template <typename T>
class OnlineMutationCoordinator {
 public:
  explicit OnlineMutationCoordinator(T confirmed) : confirmedValue_(std::move(confirmed)) {}

  [[nodiscard]] const T& confirmedValue() const { return confirmedValue_; }
  [[nodiscard]] bool isPending(const std::string& mutationId) const { return find(mutationId) != pending_.end(); }
  [[nodiscard]] std::size_t pendingCount() const { return pending_.size(); }

  void begin(OnlinePendingMutation<T> mutation) {
    if (isPending(mutation.mutationId)) throw StateError("Duplicate mutation id: " + mutation.mutationId + ".");
    pending_.push_back(std::move(mutation));
  }

  // The canonical change is folded in even when the id is no longer pending:
  // the server's word stands whatever became of the projection.
  void accept(const std::string& mutationId, const std::function<T(const T&)>& applyCanonical = {}) {
    if (auto entry = find(mutationId); entry != pending_.end()) pending_.erase(entry);
    if (applyCanonical) confirmedValue_ = applyCanonical(confirmedValue_);
  }

  void reject(const std::string& mutationId) {
    if (auto entry = find(mutationId); entry != pending_.end()) pending_.erase(entry);
  }

  void setConfirmed(T value) { confirmedValue_ = std::move(value); }

  void clear() { pending_.clear(); }
  void clear(T value) {
    pending_.clear();
    confirmedValue_ = std::move(value);
  }

  [[nodiscard]] T visibleValue() const {
    T value = confirmedValue_;
    for (const auto& mutation : pending_) value = mutation.projection(value);
    return value;
  }

 private:
  using Pending = std::vector<OnlinePendingMutation<T>>;
  typename Pending::const_iterator find(const std::string& mutationId) const {
    for (auto entry = pending_.begin(); entry != pending_.end(); ++entry) {
      if (entry->mutationId == mutationId) return entry;
    }
    return pending_.end();
  }

  T confirmedValue_;
  Pending pending_;
};

}  // namespace zelk::online
