/*
 * Runs the modal settings dialog over one setup item. FormShow copies the item's plots and base
 * lines into working lists and fills the tables, while parameter values and the mode stay in table
 * cells and radio buttons until Apply writes them back. When the focused row changes, the
 * selection handlers first store the controls or page being left, then load the row entered.
 * FLoading mutes the handlers while the tables are refilled, so FormShow calls the loaders itself
 * afterwards. Closing without Apply leaves the item as it was.
 */
#include "kivoct/dialogs/UKivoSetupStrategy.h"

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "kivoct/setup/SetupIni.h"
#include "kivoct/dialogs/UKivoSetupPlot.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/widgets/ColorCombo.h"
#include "platform/widgets/LineStyleCombo.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <utility>

namespace kivo {

namespace {

// The spin box clamps to this limit: a stored width of 120 would show as 99, and StoreBaseLine
// would then write 99 back.
constexpr int kMaxBaseWidth = 99;
// A number cell's least value, where it has one (a parameter that may not be below 0).
constexpr int kLeastRole = Qt::UserRole + 1;
// A number cell of a whole number (a parameter registered with one): no decimals.
constexpr int kWholeRole = Qt::UserRole + 2;

// Whether Value may stand in a number cell of decimals: finite and not below its least.
bool CellTakes(const QModelIndex& Index, double Value)
{
    // Tested apart from the least value, because a cell without one would otherwise take NaN, and
    // infinity would pass a least of 0.
    if (!std::isfinite(Value))
        return false;
    // A role that was never set reads as an invalid QVariant, which means no lower limit. With a
    // least of 0, 0 is taken and -0.5 refused; a base line's level has no least and may be
    // negative.
    const QVariant least = Index.data(kLeastRole);
    return !least.isValid() || Value >= least.toDouble();
}

// A grid over one of the dialog's tables: rows in table order (the variables
// are written back by position, so it never sorts), "< 데이터가 없습니다 >"
// when empty.
class TDataGrid : public QTableView {
public:
    explicit TDataGrid(QWidget* parent) : QTableView(parent)
    {
        setSortingEnabled(false);
        horizontalHeader()->setSectionsClickable(false);
        horizontalHeader()->setStretchLastSection(true);
        verticalHeader()->hide();
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        // These triggers open only cells whose item is editable, so names and default values stay
        // read-only.
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    }

