#include "battle/news_panel.h"
#include "battle/news_rich_text.h"
#include "benchmark_application.h"

#include <benchmark/benchmark.h>

#include <QTextDocument>

#include <string>

namespace zelk::online::battle {
namespace news_panel_benchmark {

// A formatted body of about 10,000 characters in alternating plain and styled runs.
QString longFormattedBody() {
  boost::json::array operations;
  for (int run = 0; run < 500; ++run) {
    boost::json::object attributes;
    if (run % 3 == 0) attributes["bold"] = true;
    if (run % 5 == 0) attributes["size"] = "22";
    boost::json::object operation{{"insert", run % 7 == 0 ? "A line of news.\n" : "Nineteen characters"}};
    if (!attributes.empty()) operation["attributes"] = attributes;
    operations.push_back(operation);
  }
  operations.push_back(boost::json::object{{"insert", "\n"}});
  return newsBodyFromDocument({operations});
}

// 100 posts over 40 days, each with a few lines of body.
std::vector<protocol::OnlineNewsPost> hundredPosts() {
  std::vector<protocol::OnlineNewsPost> posts;
  for (int index = 0; index < 100; ++index) {
    posts.push_back({.id = "news-" + std::to_string(index),
                     .title = "Post " + std::to_string(index),
                     .body = "First line of the post.\r\n\r\n  Second line, a little longer.  \nThird.",
                     .category = index % 4 == 0 ? "Patch note" : "News",
                     .createdAtUtc = protocol::UtcDateTime{std::chrono::hours{(index * 7919) % 960}}});
  }
  return posts;
}

void NewsFeedRebuildOfHundredPosts(benchmark::State& state) {
  const auto posts = hundredPosts();
  for (auto _ : state) {
    const auto groups = groupNewsByDay(sortedNewsPosts(posts));
    std::size_t characters = 0;
    for (const auto& group : groups) {
      for (const auto& post : group.posts) characters += newsPreviewText(QString::fromStdString(post.body)).size();
    }
    benchmark::DoNotOptimize(characters);
  }
}
BENCHMARK(NewsFeedRebuildOfHundredPosts)->Unit(benchmark::kMillisecond);

void NewsDocumentOfALongFormattedBody(benchmark::State& state) {
  const auto body = longFormattedBody();
  for (auto _ : state) benchmark::DoNotOptimize(newsDocumentFromBody(body));
}
BENCHMARK(NewsDocumentOfALongFormattedBody)->Unit(benchmark::kMillisecond);

// A body of the largest size the server takes (1 MiB, 10,000 characters) whose one line
// changes its format at every character: each run a link, every other one bold and large.
QString largestOneLineFormattedBody() {
  boost::json::array operations;
  std::size_t bytes = 0;
  for (int run = 0; run < 9'999; ++run) {
    boost::json::object attributes{{"link", "https://zelk.test/news/" + std::string(60, 'a' + run % 26)}};
    if (run % 2 == 0) {
      attributes["bold"] = true;
      attributes["size"] = "22";
    }
    boost::json::object operation{{"insert", "x"}, {"attributes", attributes}};
    bytes += boost::json::serialize(operation).size() + 1;
    if (bytes > 1'040'000) break;
    operations.push_back(operation);
  }
  operations.push_back(boost::json::object{{"insert", "\n"}});
  return newsBodyFromDocument({operations});
}

// The reader's fill of that body into a document laid out as the reader lays it out.
void NewsReaderFillOfTheLargestOneLineBody(benchmark::State& state) {
  benchmark_support::softwareRenderedApplication();
  const auto document = newsDocumentFromBody(largestOneLineFormattedBody());
  for (auto _ : state) {
    QTextDocument target;
    target.setTextWidth(600);
    (void)target.documentLayout();
    fillNewsTextDocument(target, document);
    benchmark::DoNotOptimize(target.characterCount());
  }
  state.counters["changes"] = static_cast<double>(document.operations.size());
}
BENCHMARK(NewsReaderFillOfTheLargestOneLineBody)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace news_panel_benchmark
}  // namespace zelk::online::battle
