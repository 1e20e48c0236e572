#include "online_state_patch.h"

#include "json_errors.h"
#include "json_reading.h"
#include "json_text_form.h"
#include "wire_json.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>

namespace zelk::protocol {
namespace {

std::string pathText(const std::vector<std::string>& path) {
  std::string text = "[";
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i > 0) text += ", ";
    text += path[i];
  }
  text += ']';
  return text;
}

// An object while a patch works on it. Erasing a member of a JSON object in
// place moves every member behind it, so a patch that removed many members of
// one object took quadratic time; here a removed member only leaves a mark,
// and the object is built again, in order, once the whole patch has applied.
// Members no operation reaches are read from the state given and copied once,
// straight into the result; only the objects a path steps into are taken apart.
struct WorkObject {
  struct Entry {
    std::string_view key;  // into the source object or into `ownKey`
    std::string ownKey;
    // The member as the source holds it, while nothing has touched it.
    const boost::json::value* original = nullptr;
    // The member's new value, unless a path has stepped into it: then `object`.
    boost::json::value value;
    std::unique_ptr<WorkObject> object;
    bool removed = false;
  };

  // Set when the object read is one this patch made itself (a member it set earlier).
  boost::json::object own;
  // A deque, so that the entries and the keys the index points into never move.
  std::deque<Entry> entries;
  std::unordered_map<std::string_view, std::size_t> index;

  explicit WorkObject(const boost::json::object& source) { read(source); }
  explicit WorkObject(boost::json::object&& source) : own(std::move(source)) { read(own); }
  WorkObject(const WorkObject&) = delete;
  WorkObject& operator=(const WorkObject&) = delete;

  void read(const boost::json::object& source) {
    index.reserve(source.size());
    for (const auto& member : source) {
      Entry& entry = entries.emplace_back();
      entry.key = member.key();
      entry.original = &member.value();
      index.emplace(entry.key, entries.size() - 1);
    }
  }

  Entry* find(std::string_view key) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : &entries[found->second];
  }

  // The member object of that name, ready to be worked on; none when the member
  // is missing or holds anything but an object.
  WorkObject* child(std::string_view key) {
    Entry* entry = find(key);
    if (entry == nullptr) return nullptr;
    if (entry->object == nullptr) {
      if (entry->original != nullptr) {
        if (!entry->original->is_object()) return nullptr;
        entry->object = std::make_unique<WorkObject>(entry->original->get_object());
        entry->original = nullptr;
      } else {
        if (!entry->value.is_object()) return nullptr;
        entry->object = std::make_unique<WorkObject>(std::move(entry->value.get_object()));
        entry->value = nullptr;
      }
    }
    return entry->object.get();
  }

  // The member's value to change in place, copied from the source at the first change.
  boost::json::value* ownValue(std::string_view key) {
    Entry* entry = find(key);
    if (entry == nullptr || entry->object != nullptr) return nullptr;
    if (entry->original != nullptr) {
      entry->value = detail::copyJson(*entry->original);
      entry->original = nullptr;
    }
    return &entry->value;
  }

  // A new member goes after the existing ones, a present one keeps its place.
  void set(const std::string& key, boost::json::value value) {
    if (Entry* entry = find(key)) {
      entry->value = std::move(value);
      entry->original = nullptr;
      entry->object.reset();
      return;
    }
    Entry& entry = entries.emplace_back();
    entry.ownKey = key;
    entry.key = entry.ownKey;
    entry.value = std::move(value);
    index.emplace(entry.key, entries.size() - 1);
  }

  bool remove(std::string_view key) {
    const auto found = index.find(key);
    if (found == index.end()) return false;
    Entry& entry = entries[found->second];
    index.erase(found);
    entry.removed = true;
    entry.original = nullptr;
    entry.value = nullptr;
    entry.object.reset();
    return true;
  }

  [[nodiscard]] boost::json::object build() && {
    boost::json::object result;
    result.reserve(index.size());
    for (auto& entry : entries) {
      if (entry.removed) continue;
      if (entry.object != nullptr) {
        result.emplace(entry.key, std::move(*entry.object).build());
      } else if (entry.original != nullptr) {
        result.emplace(entry.key, *entry.original);
      } else {
        result.emplace(entry.key, std::move(entry.value));
      }
    }
    return result;
  }
};

std::vector<std::string> readPath(const boost::json::object& operation) {
  const auto& value = detail::member(operation, "path");
  if (value.is_null()) return {};
  if (!value.is_array()) detail::throwTypeError("path", "a list of strings");
  std::vector<std::string> path;
  path.reserve(value.get_array().size());
  for (const auto& element : value.get_array()) {
    if (!element.is_string()) detail::throwTypeError("path", "a list of strings");
    path.emplace_back(element.get_string());
  }
  return path;
}

// An absent or null number reads as -1, which no valid range has.
std::int64_t spliceNumber(const boost::json::object& operation, std::string_view key) {
  return detail::integerOr(operation, key, -1);
}

