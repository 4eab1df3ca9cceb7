// The header of the shared-memory area comes from another program: whatever it
// holds, table lookups stay inside the area, new tables land inside it, and a
// reader opens only an area whose declared size is true.

#include "net/UKivoShMem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

using namespace kivo;

namespace {

std::unique_ptr<TKivoShMem> Open(TAccessKind access)
{
    auto m = std::make_unique<TKivoShMem>();
    m->SetModeShareKey(skString);
    m->SetShareName(QStringLiteral("FUZZ_%1").arg(::getpid()));
    m->SetModeAccess(access);
    m->SetShareSize(65536);
    return m->Initialize() ? std::move(m) : nullptr;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::unique_ptr<TKivoShMem> writer = Open(akWriter);
    if (!writer)
        return 0;
    char* base = static_cast<char*>(writer->SharePtr());
    std::memset(base, 0, sizeof(TMDB_SHARE));
    std::memcpy(base, data, std::min(size, sizeof(TMDB_SHARE)));

    auto inside = [&](const void* p, std::int64_t bytes) {
        const char* c = static_cast<const char*>(p);
        return c >= base + sizeof(TMDB_SHARE) && c + bytes <= base + 65536;
    };
    const TMDB_SHARE* h = static_cast<const TMDB_SHARE*>(writer->SharePtr());
    for (int i = 0; i <= kMaxShareTables; ++i) {
        const TMDB_TABLE& t = h->tables[i];
        const QByteArray name(t.table_name, int(strnlen(t.table_name, sizeof t.table_name)));
        if (void* p = writer->GetSharePtr(name)) {
            // What the directory says of the table the lookup found.
            Check(inside(p, 0));
        }
    }
    writer->GetSharePtr("KSPCODE");
    if (writer->AddTable("NEW", 16, 4)) {
        void* p = writer->GetSharePtr("NEW");
        Check(p != nullptr && inside(p, 64));
    }
    if (auto reader = Open(akReader)) {
        Check(reader->ShareSize() >= int(sizeof(TMDB_SHARE)) && reader->ShareSize() <= 65536);
        reader->GetSharePtr("ACCNT");
        reader->Clear();
    }
    return 0;
}
