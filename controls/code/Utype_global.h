#pragma once
// The code and account tables that another program of the terminal places in
// the suite's shared-memory area, as the code boxes, pickers and the account
// selector read them; and the picker result record TCODE_HELP.
//
// The tables cross a process boundary and are rewritten by their writer while
// we read, so they are never overlaid by structs: each table is a view (its
// start and the extent its directory entry gives), every field is copied out
// of the view before it is decoded, and whatever lies outside the extent
// reads as absent. The clamps of the format live here, once:
//   - a count is taken as 0 when negative, cut to the table's capacity, and
//     cut again to the entries that lie wholly inside the extent;
//   - an index from a table (AtmIndex, AccntIndex) is given only when it lies
//     between 0 and the count minus 1, else -1.
// Text fields are code page 949, read up to the first NUL or the full width.
//
// User-interface thread of the host; no lock is taken (the writer is another
// process, which a reader never waits for).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace kivo {

class TKivoShMem;

// ---- layouts (offsets and sizes in bytes; every one is part of the format)

namespace layout {

// TSTK_CODE: one stock or sector code.
inline constexpr std::size_t kStkMarket = 0;
inline constexpr std::size_t kStkCode = 4;
inline constexpr std::size_t kStkCodeLen = 32;
inline constexpr std::size_t kStkName = 36;
inline constexpr std::size_t kStkNameLen = 40;
inline constexpr std::size_t kStkSubCode = 76;
inline constexpr std::size_t kStkSubCodeLen = 12;
inline constexpr std::size_t kStkPredPrice = 88;
inline constexpr std::size_t kStkUpperPrice = 96;
inline constexpr std::size_t kStkLowerPrice = 104;
inline constexpr std::size_t kStkSize = 112;

// Stock and sector tables: CodeCnt, 4 bytes of padding, the entries.
inline constexpr std::size_t kStkTableCount = 0;
inline constexpr std::size_t kStkTableData = 8;
inline constexpr std::size_t StkTableSize(int capacity) { return kStkTableData + kStkSize * std::size_t(capacity); }
inline constexpr int kKspCapacity = 1501;
inline constexpr int kKdqCapacity = 1001;
inline constexpr int kKspUpCapacity = 101;
inline constexpr int kKdqUpCapacity = 101;
inline constexpr std::size_t kKspTableSize = 168120;
inline constexpr std::size_t kKdqTableSize = 112120;
inline constexpr std::size_t kKspUpTableSize = 11320;
inline constexpr std::size_t kKdqUpTableSize = 11320;
static_assert(StkTableSize(kKspCapacity) == kKspTableSize);
static_assert(StkTableSize(kKdqCapacity) == kKdqTableSize);
static_assert(StkTableSize(kKspUpCapacity) == kKspUpTableSize);
static_assert(StkTableSize(kKdqUpCapacity) == kKdqUpTableSize);
static_assert(kStkTableData + kStkCode == 12 && kStkTableData + kStkName == 44);
static_assert(kStkLowerPrice + 8 == kStkSize && kStkSubCode + kStkSubCodeLen == kStkPredPrice);

// TTR_DATA: the transaction that produced a futures or options table.
inline constexpr std::size_t kTrServer = 0;
inline constexpr std::size_t kTrServerLen = 3;
inline constexpr std::size_t kTrTrid = 3;
inline constexpr std::size_t kTrTridLen = 8;
inline constexpr std::size_t kTrSize = 11;
static_assert(kTrTrid + kTrTridLen == kTrSize);

// TCODE_DATA: one futures, spread or option code.
inline constexpr std::size_t kCdCode = 0;
inline constexpr std::size_t kCdCodeLen = 32;
inline constexpr std::size_t kCdName = 32;
inline constexpr std::size_t kCdNameLen = 40;
inline constexpr std::size_t kCdBasePrice = 72;
inline constexpr std::size_t kCdUpperPrice = 80;
inline constexpr std::size_t kCdLowerPrice = 88;
inline constexpr std::size_t kCdExpireDate = 96;
inline constexpr std::size_t kCdMonthType = 100;
inline constexpr std::size_t kCdAtmType = 102;
inline constexpr std::size_t kCdPDesz = 104;
inline constexpr std::size_t kCdSize = 112;
static_assert(kCdName + kCdNameLen == kCdBasePrice && kCdPDesz + 4 + 4 == kCdSize);

// TFUT_CODE_INFO, table "FUTCODE".
inline constexpr std::size_t kFutTr = 0;
inline constexpr std::size_t kFutCount = 12;
inline constexpr std::size_t kFutData = 16;
inline constexpr int kFutCapacity = 8;
inline constexpr std::size_t kFutTableSize = 912;
static_assert(kFutData + kCdSize * kFutCapacity == kFutTableSize);

// TOPT_MONTH, TOPT_EXERCISE and TOPT_CODE_INFO, table "OPTCODE".
inline constexpr std::size_t kMonCode = 0;
inline constexpr std::size_t kMonCodeLen = 4;
inline constexpr std::size_t kMonYear = 4;
inline constexpr std::size_t kMonMonth = 8;
inline constexpr std::size_t kMonSize = 12;
inline constexpr int kOptMonths = 5;
inline constexpr std::size_t kExPrice = 0;
inline constexpr std::size_t kExCall = 8;
inline constexpr std::size_t kExPut = 568;
inline constexpr std::size_t kExSize = 1128;
static_assert(kExCall + kCdSize * kOptMonths == kExPut && kExPut + kCdSize * kOptMonths == kExSize);
inline constexpr std::size_t kOptTr = 0;
inline constexpr std::size_t kOptAtmIndex = 12;
inline constexpr std::size_t kOptExCnt = 16;
inline constexpr std::size_t kOptExercise = 24;
inline constexpr int kOptCapacity = 76;
inline constexpr std::size_t kOptMonth = 85752;
inline constexpr std::size_t kOptTableSize = 85816;
static_assert(kOptExercise + kExSize * kOptCapacity == kOptMonth);
static_assert(kOptMonth + kMonSize * kOptMonths + 4 == kOptTableSize);
static_assert(kOptExercise + kExCall == 32 && kOptExercise + kExPut == 592);

// TACCNT_DATA (packed) and TACCNT_INFO, table "ACCNT".
inline constexpr std::size_t kAcType = 0;
inline constexpr std::size_t kAcTypeLen = 8;
inline constexpr std::size_t kAcNo = 8;
inline constexpr std::size_t kAcNoLen = 15;
inline constexpr std::size_t kAcDisp = 23;
inline constexpr std::size_t kAcDispLen = 20;
inline constexpr std::size_t kAcName = 43;
inline constexpr std::size_t kAcNameLen = 20;
inline constexpr std::size_t kAcPassWd = 63;
inline constexpr std::size_t kAcPassWdLen = 8;
inline constexpr std::size_t kAcTruePassWd = 71;
inline constexpr std::size_t kAcTruePassWdLen = 8;
inline constexpr std::size_t kAcSize = 79;
static_assert(kAcTruePassWd + kAcTruePassWdLen == kAcSize && kAcName + kAcNameLen == kAcPassWd);
inline constexpr std::size_t kAccIndex = 0;
inline constexpr std::size_t kAccCount = 4;
inline constexpr std::size_t kAccData = 8;
inline constexpr int kAccCapacity = 400;
inline constexpr std::size_t kAccTableSize = 31608;
static_assert(kAccData + kAcSize * kAccCapacity == kAccTableSize);

// TGLOBAL_CODE_INFO: a global code table that no control reads.
inline constexpr std::size_t kGlobalCount = 12;
inline constexpr std::size_t kGlobalData = 16;
inline constexpr int kGlobalCapacity = 81;
inline constexpr std::size_t kGlobalTableSize = 9088;
static_assert(kGlobalData + kCdSize * kGlobalCapacity == kGlobalTableSize);

}  // namespace layout

