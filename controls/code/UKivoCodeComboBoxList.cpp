#include "controls/code/UKivoCodeComboBoxList.h"

#include "platform/vcl/AppPaths.h"
#include "platform/vcl/FileSave.h"
#include "platform/widgets/ReportList.h"
#include "platform/win32/CodePage.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace kivo {

TfrmCodeComboBoxList::TfrmCodeComboBoxList(QWidget* AOwner) : PopupForm(AOwner)
{
    setObjectName(QStringLiteral("frmCodeComboBoxList"));
    fLines.SetCaseSensitive(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lv_CodeList = new ReportList(this);
    lv_CodeList->setObjectName(QStringLiteral("lv_CodeList"));
    lv_CodeList->SetCaptions(QStringLiteral("종목코드"), QStringLiteral("종목명"));
    layout->addWidget(lv_CodeList, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(2, 2, 2, 2);
    bottom->addStretch(1);
    btn_Close = new QPushButton(QStringLiteral("닫기"), this);
    btn_Close->setObjectName(QStringLiteral("btn_Close"));
    bottom->addWidget(btn_Close);
    layout->addLayout(bottom);
    resize(199, 204);
    StartParked(kParkedLeft);
    connect(btn_Close, &QPushButton::clicked, this, [this] { HidePopup(); });
    connect(lv_CodeList, &ReportList::ItemClicked, this, [this](int index) { ItemClicked(index); });
}

TfrmCodeComboBoxList::~TfrmCodeComboBoxList() = default;

QString TfrmCodeComboBoxList::HistoryFile() const
{
    return ToSlashes(fPath + fHistory + QStringLiteral(".HIS"));
}

bool TfrmCodeComboBoxList::ReadLines(TStringList* lines) const
{
    lines->Clear();
    const QString file = HistoryFile();
    if (!QFileInfo::exists(file))
        return true;
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(file, &bytes, &error)) {
        qWarning("TfrmCodeComboBoxList: cannot read the history %s: %s", qPrintable(file), qPrintable(error));
        return false;
    }
    lines->SetText(FromAnsi(bytes));
    return true;
}

bool TfrmCodeComboBoxList::LoadHistory()
{
    lv_CodeList->ClearItems();
    TStringList lines;
    lines.SetCaseSensitive(true);
    if (!ReadLines(&lines))
        return false;
    fLines.Assign(lines);
    for (int i = 0; i < fLines.Count(); ++i) {
        const QString line = fLines.Strings(i);
        const qsizetype p = line.indexOf(u';');
        if (p < 0)
            lv_CodeList->AddItem(QString(), line);
        else
            lv_CodeList->AddItem(line.left(p), line.mid(p + 1));
    }
    return true;
}

void TfrmCodeComboBoxList::LoadMaster()
{
    // Master mode lists what the host added; it reads no file, so the
    // entries are there whenever the popup opens.
    lv_CodeList->ClearItems();
    for (const auto& entry : fMaster)
        lv_CodeList->AddItem(entry.first, entry.second);
}

void TfrmCodeComboBoxList::TakeEntry(int index)
{
    if (!fCodeComboBox)
        return;
    TKivoCodeComboBox* box = fCodeComboBox;
    const QString code = lv_CodeList->First(index);
    const QString name = lv_CodeList->Second(index).trimmed();
    box->setText(code);
    if (box->OnSelectCode)
        box->OnSelectCode(box, code, name);
}

void TfrmCodeComboBoxList::SetTopCode()
{
    if (fListType == ctHistory)
        LoadHistory();
    else
        LoadMaster();
    if (lv_CodeList->Count() > 0)
        TakeEntry(0);
}

void TfrmCodeComboBoxList::ItemClicked(int index)
{
    if (index >= 0 && index < lv_CodeList->Count())
        TakeEntry(index);
    HidePopup();
}

bool TfrmCodeComboBoxList::AddHistory(const QString& Code, const QString& CodeName)
{
    const QString line = Code.trimmed() + u';' + CodeName.trimmed();
    const QString file = HistoryFile();
    // A missing file is an empty history: the pair is recorded and the file made.
    TStringList lines;
    lines.SetCaseSensitive(true);
    if (!ReadLines(&lines))
        return false;
    for (int i = lines.Count() - 1; i >= 0; --i) {
        if (lines.Strings(i) == line)
            lines.Delete(i);
    }
    lines.Insert(0, line);
    // One line per call, as the file has always been kept.
    if (fMaxHistory > 0 && lines.Count() > fMaxHistory)
        lines.Delete(lines.Count() - 1);
    QString error;
    if (!SaveFileLossless(file, ToAnsi(lines.Text()), &error)) {
        qWarning("TfrmCodeComboBoxList: cannot save the history %s: %s", qPrintable(file), qPrintable(error));
        return false;
    }
    fLines.Assign(lines);
    return true;
}

void TfrmCodeComboBoxList::FitToRows(int minHeight)
{
    const int n = lv_CodeList->Count();
    // The popup below the list: the close button's panel.
    const QMargins m = layout()->contentsMargins();
    const int panel = layout()->itemAt(1)->sizeHint().height() + layout()->spacing() + m.top() + m.bottom();
    const QScreen* s = screen();
    const int room = s ? s->availableGeometry().height() : std::numeric_limits<int>::max() / 2;
    const int row = lv_CodeList->RowPixels();
    const int chrome = panel + lv_CodeList->HeightForRows(0);
    const int fit = std::max(1, (room - chrome) / row);
    // A fixed height showed part of a row (or cut rows off while the screen
    // had room): all rows when they fit, else whole rows and a scroll bar.
    const int h = n <= fit ? std::max(chrome + n * row, std::min(minHeight, room)) : chrome + fit * row;
    SetHeight(h);
    // Laid out now, hidden or not: the columns are fitted to this height next.
    layout()->setGeometry(rect());
    if (s && Top() + h - 1 > s->availableGeometry().bottom())
        SetTop(std::max(s->availableGeometry().top(), s->availableGeometry().bottom() - h + 1));
}

void TfrmCodeComboBoxList::FitToColumns(int minWidth)
{
    // Numbers that differ only at their end must be read whole.
    const QMargins m = layout()->contentsMargins();
    const int around = m.left() + m.right();
    const int need = lv_CodeList->FitColumnsToTexts() + around;
    const QScreen* s = screen();
    const QRect avail = s ? s->availableGeometry() : QRect(Left(), Top(), std::max(need, minWidth), height());
    const int w = std::min(std::max(need, minWidth), avail.width());
    SetWidth(w);
    lv_CodeList->FitColumnsToTexts(w - around);
    // Within the screen: moved left where its right edge would stand beyond it.
    if (Left() + w - 1 > avail.right())
        SetLeft(std::max(avail.left(), avail.right() - w + 1));
}

void TfrmCodeComboBoxList::AddMaster(const QString& Code, const QString& CodeName)
{
    fMaster.append({Code, CodeName});
    lv_CodeList->AddItem(Code, CodeName);
}

}  // namespace kivo
