#include "online_state_patch.h"

#include "json_errors.h"
#include "json_reading.h"
#include "json_text_form.h"

#include <cstdint>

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

boost::json::array& targetList(boost::json::object& parent, const std::string& key, const char* message,
                               const std::vector<std::string>& path) {
  auto* target = parent.if_contains(key);
  if (target == nullptr || !target->is_array()) throw FormatException(message + pathText(path));
  return target->get_array();
}

void applyOperation(boost::json::object& root, const boost::json::value& operationValue) {
  if (!operationValue.is_object()) detail::throwTypeError("", "a patch operation object");
  const auto& operation = operationValue.get_object();
  const auto path = readPath(operation);
  if (path.empty()) throw FormatException("Wire patch paths cannot be empty.");
  auto& parent = detail::patchParent(root, path);
  const std::string& key = path.back();

  const auto& op = detail::member(operation, "op");
  const std::string_view name = op.is_string() ? std::string_view(op.get_string()) : std::string_view();
  if (op.is_string() && name == "set") {
    parent.insert_or_assign(key, detail::copyJson(detail::member(operation, "value")));
  } else if (op.is_string() && name == "remove") {
    if (parent.stable_erase(key) == 0) throw FormatException("Wire patch remove path is missing: " + pathText(path));
  } else if (op.is_string() && name == "append") {
    auto& list = targetList(parent, key, "Wire patch append target is not a list: ", path);
    if (const auto* values = insertedValues(operation)) {
      list.reserve(list.size() + values->size());
      for (const auto& item : *values) list.push_back(detail::copyJson(item));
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
      for (const auto& item : *values) inserted.push_back(detail::copyJson(item));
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

boost::json::object& patchParent(boost::json::object& root, const std::vector<std::string>& path) {
  boost::json::object* current = &root;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    auto* next = current->if_contains(path[i]);
    if (next == nullptr || !next->is_object()) {
      throw FormatException("Wire patch parent is not an object: " + pathText(path));
    }
    current = &next->get_object();
  }
  return *current;
}

}  // namespace detail

boost::json::object applyOnlineStatePatch(const boost::json::object& state, const boost::json::array& patch) {
  boost::json::object result(state, {});
  for (const auto& operation : patch) applyOperation(result, operation);
  return result;
}

boost::json::object applyOnlineStatePatch(const boost::json::value& state, const boost::json::value& patch) {
  if (!state.is_object()) detail::throwTypeError("state", "an object");
  if (!patch.is_array()) detail::throwTypeError("patch", "a list of operations");
  return applyOnlineStatePatch(state.get_object(), patch.get_array());
}

}  // namespace zelk::protocol
