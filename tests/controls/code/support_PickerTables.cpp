/*
 * Builds the tables the pickers read: fixed stock and sector rows, futures and spread slots, and
 * an option book computed from row and month numbers. The PickerTables constructor writes them
 * through its CodeTableWriter and then makes a reader on the same area. Call and Put take the row
 * count from the option table itself, so that table must exist before they are used. OnModal
 * stands apart: it polls from a timer, so a test can act on a dialog whose own event loop is
 * blocking it.
 */
#include "tests/controls/code/support_PickerTables.h"

#include "platform/win32/CodePage.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <cstring>

namespace kivo::test {

namespace {

CodeRows Rows(std::initializer_list<std::pair<const char*, const char16_t*>> rows)
{
    // Names are spelled as UTF-16 literals and stored as code page bytes, the form the tables
    // hold.
    CodeRows out;
    for (const auto& [code, name] : rows)
        out.append({QByteArray(code), ToAnsi(QString::fromUtf16(name))});
    return out;
}

constexpr TTR_DATA kFutTr = {{'2', '0', '1'}, {'F', 'U', 'T', 'M', 'A', 'S', 'T', '1'}};
constexpr TTR_DATA kOptTr = {{'2', '0', '2'}, {'O', 'P', 'T', 'M', 'A', 'S', 'T', '1'}};

std::size_t CallOffset(int row, int month)
{
    // Steps over whole rows, then to the call block inside the row, then over the months in that
    // block. PutOffset differs only in the block.
    return layout::kOptExercise + layout::kExSize * std::size_t(row) + layout::kExCall +
           layout::kCdSize * std::size_t(month);
}

std::size_t PutOffset(int row, int month)
{
    return layout::kOptExercise + layout::kExSize * std::size_t(row) + layout::kExPut +
           layout::kCdSize * std::size_t(month);
}

}  // namespace

CodeRows KspRows()
{
    return Rows({{"005930", u"삼성전자"},     {"000660", u"SK하이닉스"},   {"005380", u"현대차"},
                 {"035420", u"NAVER"},        {"000270", u"기아"},         {"051910", u"LG화학"},
                 {"006400", u"삼성SDI"},      {"105560", u"KB금융"},       {"003550", u"LG"},
                 {"012330", u"현대모비스"},   {"028260", u"삼성물산"},     {"096770", u"SK이노베이션"},
                 {"009150", u"삼성전기"},     {"034220", u"LG디스플레이"}, {"011200", u"HMM"},
                 {"000100", u"유한양행"},     {"086790", u"하나금융지주"}, {"033780", u"KT&G"},
                 {"015760", u"한국전력"},     {"010950", u"S-Oil"},        {"090430", u"아모레퍼시픽"},
                 {"139480", u"이마트"},       {"003490", u"대한항공"},     {"097950", u"CJ제일제당"},
                 {"000810", u"삼성화재"},     {"004020", u"현대제철"},     {"036570", u"엔씨소프트"},
                 {"018260", u"삼성에스디에스"}, {"024110", u"기업은행"},   {"030200", u"KT"},
                 {"017670", u"SK텔레콤"},     {"000720", u"현대건설"},     {"078930", u"GS"},
                 {"004990", u"롯데지주"},     {"001040", u"CJ"},           {"282330", u"BGF리테일"},
                 {"010140", u"삼성중공업"},   {"005490", u"POSCO홀딩스"},  {"138930", u"BNK금융지주"}});
}

CodeRows KdqRows()
{
    return Rows({{"247540", u"에코프로비엠"}, {"086520", u"에코프로"},       {"068760", u"셀트리온제약"},
                 {"035760", u"CJ ENM"},       {"293490", u"카카오게임즈"},   {"263750", u"펄어비스"},
                 {"041510", u"에스엠"},       {"112040", u"위메이드"},       {"060310", u"3S"},
                 {"028300", u"HLB"},          {"196170", u"알테오젠"},       {"145020", u"휴젤"},
                 {"036930", u"주성엔지니어링"}, {"058470", u"리노공업"},     {"039030", u"이오테크닉스"},
                 {"357780", u"솔브레인"},     {"078600", u"대주전자재료"},   {"067160", u"아프리카TV"},
                 {"122870", u"와이지엔터테인먼트"}});
}

CodeRows KspUpRows()
{
    return Rows({{"001", u"종합(KOSPI)"}, {"002", u"대형주"}, {"003", u"중형주"}, {"004", u"소형주"},
                 {"005", u"음식료품"},    {"008", u"화학"},   {"013", u"전기전자"}});
}

CodeRows KdqUpRows()
{
    return Rows({{"201", u"KOSDAQ"}, {"202", u"KOSDAQ 100"}, {"212", u"IT종합"}, {"224", u"제약"}});
}

TCODE_DATA MakeCodeData(const QByteArray& code, const QByteArray& name, double base)
{
    TCODE_DATA d;
    // Clears the struct as raw bytes, since callers copy all of it into shared memory: the ends of
    // short texts and any padding are then zero too.
    std::memset(&d, 0, sizeof d);
    // A text as long as the field or longer fills it and leaves no NUL at the end.
    std::memcpy(d.Code, code.constData(), std::min<std::size_t>(sizeof d.Code, std::size_t(code.size())));
    std::memcpy(d.Name, name.constData(), std::min<std::size_t>(sizeof d.Name, std::size_t(name.size())));
    d.BasePrice = base;
    // The limits lie 15 percent either side of the base: 250 gives about 287.5 and 212.5.
    d.UpperPrice = base * 1.15;
    d.LowerPrice = base * 0.85;
    d.ExpireDate = 20150312;
    d.MonthType = u'1';
    d.AtmType = u'A';
    d.PDesz = 500000;
    return d;
}

QByteArray PickerTables::CallCode(int row, int month)
{
    // Row 7 in month 2 gives "201K9207": the month number is 3 + 3 * 2 and the last three digits
    // are 200 + row. PutCode differs only in its leading 3.
    return QByteArray("201K") + QByteArray::number(3 + 3 * month) + QByteArray::number(200 + row).rightJustified(3, '0');
}

QByteArray PickerTables::PutCode(int row, int month)
{
    return QByteArray("301K") + QByteArray::number(3 + 3 * month) + QByteArray::number(200 + row).rightJustified(3, '0');
}

bool PickerTables::Listed(int row, int month, int exCnt)
{
    // Month 3 is missing on odd rows, so the book has holes between listed slots: row 4 has that
    // month, row 5 does not.
    return row < exCnt && month < 4 && !(month == 3 && row % 2 == 1);
}

PickerTables::PickerTables(int atmIndex, int exCnt, bool openReader)
{
    // Leaves reader null, so ok() reports the failure.
    if (!writer.ok())
        return;
    writer.AddStkTable(kKspCodeTable, std::int32_t(KspRows().size()), KspRows());
    writer.AddStkTable(kKdqCodeTable, std::int32_t(KdqRows().size()), KdqRows());
    writer.AddStkTable(kKspUpCodeTable, std::int32_t(KspUpRows().size()), KspUpRows());
    writer.AddStkTable(kKdqUpCodeTable, std::int32_t(KdqUpRows().size()), KdqUpRows());

    fut = writer.AddFutTable(7);
    // Replaces the header that AddFutTable wrote; the option table's header is replaced the same
    // way below.
    fut.CopyIn(layout::kFutTr, &kFutTr, sizeof kFutTr);
    // Eight slots are filled though the count says 7. The last, "F 201603", lies past the count,
    // so a reader that ignores the count would show it.
    for (int i = 0; i < 8; ++i) {
        const TCODE_DATA d = Future(i);
        fut.CopyIn(layout::kFutData + layout::kCdSize * std::size_t(i), &d, sizeof d);
    }

    // Has to be assigned before the loop below, because Call and Put read the row count through
    // opt.
    opt = writer.AddOptTable(atmIndex, exCnt);
    opt.CopyIn(layout::kOptTr, &kOptTr, sizeof kOptTr);
    for (int row = 0; row < layout::kOptCapacity; ++row) {
        // Row 5 gets 212.5. Rows from exCnt on get strike 0, and their slots come back zeroed from
        // Call and Put.
        const double strike = row < exCnt ? 200.0 + 2.5 * row : 0.0;
        opt.CopyIn(layout::kOptExercise + layout::kExSize * std::size_t(row), &strike, sizeof strike);
        for (int m = 0; m < layout::kOptMonths; ++m) {
            const TCODE_DATA c = Call(row, m), p = Put(row, m);
            opt.CopyIn(CallOffset(row, m), &c, sizeof c);
            opt.CopyIn(PutOffset(row, m), &p, sizeof p);
        }
    }
    for (int m = 0; m < layout::kOptMonths; ++m) {
        const std::size_t at = layout::kOptMonth + layout::kMonSize * std::size_t(m);
        // The first month is labelled "K3" and the second "K6", matching the month digit in the
        // option codes.
        CodeTableWriter::PutText(opt, at, 4, "K" + QByteArray::number(3 + 3 * m));
        CodeTableWriter::PutInt32(opt, at + layout::kMonYear, 2015);
        CodeTableWriter::PutInt32(opt, at + layout::kMonMonth, 3 + 3 * m);
    }

    auto r = writer.MakeReader();
    // With openReader false the component is kept unopened and ok() still holds, so a test can
    // open it later. If opening fails, reader stays null.
    if (openReader && !r->Initialize())
        return;
    reader = std::move(r);
}

TCODE_DATA PickerTables::Future(int i) const
{
    static const char* codes[8] = {"101K3000", "101K6000", "101K9000", "101KC000",
                                   "401K3K60", "401K6K90", "401K9KC0", "101L3000"};
    static const char16_t* names[8] = {u"F 201503", u"F 201506", u"F 201509", u"F 201512",
                                       u"SP 1503-1506", u"SP 1506-1509", u"SP 1509-1512", u"F 201603"};
    return MakeCodeData(codes[i], ToAnsi(QString::fromUtf16(names[i])), 250.0 + i);
}

TCODE_DATA PickerTables::Call(int row, int month) const
{
    // Read at each call, so after SetExCnt the answer follows the new count and not the one given
    // to the constructor.
    const int exCnt = opt.Int32At(layout::kOptExCnt);
    if (!Listed(row, month, exCnt)) {
        TCODE_DATA d;
        std::memset(&d, 0, sizeof d);
        return d;
    }
    // Row 4 in month 1 gives code "201K6204", name "C 6 210" and base price 1.04. Puts start at
    // 2.0, so the two sides of a row can be told apart by price.
    return MakeCodeData(CallCode(row, month), ToAnsi(QStringLiteral("C %1 %2").arg(3 + 3 * month).arg(200.0 + 2.5 * row)),
                        1.0 + 0.01 * row);
}

TCODE_DATA PickerTables::Put(int row, int month) const
{
    const int exCnt = opt.Int32At(layout::kOptExCnt);
    if (!Listed(row, month, exCnt)) {
        TCODE_DATA d;
        std::memset(&d, 0, sizeof d);
        return d;
    }
    return MakeCodeData(PutCode(row, month), ToAnsi(QStringLiteral("P %1 %2").arg(3 + 3 * month).arg(200.0 + 2.5 * row)),
                        2.0 + 0.01 * row);
}

void PickerTables::SetAtmIndex(int atm)
{
    CodeTableWriter::PutInt32(opt, layout::kOptAtmIndex, atm);
}

void PickerTables::SetExCnt(int exCnt)
{
    // Changes the count alone; strikes and slots stay as the constructor wrote them. Going from 20
    // to 30 brings rows with strike 0 and zeroed slots into the count, while Call(25, 0) then
    // returns a filled slot.
    CodeTableWriter::PutInt32(opt, layout::kOptExCnt, exCnt);
}

// Call it before the step that opens the dialog: it returns at once, and the timer fires inside
// the dialog's event loop.
void OnModal(std::function<void(QDialog*)> act)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Looks again every 5 ms until a QDialog is modal or two seconds have passed; after that
        // act is not run.
        if (!d && clock->elapsed() < 2000)
            return;
        // Stopped before act runs, because act may spin the event loop and a second timeout would
        // use the deleted clock. The timer itself is freed later, as this code runs inside its
        // signal.
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!d)
            return;
        QApplication::processEvents();
        act(d);
    });
    timer->start(5);
}

}  // namespace kivo::test