const boost::json::array* insertedValues(const boost::json::object& operation) {
  const auto& value = detail::member(operation, "values");
  if (value.is_null()) return nullptr;
  if (!value.is_array()) detail::throwTypeError("values", "a list");
  return &value.get_array();
}

// The object that holds the patch target: every path element but the last must
// name a member that is an object.
WorkObject& patchParent(WorkObject& root, const std::vector<std::string>& path) {
  WorkObject* current = &root;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    current = current->child(path[i]);
    if (current == nullptr) throw FormatException("Wire patch parent is not an object: " + pathText(path));
  }
  return *current;
}

// A copy of a value that goes into a container `levels` deep (the root is one
// level deep), unless the state would then nest deeper than the wire reader
// reads. Checked before the copy, which recurses.
boost::json::value insertedCopy(const boost::json::value& value, std::size_t levels,
                                const std::vector<std::string>& path) {
  if (levels > wireJsonMaxDepth || detail::nestsDeeperThan(value, wireJsonMaxDepth - levels)) {
    throw FormatException("Wire patch nests the state deeper than " + std::to_string(wireJsonMaxDepth) +
                          " levels: " + pathText(path));
  }
  return detail::copyJson(value);
}

boost::json::array& targetList(WorkObject& parent, const std::string& key, const char* message,
                               const std::vector<std::string>& path) {
  auto* entry = parent.find(key);
  const bool isList = entry != nullptr && entry->object == nullptr &&
                      (entry->original != nullptr ? entry->original->is_array() : entry->value.is_array());
  if (!isList) throw FormatException(message + pathText(path));
  return parent.ownValue(key)->get_array();
}

void applyOperation(WorkObject& root, const boost::json::value& operationValue) {
  if (!operationValue.is_object()) detail::throwTypeError("", "a patch operation object");
  const auto& operation = operationValue.get_object();
  const auto path = readPath(operation);
  if (path.empty()) throw FormatException("Wire patch paths cannot be empty.");
  auto& parent = patchParent(root, path);
  const std::string& key = path.back();
  // The parent is path.size() levels deep, the root being the first.
  const std::size_t parentLevel = path.size();

  const auto& op = detail::member(operation, "op");
  const std::string_view name = op.is_string() ? std::string_view(op.get_string()) : std::string_view();
  if (op.is_string() && name == "set") {
    parent.set(key, insertedCopy(detail::member(operation, "value"), parentLevel, path));
  } else if (op.is_string() && name == "remove") {
    if (!parent.remove(key)) throw FormatException("Wire patch remove path is missing: " + pathText(path));
  } else if (op.is_string() && name == "append") {
    auto& list = targetList(parent, key, "Wire patch append target is not a list: ", path);
    if (const auto* values = insertedValues(operation)) {
      boost::json::array inserted;
      inserted.reserve(values->size());
      for (const auto& item : *values) inserted.push_back(insertedCopy(item, parentLevel + 1, path));
      list.reserve(list.size() + inserted.size());
      for (auto& item : inserted) list.push_back(std::move(item));
    }
  } else if (op.is_string() && name == "splice") {
    auto& list = targetList(parent, key, "Wire patch splice target is not a list: ", path);
    const auto index = spliceNumber(operation, "index");
    const auto deleteCount = spliceNumber(operation, "deleteCount");
    const auto length = static_cast<std::int64_t>(list.size());
    if (index < 0 || deleteCount < 0 || index > length || deleteCount > length - index) {
      throw FormatException("Wire patch splice range is invalid: " + pathText(path));
    }
    const auto* values = insertedValues(operation);
    boost::json::array inserted;
    if (values != nullptr) {
      inserted.reserve(values->size());
      for (const auto& item : *values) inserted.push_back(insertedCopy(item, parentLevel + 1, path));
    }
    const auto first = list.begin() + index;
    auto position = list.erase(first, first + deleteCount);
    list.insert(position, std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
  } else {
    throw FormatException("Unknown wire patch operation: " + detail::textForm(op));
  }
}

}  // namespace

namespace detail {

boost::json::value copyJson(const boost::json::value& value) { return boost::json::value(value, {}); }

}  // namespace detail

boost::json::object applyOnlineStatePatch(const boost::json::object& state, const boost::json::array& patch) {
  // Checked before the copy, which recurses through the whole state.
  for (const auto& member : state) {
    if (detail::nestsDeeperThan(member.value(), wireJsonMaxDepth - 1)) {
      throw FormatException("Wire patch state nests deeper than " + std::to_string(wireJsonMaxDepth) + " levels.");
    }
  }
  WorkObject root(state);
  for (const auto& operation : patch) applyOperation(root, operation);
  return std::move(root).build();
}

boost::json::object applyOnlineStatePatch(const boost::json::value& state, const boost::json::value& patch) {
  if (!state.is_object()) detail::throwTypeError("state", "an object");
  if (!patch.is_array()) detail::throwTypeError("patch", "a list of operations");
  return applyOnlineStatePatch(state.get_object(), patch.get_array());
}

}  // namespace zelk::protocol