    // An open cell editor hands its text to the table before the dialog reads it.
    void CommitEdit()
    {
        // The commit comes before the close: commitData passes the text through the delegate's
        // setModelData, and closeEditor then discards the editor without committing anything
        // itself.
        if (QWidget* editor = FEditor.data()) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // The view's edit() tells only whether editing began, not in which widget. The editor is a
        // direct child of the viewport, so the child that was not there before the call is the new
        // one. If the cell's editor was already open, no new child appears and FEditor stays as it
        // is.
        const QList<QWidget*> before = viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        const bool editing = QTableView::edit(index, trigger, event);
        if (editing)
            for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!before.contains(w))
                    FEditor = w;
        return editing;
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Compared first, so that closing some other editor does not make CommitEdit forget the
        // open one.
        if (editor == FEditor)
            FEditor = nullptr;
        QTableView::closeEditor(editor, hint);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QTableView::paintEvent(event);
        if (model() && model()->rowCount() > 0)
            return;
        // A scroll area's paint events belong to its viewport, so the painter must open on that
        // and not on the grid itself.
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(viewport()->rect(), Qt::AlignCenter, QString::fromUtf16(u"< 데이터가 없습니다 >"));
    }

private:
    // Turns null by itself if Qt deletes the editor, so CommitEdit cannot reach a dead widget.
    QPointer<QWidget> FEditor;
};

// Number cells: shown and typed in the locale's notation; a text that is not a
// number leaves the cell as it was. A whole number's cell takes its text as a
// file's load does, and a text it refuses ("2.5", "1e3", 2147483648) is said
// with the load's reason (Refused), not cut by the editor into another number.
class TNumberDelegate : public QStyledItemDelegate {
public:
    // Refused is called with a reason when a whole number's text is refused and with an empty text
    // when one is taken. The second call is what clears an earlier message.
    TNumberDelegate(QObject* Parent, std::function<void(const QString&)> Refused)
        : QStyledItemDelegate(Parent), FRefused(std::move(Refused))
    {
    }

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // Writes the fewest digits that read back as the same double, so 0.1 does not grow a tail
        // of rounding digits.
        return locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        // A whole number's text is checked whole when the cell takes it.
        if (index.data(kWholeRole).toBool())
            return edit;
        // The validator only guides typing. A commit can still bring an unfinished text such as
        // "-", so setModelData checks the value again.
        auto* validator = new QDoubleValidator(edit);
        validator->setNotation(QDoubleValidator::StandardNotation);
        validator->setLocale(edit->locale());
        if (const QVariant least = index.data(kLeastRole); least.isValid())
            validator->setBottom(least.toDouble());
        edit->setValidator(validator);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = static_cast<QLineEdit*>(editor);
        const double value = index.data(Qt::EditRole).toDouble();
        // A whole number opens as plain digits, 1200 and not a grouped "1,200", because
        // setModelData hands the text to SetupWholeText without going through the locale.
        edit->setText(index.data(kWholeRole).toBool()
                          ? QString::number(qint64(value))
                          : edit->locale().toString(value, 'g', QLocale::FloatingPointShortest));
        edit->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* edit = static_cast<QLineEdit*>(editor);
        if (index.data(kWholeRole).toBool()) {
            const QString text = edit->text().trimmed();
            // The form follows from whether the cell has a least value, not from how large it is.
            // FormShow sets no least other than 0, so a parameter that may not be negative is read
            // as Count and any other as Signed.
            const TSetupNumber form = index.data(kLeastRole).isValid() ? TSetupNumber::Count : TSetupNumber::Signed;
            int value = 0;
            QString kind;
            if (!SetupWholeText(text, form, value, &kind)) {
                // Column 0 holds the name because FormShow gives the whole-number role to cells of
                // the parameter table alone.
                const QString name = model->index(index.row(), 0).data().toString();
                FRefused(QStringLiteral("%1=%2 is not %3: the value stays").arg(name, SetupShownText(text), kind));
                return;
            }
            // Clears the reason left by an earlier refusal, also when the new number equals the
            // old one.
            FRefused(QString());
            model->setData(index, double(value), Qt::EditRole);
            return;
        }
        // An emptied cell gives ok = false, so it keeps its old number instead of becoming 0.
        bool ok = false;
        const double value = edit->locale().toDouble(edit->text().trimmed(), &ok);
        // A value cell never takes a text that is not a number, nor one below its least.
        if (ok && CellTakes(index, value))
            model->setData(index, value, Qt::EditRole);
    }

private:
    std::function<void(const QString&)> FRefused;
};

// The series-kind cell: the seven kinds by caption; other kinds show their number.
class TKindDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        const int kind = value.toInt();
        // Kind 2 shows its caption, while a kind of 9 has none and shows as "9".
        if (kind >= 0 && kind < TfrmSetupStrategy::KindCount)
            return TfrmSetupStrategy::KindCaption(kind);
        return locale.toString(kind);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        // Entries are added in kind order, so an entry's index is the kind number; setEditorData
        // and setModelData rely on this.
        for (int i = 0; i < TfrmSetupStrategy::KindCount; ++i)
            combo->addItem(TfrmSetupStrategy::KindCaption(i), i);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const int kind = index.data(Qt::EditRole).toInt();
        // A kind outside the list selects nothing. If the user then picks nothing, setModelData
        // sees -1 and leaves the cell's number untouched.
        static_cast<QComboBox*>(editor)->setCurrentIndex(kind >= 0 && kind < TfrmSetupStrategy::KindCount ? kind
                                                                                                          : -1);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const int kind = static_cast<QComboBox*>(editor)->currentIndex();
        if (kind >= 0)
            model->setData(index, kind, Qt::EditRole);
    }
};

