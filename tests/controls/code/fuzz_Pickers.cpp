// Arbitrary bytes as the tables behind the two pickers, driven as a user would:
// the first byte picks the picker and a few of its steps; the rest is the
// tables (futures then options, or the four stock and sector tables), each
// as long as the bytes give, however short. Nothing may read outside them.

#include "controls/code/UKivoFutOptCodeHelp.h"
#include "controls/code/UKivoStockCodeHelp.h"
#include "controls/code/Utype_global.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace kivo;

namespace {

// Kept until the process ends: destroying it in the exit handlers, after
// the library's own statics are gone, would crash.
QApplication* gApp = nullptr;

// The next piece of the input: up to want bytes.
std::vector<unsigned char> Take(const std::uint8_t*& data, std::size_t& size, std::size_t want)
{
    const std::size_t n = std::min(size, want);
    std::vector<unsigned char> out(data, data + n);
    data += n;
    size -= n;
    return out;
}

TShareTableView View(std::vector<unsigned char>& bytes)
{
    return TShareTableView(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

void FuturesAndOptions(std::uint8_t steps, const std::uint8_t* data, std::size_t size)
{
    std::vector<unsigned char> fut = Take(data, size, layout::kFutTableSize);
    std::vector<unsigned char> opt = Take(data, size, layout::kOptTableSize);
    TfrmFutOptCodeHelp picker;
    picker.cb_Close->setChecked(true);
    picker.FUT_INFO = TFutCodeTable(View(fut));
    picker.OPT_INFO = TOptCodeTable(View(opt));
    picker.Initialize();
    for (int i = 0; i < (steps & 7); ++i)
        picker.btn_Down->click();
    if (steps & 8)
        picker.btn_Up->click();
    for (QPushButton* b : picker.FutureButtons())
        b->click();
    for (int i = 0; i < TfrmFutOptCodeHelp::kCells; ++i) {
        picker.bg_Call[i]->click();
        picker.bg_Put[i]->click();
    }
    if (picker.TopRow() > layout::kOptCapacity - TfrmFutOptCodeHelp::kRows)
        __builtin_trap();
    for (std::size_t n = 0; n <= std::min<std::size_t>(fut.size(), 32); n += 4)
        (void)FutureCodeToName(QByteArray(reinterpret_cast<const char*>(fut.data()), qsizetype(n)));
}

void Stocks(std::uint8_t steps, const std::uint8_t* data, std::size_t size)
{
    std::vector<unsigned char> ksp = Take(data, size, layout::kKspTableSize);
    std::vector<unsigned char> kdq = Take(data, size, layout::kKdqTableSize);
    std::vector<unsigned char> kspUp = Take(data, size, layout::kKspUpTableSize);
    std::vector<unsigned char> kdqUp = Take(data, size, layout::kKdqUpTableSize);
    TfrmStockCodeHelp picker;
    picker.KSP_INFO = TStkCodeTable(View(ksp), layout::kKspCapacity);
    picker.KDQ_INFO = TStkCodeTable(View(kdq), layout::kKdqCapacity);
    picker.KSPUP_INFO = TStkCodeTable(View(kspUp), layout::kKspUpCapacity);
    picker.KDQUP_INFO = TStkCodeTable(View(kdqUp), layout::kKdqUpCapacity);
    picker.ShowCode(steps % 6);
    // Searches with texts taken from the lists themselves and with initials.
    const QStringList names = picker.NameLines();
    if (!names.isEmpty())
        picker.edt_Search->setText(names[steps % names.size()].left(3));
    picker.btn_Consonants[steps % picker.btn_Consonants.size()]->click();
    picker.btn_English->click();
    picker.edt_Search->setText(QStringLiteral("0"));
    picker.SelectCode();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gApp = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t first = data[0];
    if (first & 0x80)
        Stocks(first, data + 1, size - 1);
    else
        FuturesAndOptions(first, data + 1, size - 1);
    return 0;
}
