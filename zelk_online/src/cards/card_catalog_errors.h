#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelk::online::cards {

// The catalogue is not in a state that can answer (nothing cached, a cache that
// lost its rows).
class CardCatalogStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The catalogue server answered with a status the client cannot use.
class CardCatalogHttpError : public std::runtime_error {
 public:
  CardCatalogHttpError(int status, std::string url)
      : std::runtime_error("Card catalog download failed with HTTP " + std::to_string(status) + "."),
        status(status),
        url(std::move(url)) {}
  int status;
  std::string url;
};

// The request did not get through: no connection, a TLS failure, or no
// complete answer within the time limit.
class CardCatalogTransportError : public std::runtime_error {
 public:
  CardCatalogTransportError(const std::string& message, std::string url)
      : std::runtime_error(message), url(std::move(url)) {}
  std::string url;
};

// The local SQLite cache could not be opened, read or written.
class CardCatalogCacheError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a failure the catalogue recovered from is reported (the application's
// safety log in the running program). Must not throw.
using CardCatalogErrorReporter = std::function<void(std::exception_ptr error, std::string_view context)>;

// The message of a caught failure, for logs and reports.
[[nodiscard]] std::string describeCardCatalogError(const std::exception_ptr& error);

}  // namespace zelk::online::cards