// The new cell has no owner until appendRow hands it to the model; the same goes for NumberCell.
QStandardItem* TextCell(const QString& Text)
{
    auto* cell = new QStandardItem(Text);
    cell->setEditable(false);
    return cell;
}

QStandardItem* NumberCell(double Value, bool Editable)
{
    auto* cell = new QStandardItem;
    // Kept as a number and not as text, so the delegate formats it for display and Apply reads it
    // back without parsing.
    cell->setData(Value, Qt::EditRole);
    cell->setEditable(Editable);
    return cell;
}

QStandardItemModel* NewTable(QObject* owner, std::initializer_list<const char16_t*> Captions)
{
    auto* model = new QStandardItemModel(0, int(Captions.size()), owner);
    int col = 0;
    for (const char16_t* caption : Captions)
        model->setHeaderData(col++, Qt::Horizontal, QString::fromUtf16(caption));
    return model;
}

// Removes rows only. The model's clear() would drop the column captions set by NewTable as well.
void EmptyTable(QStandardItemModel* model) { model->removeRows(0, model->rowCount()); }

}  // namespace

QString TfrmSetupStrategy::KindCaption(int Kind)
{
    // The position in the array is the kind number, so the order must match what cmSeriesToInt and
    // cmIntToSeries use. More captions than KindCount will not compile.
    static const char16_t* const captions[KindCount] = {
        u"선 차트", u"봉 차트", u"캔들 차트", u"신호등 차트", u"상하 봉차트", u"상하 신호등", u"점 차트",
    };
    return Kind >= 0 && Kind < KindCount ? QString::fromUtf16(captions[Kind]) : QString();
}

