// Arbitrary bytes as a definition file: reading, listing, parsing every block
// found, splitting every line, and deleting a block, which must leave every
// other line as it was.

#include "net/UKivoTRParser.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(f.write(bytes) == bytes.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    Check(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Reads the whole grid of the last Parse, as the transaction item does.
void ReadGrid(const TTRParser& p)
{
    Check(p.RecordCount() >= 0 && p.RecordCount() < TRGridRows);
    for (int r = 0; r <= p.RecordCount(); ++r)
        for (int c = 0; c < TRTokenCount; ++c)
            (void)p.GetTokens(r, c).size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir* dir = [] {
        qInstallMessageHandler(&Quiet);
        return new QTemporaryDir;  // lives for the whole run
    }();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString file = dir->filePath(QStringLiteral("FZ.RQ"));
    WriteFile(file, bytes);

    TTRParser p;
    p.SetTRPath(dir->path());
    Check(p.LoadFile(QStringLiteral("FZ.RQ")));
    Check(p.TRGroup() == QStringLiteral("FZ"));
    Check(p.Source().join() == bytes);

    QStringList names;
    p.LoadTRList(names);
    for (qsizetype i = 0; i < names.size() && i < 8; ++i) {
        const QString map = names.at(i).mid(3);  // after "FZ."
        const int n = p.Parse(map);
        Check(n >= 1 && p.StartPos() >= 0);
        Check(p.EndPos() < 0 || p.EndPos() > p.StartPos());
        ReadGrid(p);
    }
    Check(p.Parse(QStringLiteral("no such map")) <= 1);
    ReadGrid(p);

    TTokens row;
    for (const QByteArray& line : p.Source()) {
        const int n = TTRParser::ParseLn(QString::fromLatin1(line), row);
        Check(n >= 0 && n <= TRTokenCount);
    }

    // The same lines given in memory parse the same way.
    TTRParser q;
    q.SetSource(p.Source());
    QStringList again;
    q.LoadTRList(again);
    Check(again.size() == names.size());

    // Deleting the first block with body lines and an end keeps every other
    // line byte for byte.
    for (const QString& name : names) {
        const QString map = name.mid(3);
        if (map.count(u'.') != 1)
            continue;
        if (p.Parse(map) < 2 || p.EndPos() < p.StartPos())
            continue;
        QList<QByteArray> rest = p.Source();
        rest.remove(p.StartPos(), p.EndPos() - p.StartPos() + 1);
        Check(p.DeleteRQ(name));
        Check(ReadFile(file) == rest.join());
        break;
    }
    return 0;
}
