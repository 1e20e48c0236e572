// The news feed: pages read one after the other, posts changed by the server or
// by this client's own pending creations, edits, deletions and votes.

#include <algorithm>

#include "json_errors.h"
#include "online/online_game_client.h"

namespace zelk::online {
namespace {

using protocol::OnlineNewsPage;
using protocol::OnlineNewsPost;
using protocol::OnlineNewsVote;

// A value of another type counts as missing, so a numeric title gives nullopt and the caller's
// default applies instead of an exception.
std::optional<std::string> textOf(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return std::string(value->get_string());
}

std::optional<OnlineNewsPost> postOf(const boost::json::object& change) {
  const auto* post = change.if_contains("post");
  if (post == nullptr || !post->is_object()) return std::nullopt;
  return OnlineNewsPost::fromJson(post->get_object());
}

// Runs again on each refresh while the mutation is pending, so it works on a copy and leaves the
// page it was given untouched. An edit, vote or deletion whose newsId is not on the page changes
// nothing. Any type not named below is treated as an edit.
OnlineNewsPage projectNewsMutation(const OnlineNewsPage& page, const std::string& mutationId,
                                   const boost::json::object& payload, const std::string& type,
                                   protocol::UtcDateTime now) {
  auto result = page;
  const auto newsId = textOf(payload, "newsId").value_or("");
  if (type == "deleteNews") {
    std::erase_if(result.posts, [&](const auto& post) { return post.id == newsId; });
    return result;
  }
  if (type == "createNews") {
    // The server has given no id yet, so the mutation id makes a placeholder: mutation m7 shows as
    // pending-m7. Once the mutation is accepted or rejected its projection is dropped, and the
    // placeholder goes with it.
    OnlineNewsPost post{.id = "pending-" + mutationId,
                        .title = textOf(payload, "title").value_or(""),
                        .body = textOf(payload, "body").value_or(""),
                        .category = textOf(payload, "category").value_or("News"),
                        .imageUrl = textOf(payload, "imageUrl"),
                        .createdAtUtc = now,
                        .updatedAtUtc = now};
    result.posts.insert(result.posts.begin(), std::move(post));
    return result;
  }
  if (type == "setNewsVote") {
    const auto voteName = textOf(payload, "vote").value_or("");
    const auto vote = engine::enumFromName<OnlineNewsVote>(voteName);
    for (auto& post : result.posts) {
      if (post.id != newsId) continue;
      const auto old = post.viewerVote;
      // Only the difference between the old and the new vote is counted. With 5 likes, 2 dislikes
      // and an earlier like, a dislike gives 5 + 0 - 1 = 4 likes and 2 + 1 - 0 = 3 dislikes.
      // Repeating the same vote adds 1 and takes 1 away, so the counts stay as they were.
      post.likeCount += (vote == OnlineNewsVote::like ? 1 : 0) - (old == OnlineNewsVote::like ? 1 : 0);
      post.dislikeCount += (vote == OnlineNewsVote::dislike ? 1 : 0) - (old == OnlineNewsVote::dislike ? 1 : 0);
      post.viewerVote = vote;
    }
    return result;
  }
  for (auto& post : result.posts) {
    if (post.id != newsId) continue;
    post.title = textOf(payload, "title").value_or(post.title);
    post.body = textOf(payload, "body").value_or(post.body);
    post.category = textOf(payload, "category").value_or(post.category);
    const auto* removeImage = payload.if_contains("removeImage");
    // A removal wins over a new address in the same payload. Image bytes sent as imageDataBase64
    // are not read here, so the projected post keeps its earlier picture address when only those
    // are given.
    if (removeImage != nullptr && removeImage->is_bool() && removeImage->get_bool()) {
      post.imageUrl.reset();
    } else if (const auto imageUrl = textOf(payload, "imageUrl")) {
      post.imageUrl = imageUrl;
    }
    post.updatedAtUtc = now;
  }
  return result;
}

boost::json::object newsContentPayload(std::string title, std::string body, std::string category,
                                       const std::optional<QByteArray>& image,
                                       const std::optional<std::string>& imageMimeType) {
  boost::json::object payload{{"title", title}, {"body", body}, {"category", category}};
  // JSON has no type for raw bytes, so the image travels as Base64 text: the three bytes of abc
  // become YWJj. Absent options leave their keys out altogether.
  if (image) payload["imageDataBase64"] = image->toBase64().toStdString();
  if (imageMimeType) payload["imageMimeType"] = *imageMimeType;
  return payload;
}

}  // namespace

// --- The confirmed page --------------------------------------------------------------

void OnlineGameClient::setConfirmedNews(OnlineNewsPage page) {
  // Pending changes outlive a new confirmed page, and the refresh lays them over it again. Without
  // the refresh news_ would keep showing the old page.
  newsMutations_.setConfirmed(std::move(page));
  refreshNewsFromMutations();
}

// news_ is derived and rebuilt whole here, so an edit made to it directly would be lost at the
// next refresh.
void OnlineGameClient::refreshNewsFromMutations() { news_ = newsMutations_.visibleValue(); }

void OnlineGameClient::applyNewsPage(OnlineNewsPage page, bool append) {
  if (!append) {
    setConfirmedNews(std::move(page));
    return;
  }
  // Appended after the posts as they are shown, pending changes included.
  OnlineNewsPage joined{.posts = news_.posts, .nextCursor = page.nextCursor, .canManageNews = page.canManageNews};
  for (auto& post : page.posts) {
    // Pages can overlap when posts were added between two reads. With a and b shown and a page of
    // b and c, the result is a, b, c, and the copy of b already shown is the one kept.
    const bool shown = std::any_of(news_.posts.begin(), news_.posts.end(),
                                   [&](const auto& current) { return current.id == post.id; });
    if (!shown) joined.posts.push_back(std::move(post));
  }
  setConfirmedNews(std::move(joined));
}

OnlineNewsPage OnlineGameClient::applyCanonicalNewsChange(OnlineNewsPage page,
                                                          const std::optional<std::string>& deletedNewsId,
                                                          const std::optional<OnlineNewsPost>& post,
                                                          bool preserveViewerVote) {
  // When both a deletion and a post are given, the deletion is applied and the post ignored.
  if (deletedNewsId) {
    std::erase_if(page.posts, [&](const auto& item) { return item.id == *deletedNewsId; });
    return page;
  }
  if (!post) return page;
  const auto existing =
      std::find_if(page.posts.begin(), page.posts.end(), [&](const auto& item) { return item.id == post->id; });
  auto next = *post;
  if (existing == page.posts.end()) {
    page.posts.insert(page.posts.begin(), std::move(next));
    return page;
  }
  // With the flag set, the viewer's own vote stays as it was on this page, while the counts and
  // text are taken from the server's post. A post not yet on the page has no vote to keep, so the
  // flag has no effect there.
  if (preserveViewerVote) next.viewerVote = existing->viewerVote;
  for (auto& item : page.posts) {
    if (item.id == next.id) item = next;
  }
  return page;
}

void OnlineGameClient::handleNewsPage(const protocol::OnlineEnvelope& envelope) {
  // The answer to a page this client asked for is the request's to apply: as a
  // push it would replace the pages read before it.
  if (envelope.requestId && newsListRequestIds_.contains(*envelope.requestId)) return;
  applyNewsPage(OnlineNewsPage::fromJson(envelope.payload), false);
}

void OnlineGameClient::handleNewsChanged(const protocol::OnlineEnvelope& envelope) {
  const auto& payload = envelope.payload;
  const auto post = postOf(payload);
  const auto deleted = textOf(payload, "deletedNewsId");
  // The key is tested as well as its text: a message whose deletedNewsId is not a string is still
  // no page, and reading it as one would replace the feed. Such a message leaves the confirmed
  // posts unchanged.
  if (!post && !payload.contains("deletedNewsId")) {
    applyNewsPage(OnlineNewsPage::fromJson(payload), false);
    return;
  }
  const auto* preserve = payload.if_contains("preserveViewerVote");
  const bool preserveVote = preserve != nullptr && preserve->is_bool() && preserve->get_bool();
  setConfirmedNews(applyCanonicalNewsChange(newsMutations_.confirmedValue(), deleted, post, preserveVote));
}

// --- Requests -----------------------------------------------------------------------------

Future<OnlineNewsPage> OnlineGameClient::listNews(std::optional<std::string> cursor, std::int64_t limit) {
  requireCompleteAccount();
  protocol::OnlineEnvelope request;
  request.type = "listNews";
  if (cursor) request.payload["cursor"] = *cursor;
  request.payload["limit"] = limit;
  request.requestId = nextRequestId();
  const auto requestId = *request.requestId;
  // The id is registered before sending, so that handleNewsPage can recognise the reply however
  // early it comes.
  newsListRequestIds_.insert(requestId);
  std::exception_ptr failure;
  protocol::OnlineEnvelope reply;
  try {
    reply = co_await sendAuthenticatedReadRequest(std::move(request));
  } catch (...) {
    failure = std::current_exception();
  }
  // The id has to be dropped on failure too, so the exception is held back until this is done.
  newsListRequestIds_.erase(requestId);
  if (failure) std::rethrow_exception(failure);
  applyNewsPage(OnlineNewsPage::fromJson(reply.payload), cursor.has_value());
  notifyListeners();
  // The result is the whole feed as shown, with pending changes and any earlier pages, not only
  // the page just read.
  co_return news_;
}

Future<void> OnlineGameClient::sendNewsMutation(std::string type, boost::json::object payload) {
  requireCompleteAccount();
  OnlineMutationSteps steps;
  // type and payload are captured by copy because the originals are moved into sendMutation at the
  // end, while the projection needs them until the server answers.
  steps.onBegin = [this, type, payload](const std::string& mutationId) {
    newsMutations_.begin({mutationId, [this, mutationId, type, payload](const OnlineNewsPage& page) {
                            return projectNewsMutation(page, mutationId, payload, type, utcNow());
                          }});
    refreshNewsFromMutations();
  };
  steps.onAccepted = [this](const std::string& mutationId, const protocol::OnlineEnvelope& reply) {
    const auto change = mutationResultPayload(reply);
    const auto* post = change.if_contains("post");
    const auto deleted = textOf(change, "deletedNewsId");
    // The reply holds either one change or a page. A change goes through accept, which removes the
    // projection and folds in the server's version together.
    if ((post != nullptr && post->is_object()) || deleted) {
      const auto canonicalPost = postOf(change);
      newsMutations_.accept(mutationId, [canonicalPost, deleted](const OnlineNewsPage& page) {
        return applyCanonicalNewsChange(page, deleted, canonicalPost);
      });
    } else {
      const auto* pageValue = change.if_contains("page");
      auto page = pageValue != nullptr && pageValue->is_object() ? OnlineNewsPage::fromJson(pageValue->get_object())
                                                                 : OnlineNewsPage::fromJson(change);
      newsMutations_.setConfirmed(std::move(page));
      newsMutations_.accept(mutationId);
    }
    // Refreshing only after the projection is gone keeps the placeholder and the server's post
    // from showing side by side.
    refreshNewsFromMutations();
  };
  steps.onRejected = [this](const std::string& mutationId) {
    // With the projection gone, the refresh undoes the optimistic change without any reverse step.
    newsMutations_.reject(mutationId);
    refreshNewsFromMutations();
  };
  co_await sendMutation(std::move(type), "news", std::move(payload), std::move(steps));
}

Future<void> OnlineGameClient::createNews(std::string title, std::string body, std::string category,
                                          std::optional<QByteArray> image, std::optional<std::string> imageMimeType) {
  return sendNewsMutation("createNews", newsContentPayload(std::move(title), std::move(body), std::move(category),
                                                           image, imageMimeType));
}

Future<void> OnlineGameClient::updateNews(std::string newsId, std::string title, std::string body,
                                          std::string category, std::optional<QByteArray> image,
                                          std::optional<std::string> imageMimeType, bool removeImage) {
  boost::json::object payload{{"newsId", newsId}};
  for (auto& entry : newsContentPayload(std::move(title), std::move(body), std::move(category), image, imageMimeType)) {
    payload.emplace(entry.key(), entry.value());
  }
  if (removeImage) payload["removeImage"] = true;
  return sendNewsMutation("updateNews", std::move(payload));
}

Future<void> OnlineGameClient::deleteNews(std::string newsId) {
  return sendNewsMutation("deleteNews", {{"newsId", newsId}});
}

Future<void> OnlineGameClient::setNewsVote(std::string newsId, OnlineNewsVote vote) {
  // The vote goes out by name, and projectNewsMutation turns the same name back into the enum.
  return sendNewsMutation("setNewsVote", {{"newsId", newsId}, {"vote", engine::enumName(vote)}});
}

}  // namespace zelk::online