// Table names as the directory holds them.
inline constexpr const char* kKspCodeTable = "KSPCODE";
inline constexpr const char* kKdqCodeTable = "KDQCODE";
inline constexpr const char* kKspUpCodeTable = "KSPUPCODE";
inline constexpr const char* kKdqUpCodeTable = "KDQUPCODE";
inline constexpr const char* kFutCodeTable = "FUTCODE";
inline constexpr const char* kOptCodeTable = "OPTCODE";
inline constexpr const char* kAccntTable = "ACCNT";

// ---- records that are ours (not read from shared memory)

// The transaction that produced a futures or options table.
struct TTR_DATA {
    char Server[3];
    char TRID[8];
};
static_assert(sizeof(TTR_DATA) == layout::kTrSize);

// One futures, spread or option code, as copied out of a table. The picker's
// result carries it to the host as a block.
struct alignas(8) TCODE_DATA {
    char Code[32];
    char Name[40];
    double BasePrice;
    double UpperPrice;
    double LowerPrice;
    std::int32_t ExpireDate;
    char16_t MonthType;
    char16_t AtmType;
    std::int32_t PDesz;
    std::int32_t Padding;
};
static_assert(sizeof(TCODE_DATA) == layout::kCdSize);
static_assert(offsetof(TCODE_DATA, BasePrice) == layout::kCdBasePrice);
static_assert(offsetof(TCODE_DATA, ExpireDate) == layout::kCdExpireDate);
static_assert(offsetof(TCODE_DATA, MonthType) == layout::kCdMonthType);
static_assert(offsetof(TCODE_DATA, AtmType) == layout::kCdAtmType);
static_assert(offsetof(TCODE_DATA, PDesz) == layout::kCdPDesz);

