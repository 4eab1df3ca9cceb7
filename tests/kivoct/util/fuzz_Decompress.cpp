// Arbitrary bytes as a compressed file: decompressed to a file and to a stream
// under a small bound, never past it, never leaving a partial file.
#include "kivoct/util/UCommSrc.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString src = dir.filePath("in.z"), dest = dir.filePath("out");
  {
    QFile f(src);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  constexpr qint64 kBound = 1 << 20;
  QFile::remove(dest);
  const bool ok = kivo::UCommSrc::cmDecompress(src, dest, nullptr, kBound);
  if (ok && QFile(dest).size() > kBound) std::abort();
  if (!ok && QFile::exists(dest)) std::abort();
  QByteArray target("before");
  QBuffer stream(&target);
  stream.open(QIODevice::ReadWrite);
  const bool streamed = kivo::UCommSrc::cmDeCompressFileStream(src, &stream, nullptr, kBound);
  if (streamed != ok) std::abort();
  if (!streamed && target != "before") std::abort();
  return 0;
}
