// Packing a full-size request and unpacking a 64 KiB reply (1,500 rows of 6
// fields) without bindings, into a share table and with bound widgets; each
// beside a plain copy of the same bytes in the same run.

#include "net/UKivoShareDB.h"
#include "net/UKivoTRItem.h"
#include "net/UKivoTRParser.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MemDataSet.h"

#include <QApplication>
#include <QLineEdit>
#include <QtEndian>

#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace kivo;

namespace {

// Drops every Qt message. Installed in main, it keeps console output out of the timed loops and
// out of the results.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// A manager with only a window to offer; the component and the parser are null. The window is
// borrowed, so the form behind it must stay alive while an item uses this manager.
class BenchMgr : public TTRItemManager {
public:
    QObject* TargetWindow() const override { return window; }
    QObject* TargetCompoent() const override { return nullptr; }
    bool UseTrim() const override { return false; }
    const TTRParser* TRParser() const override { return nullptr; }
    QObject* window = nullptr;
};

// Makes an item from definition lines: the body goes between BEGIN_MAP and END_MAP under the name
// B.R, which must be the name given to Parse. The parser ends with this call. The manager stays
// with the caller and must outlive the item; null builds an item without one.
std::unique_ptr<TTRItem> Build(const QStringList& body, TTRItemManager* mgr)
{
    TTRParser parser;
    QStringList lines{"BEGIN_MAP, B.R"};
    lines += body;
    lines += "END_MAP";
    parser.SetSource(lines);
    parser.Parse("B.R");
    auto item = std::make_unique<TTRItem>();
    item->TRMgr = mgr;
    item->Initialize(parser);
    return item;
}

// A quote list: a header, a count and rows of code, name, price (scaled),
// volume, value and rate. 43 bytes a row.
const QStringList kReplyDef{"BEGIN_OUT",
                            "ACC, Char, STR, 11, 0, 0, , ",
                            "MSG, Char, STR, 40, 0, 0, , ",
                            "CNT, Int, CNT, 0, 0, 0, , ",
                            "END_OUT",
                            "BEGIN_OUT_SUB",
                            "CODE, Char, STR, 8, 0, 0, , ",
                            "NAME, Char, STR, 11, 0, 0, , ",
                            "PRICE, Int, FLT, 0, 2, 100, , ",
                            "VOL, Int, INT, 0, 0, 0, , ",
                            "AMT, LongLong, INT, 0, 0, 0, , ",
                            "RATE, Double, FLT, 0, 2, 0, , ",
                            "END_OUT_SUB"};
// Gives a reply of 55 + 1500 * 43 = 64,555 bytes: the header is 11 + 40 + 4 bytes, a row 8 + 11 +
// 4 + 4 + 8 + 8.
constexpr int kRows = 1500;

// Writes the record by hand in the order and widths of kReplyDef. The two must change together, as
// nothing in the bytes marks where a field ends: text is padded with blanks to its full width and
// numbers are little-endian.
QByteArray MakeReply()
{
    QByteArray rec;
    rec += QByteArray("12345678901");
    rec += QByteArray("OK").leftJustified(40, ' ');
    // Holds the widest number, 8 bytes; each append takes just the 4 or 8 bytes written before it.
    char b[8];
    qToLittleEndian<qint32>(kRows, b);
    rec += QByteArray(b, 4);
    for (int r = 0; r < kRows; ++r) {
        rec += QByteArray::number(100000 + r).leftJustified(8, ' ');
        // The prefix of 5 bytes and the number padded to 6 fill the 11 bytes of NAME.
        rec += QByteArray("KIVO ") + QByteArray::number(r).leftJustified(6, ' ');
        qToLittleEndian<qint32>(5000000 + r * 7, b);
        rec += QByteArray(b, 4);
        qToLittleEndian<qint32>(r * 13, b);
        rec += QByteArray(b, 4);
        // Leaves the signed 32-bit range from row 2 on (2,469,135,782), so the product must be
        // taken in 64 bits.
        qToLittleEndian<qint64>(qint64(r) * 1234567891LL, b);
        rec += QByteArray(b, 8);
        // Runs from -3.5 in row 0 to 11.49 in row 1499, so negative values are unpacked too.
        qToLittleEndian<double>(r * 0.01 - 3.5, b);
        rec += QByteArray(b, 8);
    }
    return rec;
}

// Puts the reply into the item as if it had been received. The length is set first because memcpy
// writes straight into RecvData, which must have room for the whole record by then.
void Load(TTRItem& item, const QByteArray& rec)
{
    item.SetRecvLength(int(rec.size()));
    std::memcpy(item.RecvData.data(), rec.constData(), size_t(rec.size()));
    item.RecvState = 0;
    item.SvcType = 4;
}

// Times the unpacking alone, with no manager, data set or widget. The reply is built and loaded
// once, before the loop, and each pass unpacks the same bytes.
void BM_Unpack(benchmark::State& state)
{
    const QByteArray rec = MakeReply();
    auto item = Build(kReplyDef, nullptr);
    Load(*item, rec);
    for (auto _ : state)
        benchmark::DoNotOptimize(item->MakeRecvData());
    // Without this check, an unpacking that stopped early would show up as a very fast one.
    if (item->OutArrayByName("RATE")->RecordCount() != kRows)
        state.SkipWithError("rows not unpacked");
    state.SetBytesProcessed(state.iterations() * rec.size());
}

void BM_UnpackShareTable(benchmark::State& state)
{
    const QByteArray rec = MakeReply();
    auto item = Build(kReplyDef, nullptr);
    TKivoShareDB db;
    TShareTableItem* t = db.Tables()->Add();
    t->SetTableName("QUOTES");
    // The table's field and the array's target property get the same name, which pairs each column
    // of the reply with its field.
    for (const char* f : {"CODE", "NAME", "PRICE", "VOL", "AMT", "RATE"}) {
        t->Fields()->Add()->SetFieldName(f);
        item->OutArrayByName(f)->TargetProp->SetPropName(f);
    }
    item->OutArrayList->DataSet = &db;
    item->OutArrayList->TableName = "QUOTES";
    Load(*item, rec);
    for (auto _ : state) {
        t->DataClear();  // a screen clears the list before each new query
        benchmark::DoNotOptimize(item->MakeRecvData());
    }
    // The table is emptied before each pass, so this is the count of the last pass and not a sum
    // over the passes.
    if (t->RecordCount() != kRows)
        state.SkipWithError("rows not in the table");
    state.SetBytesProcessed(state.iterations() * rec.size());
}

void BM_UnpackBoundWidgets(benchmark::State& state)
{
    const QByteArray rec = MakeReply();
    // The form and the manager are declared before the item, so they are destroyed after it.
    TForm form;
    BenchMgr mgr;
    mgr.window = &form;
    auto item = Build(kReplyDef, &mgr);
    // The binding names its widget by text, so the object name and the SetControl text must agree:
    // EditACC for ACC.
    for (const char* f : {"ACC", "MSG", "CNT"}) {
        auto* edit = new QLineEdit(&form);
        edit->setObjectName(QStringLiteral("Edit") + f);
        item->OutFieldByName(f)->TargetProp->SetControl(QStringLiteral("Edit") + f);
        item->OutFieldByName(f)->TargetProp->SetPropName("text");
    }
    auto* mem = new TMemDataSet(&form);
    mem->setObjectName("Quotes");
    mem->SetFieldNames({"CODE", "NAME", "PRICE", "VOL", "AMT", "RATE"});
    mem->Open();
    for (const char* f : {"CODE", "NAME", "PRICE", "VOL", "AMT", "RATE"}) {
        item->OutArrayByName(f)->TargetProp->SetControl("Quotes");
        item->OutArrayByName(f)->TargetProp->SetPropName(f);
    }
    item->OutArrayList->DataSet = mem;
    Load(*item, rec);
    for (auto _ : state)
        benchmark::DoNotOptimize(item->MakeRecvData());
    // Nothing empties the data set between passes here, so the check also requires each pass to
    // replace the rows: appending would leave 3,000 after two passes.
    if (mem->RecordCount() != kRows)
        state.SkipWithError("rows not in the data set");
    state.SetBytesProcessed(state.iterations() * rec.size());
}

void BM_CopyReply(benchmark::State& state)
{
    const QByteArray rec = MakeReply();
    std::vector<char> dst(size_t(rec.size()));
    for (auto _ : state) {
        std::memcpy(dst.data(), rec.constData(), dst.size());
        // Makes the compiler treat the copied bytes as read, so it cannot drop copies whose result
        // is not used.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * rec.size());
}

// A full-size request: a header and 1,523 rows of 6 fields, 65,540 bytes.
std::unique_ptr<TTRItem> MakeRequest()
{
    auto item = Build({"BEGIN_IN", "ACC, Char, STR, 11, 0, 0, , ", "PW, Char, STR, 8, 0, 0, , ",
                       "SIDE, Char, OPT, 1, 0, 0, 1/2, S/B", "QTY, Int, INT, 0, 0, 0, , ",
                       "PX, Double, FLT, 0, 0, 0, , ", "N, Char, CNT, 5, 0, 0, , ", "SEP, Char, ATR, 1, 0, 0, , ",
                       "END_IN", "BEGIN_IN_SUB", "CODE, Char, STR, 8, 0, 0, , ", "NAME, Char, STR, 11, 0, 0, , ",
                       "PRICE, Int, INT, 0, 0, 0, , ", "VOL, Int, INT, 0, 0, 0, , ", "AMT, LongLong, INT, 0, 0, 0, , ",
                       "RATE, Double, FLT, 0, 0, 0, , ", "END_IN_SUB"},
                      nullptr);
    item->InFieldByName("ACC")->SetValue("12345678901");
    item->InFieldByName("PW")->SetValue("secret");
    item->InFieldByName("SIDE")->SetValue("1");
    item->InFieldByName("QTY")->SetValue("10");
    item->InFieldByName("PX")->SetValue("123.45");
    // 38 is the header (11 + 8 + 1 + 4 + 8 + 5 + 1) and 43 a row (8 + 11 + 4 + 4 + 8 + 8); both
    // must follow the definition above. The division drops the part of a row that would not fit.
    const int rows = (TRMaxRecordSize - 38) / 43;
    // The count travels as text of 5 characters, so 1523 becomes 01523. It must equal the number
    // of rows appended below.
    item->InFieldByName("N")->SetValue(QString::number(rows).rightJustified(5, u'0'));
    // The six lists run in step: entry r of each makes up row r, so each turn must append to all
    // of them.
    for (int r = 0; r < rows; ++r) {
        item->InArrayByName("CODE")->ValueList.append(QString::number(100000 + r));
        item->InArrayByName("NAME")->ValueList.append(QStringLiteral("KIVO %1").arg(r));
        item->InArrayByName("PRICE")->ValueList.append(QString::number(5000000 + r));
        item->InArrayByName("VOL")->ValueList.append(QString::number(r * 13));
        item->InArrayByName("AMT")->ValueList.append(QString::number(qint64(r) * 1234567891LL));
        item->InArrayByName("RATE")->ValueList.append(QString::number(r * 0.01 - 3.5));
    }
    return item;
}

void BM_Pack(benchmark::State& state)
{
    auto item = MakeRequest();
    int len = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(len = item->MakeSendData());
    // A full request ends less than one row, 43 bytes, short of the maximum, so a smaller length
    // means that rows are lacking.
    if (len < TRMaxRecordSize - 43)
        state.SkipWithError("request not packed");
    state.SetBytesProcessed(state.iterations() * len);
}

void BM_CopyRequest(benchmark::State& state)
{
    auto item = MakeRequest();
    // Packed once before the loop, to fill SendData and learn its length; only the copy is timed.
    const int len = item->MakeSendData();
    std::vector<char> dst(static_cast<size_t>(len));
    for (auto _ : state) {
        std::memcpy(dst.data(), item->SendData.constData(), dst.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * len);
}

BENCHMARK(BM_Pack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Unpack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpackShareTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpackBoundWidgets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyReply)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, whose constructor picks the platform. An unset or empty
    // variable becomes offscreen; another value is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qInstallMessageHandler(Quiet);
    QApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