// Result record of the futures and options picker.
struct TCODE_HELP {
    TTR_DATA TR;
    char Padding[5];
    TCODE_DATA Code;
};
static_assert(sizeof(TCODE_HELP) == 128 && offsetof(TCODE_HELP, Code) == 16);

// ---- views

// A table's start and extent. Reads that would leave the extent fail.
class TShareTableView {
public:
    TShareTableView() = default;
    TShareTableView(void* base, std::size_t extent) : fBase(static_cast<unsigned char*>(base)), fExtent(base ? extent : 0) {}

    bool IsNull() const { return fBase == nullptr; }
    std::size_t Extent() const { return fExtent; }
    bool Inside(std::size_t offset, std::size_t length) const
    {
        return fBase && offset <= fExtent && length <= fExtent - offset;
    }

    // Copies length bytes at offset; false (dst untouched) when they are not inside.
    bool CopyOut(std::size_t offset, void* dst, std::size_t length) const;
    // A 32-bit integer; def when it is not inside.
    std::int32_t Int32At(std::size_t offset, std::int32_t def = 0) const;
    double DoubleAt(std::size_t offset, double def = 0.0) const;
    // The bytes of a text field up to the first NUL or its full width; empty when not inside.
    QByteArray TextBytesAt(std::size_t offset, std::size_t width) const;
    // The same, decoded from code page 949.
    QString TextAt(std::size_t offset, std::size_t width) const;
    // The first byte of a field; 0 when not inside.
    char CharAt(std::size_t offset) const;
    // Writes a 32-bit integer; false when not inside.
    bool WriteInt32(std::size_t offset, std::int32_t value) const;
    // Writes bytes (a table writer's side); false when not inside.
    bool CopyIn(std::size_t offset, const void* src, std::size_t length) const;

    // Number of whole entries of entrySize from dataOffset that lie inside,
    // at most capacity.
    int EntriesInside(std::size_t dataOffset, std::size_t entrySize, int capacity) const;

private:
    unsigned char* fBase = nullptr;
    std::size_t fExtent = 0;
};

// The view of a named table: its directory entry gives the extent. A null view
// when the component is missing, not open, or has no table of that name.
TShareTableView FindShareTable(const TKivoShMem* shMem, const QByteArray& tableName);

// Count rule of all tables: 0 when negative, at most capacity.
int ClampCount(std::int32_t count, int capacity);

// A stock or sector table ("KSPCODE", "KDQCODE", "KSPUPCODE", "KDQUPCODE").
class TStkCodeTable {
public:
    TStkCodeTable() = default;
    TStkCodeTable(TShareTableView view, int capacity) : fView(view), fCapacity(capacity) {}
    // The view of the named table with its capacity; capacity 0 for another name.
    static TStkCodeTable Find(const TKivoShMem* shMem, const QByteArray& tableName);
    static int CapacityOf(const QByteArray& tableName);

