#pragma once
// The six code tables of the pickers, laid into a real shared-memory area by
// the table writer: realistic stocks of both markets (Hangul, Latin and digit
// names), sectors, futures and spreads, and an option book; and a reader
// component opened on the area, as a host screen would hold it.

#include "controls/code/Utype_global.h"
#include "tests/controls/code/support_CodeTableWriter.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QDialog;

namespace kivo::test {

using CodeRows = QList<QPair<QByteArray, QByteArray>>;

// Stock and sector rows (code page 949).
CodeRows KspRows();
CodeRows KdqRows();
CodeRows KspUpRows();
CodeRows KdqUpRows();

// A futures, spread or option slot with every field set.
TCODE_DATA MakeCodeData(const QByteArray& code, const QByteArray& name, double base);

class PickerTables {
public:
    // Option book: rows 0 to exCnt - 1 with strikes 200.0 + 2.5 i; calls and
    // puts listed in months 0 to 3 of every row in use, except month 3 of
    // the odd rows.
    PickerTables(int atmIndex = 5, int exCnt = 20, bool openReader = true);

    bool ok() const { return writer.ok() && reader != nullptr; }
    CodeTableWriter writer;
    std::unique_ptr<TKivoShMem> reader;
    TShareTableView fut, opt;

    // The slot written at a place of the book (zeroed when unlisted).
    TCODE_DATA Call(int row, int month) const;
    TCODE_DATA Put(int row, int month) const;
    TCODE_DATA Future(int i) const;
    static QByteArray CallCode(int row, int month);
    static QByteArray PutCode(int row, int month);
    static bool Listed(int row, int month, int exCnt);

    void SetAtmIndex(int atm);
    void SetExCnt(int exCnt);
};

// Runs act on the modal dialog once it is up (its queued work done); gives up
// after two seconds.
void OnModal(std::function<void(QDialog*)> act);

}  // namespace kivo::test
