#pragma once
// Stands in for the terminal's program that writes the code and account
// tables: opens a fresh shared-memory area of its own name as its writer and
// lays tables into it byte by byte at the format's offsets. A reader opened on
// ShareName() then sees them as the controls do.

#include "controls/code/Utype_global.h"
#include "net/UKivoShMem.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace kivo::test {

struct AccountRow {
    QByteArray disp;
    QByteArray name;
    QByteArray passWd;
};

class CodeTableWriter {
public:
    explicit CodeTableWriter(int areaSize = 1 << 20);
    ~CodeTableWriter();

    bool ok() const { return fOk; }
    QString ShareName() const { return fShare; }
    TKivoShMem& Writer() { return *fWriter; }
    // A reader component on the same area, not yet open.
    std::unique_ptr<TKivoShMem> MakeReader() const;

    // Adds an empty (zeroed) table of extent bytes; the writer's view of it.
    TShareTableView AddTable(const QByteArray& name, std::size_t extent);

    // A stock or sector table of its full size: count, then the entries.
    TShareTableView AddStkTable(const QByteArray& name, std::int32_t count,
                                const QList<QPair<QByteArray, QByteArray>>& entries, std::size_t extent = 0);
    // "ACCNT" of its full size (or extent).
    TShareTableView AddAccntTable(std::int32_t index, std::int32_t count, const QList<AccountRow>& rows,
                                  std::size_t extent = 0);
    // "FUTCODE" and "OPTCODE" with their counts; entries are written by the caller.
    TShareTableView AddFutTable(std::int32_t count, std::size_t extent = 0);
    TShareTableView AddOptTable(std::int32_t atmIndex, std::int32_t exCnt, std::size_t extent = 0);

    // Byte helpers: a text field gets the bytes and NULs after them (none
    // when they fill it); longer texts are cut to the width.
    static void PutText(const TShareTableView& v, std::size_t offset, std::size_t width, const QByteArray& text);
    static void PutInt32(const TShareTableView& v, std::size_t offset, std::int32_t value);
    static void PutStk(const TShareTableView& v, int i, const QByteArray& code, const QByteArray& name);
    static void PutCodeData(const TShareTableView& v, std::size_t offset, const QByteArray& code, const QByteArray& name);
    static void PutAccount(const TShareTableView& v, int i, const AccountRow& row);

private:
    QString fShare;
    std::unique_ptr<TKivoShMem> fWriter;
    bool fOk = false;
};

// A share name of this process that no other test uses.
QString UniqueShareName();

}  // namespace kivo::test