    bool IsNull() const { return fView.IsNull(); }
    const TShareTableView& View() const { return fView; }
    int Capacity() const { return fCapacity; }
    // The clamped count, cut to the entries inside the extent.
    int Count() const;
    // Code and name of entry i (0 to Count() - 1; "" outside).
    QString Code(int i) const;
    QString Name(int i) const;

private:
    std::size_t Entry(int i) const { return layout::kStkTableData + layout::kStkSize * std::size_t(i); }
    TShareTableView fView;
    int fCapacity = 0;
};

// Kind of a derivative code by its first character.
enum class TDerivKind { dkFuture, dkCall, dkPut, dkSpread };
TDerivKind DerivKindOf(const QByteArray& code);

// Reads a TCODE_DATA of a view at an offset; false (out zeroed) when not inside.
bool ReadCodeData(const TShareTableView& view, std::size_t offset, TCODE_DATA* out);
// Code and name of a TCODE_DATA record.
QString CodeDataCode(const TCODE_DATA& d);
QString CodeDataName(const TCODE_DATA& d);

// Table "FUTCODE".
class TFutCodeTable {
public:
    TFutCodeTable() = default;
    explicit TFutCodeTable(TShareTableView view) : fView(view) {}
    static TFutCodeTable Find(const TKivoShMem* shMem);

    bool IsNull() const { return fView.IsNull(); }
    const TShareTableView& View() const { return fView; }
    bool ReadTR(TTR_DATA* out) const;
    int Count() const;
    bool Entry(int i, TCODE_DATA* out) const;
    QString Code(int i) const;
    QString Name(int i) const;

private:
    std::size_t Offset(int i) const { return layout::kFutData + layout::kCdSize * std::size_t(i); }
    TShareTableView fView;
};

// Table "OPTCODE".
class TOptCodeTable {
public:
    TOptCodeTable() = default;
    explicit TOptCodeTable(TShareTableView view) : fView(view) {}
    static TOptCodeTable Find(const TKivoShMem* shMem);

    bool IsNull() const { return fView.IsNull(); }
    const TShareTableView& View() const { return fView; }
    bool ReadTR(TTR_DATA* out) const;
    // Strike rows in use, clamped, cut to the rows inside the extent.
    int ExCnt() const;
    // The at-the-money row: -1 unless it lies between 0 and ExCnt() - 1.
    int AtmIndex() const;
    double ExPrice(int row) const;
    // Call or put of month m (0 to 4) in a row; false when out of range or not inside.
    bool Call(int row, int month, TCODE_DATA* out) const;
    bool Put(int row, int month, TCODE_DATA* out) const;
    // The slot holds a listed option: its code starts with "2" (call) or "3" (put).
    bool CallListed(int row, int month) const;
    bool PutListed(int row, int month) const;
    // Option months: code (4 characters), year, month of the year.
    QString MonthCode(int m) const;
    int MonthYear(int m) const;
    int MonthOfYear(int m) const;

private:
    bool RowOk(int row, int month) const;
    std::size_t CallOffset(int row, int month) const;
    std::size_t PutOffset(int row, int month) const;
    TShareTableView fView;
};

// Table "ACCNT".
class TAccntTable {
public:
    TAccntTable() = default;
    explicit TAccntTable(TShareTableView view) : fView(view) {}
    static TAccntTable Find(const TKivoShMem* shMem, const QByteArray& tableName = kAccntTable);

    bool IsNull() const { return fView.IsNull(); }
    const TShareTableView& View() const { return fView; }
    int Count() const;
    // The chosen account: -1 unless it lies between 0 and Count() - 1.
    int Index() const;
    // Writes AccntIndex (no lock: the table's one write); false when not inside.
    bool SetIndex(int i) const;
    // The number as shown and the holder's name: up to the first NUL, 20 at most, not trimmed.
    QString Disp(int i) const;
    QString Name(int i) const;
    // The password's bytes (up to the first NUL, 8 at most) into buf; returns
    // their number, 0 when i is out of range. The caller wipes buf after use.
    int ReadPassWd(int i, char (&buf)[layout::kAcPassWdLen]) const;

private:
    std::size_t Offset(int i) const { return layout::kAccData + layout::kAcSize * std::size_t(i); }
    TShareTableView fView;
};

}  // namespace kivo
