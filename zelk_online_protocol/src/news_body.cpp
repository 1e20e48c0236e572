#include "news_body.h"

#include "wire_json.h"

namespace zelk::protocol {
namespace {

bool newsOperationAllowed(const boost::json::value& value) {
  if (!value.is_object()) return false;
  const auto& operation = value.get_object();
  const auto* insert = operation.if_contains("insert");
  if (insert == nullptr || !(insert->is_string() || insert->is_object())) return false;
  for (const auto& entry : operation) {
    if (entry.key() == "insert") continue;
    if (entry.key() != "attributes" || !entry.value().is_object()) return false;
  }
  return true;
}

}  // namespace

std::optional<boost::json::array> newsDocumentOperations(const boost::json::value& value) {
  if (!value.is_array()) return std::nullopt;
  const auto& operations = value.get_array();
  if (operations.empty()) return std::nullopt;
  for (const auto& operation : operations) {
    if (!newsOperationAllowed(operation)) return std::nullopt;
  }
  const auto& last = operations.back().get_object().at("insert");
  if (!last.is_string() || !last.get_string().ends_with('\n')) return std::nullopt;
  return operations;
}

boost::json::array newsBodyOperations(std::string_view body) {
  // Read as the wire reads a message, so that every number of a document has a JSON
  // form and writing the document gives back the text that was read.
  if (body.starts_with(newsBodyFormatMarker)) {
    try {
      if (auto operations = newsDocumentOperations(parseWireJson(body.substr(newsBodyFormatMarker.size())))) {
        return std::move(*operations);
      }
    } catch (const WireJsonError&) {
      // Not a document: the text stands as it is.
    }
  }
  std::string text(body);
  if (!text.ends_with('\n')) text.push_back('\n');
  return boost::json::array{boost::json::object{{"insert", text}}};
}

std::string newsBodyFromOperations(const boost::json::array& operations) {
  return std::string(newsBodyFormatMarker) + boost::json::serialize(operations);
}

std::string newsOperationsPlainText(const boost::json::array& operations) {
  std::string text;
  for (const auto& operation : operations) {
    const auto* insert = operation.is_object() ? operation.get_object().if_contains("insert") : nullptr;
    if (insert != nullptr && insert->is_string()) text.append(insert->get_string());
  }
  return text;
}

}  // namespace zelk::protocol
