// Throughput of the foundation's data helpers: gzip of a 64 KiB block and the byte writer and
// reader round trip of a workbook-like record stream.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "foundation/ByteReader.h"
#include "foundation/ByteWriter.h"
#include "foundation/CompressHelper.h"
#include "foundation/EncryptHelper.h"

using namespace ClientServerLib;

namespace {

// Text-like data: compressible, as the JSON payloads are.
std::vector<uint8_t> Payload(size_t n) {
  static const char kWords[] = "{\"coins\":12345,\"level\":7,\"name\":\"G_123456\",\"vip\":false},";
  std::vector<uint8_t> v(n);
  // A fixed seed gives the same bytes on every call, which keeps runs comparable; the unsigned
  // arithmetic wraps by design.
  uint32_t x = 7;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    // When the top four bits are zero, about one byte in 16, a digit from other bits replaces the
    // repeating text, so the data is not purely periodic. The first x is 1025555898, whose top
    // bits are 3, so v[0] is '{'. The -1 leaves out the terminating zero, making the period 56.
    v[i] = (x >> 28) == 0 ? static_cast<uint8_t>('0' + (x >> 8) % 10)
                          : static_cast<uint8_t>(kWords[i % (sizeof kWords - 1)]);
  }
  return v;
}

void BM_Gzip64K(benchmark::State& state) {
  auto data = Payload(64 * 1024);
  size_t out = 0;
  for (auto _ : state) {
    auto gz = CompressHelper::CompressBytes(data);
    out = gz.size();
    benchmark::DoNotOptimize(gz.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
  // Compressed size over original size, so lower is tighter: 16384 bytes out of 65536 would give
  // 0.25.
  state.counters["ratio"] = static_cast<double>(out) / static_cast<double>(data.size());
}
BENCHMARK(BM_Gzip64K);

void BM_Gunzip64K(benchmark::State& state) {
  auto data = Payload(64 * 1024);
  auto gz = CompressHelper::CompressBytes(data);
  for (auto _ : state) {
    auto back = CompressHelper::DeCompressBytes(gz);
    benchmark::DoNotOptimize(back.data());
  }
  // Counts the unpacked bytes rather than the gzip input, so the rate can be set beside
  // BM_Gzip64K.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Gunzip64K);

void BM_ZipWithPassword64K(benchmark::State& state) {
  auto data = Payload(64 * 1024);
  for (auto _ : state) {
    auto z = CompressHelper::ZipCompressBytes(data, "password");
    benchmark::DoNotOptimize(z.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_ZipWithPassword64K);

// 1000 rows of an int, a long, a float and a short text.
void BM_ByteWriterReaderRoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    ByteWriter w;
    for (int i = 0; i < 1000; ++i) {
      w.WriteInt(i);
      // Widened before multiplying: an int product would overflow from i = 2148, should the row
      // count grow.
      w.WriteLong(int64_t{i} * 1000003);
      w.WriteFloat(static_cast<float>(i) * 0.5f);
      w.WriteString("row text");
    }
    ByteReader r(w.ToBytes());
    int64_t sum = 0;
    for (int i = 0; i < 1000; ++i) {
      // Reads must follow the order of the writes, as each one starts where the last ended. Row 3
      // adds 3 + 3000009 + 1 (1.5 truncated) + 8 = 3000021.
      sum += r.ReadInt();
      sum += r.ReadLong();
      sum += static_cast<int64_t>(r.ReadFloat());
      sum += static_cast<int64_t>(r.ReadString().size());
    }
    benchmark::DoNotOptimize(sum);
  }
  // An item is one row written and read back, not one field.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_ByteWriterReaderRoundTrip);

// The payload is built before the loop, so only hashing is timed.
void BM_MD5_64K(benchmark::State& state) {
  auto data = Payload(64 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(EncryptHelper::MD5Bytes(data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_MD5_64K);

}  // namespace
