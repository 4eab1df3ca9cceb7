// VERSION.INF as found on disk: it loads whole or not at all, and what loads
// saves back to the same rows.

#include "updater/UVersionRows.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<kivo::TFileRow> rows;
    if (!kivo::LoadVersionInf(bytes, rows, nullptr)) {
        if (!rows.empty())
            std::abort();
        return 0;
    }
    std::vector<kivo::TFileRow> again;
    if (!kivo::LoadVersionInf(kivo::SaveVersionInf(rows), again, nullptr) || again != rows)
        std::abort();
    return 0;
}
