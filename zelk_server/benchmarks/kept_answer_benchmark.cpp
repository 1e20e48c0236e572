// An answer kept for many requests (a replay's frames, 1.5 MB of Base64 text) sent once more
// under a new request id, against the same envelope compressed whole for each request:
// the first is about a copy of the compressed bytes, the second a compression.
#include "gzip_codec.h"
#include "kept_answer.h"

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include <random>
#include <string>

namespace kept_answer_benchmark {

boost::json::object replayPayload() {
  std::mt19937 random(7);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string data(1'500'000, 'A');
  for (auto& character : data) character = alphabet[random() % alphabet.size()];
  return {{"codec", "gzip+base64"}, {"data", data}};
}

void BM_KeptAnswerSentAgain(benchmark::State& state) {
  const zelk::server::KeptAnswer answer("replayData", replayPayload());
  benchmark::DoNotOptimize(answer.encoded(true, std::string("first")));
  int request = 0;
  for (auto _ : state) {
    auto encoded = answer.encoded(true, "again-" + std::to_string(request++));
    benchmark::DoNotOptimize(encoded.bytes.data());
  }
}
BENCHMARK(BM_KeptAnswerSentAgain)->Unit(benchmark::kMillisecond);

void BM_AnswerCompressedForEachRequest(benchmark::State& state) {
  zelk::protocol::OnlineEnvelope envelope;
  envelope.type = "replayData";
  envelope.payload = replayPayload();
  int request = 0;
  for (auto _ : state) {
    envelope.requestId = "again-" + std::to_string(request++);
    auto compressed = zelk::protocol::gzipCompress(boost::json::serialize(envelope.toJson()));
    benchmark::DoNotOptimize(compressed.data());
  }
}
BENCHMARK(BM_AnswerCompressedForEachRequest)->Unit(benchmark::kMillisecond);

}  // namespace kept_answer_benchmark
