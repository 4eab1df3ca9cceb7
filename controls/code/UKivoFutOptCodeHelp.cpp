/*
 * Lets the user pick a future, spread or option and leaves the choice in a fixed-size record that
 * the host reads after the dialog closes. Showing the dialog blanks the record and queues the
 * filling of the buttons and the option matrix. Filling stores each code as a button's tooltip and
 * each option's table position in a slot array; a click reads both back, fetches the entry from
 * the table and writes the record. Scrolling only moves the top row and redraws, so tooltips and
 * slots must change together.
 */
#include "controls/code/UKivoFutOptCodeHelp.h"

#include "platform/win32/CodePage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>
#include <cstring>

namespace kivo {

namespace {

// Holds a futures button's entry index in FUT_INFO, set by Initialize and read back by
// FutureClick.
constexpr const char* kTagProperty = "Tag";

bool YearChar(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool MonthChar(char c)
{
    return (c >= '1' && c <= '9') || (c >= 'A' && c <= 'C');
}

// "0" and the digit, or 10 to 12 for A to C.
QString MonthText(char c)
{
    if (c >= '0' && c <= '9')
        return QStringLiteral("0") + QChar(c);
    return QString::number(c - 65 + 10);
}

// Sized in pixels because the controls sit at fixed pixel positions and would not grow with a
// larger font.
QFont PickerFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("굴림체"), QStringLiteral("GulimChe"), QStringLiteral("NanumGothicCoding"),
                   QStringLiteral("NanumGothic")});
    f.setPixelSize(12);
    return f;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& at)
{
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(at);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // and choose a code or close the dialog.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& at, bool framed)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    l->setAlignment(Qt::AlignCenter);
    if (framed)
        l->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return l;
}

// The bytes of a code field up to its first NUL.
QByteArray FieldBytes(const char* field, std::size_t width)
{
    // A field filled to its full width has no NUL, so the scan is bounded by the width.
    return QByteArray(field, qsizetype(strnlen(field, width)));
}

// At most width bytes of text, a NUL after them when shorter; the bytes
// behind the NUL keep what they held.
void PutField(char* field, std::size_t width, const QByteArray& text)
{
    const std::size_t n = std::min<std::size_t>(std::size_t(text.size()), width);
    std::memcpy(field, text.constData(), n);
    if (n < width)
        field[n] = '\0';
}

}  // namespace

// A leading "1" selects the futures form, which needs five characters; anything else is taken as a
// spread and needs seven. The length is tested first in each condition, so that the character
// tests after it never read past the end.
QString FutureCodeToName(const QByteArray& Code)
{
    // Only the characters the code has are read; a code that does not fit
    // its form is shown as it stands.
    const QString self = FromAnsi(Code);
    const qsizetype n = Code.size();
    if (n >= 1 && Code[0] == '1') {
        if (n < 5 || !YearChar(Code[3]) || !MonthChar(Code[4]))
            return self;
        return QString::number(Code[3] - 65 + 2005) + QStringLiteral("년") + MonthText(Code[4]) + QStringLiteral("월");
    }
    if (n < 7 || !YearChar(Code[3]) || !MonthChar(Code[4]) || !YearChar(Code[5]) || !MonthChar(Code[6]))
        return self;
    const auto year = [](char c) { return QStringLiteral("%1").arg(c - 65 + 6, 2, 10, QChar(u'0')); };
    return year(Code[3]) + MonthText(Code[4]) + u'-' + year(Code[5]) + MonthText(Code[6]);
}

