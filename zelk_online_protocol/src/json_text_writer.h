#pragma once

// Writes JSON text straight into a string, byte for byte as `boost::json::serialize`
// would write the same values, for the large records where building the value tree
// first would cost more than the text itself.

#include "enum_names.h"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::protocol::detail {

class JsonTextWriter {
 public:
  // Appends to `out`, which holds the text once the writer is gone.
  explicit JsonTextWriter(std::string& out);
  ~JsonTextWriter();
  JsonTextWriter(const JsonTextWriter&) = delete;
  JsonTextWriter& operator=(const JsonTextWriter&) = delete;

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }

  // The name of the next member; the value written next belongs to it.
  void key(std::string_view name) {
    separate();
    appendString(name);
    put(':');
    afterKey_ = true;
  }

  void value(std::string_view text) {
    separate();
    appendString(text);
  }
  void value(const std::string& text) { value(std::string_view(text)); }
  void value(const char* text) { value(std::string_view(text)); }
  void value(bool flag) {
    separate();
    flag ? append("true") : append("false");
  }
  void value(std::int64_t number);
  void value(int number) { value(static_cast<std::int64_t>(number)); }
  void null() {
    separate();
    append("null");
  }
  // Any value already built, in Boost's own text.
  void value(const boost::json::value& json);

  template <typename E>
    requires std::is_enum_v<E>
  void value(E named) {
    value(engine::enumName(named));
  }

  template <typename T>
  void member(std::string_view name, const T& memberValue) {
    key(name);
    value(memberValue);
  }

  template <typename T>
  void memberIfSet(std::string_view name, const std::optional<T>& memberValue) {
    if (memberValue) member(name, *memberValue);
  }

  // Each item written by `write(writer, item)`, or by value() when no writer is given.
  template <typename Items, typename Write>
  void arrayMember(std::string_view name, const Items& items, Write write) {
    key(name);
    beginArray();
    for (const auto& item : items) write(*this, item);
    endArray();
  }
  template <typename Items>
  void arrayMember(std::string_view name, const Items& items) {
    key(name);
    beginArray();
    for (const auto& item : items) value(item);
    endArray();
  }

 private:
  void open(char bracket) {
    separate();
    put(bracket);
    first_.push_back(true);
  }
  void close(char bracket) {
    put(bracket);
    first_.pop_back();
  }
  void separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (first_.empty()) return;
    if (first_.back()) {
      first_.back() = false;
    } else {
      put(',');
    }
  }
  void appendString(std::string_view text);

  // Room for `count` more bytes at data() + used_. The text is written into a scratch
  // buffer the thread keeps from one writer to the next and handed to `out` whole at
  // the end: each small write stays a plain store, and a large text costs one
  // allocation of its own size instead of a string grown, filled and cut each time.
  char* reserve(std::size_t count) {
    if (used_ + count > buffer_.size()) grow(count);
    return buffer_.data() + used_;
  }
  void grow(std::size_t count);
  void put(char c) {
    *reserve(1) = c;
    ++used_;
  }
  void append(std::string_view text) {
    std::char_traits<char>::copy(reserve(text.size()), text.data(), text.size());
    used_ += text.size();
  }

  std::string& out_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::vector<bool> first_;
  bool afterKey_ = false;
};

}  // namespace zelk::protocol::detail
