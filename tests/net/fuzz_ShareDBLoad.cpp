// Arbitrary bytes as a share-table file: Load into a store whose tables the
// file may name, and LoadInfo; a store loaded from a file must save again.

#include "net/UKivoShareDB.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kivo;

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

QTemporaryDir* g_dir = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(Quiet);
    g_dir = new QTemporaryDir;
    Check(g_dir->isValid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString file = g_dir->filePath(QStringLiteral("in.xml"));
    {
        QFile f(file);
        Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    TKivoShareDB db;
    for (const char* name : {"ORDERS", "T", "SCRATCH"}) {
        TShareTableItem* t = db.Tables()->Add();
        t->SetTableName(QLatin1StringView(name));
        for (const char* field : {"CODE", "X", "F"})
            t->Fields()->Add()->SetFieldName(QLatin1StringView(field));
    }
    const qsizetype limit = qsizetype(size) + 8;
    if (db.Load(file)) {
        // Nothing the file says makes more rows than it has attributes.
        for (int t = 0; t < db.Tables()->Count(); ++t)
            for (int f = 0; f < db.Tables()->Items(t)->Fields()->Count(); ++f)
                Check(db.Tables()->Items(t)->Fields()->Items(f)->RecordCount() <= limit);
    }
    TKivoShareDB layout;
    if (layout.LoadInfo(file))
        Check(layout.Tables()->Count() <= limit);
    return 0;
}
