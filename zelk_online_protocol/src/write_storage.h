#pragma once

// The memory the record writers build their JSON values on. Normally the default heap;
// while a WriteArena lives on this thread, one monotonic block that is dropped whole, so
// a large record written straight to text pays neither a heap call per value nor a walk
// to release them.

#include <boost/json.hpp>

namespace zelk::protocol::detail {

[[nodiscard]] inline boost::json::monotonic_resource*& writeResourceSlot() {
  constinit thread_local boost::json::monotonic_resource* resource = nullptr;
  return resource;
}

[[nodiscard]] inline boost::json::storage_ptr writeStorage() {
  auto* resource = writeResourceSlot();
  return resource == nullptr ? boost::json::storage_ptr() : boost::json::storage_ptr(resource);
}

// Values built while it lives must not outlive it: only text leaves its scope.
class WriteArena {
 public:
  explicit WriteArena(boost::json::monotonic_resource& resource) : previous_(writeResourceSlot()) {
    writeResourceSlot() = &resource;
  }
  ~WriteArena() { writeResourceSlot() = previous_; }
  WriteArena(const WriteArena&) = delete;
  WriteArena& operator=(const WriteArena&) = delete;

 private:
  boost::json::monotonic_resource* previous_;
};

}  // namespace zelk::protocol::detail