TfrmSetupStrategy::TfrmSetupStrategy(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmSetupStrategy"));
    // Both working lists are made once and live as long as the dialog; FormShow refills them with
    // Assign.
    FPlots = new TSetupChartPlots(this);
    FBases = new TSetupChartBaseLines(this);
    lblVarRefused = new QLabel;
    lblVarRefused->setObjectName(QStringLiteral("lblVarRefused"));
    lblVarRefused->setWordWrap(true);
    lblVarRefused->setStyleSheet(QStringLiteral("color: #C00000"));
    lblVarRefused->hide();
    // One delegate serves the parameter and the base-line grids. Base-line cells never carry the
    // whole-number role, so only parameters can bring up this label.
    auto* numbers = new TNumberDelegate(this, [this](const QString& Why) {
        lblVarRefused->setText(Why);
        lblVarRefused->setVisible(!Why.isEmpty());
    });

    pgcSetup = new QTabWidget(this);
    pgcSetup->setObjectName(QStringLiteral("pgcSetup"));

    // "변수 설정"
    tabVars = new QWidget;
    mdVars = NewTable(this, {u"변수명", u"변수값", u"기본값"});
    grdVars = new TDataGrid(tabVars);
    grdVars->setObjectName(QStringLiteral("grdVars"));
    grdVars->setModel(mdVars);
    grdVars->setItemDelegateForColumn(colVarValue, numbers);
    grdVars->setItemDelegateForColumn(colVarDefault, numbers);
    auto* varsLayout = new QVBoxLayout(tabVars);
    varsLayout->addWidget(grdVars);
    varsLayout->addWidget(lblVarRefused);
    pgcSetup->addTab(tabVars, QString::fromUtf16(u"변수 설정"));

    // "차트 설정"
    tabPlots = new QWidget;
    mdPlots = NewTable(this, {u"차트명", u"종류"});
    grdPlots = new TDataGrid(tabPlots);
    grdPlots->setObjectName(QStringLiteral("grdPlots"));
    grdPlots->setModel(mdPlots);
    grdPlots->setItemDelegateForColumn(colPlotSeries, new TKindDelegate(this));
    grdPlots->setMaximumWidth(240);
    pnlPlot = new QWidget(tabPlots);
    pnlPlot->setObjectName(QStringLiteral("pnlPlot"));
    auto* pnlLayout = new QVBoxLayout(pnlPlot);
    pnlLayout->setContentsMargins(0, 0, 0, 0);
    auto* plotsLayout = new QHBoxLayout(tabPlots);
    plotsLayout->addWidget(grdPlots);
    plotsLayout->addWidget(pnlPlot, 1);
    pgcSetup->addTab(tabPlots, QString::fromUtf16(u"차트 설정"));

    // "기준선 설정"
    tabBases = new QWidget;
    mdBases = NewTable(this, {u"기준선", u"기준값"});
    grdBases = new TDataGrid(tabBases);
    grdBases->setObjectName(QStringLiteral("grdBases"));
    grdBases->setModel(mdBases);
    grdBases->setItemDelegateForColumn(colBaseValue, numbers);
    grdBases->setMaximumWidth(240);
    cbBaseColor = new ColorCombo(tabBases);
    cbBaseColor->setObjectName(QStringLiteral("cbBaseColor"));
    cbBaseInvert = new ColorCombo(tabBases);
    cbBaseInvert->setObjectName(QStringLiteral("cbBaseInvert"));
    cbBaseStyle = new LineStyleCombo(tabBases);
    cbBaseStyle->setObjectName(QStringLiteral("cbBaseStyle"));
    edBaseWidth = new QSpinBox(tabBases);
    edBaseWidth->setObjectName(QStringLiteral("edBaseWidth"));
    edBaseWidth->setRange(0, kMaxBaseWidth);
    chkBaseValue = new QCheckBox(QString::fromUtf16(u"값 표시"), tabBases);
    chkBaseValue->setObjectName(QStringLiteral("chkBaseValue"));
    auto* baseForm = new QFormLayout;
    baseForm->addRow(QString::fromUtf16(u"선 색상"), cbBaseColor);
    baseForm->addRow(QString::fromUtf16(u"반전 색상"), cbBaseInvert);
    baseForm->addRow(QString::fromUtf16(u"선 모양"), cbBaseStyle);
    baseForm->addRow(QString::fromUtf16(u"선 굵기"), edBaseWidth);
    baseForm->addRow(QString(), chkBaseValue);
    auto* basesLayout = new QHBoxLayout(tabBases);
    basesLayout->addWidget(grdBases);
    basesLayout->addLayout(baseForm, 1);
    pgcSetup->addTab(tabBases, QString::fromUtf16(u"기준선 설정"));

    // "조건설정"
    tabMode = new QWidget;
    rgMode = new QGroupBox(tabMode);
    rgMode->setObjectName(QStringLiteral("rgMode"));
    // Installs itself as the box's layout; FormShow reaches it through rgMode->layout() to add the
    // radio buttons.
    new QVBoxLayout(rgMode);
    // The group is exclusive by default, and each button's id is its mode number.
    FModeGroup = new QButtonGroup(this);
    auto* modeLayout = new QVBoxLayout(tabMode);
    modeLayout->addWidget(rgMode);
    modeLayout->addStretch(1);
    pgcSetup->addTab(tabMode, QString::fromUtf16(u"조건설정"));

    btnApply = new QPushButton(QString::fromUtf16(u"적용"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnClose = new QPushButton(QString::fromUtf16(u"닫기"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnApply);
    buttons->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(pgcSetup);
    main->addLayout(buttons);
    resize(640, 480);

    // Apply does not close the dialog, so the user can apply, look at the chart and go on editing.
    connect(btnApply, &QPushButton::clicked, this, &TfrmSetupStrategy::Apply);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The selection model exists only once setModel has run, and another setModel would replace
    // it, leaving these connections on the old one.
    connect(grdPlots->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (!FLoading && current.row() != previous.row())
                    LoadPlotPage(true);
            });
    connect(grdBases->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // By now the grid's current row is already the new one. StoreBaseLine therefore
                // goes by FBaseLine, which still names the line being left.
                if (!FLoading && current.row() != previous.row()) {
                    // The controls' edits stay with the base line being left.
                    StoreBaseLine();
                    LoadBaseLine();
                }
            });
    // Fires for a change of any cell in the plot table, including those made by code; PlotEdited
    // filters out what is not a new kind.
    connect(mdPlots, &QStandardItemModel::itemChanged, this, &TfrmSetupStrategy::PlotEdited);
}

TfrmSetupStrategy::~TfrmSetupStrategy()
{
    // The page points at a plot in FPlots, so it goes first, while that list still exists; child
    // objects are deleted only after this body. Its unsaved edits are dropped.
    FreePlotPage(false);
}

int TfrmSetupStrategy::Execute(TKivoChart* Chart, TSubChartItem* SubItem)
{
    auto* dlg = new TfrmSetupStrategy(Chart);
    // Chart and entry must be set before exec, because exec shows the dialog and the show event
    // runs FormShow, which reads both.
    dlg->SetChart(Chart);
    dlg->SetSubItem(SubItem);
    const int result = dlg->exec();
    delete dlg;
    return result;
}

void TfrmSetupStrategy::SetSubItem(TSubChartItem* Value)
{
    // With null only the entry changes; the caption and the setup item stay as they were.
    FSubItem = Value;
    if (!Value)
        return;
    setWindowTitle(Value->Strategy());
    FSetupItem = Value->SetupItem();
}

void TfrmSetupStrategy::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Refilling then would throw away edits not yet applied.
    if (!event->spontaneous())
        FormShow();
}

