// The version server's list reply and piece reply as they arrive: no input may
// read past the reply, and every row that comes out has passed the name checks.

#include "updater/UVersionRows.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that any read past the reply is caught.
    std::vector<char> reply(data, data + size);
    const char* p = reply.empty() ? nullptr : reply.data();
    std::vector<kivo::TFileRow> rows;
    if (kivo::ParseFileList(p, qsizetype(size), rows, nullptr)) {
        for (const kivo::TFileRow& r : rows) {
            QStringList parts;
            if (!kivo::CheckFileName(r.file_name, nullptr) || !kivo::SplitFilePath(r.file_path, parts, nullptr) ||
                r.file_id < 0 || r.file_id > 9999 || r.file_size < 0 || r.file_name.size() > kivo::kFileNameWidth)
                std::abort();
            for (const QString& part : parts)
                if (part.isEmpty() || part == u".." || part.contains(u'/'))
                    std::abort();
        }
    } else if (!rows.empty()) {
        std::abort();  // a refused list yields nothing
    }
    qsizetype n = 0;
    if (kivo::ParsePiece(p, qsizetype(size), n, nullptr) && (n < 0 || n > qsizetype(size) - 6))
        std::abort();
    return 0;
}
