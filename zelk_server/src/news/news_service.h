#pragma once

#include "accounts/account_service.h"
#include "http_routes.h"
#include "message_registry.h"
#include "news_records.h"
#include "service_storage.h"

#include <optional>
#include <string>

namespace zelk::server {

// The news feed: every signed-in player reads and votes; only administrators
// write, and the server checks that itself for every change.
class NewsService {
 public:
  NewsService(const QString& databasePath, const AccountService& accounts);

  void registerMessages(MessageRegistry& messages);
  // The posts' pictures, under "/news/images/<news id>".
  void registerRoutes(HttpRouter& router);

  static constexpr std::int64_t maximumPageSize = 50;
  static constexpr qsizetype maximumImageBytes = 2 * 1024 * 1024;
  static constexpr std::size_t maximumTitleLength = 200;
  static constexpr std::size_t maximumBodyLength = 200'000;

 private:
  [[nodiscard]] bool mayManageNews(const std::string& accountId) const;
  [[nodiscard]] protocol::OnlineNewsPost post(const std::string& newsId, const std::string& viewerId) const;
  [[nodiscard]] bool exists(const std::string& newsId) const;
  struct Image {
    std::string mimeType;
    QByteArray data;
  };
  // Checked before anything is stored, so a bad picture changes nothing.
  [[nodiscard]] static std::optional<Image> imageOf(const boost::json::object& payload);
  void storeImage(const std::string& newsId, const std::optional<Image>& image);
  // Tells every other signed-in player, who keeps the vote of their own.
  void announce(const Session& author, const boost::json::object& change);

  const AccountService& accounts_;
  ServiceDatabase database_;
  MutationResults mutations_;
};

}  // namespace zelk::server