void TfrmSetupStrategy::FormShow()
{
    // Emptying and filling the tables moves the current row and changes items. Unmuted, the
    // handlers would store stale controls and load pages from half-filled tables.
    FLoading = true;
    lblVarRefused->hide();
    // The page and FBaseLine point into the working lists, so both are let go before Assign
    // changes those lists.
    FreePlotPage(false);
    FBaseLine = nullptr;
    EmptyTable(mdVars);
    EmptyTable(mdPlots);
    EmptyTable(mdBases);
    // buttons() returns its own list, so taking buttons out of the group inside the loop does not
    // disturb it. Deleting a button also removes it from the box's layout.
    for (QAbstractButton* b : FModeGroup->buttons()) {
        FModeGroup->removeButton(b);
        delete b;
    }
    TSetupChartItem* item = FSetupItem.data();
    if (!item) {
        // The early return must lower the flag too, or row changes would stay muted.
        FLoading = false;
        return;
    }
    setWindowTitle(item->Strategy());

    TSetupChartVars* vars = item->Vars();
    for (int i = 0; i < vars->Count(); ++i) {
        const TSetupChartVar* v = vars->Items(i);
        QStandardItem* value = NumberCell(v->AsDouble(), true);
        // A period typed as -26 or 2.6 would be saved, and the next load would refuse the file.
        if (!v->MayBeNegative())
            value->setData(0.0, kLeastRole);
        if (v->WholeNumber())
            value->setData(true, kWholeRole);
        // Rows follow the order of vars, which Apply relies on to write the values back by
        // position. The default cell is read-only.
        mdVars->appendRow({TextCell(v->Name()), value, NumberCell(v->DefaultValue().ToDouble(), false)});
    }

    // For a signal item both tables stay empty, so the two loaders at the end find no current row
    // and return at once.
    const bool signal = item->ChartType() == ctSignal;
    pgcSetup->setTabVisible(pgcSetup->indexOf(tabPlots), !signal);
    pgcSetup->setTabVisible(pgcSetup->indexOf(tabBases), !signal);
    if (!signal) {
        FPlots->Assign(item->Plots());
        for (int i = 0; i < FPlots->Count(); ++i) {
            const TSetupChartPlot* p = FPlots->Items(i);
            auto* kind = new QStandardItem;
            // The cell holds the kind's number; TKindDelegate turns it into a caption.
            kind->setData(cmSeriesToInt(p->SeriesName()), Qt::EditRole);
            mdPlots->appendRow({TextCell(p->Name()), kind});
        }
        FBases->Assign(item->Bases());
        for (int i = 0; i < FBases->Count(); ++i) {
            const TSetupChartBaseLine* b = FBases->Items(i);
            mdBases->appendRow({TextCell(b->Name()), NumberCell(b->Value(), true)});
        }
        // On an empty table this index is invalid and no row becomes current, which the loaders
        // treat as nothing to show.
        grdPlots->setCurrentIndex(mdPlots->index(0, colPlotName));
        grdBases->setCurrentIndex(mdBases->index(0, colBaseName));
    }

    for (int i = 0; i < item->ModeCount(); ++i) {
        // value(i) gives an empty text past the end of a list, so titles and memos may be fewer
        // than ModeCount. Title "A" with memo "B" reads "A - B".
        QString text = item->ModeTitle().value(i);
        const QString memo = item->ModeMemo().value(i);
        if (!memo.isEmpty())
            text += QStringLiteral(" - ") + memo;
        auto* rb = new QRadioButton(text, rgMode);
        rgMode->layout()->addWidget(rb);
        FModeGroup->addButton(rb, i);
        if (i == item->Mode())
            rb->setChecked(true);
    }
    // Lowered before the loaders run by hand. LoadPlotPage gets false because the old page is
    // already gone and there is nothing to save.
    FLoading = false;

    LoadPlotPage(false);
    LoadBaseLine();
}

