/*
 * Links an account list in shared memory to the edit box and two host controls. When the shared
 * memory reports that it is open, StateChange finds the table, fills the list and shows the
 * table's current account. Later text changes come in through Change, which looks the number up,
 * writes its index back to the table and refills the name and password controls. fTable ties these
 * steps together; while it is null, Change does no more than its base class.
 */
#include "controls/code/UKivoAccntComboBox.h"

#include "net/UKivoShMem.h"
#include "platform/widgets/BevelPainter.h"
#include "platform/win32/CodePage.h"

#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cstring>

namespace kivo {

namespace {

// Writing through a volatile pointer keeps the compiler from dropping the stores, as it may for a
// buffer that is not read again.
void Wipe(void* p, std::size_t n)
{
    volatile unsigned char* b = static_cast<volatile unsigned char*>(p);
    while (n--)
        *b++ = 0;
}

QString ControlName(const QObject* o)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(o->metaObject()->className()), o->objectName());
}

}  // namespace

TKivoAccntComboBox::TKivoAccntComboBox(QWidget* AOwner) : TKivoCodeComboBox(AOwner)
{
    SetListType(ctMaster);
    SetListCode(QStringLiteral("계좌번호"));
    SetListCodeName(QStringLiteral("계좌명"));
}

TKivoAccntComboBox::~TKivoAccntComboBox() = default;

void TKivoAccntComboBox::SetSdMem(TKivoShMem* Value)
{
    // Setting the same component again must not connect a second time, or each signal would run
    // StateChange twice.
    if (fSdMem == Value)
        return;
    disconnect(fStateConnection);
    disconnect(fGoneConnection);
    fSdMem = Value;
    // The old table belongs to the previous component. The new one is looked up at the next
    // StateChanged with active true, not here.
    fTable = TAccntTable();
    if (!Value)
        return;
    fStateConnection = connect(Value, &TKivoShMem::StateChanged, this,
                               [this](QObject* sender, bool active) { StateChange(sender, active); });
    // The table lives in the component's mapping: forget both together.
    fGoneConnection = connect(Value, &QObject::destroyed, this, [this] { fTable = TAccntTable(); });
}

QList<QPair<QString, QString>> TKivoAccntComboBox::ListAccounts(const TAccntTable& table)
{
    // Entry i is table index i, with nothing sorted or left out.
    QList<QPair<QString, QString>> out;
    const int n = table.Count();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append({table.Disp(i), table.Name(i)});
    return out;
}

void TKivoAccntComboBox::StateChange(QObject* Sender, bool Open)
{
    if (!Open || fActive || !fSdMem)
        return;
    const TAccntTable table = TAccntTable::Find(fSdMem, ToAnsi(fAccntType));
    if (table.IsNull())
        return;
    fTable = table;
    SetHideButtonsOnReadOnly(false);
    SetReadOnly(true);
    for (const auto& account : ListAccounts(fTable))
        AddMaster(account.first, account.second);
    const int index = fTable.Index();
    // A negative index means no current account: the list is filled, but the text and the host
    // controls stay as they are.
    if (index < 0)
        return;
    setText(fTable.Disp(index));
    FillControls(index);
}

void TKivoAccntComboBox::Change()
{
    TKivoCodeComboBox::Change();
    if (fTable.IsNull())
        return;
    const QString shown = text();
    const int n = fTable.Count();
    for (int i = 0; i < n; ++i) {
        // The number as shown is the key, and the first equal one wins. Text that matches no
        // account leaves the table's index and both host controls unchanged.
        if (fTable.Disp(i) == shown) {
            fTable.SetIndex(i);
            FillControls(i);
            return;
        }
    }
}

void TKivoAccntComboBox::paintEvent(QPaintEvent* event)
{
    if (!isReadOnly()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The edit scrolls a number too long for it to its end, so a narrow box
    // showed "-01-234568" for 123-01-234568: the number is drawn whole or marked.
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    // Where the edit itself puts its text: its contents less the margins
    // (the buttons') and its 2-pixel horizontal margin.
    const QRect area =
        style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    DrawCellText(p, area, text(), alignment() & Qt::AlignHorizontal_Mask);
}

void TKivoAccntComboBox::FillControls(int index)
{
    if (QWidget* target = fControlAccntName) {
        // setProperty on a name the class does not declare would quietly add a dynamic property,
        // so the declared one is checked first. A failure here does not stop the password step.
        const int p = target->metaObject()->indexOfProperty("text");
        if (p >= 0 && target->metaObject()->property(p).isWritable())
            target->setProperty("text", fTable.Name(index));
        else
            qWarning("TKivoAccntComboBox: %s has no text for the account name", qPrintable(ControlName(target)));
    }
    FillPassWd(index);
}

void TKivoAccntComboBox::FillPassWd(int index)
{
    QWidget* target = fControlPassWd;
    if (!target)
        return;
    auto* edit = qobject_cast<QLineEdit*>(target);
    // NoEcho is turned away too; only the two masked modes pass.
    if (!edit || (edit->echoMode() != QLineEdit::Password && edit->echoMode() != QLineEdit::PasswordEchoOnEdit)) {
        // Anything but a masked input would show the password in clear.
        qWarning("TKivoAccntComboBox: %s is not a masked password input; it gets no password",
                 qPrintable(ControlName(target)));
        return;
    }
    char buf[layout::kAcPassWdLen];
    const int n = fTable.ReadPassWd(index, buf);
    {
        QString password = FromAnsi(buf, n);
        // The whole buffer is wiped, not just the n bytes decoded, and before setText, whose
        // textChanged signal can run host code.
        Wipe(buf, sizeof buf);
        edit->setText(password);
        // The edit now holds the only copy; ours goes with the wiped bytes.
        password.clear();
    }
}

}  // namespace kivo