TfrmFutOptCodeHelp::TfrmFutOptCodeHelp(QWidget* parent) : QDialog(parent)
{
    // Nothing chosen until a choice: a picker closed before its show reads so too.
    std::memset(&CODE_HELP, ' ', sizeof CODE_HELP);
    setFont(PickerFont());
    setFixedSize(450, 351);

    // Top frame: futures and spreads.
    MakeLabel(this, QStringLiteral("K200 선물"), QRect(4, 6, 76, 24), true);
    btn_fut01 = MakeButton(this, {}, QRect(84, 6, 88, 24));
    btn_fut02 = MakeButton(this, {}, QRect(174, 6, 88, 24));
    btn_fut03 = MakeButton(this, {}, QRect(264, 6, 88, 24));
    btn_fut04 = MakeButton(this, {}, QRect(354, 6, 88, 24));
    MakeLabel(this, QStringLiteral("스프레드"), QRect(4, 32, 76, 24), true);
    btn_spd01 = MakeButton(this, QStringLiteral("연결선물"), QRect(84, 32, 88, 24));
    btn_spd01->setToolTip(QStringLiteral("10100000"));
    btn_spd01->hide();
    btn_spd02 = MakeButton(this, {}, QRect(174, 32, 88, 24));
    btn_spd03 = MakeButton(this, {}, QRect(264, 32, 88, 24));
    btn_spd04 = MakeButton(this, {}, QRect(354, 32, 88, 24));
    for (QPushButton* b : {btn_fut01, btn_fut02, btn_fut03, btn_fut04, btn_spd01, btn_spd02, btn_spd03, btn_spd04})
        connect(b, &QPushButton::clicked, this, [this, b] { FutureClick(b); });

    // Middle frame: the underlying, calls, strikes, puts.
    MakeLabel(this, QStringLiteral("기초자산"), QRect(4, 62, 60, 20), true);
    lb_Base = new QListWidget(this);
    lb_Base->setGeometry(4, 84, 60, 40);
    lb_Base->addItem(QStringLiteral("KOSPI200"));
    lb_Base->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    constexpr int callX = 68, strikeX = 210, putX = 272, cellW = 35, cellH = 22, cellsY = 106;
    MakeLabel(this, QStringLiteral("콜옵션"), QRect(callX, 62, 4 * cellW, 20), true);
    pan_call4 = MakeLabel(this, {}, QRect(callX, 84, cellW, 20), true);
    pan_call3 = MakeLabel(this, {}, QRect(callX + cellW, 84, cellW, 20), true);
    pan_call2 = MakeLabel(this, {}, QRect(callX + 2 * cellW, 84, cellW, 20), true);
    pan_call1 = MakeLabel(this, {}, QRect(callX + 3 * cellW, 84, cellW, 20), true);
    MakeLabel(this, QStringLiteral("행사가격"), QRect(strikeX, 62, 60, 20), true);
    btn_Up = MakeButton(this, QStringLiteral("▲"), QRect(strikeX, 84, 60, 20));
    MakeLabel(this, QStringLiteral("풋옵션"), QRect(putX, 62, 4 * cellW, 20), true);
    pan_put1 = MakeLabel(this, {}, QRect(putX, 84, cellW, 20), true);
    pan_put2 = MakeLabel(this, {}, QRect(putX + cellW, 84, cellW, 20), true);
    pan_put3 = MakeLabel(this, {}, QRect(putX + 2 * cellW, 84, cellW, 20), true);
    pan_put4 = MakeLabel(this, {}, QRect(putX + 3 * cellW, 84, cellW, 20), true);
    // Cell i lies in row i / 4 and column i % 4: cell 9 is row 2, column 1. Buttons are appended
    // in the same order, so the index captured for CellClick also fits bg_Call, bg_Put and the
    // slot arrays.
    for (int i = 0; i < kCells; ++i) {
        const int r = i / 4, c = i % 4;
        for (bool call : {true, false}) {
            auto* b = new QToolButton(this);
            b->setGeometry((call ? callX : putX) + c * cellW, cellsY + r * cellH, cellW, cellH);
            connect(b, &QToolButton::clicked, this, [this, call, i] { CellClick(call, i); });
            (call ? bg_Call : bg_Put) << b;
        }
    }
    for (int k = 0; k < kRows; ++k)
        pan_exp[k] = MakeLabel(this, {}, QRect(strikeX, cellsY + k * cellH, 60, cellH), true);
    btn_Down = MakeButton(this, QStringLiteral("▼"), QRect(strikeX, cellsY + kRows * cellH, 60, 20));
    MakeLabel(this, QStringLiteral("CALL"), QRect(callX, cellsY + kRows * cellH, 4 * cellW, 20), true);
    MakeLabel(this, QStringLiteral("PUT"), QRect(putX, cellsY + kRows * cellH, 4 * cellW, 20), true);
    connect(btn_Up, &QPushButton::clicked, this, &TfrmFutOptCodeHelp::UpClick);
    connect(btn_Down, &QPushButton::clicked, this, &TfrmFutOptCodeHelp::DownClick);

    // Bottom frame.
    cb_Close = new QCheckBox(QStringLiteral("화면유지"), this);
    cb_Close->setGeometry(8, 318, 80, 24);
    MakeLabel(this, QStringLiteral("종목코드"), QRect(120, 318, 60, 24), false);
    edt_Code = new QLineEdit(this);
    edt_Code->setGeometry(184, 318, 140, 24);
    edt_Code->setReadOnly(true);
    QFont bold = edt_Code->font();
    bold.setBold(true);
    edt_Code->setFont(bold);
    btn_Close = MakeButton(this, QStringLiteral("닫기"), QRect(362, 318, 80, 24));
    connect(btn_Close, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmFutOptCodeHelp::~TfrmFutOptCodeHelp() = default;

// The hidden btn_spd01 is left out, so table entry 4 goes to btn_spd02. Initialize relies on this
// order matching that of the table.
QList<QPushButton*> TfrmFutOptCodeHelp::FutureButtons() const
{
    return {btn_fut01, btn_fut02, btn_fut03, btn_fut04, btn_spd02, btn_spd03, btn_spd04};
}

void TfrmFutOptCodeHelp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Going on would wipe a choice already made and move the matrix back.
    if (e->spontaneous())
        return;
    std::memset(&CODE_HELP, ' ', sizeof CODE_HELP);
    // Posted to itself, so that Initialize runs after the dialog has appeared.
    QMetaObject::invokeMethod(this, "GetFormLoad", Qt::QueuedConnection);
}

void TfrmFutOptCodeHelp::GetFormLoad()
{
    Initialize();
}

void TfrmFutOptCodeHelp::Initialize()
{
    ++fInitCount;
    // Makes ChangeOption place the top row anew instead of keeping an earlier scroll position.
    fTop = -1;
    if (!FUT_INFO.IsNull()) {
        const QList<QPushButton*> buttons = FutureButtons();
        const int n = FUT_INFO.Count();
        // Stops at the shorter of buttons and entries. A button not reached on the first fill has
        // no tooltip, and FutureClick ignores it.
        for (int k = 0; k < buttons.size() && k < n; ++k) {
            TCODE_DATA d;
            FUT_INFO.Entry(k, &d);
            const QByteArray code = FieldBytes(d.Code, sizeof d.Code);
            buttons[k]->setText(FutureCodeToName(code));
            // The tooltip is more than a hint: FutureClick takes the code from it, since the
            // caption is only a readable form.
            buttons[k]->setToolTip(FromAnsi(code));
            buttons[k]->setProperty(kTagProperty, k);
        }
    }
    ChangeOption();
}

void TfrmFutOptCodeHelp::ChangeOption()
{
    if (OPT_INFO.IsNull())
        return;
    const int atm = OPT_INFO.AtmIndex();  // -1 when outside the rows in use: no row is bold
    // Puts the at-the-money strike in the middle of the seven rows: index 10 gives top row 7 and
    // rows 7 to 13. Near the start of the table, or with index -1, the top row is 0.
    if (fTop < 0)
        fTop = std::max(0, atm - 3);
    // The seven rows never reach past the last strike row of the table.
    fTop = std::min(fTop, layout::kOptCapacity - kRows);
    for (int k = 0; k < kRows; ++k) {
        const int row = fTop + k;
        pan_exp[k]->setText(QString::asprintf("%3.1f", OPT_INFO.ExPrice(row)));
        QFont f = pan_exp[k]->font();
        f.setBold(row == atm);
        pan_exp[k]->setFont(f);
    }
    QLabel* calls[4] = {pan_call1, pan_call2, pan_call3, pan_call4};
    QLabel* puts[4] = {pan_put1, pan_put2, pan_put3, pan_put4};
    for (int m = 0; m < 4; ++m) {
        const QString text = QString::number(OPT_INFO.MonthOfYear(m)) + QStringLiteral("월");
        calls[m]->setText(text);
        puts[m]->setText(text);
    }
    for (int r = 0; r < kRows; ++r) {
        const int row = fTop + r;
        for (int m = 0; m < 4; ++m) {
            // Calls run right to left and puts left to right, so month 0 borders the strikes on
            // both sides. In row 2, month 0 is call cell 11 and put cell 8, while month 3 is call
            // cell 8 and put cell 11.
            const int callCell = 4 * r + (3 - m);
            const int putCell = 4 * r + m;
            TCODE_DATA d;
            if (OPT_INFO.CallListed(row, m) && OPT_INFO.Call(row, m, &d)) {
                bg_Call[callCell]->setText(QStringLiteral(" ○"));
                bg_Call[callCell]->setToolTip(CodeDataCode(d));
                fCallSlots[callCell] = {row, m};
            } else {
                // The same buttons serve every scroll position, so an unlisted option must clear
                // the text, tooltip and slot left by the row shown there before.
                bg_Call[callCell]->setText({});
                bg_Call[callCell]->setToolTip({});
                fCallSlots[callCell] = {};
            }
            if (OPT_INFO.PutListed(row, m) && OPT_INFO.Put(row, m, &d)) {
                bg_Put[putCell]->setText(QStringLiteral(" ○"));
                bg_Put[putCell]->setToolTip(CodeDataCode(d));
                fPutSlots[putCell] = {row, m};
            } else {
                bg_Put[putCell]->setText({});
                bg_Put[putCell]->setToolTip({});
                fPutSlots[putCell] = {};
            }
        }
    }
}

void TfrmFutOptCodeHelp::UpClick()
{
    // Stops at 0, because ChangeOption takes a negative top row as not yet placed and would jump
    // back to the at-the-money strike.
    fTop = std::max(0, fTop - 1);
    ChangeOption();
}

void TfrmFutOptCodeHelp::DownClick()
{
    if (OPT_INFO.IsNull())
        return;
    // Moves only while seven strikes in use remain below the new top: with 20 strikes the last
    // step goes from 12 to 13, showing rows 13 to 19.
    if (fTop + 1 <= OPT_INFO.ExCnt() - kRows)
        ++fTop;
    ChangeOption();
}

void TfrmFutOptCodeHelp::FutureClick(QPushButton* b)
{
    const QString hint = b->toolTip();
    if (hint.isEmpty())
        return;
    TTR_DATA tr;
    // Starts from the record's present contents, so any byte that ReadTR does not write keeps its
    // value.
    std::memcpy(&tr, &CODE_HELP.TR, sizeof tr);
    FUT_INFO.ReadTR(&tr);
    TCODE_DATA slot;
    // The entry is read at the click, so its prices are as fresh as the table, while the code is
    // the one the button got when it was filled.
    FUT_INFO.Entry(b->property(kTagProperty).toInt(), &slot);
    edt_Code->setText(hint);
    Choose(tr, slot, hint);
}

void TfrmFutOptCodeHelp::CellClick(bool call, int cell)
{
    const Slot s = call ? fCallSlots[cell] : fPutSlots[cell];
    // An empty cell has row -1, which must not reach the table.
    if (s.row < 0)
        return;
    QToolButton* b = call ? bg_Call[cell] : bg_Put[cell];
    const QString hint = b->toolTip();
    TTR_DATA tr;
    std::memcpy(&tr, &CODE_HELP.TR, sizeof tr);
    OPT_INFO.ReadTR(&tr);
    TCODE_DATA slot;
    // The side has to be passed along because a call and a put can share the same row and month.
    if (call)
        OPT_INFO.Call(s.row, s.month, &slot);
    else
        OPT_INFO.Put(s.row, s.month, &slot);
    edt_Code->setText(hint);
    Choose(tr, slot, hint);
}

void TfrmFutOptCodeHelp::Choose(const TTR_DATA& tr, const TCODE_DATA& slot, const QString& hint)
{
    std::memcpy(&CODE_HELP.TR, &tr, sizeof tr);
    // The slot whole, so that its prices and dates reach the host; blanks read
    // as a double would be garbage.
    std::memcpy(&CODE_HELP.Code, &slot, sizeof slot);
    // Must follow the copy of the slot, which would otherwise overwrite both fields. The code
    // written is the one the user saw on the button, even if the table entry has changed since.
    PutField(CODE_HELP.Code.Code, sizeof CODE_HELP.Code.Code, ToAnsi(hint));
    PutField(CODE_HELP.Code.Name, sizeof CODE_HELP.Code.Name, FieldBytes(slot.Name, sizeof slot.Name));
    // With the box checked the dialog stays open and a further choice replaces the record. Closing
    // it then ends in reject, but the last choice still counts, as the record is left alone and
    // hosts should read that, not the dialog's result code.
    if (!cb_Close->isChecked())
        accept();
}

}  // namespace kivo