// KeepShown false drops whatever the page has not yet saved. With no page open the call does
// nothing.
void TfrmSetupStrategy::FreePlotPage(bool KeepShown)
{
    if (!FPlotPage)
        return;
    // The shown page's edits stay in the working plot when another page replaces it.
    if (KeepShown)
        FPlotPage->Save();
    delete FPlotPage;
    FPlotPage = nullptr;
}

void TfrmSetupStrategy::LoadPlotPage(bool KeepShown)
{
    const int row = grdPlots->currentIndex().row();
    if (row < 0)
        return;
    // The row leads to its plot by trimmed name, not by position. An unknown name returns before
    // the shown page is freed, so that page stays.
    const QString name = mdPlots->item(row, colPlotName)->text().trimmed();
    TSetupChartPlot* plot = FPlots->Find(name);
    if (!plot)
        return;
    FreePlotPage(KeepShown);
    FPlotPage = TfrmSetupPlot::CreatePage(plot->SeriesName(), pnlPlot);
    // No page for this kind leaves the panel empty, with FPlotPage null, which FreePlotPage and
    // Apply both check for.
    if (!FPlotPage)
        return;
    pnlPlot->layout()->addWidget(FPlotPage);
    FPlotPage->SetPlotName(plot->Name());
    FPlotPage->SetPlot(plot);
    FPlotPage->SetPlotVars(plot->PlotVars());
    FPlotPage->SetChart(FChart);
    FPlotPage->FormShow();
    FPlotPage->show();
}

void TfrmSetupStrategy::PlotEdited(QStandardItem* Item)
{
    if (FLoading || Item->column() != colPlotSeries)
        return;
    const QString name = mdPlots->item(Item->row(), colPlotName)->text().trimmed();
    TSetupChartPlot* plot = FPlots->Find(name);
    if (!plot)
        return;
    const int kind = Item->data(Qt::EditRole).toInt();
    // Picking the kind the plot already has must not rebuild the page or bring in fresh settings.
    if (kind == cmSeriesToInt(plot->SeriesName()))
        return;
    // The legend flags set on the old page stay; the new kind brings its own settings.
    if (FPlotPage && FPlotPage->Plot() == plot)
        FPlotPage->Save();
    // The old page goes before the kind changes, so it can never save the old kind's settings over
    // the new ones. That leaves FPlotPage null, and LoadPlotPage(true) below has nothing to save.
    FreePlotPage(false);
    plot->SetSeriesName(cmIntToSeries(kind));
    LoadPlotPage(true);
}

