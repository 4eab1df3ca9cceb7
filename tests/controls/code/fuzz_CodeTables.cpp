// Arbitrary bytes read as each of the seven code and account tables through
// the views, listed as the boxes and pickers list them. The first byte picks
// the table; the rest is the table, its length the extent.

#include "controls/code/CodeSearch.h"
#include "controls/code/UKivoAccntComboBox.h"
#include "controls/code/Utype_global.h"

#include <QStringList>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace kivo;

namespace {

void ListStocks(const TShareTableView& v, const char* name)
{
    const TStkCodeTable t(v, TStkCodeTable::CapacityOf(name));
    QStringList names;
    for (int i = 0; i < t.Count(); ++i) {
        names << t.Name(i);
        (void)t.Code(i);
    }
    if (!names.isEmpty()) {
        (void)SearchFirstNotLess(names, names.last());
        (void)SearchNarrowing(names, names.first());
    }
}

void ListCode(const TCODE_DATA& d)
{
    (void)DerivKindOf(QByteArray(d.Code, 1));
    (void)CodeDataCode(d);
    (void)CodeDataName(d);
}

void ListFutures(const TShareTableView& v)
{
    const TFutCodeTable t(v);
    TTR_DATA tr;
    (void)t.ReadTR(&tr);
    for (int i = 0; i < 8; ++i) {
        TCODE_DATA d;
        if (i < t.Count() && t.Entry(i, &d))
            ListCode(d);
        (void)t.Code(i);
        (void)t.Name(i);
    }
}

void ListOptions(const TShareTableView& v)
{
    const TOptCodeTable t(v);
    (void)t.AtmIndex();
    for (int row = 0; row < t.ExCnt(); ++row) {
        (void)t.ExPrice(row);
        for (int m = 0; m < layout::kOptMonths; ++m) {
            TCODE_DATA d;
            if (t.CallListed(row, m) && t.Call(row, m, &d))
                ListCode(d);
            if (t.PutListed(row, m) && t.Put(row, m, &d))
                ListCode(d);
        }
    }
    for (int m = -1; m <= layout::kOptMonths; ++m) {
        (void)t.MonthCode(m);
        (void)t.MonthYear(m);
        (void)t.MonthOfYear(m);
    }
}

void ListAccounts(const TShareTableView& v)
{
    const TAccntTable t(v);
    const auto accounts = TKivoAccntComboBox::ListAccounts(t);
    const int index = t.Index();
    if (index >= 0) {
        char buf[layout::kAcPassWdLen];
        (void)t.ReadPassWd(index, buf);
        (void)accounts[index].first;
        t.SetIndex(index);
    }
    for (int i = 0; i < accounts.size(); ++i) {
        if (t.Disp(i) != accounts[i].first)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int kind = data[0] % 7;
    // A table of its own, exactly as long as the input: reads past it are found.
    std::vector<std::uint8_t> table(data + 1, data + size);
    const TShareTableView v(table.empty() ? nullptr : table.data(), table.size());
    switch (kind) {
    case 0: ListStocks(v, kKspCodeTable); break;
    case 1: ListStocks(v, kKdqCodeTable); break;
    case 2: ListStocks(v, kKspUpCodeTable); break;
    case 3: ListStocks(v, kKdqUpCodeTable); break;
    case 4: ListFutures(v); break;
    case 5: ListOptions(v); break;
    case 6: ListAccounts(v); break;
    }
    return 0;
}
