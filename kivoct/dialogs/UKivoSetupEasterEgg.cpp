/*
 * Edits the separator colour and width of a chart in a modal dialog opened by a mouse release with
 * modifier keys held. ChartMouseUp checks the keys and calls Execute, which creates the dialog,
 * sets its chart and runs it. Showing it copies the chart properties into the controls; the colour
 * panel, colour dialog and arrow buttons then change only the dialog's own state. OkClick writes
 * that state back and applies it, while Cancel leaves the properties untouched. SetChart must come
 * before the show, or there is nothing to load.
 */
#include "kivoct/dialogs/UKivoSetupEasterEgg.h"

#include "kivoct/chart/UKivoChart.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace kivo {

namespace {

// The colour panel: a framed patch that reports a click.
class TColorPanel : public QFrame {
public:
    explicit TColorPanel(std::function<void()> onClick, QWidget* parent)
        : QFrame(parent), FOnClick(std::move(onClick))
    {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
        setAutoFillBackground(true);
        setCursor(Qt::PointingHandCursor);
        setMinimumSize(60, 21);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QFrame::mouseReleaseEvent(event);
        // Dragging off the patch before releasing the button cancels the click. The callback comes
        // last, as it can run the event loop of a modal dialog.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            FOnClick();
    }

private:
    std::function<void()> FOnClick;
};

}  // namespace

TfrmSetupEasterEgg::TfrmSetupEasterEgg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetupEasterEgg"));
    setWindowTitle(QString::fromUtf16(u"차트 분리선"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf16(u"차트 분리선 색"), this), 0, 0);
    pnlColor = new TColorPanel([this] { PanelClick(); }, this);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    grid->addWidget(pnlColor, 0, 1);

    grid->addWidget(new QLabel(QString::fromUtf16(u"차트 분리선 두께"), this), 1, 0);
    auto* width = new QHBoxLayout;
    width->setSpacing(0);
    edtWidth = new QLineEdit(this);
    edtWidth->setObjectName(QStringLiteral("edtWidth"));
    edtWidth->setValidator(new QIntValidator(MinWidth, MaxWidth, edtWidth));
    edtWidth->setMaximumWidth(48);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    btnUp = new QToolButton(this);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnUp->setArrowType(Qt::UpArrow);
    btnUp->setFixedSize(16, 11);
    btnDown = new QToolButton(this);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    btnDown->setArrowType(Qt::DownArrow);
    btnDown->setFixedSize(16, 11);
    arrows->addWidget(btnUp);
    arrows->addWidget(btnDown);
    width->addWidget(edtWidth);
    width->addLayout(arrows);
    width->addStretch(1);
    grid->addLayout(width, 1, 1);
    connect(btnUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(btnDown, &QToolButton::clicked, this, [this] { Step(-1); });

    dlgColor = new QColorDialog(this);
    dlgColor->setObjectName(QStringLiteral("dlgColor"));

    btnOk = new QPushButton(QString::fromUtf16(u"확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QString::fromUtf16(u"취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // The properties are written before accept() ends the modal loop, so they are up to date
        // when exec() returns.
        OkClick();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    // Needs pnlColor to exist. The patch shows the initial FPanelColor, which stays if no
    // properties are found on show.
    SetPanelColor(FPanelColor);
}

TfrmSetupEasterEgg::~TfrmSetupEasterEgg() = default;

bool TfrmSetupEasterEgg::IsShortcut(Qt::KeyboardModifiers Shift)
{
    // Other modifier bits, such as the keypad's, are masked off and do not matter; Meta stays in
    // the mask, so holding it as well makes the comparison fail.
    const Qt::KeyboardModifiers keys =
        Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return keys == (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

int TfrmSetupEasterEgg::Execute(TKivoChart* Chart)
{
    auto* dlg = new TfrmSetupEasterEgg(Chart);
    dlg->SetChart(Chart);
    const int result = dlg->exec();
    delete dlg;
    return result;
}

bool TfrmSetupEasterEgg::ChartMouseUp(TKivoChart* Chart, Qt::KeyboardModifiers Shift)
{
    if (!Chart || !IsShortcut(Shift))
        return false;
    Execute(Chart);
    return true;
}

void TfrmSetupEasterEgg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; reloading then would discard the user's edits.
    if (!event->spontaneous())
        FormShow();
}

void TfrmSetupEasterEgg::FormShow()
{
    TChartSetupProp* prop = FChart ? FChart->Prop() : nullptr;
    if (!prop)
        return;
    SetPanelColor(prop->SeparateColor());
    edtWidth->setText(QString::number(prop->SeparateWidth()));
}

void TfrmSetupEasterEgg::SetPanelColor(TColor Value)
{
    // FPanelColor is the value OkClick stores; the palette only displays its converted form.
    FPanelColor = Value;
    QPalette pal = pnlColor->palette();
    pal.setColor(QPalette::Window, ColorToQColor(Value));
    pnlColor->setPalette(pal);
}

void TfrmSetupEasterEgg::PanelClick()
{
    dlgColor->setCurrentColor(ColorToQColor(FPanelColor));
    if (dlgColor->exec() == QDialog::Accepted)
        SetPanelColor(QColorToColor(dlgColor->selectedColor()));
}

// Text that is not a number counts as DefaultWidth before the step: an empty edit with Delta 1
// gives 2 + 1 = 3. The result stays within 0..100, so 100 stepped up remains 100 and 0 stepped
// down remains 0.
void TfrmSetupEasterEgg::Step(int Delta)
{
    bool ok = false;
    int n = edtWidth->text().trimmed().toInt(&ok);
    if (!ok)
        n = DefaultWidth;
    edtWidth->setText(QString::number(qBound(MinWidth, n + Delta, MaxWidth)));
}

void TfrmSetupEasterEgg::OkClick()
{
    TChartSetupProp* prop = FChart ? FChart->Prop() : nullptr;
    if (!prop)
        return;
    // An empty edit fails the conversion and stores DefaultWidth, 2.
    bool ok = false;
    const int width = edtWidth->text().trimmed().toInt(&ok);
    prop->SetSeparateColor(FPanelColor);
    prop->SetSeparateWidth(ok ? width : DefaultWidth);
    // Called after both setters, so that the new colour and width are in place when the properties
    // are applied.
    prop->UpdateProp();
}

}  // namespace kivo