void TfrmSetupStrategy::LoadBaseLine()
{
    const int row = grdBases->currentIndex().row();
    if (row < 0)
        return;
    TSetupChartBaseLine* base = FBases->Find(mdBases->item(row, colBaseName)->text().trimmed());
    // Set even when Find returns null, so that StoreBaseLine then does nothing instead of writing
    // the controls into the line shown before.
    FBaseLine = base;
    if (!base)
        return;
    cbBaseColor->SetColor(base->Color());
    cbBaseInvert->SetColor(base->InvertColor());
    cbBaseStyle->SetStyle(base->Style());
    edBaseWidth->setValue(base->Width());
    chkBaseValue->setChecked(base->ValueVisible());
}

void TfrmSetupStrategy::StoreBaseLine()
{
    // Going from row 0 to row 2 writes the controls into the line of row 0. The level is not among
    // them: it stays in its table cell until Apply.
    TSetupChartBaseLine* base = FBaseLine.data();
    if (!base)
        return;
    base->SetColor(cbBaseColor->Color());
    base->SetInvertColor(cbBaseInvert->Color());
    base->SetStyle(cbBaseStyle->Style());
    base->SetWidth(edBaseWidth->value());
    base->SetValueVisible(chkBaseValue->isChecked());
}

void TfrmSetupStrategy::CommitEdits()
{
    // The casts hold because the constructor creates all three grids as TDataGrid; the header
    // knows them as QTableView since that class is local to this file.
    static_cast<TDataGrid*>(grdVars)->CommitEdit();
    static_cast<TDataGrid*>(grdPlots)->CommitEdit();
    static_cast<TDataGrid*>(grdBases)->CommitEdit();
}

void TfrmSetupStrategy::Apply()
{
    TSetupChartItem* item = FSetupItem.data();
    if (!item)
        return;
    // Must come before any cell is read, or text still in an open editor would be left out.
    CommitEdits();

    // Parameters by row position, always as floating values.
    TSetupChartVars* vars = item->Vars();
    // Stops at the shorter of the two, in case the item's parameter count has changed since the
    // table was filled.
    for (int i = 0; i < mdVars->rowCount() && i < vars->Count(); ++i)
        vars->Items(i)->SetVarDbl(mdVars->item(i, colVarValue)->data(Qt::EditRole).toDouble());

    // Base lines: the shown controls, and every row's level (the focused row's
    // always, as its own edit; the others where they were changed).
    StoreBaseLine();
    const int focused = grdBases->currentIndex().row();
    for (int r = 0; r < mdBases->rowCount(); ++r) {
        TSetupChartBaseLine* base = FBases->Find(mdBases->item(r, colBaseName)->text().trimmed());
        if (!base)
            continue;
        const double value = mdBases->item(r, colBaseValue)->data(Qt::EditRole).toDouble();
        // Say the levels are 30, 70 and 90, row 0 is focused and 70 was changed to 80. SetValue
        // then runs with 30 for row 0 and 80 for row 1, and row 2 is skipped.
        if (r == focused || value != base->Value())
            base->SetValue(value);
    }

    // checkedId is -1 when no button is checked, as for an item without modes, and SetMode is then
    // given -1.
    item->SetMode(FModeGroup->checkedId());

    // The open page saves into its working plot first, so that the copy into the item includes its
    // latest edits.
    if (item->ChartType() == ctChart) {
        if (FPlotPage)
            FPlotPage->Save();
        item->Plots()->Assign(FPlots);
        item->Bases()->Assign(FBases);
    }

    // Runs after every value has been written, so the recalculation starts from the new settings.
    // An item without a function gives null here and is skipped.
    if (auto* func = dynamic_cast<TObjectFunction*>(item->Func()))
        func->Reset();
    // The new values may lie outside the pane's range.
    if (TSubChartItem* sub = FSubItem ? FSubItem.data() : static_cast<TSubChartItem*>(item->SubItem()))
        if (TChartItem* pane = sub->ChartItem())
            pane->FindYMinMax();
    // Comes last, so the repaint is asked for after the function's reset and the pane's new range.
    if (TKivoChart* chart = FChart.data())
        chart->Invalidate();
}

}  // namespace kivo
