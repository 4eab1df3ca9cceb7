/*
 * Reads code and account tables from shared memory that another process may rewrite at any moment.
 * The table classes turn an entry or row number into an offset, and TShareTableView tests that
 * offset against the extent and copies the bytes out before they are decoded. A read that fails
 * gives a default, an empty text or false. Counts and indexes are read and clamped afresh at each
 * call, so two calls can differ and a loop should hold one result.
 */
#include "controls/code/Utype_global.h"

#include "net/UKivoShMem.h"
#include "platform/win32/CodePage.h"

#include <algorithm>
#include <cstring>

namespace kivo {

using namespace layout;

// ---- TShareTableView

bool TShareTableView::CopyOut(std::size_t offset, void* dst, std::size_t length) const
{
    // Inside also refuses a null view, so callers need no test of their own.
    if (!Inside(offset, length))
        return false;
    // The copy is not atomic: a record caught during a rewrite can mix old and new fields.
    std::memcpy(dst, fBase + offset, length);
    return true;
}

std::int32_t TShareTableView::Int32At(std::size_t offset, std::int32_t def) const
{
    // Copying into a local lets the offset be unaligned, which a cast pointer would not.
    std::int32_t v;
    return CopyOut(offset, &v, sizeof v) ? v : def;
}

double TShareTableView::DoubleAt(std::size_t offset, double def) const
{
    double v;
    return CopyOut(offset, &v, sizeof v) ? v : def;
}

QByteArray TShareTableView::TextBytesAt(std::size_t offset, std::size_t width) const
{
    // Copied out whole first: the writer may change the bytes under us.
    char buf[64];
    // A field wider than the buffer gives an empty text, not a cut one. The widest text field of
    // the layouts has 40 bytes.
    if (width > sizeof buf || !CopyOut(offset, buf, width))
        return {};
    // The width bounds the scan, because a completely filled field has no NUL at its end.
    return QByteArray(buf, qsizetype(strnlen(buf, width)));
}

QString TShareTableView::TextAt(std::size_t offset, std::size_t width) const
{
    return FromAnsi(TextBytesAt(offset, width));
}

char TShareTableView::CharAt(std::size_t offset) const
{
    // Stays 0 when the copy fails, since CopyOut then leaves its target alone.
    char c = 0;
    CopyOut(offset, &c, 1);
    return c;
}

// const covers the view, its start and extent, not the shared memory behind it.
bool TShareTableView::WriteInt32(std::size_t offset, std::int32_t value) const
{
    if (!Inside(offset, sizeof value))
        return false;
    std::memcpy(fBase + offset, &value, sizeof value);
    return true;
}

bool TShareTableView::CopyIn(std::size_t offset, const void* src, std::size_t length) const
{
    if (!Inside(offset, length))
        return false;
    std::memcpy(fBase + offset, src, length);
    return true;
}

int TShareTableView::EntriesInside(std::size_t dataOffset, std::size_t entrySize, int capacity) const
{
    // An offset past the extent must be refused before the subtraction below, which is unsigned
    // and would wrap to a huge number.
    if (!fBase || dataOffset > fExtent || entrySize == 0 || capacity <= 0)
        return 0;
    // Division drops a partly contained entry: an extent of 1000 with stock entries from 8 gives
    // 992 / 112, so 8 entries.
    const std::size_t fit = (fExtent - dataOffset) / entrySize;
    // The smaller value is taken before narrowing to int, so a large extent cannot overflow it.
    return int(std::min<std::size_t>(fit, std::size_t(capacity)));
}

TShareTableView FindShareTable(const TKivoShMem* shMem, const QByteArray& tableName)
{
    if (!shMem)
        return {};
    std::size_t extent = 0;
    void* p = shMem->GetShareTable(tableName, &extent);
    // When the lookup gives no address, the constructor sets the extent to 0 and every read fails.
    return TShareTableView(p, extent);
}

int ClampCount(std::int32_t count, int capacity)
{
    // A negative capacity is raised to 0 because std::clamp needs its bounds in order. With
    // capacity 1501, -5 gives 0 and 2000 gives 1501.
    return std::clamp<std::int32_t>(count, 0, std::max(capacity, 0));
}

// ---- stock and sector tables

int TStkCodeTable::CapacityOf(const QByteArray& tableName)
{
    // The four tables share one layout and differ only in capacity, so the name has to decide it.
    // An unknown name gets 0, which makes Count 0 too.
    if (tableName == kKspCodeTable)
        return kKspCapacity;
    if (tableName == kKdqCodeTable)
        return kKdqCapacity;
    if (tableName == kKspUpCodeTable)
        return kKspUpCapacity;
    if (tableName == kKdqUpCodeTable)
        return kKdqUpCapacity;
    return 0;
}

TStkCodeTable TStkCodeTable::Find(const TKivoShMem* shMem, const QByteArray& tableName)
{
    return TStkCodeTable(FindShareTable(shMem, tableName), CapacityOf(tableName));
}

int TStkCodeTable::Count() const
{
    const int n = ClampCount(fView.Int32At(kStkTableCount), fCapacity);
    // Both limits are needed: a stored count of 3000 is cut to 1501, and an extent of 100000 bytes
    // cuts that to 892 whole entries.
    return std::min(n, fView.EntriesInside(kStkTableData, kStkSize, fCapacity));
}

QString TStkCodeTable::Code(int i) const
{
    // Tested before Entry(i), where a negative i would turn into a huge unsigned offset; TextAt
    // then tests the extent.
    if (i < 0 || i >= fCapacity)
        return {};
    return fView.TextAt(Entry(i) + kStkCode, kStkCodeLen);
}

QString TStkCodeTable::Name(int i) const
{
    if (i < 0 || i >= fCapacity)
        return {};
    return fView.TextAt(Entry(i) + kStkName, kStkNameLen);
}

// ---- derivative codes

TDerivKind DerivKindOf(const QByteArray& code)
{
    // An empty code falls to the default like any other first character, so dkSpread does not
    // prove that there is a code.
    const char c = code.isEmpty() ? '\0' : code[0];
    switch (c) {
    case '1': return TDerivKind::dkFuture;
    case '2': return TDerivKind::dkCall;
    case '3': return TDerivKind::dkPut;
    default: return TDerivKind::dkSpread;
    }
}

bool ReadCodeData(const TShareTableView& view, std::size_t offset, TCODE_DATA* out)
{
    static_assert(std::is_trivially_copyable_v<TCODE_DATA>);
    // The record is copied in one piece; this works because the assertions in the header tie the
    // struct's fields to the table's offsets.
    if (view.CopyOut(offset, out, sizeof *out))
        return true;
    // The zeroed record reads as empty texts and zero prices, so old contents of out cannot pass
    // for this entry.
    std::memset(out, 0, sizeof *out);
    return false;
}

QString CodeDataCode(const TCODE_DATA& d)
{
    // The array size goes along because a code that fills all 32 bytes has no closing NUL.
    return FromAnsiZ(d.Code, qsizetype(sizeof d.Code));
}

QString CodeDataName(const TCODE_DATA& d)
{
    return FromAnsiZ(d.Name, qsizetype(sizeof d.Name));
}

// ---- "FUTCODE"

TFutCodeTable TFutCodeTable::Find(const TKivoShMem* shMem)
{
    return TFutCodeTable(FindShareTable(shMem, kFutCodeTable));
}

bool TFutCodeTable::ReadTR(TTR_DATA* out) const
{
    // On failure out stays untouched, unlike in Entry, which zeroes it.
    return fView.CopyOut(kFutTr, out, sizeof *out);
}

int TFutCodeTable::Count() const
{
    const int n = ClampCount(fView.Int32At(kFutCount), kFutCapacity);
    return std::min(n, fView.EntriesInside(kFutData, kCdSize, kFutCapacity));
}

bool TFutCodeTable::Entry(int i, TCODE_DATA* out) const
{
    if (i < 0 || i >= kFutCapacity) {
        // Zeroed here as well, so a bad index and a failed read leave the same result.
        std::memset(out, 0, sizeof *out);
        return false;
    }
    return ReadCodeData(fView, Offset(i), out);
}

QString TFutCodeTable::Code(int i) const
{
    if (i < 0 || i >= kFutCapacity)
        return {};
    return fView.TextAt(Offset(i) + kCdCode, kCdCodeLen);
}

QString TFutCodeTable::Name(int i) const
{
    if (i < 0 || i >= kFutCapacity)
        return {};
    return fView.TextAt(Offset(i) + kCdName, kCdNameLen);
}

// ---- "OPTCODE"

TOptCodeTable TOptCodeTable::Find(const TKivoShMem* shMem)
{
    return TOptCodeTable(FindShareTable(shMem, kOptCodeTable));
}

bool TOptCodeTable::ReadTR(TTR_DATA* out) const
{
    return fView.CopyOut(kOptTr, out, sizeof *out);
}

int TOptCodeTable::ExCnt() const
{
    const int n = ClampCount(fView.Int32At(kOptExCnt), kOptCapacity);
    // Rows are 1128 bytes from offset 24: an extent of 10000 holds 9976 / 1128, so 8 whole rows.
    return std::min(n, fView.EntriesInside(kOptExercise, kExSize, kOptCapacity));
}

int TOptCodeTable::AtmIndex() const
{
    // The default -1 makes a failed read look the same as no row. With 40 rows, an index of 39
    // passes and 40 gives -1.
    const std::int32_t atm = fView.Int32At(kOptAtmIndex, -1);
    return atm >= 0 && atm < ExCnt() ? atm : -1;
}

bool TOptCodeTable::RowOk(int row, int month) const
{
    // The month must be tested too, since the extent check would not catch it: call month 5 of row
    // 0 lies at 24 + 8 + 560 = 592, which is the row's first put.
    return row >= 0 && row < kOptCapacity && month >= 0 && month < kOptMonths;
}

std::size_t TOptCodeTable::CallOffset(int row, int month) const
{
    // Row 2, month 1 gives 24 + 2256 + 8 + 112 = 2400.
    return kOptExercise + kExSize * std::size_t(row) + kExCall + kCdSize * std::size_t(month);
}

std::size_t TOptCodeTable::PutOffset(int row, int month) const
{
    return kOptExercise + kExSize * std::size_t(row) + kExPut + kCdSize * std::size_t(month);
}

double TOptCodeTable::ExPrice(int row) const
{
    // The price belongs to the row, so month 0 only fills the argument.
    if (!RowOk(row, 0))
        return 0.0;
    return fView.DoubleAt(kOptExercise + kExSize * std::size_t(row) + kExPrice);
}

bool TOptCodeTable::Call(int row, int month, TCODE_DATA* out) const
{
    if (!RowOk(row, month)) {
        std::memset(out, 0, sizeof *out);
        return false;
    }
    return ReadCodeData(fView, CallOffset(row, month), out);
}

bool TOptCodeTable::Put(int row, int month, TCODE_DATA* out) const
{
    if (!RowOk(row, month)) {
        std::memset(out, 0, sizeof *out);
        return false;
    }
    return ReadCodeData(fView, PutOffset(row, month), out);
}

bool TOptCodeTable::CallListed(int row, int month) const
{
    // Reads one byte instead of the whole record; outside the extent CharAt gives 0, which counts
    // as not listed.
    return RowOk(row, month) && fView.CharAt(CallOffset(row, month) + kCdCode) == '2';
}

bool TOptCodeTable::PutListed(int row, int month) const
{
    return RowOk(row, month) && fView.CharAt(PutOffset(row, month) + kCdCode) == '3';
}

QString TOptCodeTable::MonthCode(int m) const
{
    if (m < 0 || m >= kOptMonths)
        return {};
    // The months are one table behind all the rows, not part of a row: month 2 starts at 85752 +
    // 24 = 85776.
    return fView.TextAt(kOptMonth + kMonSize * std::size_t(m) + kMonCode, kMonCodeLen);
}

int TOptCodeTable::MonthYear(int m) const
{
    if (m < 0 || m >= kOptMonths)
        return 0;
    return fView.Int32At(kOptMonth + kMonSize * std::size_t(m) + kMonYear);
}

int TOptCodeTable::MonthOfYear(int m) const
{
    if (m < 0 || m >= kOptMonths)
        return 0;
    return fView.Int32At(kOptMonth + kMonSize * std::size_t(m) + kMonMonth);
}

// ---- "ACCNT"

TAccntTable TAccntTable::Find(const TKivoShMem* shMem, const QByteArray& tableName)
{
    return TAccntTable(FindShareTable(shMem, tableName));
}

int TAccntTable::Count() const
{
    const int n = ClampCount(fView.Int32At(kAccCount), kAccCapacity);
    return std::min(n, fView.EntriesInside(kAccData, kAcSize, kAccCapacity));
}

int TAccntTable::Index() const
{
    // Like AtmIndex: a failed read, a negative value or one past the last account gives -1.
    const std::int32_t i = fView.Int32At(kAccIndex, -1);
    return i >= 0 && i < Count() ? i : -1;
}

bool TAccntTable::SetIndex(int i) const
{
    // The value is written as given; one outside the accounts reads back as -1 through Index.
    return fView.WriteInt32(kAccIndex, i);
}

QString TAccntTable::Disp(int i) const
{
    if (i < 0 || i >= kAccCapacity)
        return {};
    return fView.TextAt(Offset(i) + kAcDisp, kAcDispLen);
}

QString TAccntTable::Name(int i) const
{
    if (i < 0 || i >= kAccCapacity)
        return {};
    return fView.TextAt(Offset(i) + kAcName, kAcNameLen);
}

int TAccntTable::ReadPassWd(int i, char (&buf)[kAcPassWdLen]) const
{
    // Cleared first, so no earlier password stays in buf when the read fails.
    std::memset(buf, 0, sizeof buf);
    // Count, not the capacity, is the limit here, so a slot behind the last account is never read.
    if (i < 0 || i >= Count() || !fView.CopyOut(Offset(i) + kAcPassWd, buf, sizeof buf))
        return 0;
    // A password of the full 8 bytes leaves buf without a closing NUL; callers must go by the
    // returned length.
    return int(strnlen(buf, sizeof buf));
}

}  // namespace kivo
