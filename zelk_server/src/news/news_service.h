#pragma once

#include "accounts/account_service.h"
#include "http_routes.h"
#include "message_registry.h"
#include "news_records.h"
#include "service_storage.h"

#include <optional>
#include <string>
#include <vector>

namespace zelk::server {

// The news feed: every signed-in player reads and votes; only administrators
// and the accounts named as news managers write, and the server checks that
// and every limit itself for every change, whatever the client checked.
class NewsService {
 public:
  // `managerEmails`: lower-case e-mails of accounts that may manage news besides administrators.
  NewsService(const QString& databasePath, const AccountService& accounts,
              std::vector<std::string> managerEmails = {});

  void registerMessages(MessageRegistry& messages);
  // The posts' pictures, under "/news/images/<news id>".
  void registerRoutes(HttpRouter& router);

  // A few posts of the stand-in's own, written once into an empty feed, so a
  // development run has news to show.
  void seedDevelopmentPosts();

  static constexpr std::int64_t maximumPageSize = 50;
  static constexpr qsizetype maximumImageBytes = 8'388'608;
  // Characters as UTF-16 units: the title as typed, the body's trimmed plain text.
  static constexpr qsizetype maximumTitleLength = 120;
  static constexpr qsizetype maximumBodyCharacters = 10'000;
  // The stored text, formatting included.
  static constexpr std::size_t maximumBodyBytes = 1'048'576;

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

  std::string insertPost(const std::string& title, const std::string& body, const std::string& category);

  const AccountService& accounts_;
  std::vector<std::string> managerEmails_;
  ServiceDatabase database_;
  MutationResults mutations_;
};

}  // namespace zelk::server
