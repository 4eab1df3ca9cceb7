// Compressing and decompressing a file through the chart utilities beside zlib's
// own deflate and inflate of the same bytes, in the same run: the floor is the
// compression itself, so the ratio shows what the file handling costs on top.
// 50 MB by default; KIVO_BENCH_SHORT runs 1 MB.

#include "kivoct/util/UCommSrc.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <random>

namespace {

// Only the presence of KIVO_BENCH_SHORT counts, so even an empty value selects the short run of 1
// << 20 = 1,048,576 bytes.
qsizetype DataSize() { return std::getenv("KIVO_BENCH_SHORT") ? (1 << 20) : 50'000'000; }

// Quote-like text: compressible, not trivially so.
const QByteArray& Data() {
  // Built on the first call and shared afterwards. Each benchmark makes that call before its loop,
  // directly or through Files, so generating the text is never timed.
  static const QByteArray data = [] {
    QByteArray d;
    d.reserve(DataSize());
    // The fixed seed gives every run the same bytes, which keeps compression times comparable
    // between runs.
    std::mt19937 rng(7);
    while (d.size() < DataSize())
      d += "20150312," + QByteArray::number(25000 + int(rng() % 500)) + ',' + QByteArray::number(int(rng() % 100000)) + '\n';
    // The loop stops after the line that reaches the size, so the text can overshoot by part of a
    // line; this cuts it to the exact length.
    d.resize(DataSize());
    return d;
  }();
  return data;
}

struct Files {
  QTemporaryDir dir;
  // These initializers call dir.filePath(), so dir must stay declared above them.
  QString src = dir.filePath("src"), z = dir.filePath("z"), back = dir.filePath("back");
  Files() {
    QFile f(src);
    f.open(QIODevice::WriteOnly);
    f.write(Data());
  }
};

void BM_CommSrcCompress(benchmark::State& state) {
  Files files;
  for (auto _ : state)
    if (!kivo::UCommSrc::cmCompress(files.src, files.z)) state.SkipWithError("compress failed");
  state.SetBytesProcessed(state.iterations() * Data().size());
}
BENCHMARK(BM_CommSrcCompress)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibCompressFloor(benchmark::State& state) {
  const QByteArray& d = Data();
  QByteArray out(compressBound(d.size()), '\0');
  for (auto _ : state) {
    // compress2 reads len as the room available and overwrites it with the compressed size, so it
    // has to be set again on each pass.
    uLongf len = out.size();
    compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(d.constData()), d.size(), 9);
    benchmark::DoNotOptimize(len);
  }
  state.SetBytesProcessed(state.iterations() * d.size());
}
BENCHMARK(BM_ZlibCompressFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CommSrcDecompress(benchmark::State& state) {
  Files files;
  kivo::UCommSrc::cmCompress(files.src, files.z);
  // The compressed file is made once above, so only decompression is timed.
  for (auto _ : state)
    if (!kivo::UCommSrc::cmDecompress(files.z, files.back)) state.SkipWithError("decompress failed");
  // Counts uncompressed bytes, as the floor does, so the two rates compare directly.
  state.SetBytesProcessed(state.iterations() * Data().size());
}
BENCHMARK(BM_CommSrcDecompress)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibDecompressFloor(benchmark::State& state) {
  const QByteArray& d = Data();
  QByteArray z(compressBound(d.size()), '\0');
  uLongf zlen = z.size();
  compress2(reinterpret_cast<Bytef*>(z.data()), &zlen, reinterpret_cast<const Bytef*>(d.constData()), d.size(), 9);
  QByteArray out(d.size(), '\0');
  for (auto _ : state) {
    uLongf len = out.size();
    // Only the first zlen bytes of z hold the stream; the rest is slack from compressBound.
    uncompress(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(z.constData()), zlen);
    benchmark::DoNotOptimize(len);
  }
  state.SetBytesProcessed(state.iterations() * d.size());
}
BENCHMARK(BM_ZlibDecompressFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return kivo::bench::RunBenchmarks(argc, argv);
}
