/*
 * Shows lines split at their first '=' as a read-only two-column table. A table model keeps the
 * keys and the values in two parallel lists of equal length; the grid's methods read those lists
 * directly but change them through the model's Reset, Insert and Remove, which keep the view
 * informed. Text goes in through SetText, SetLines and SplitLine to a single Reset, and comes out
 * through Line, Lines and Text.
 */
#include "platform/widgets/KeyValueGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>

namespace kivo {

// Row i is keys[i] with values[i], so both lists must change together. The grid may read them
// freely, but a change made past Reset, Insert or Remove would leave the view and its selection
// out of step with the data.
class KeyValueModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(keys.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= keys.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return index.column() == 0 ? keys[index.row()] : values[index.row()];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? titleKey : titleValue;
    }

    void Reset(QStringList k, QStringList v)
    {
        // A reset drops the selection, so SelectedIndex gives -1 after SetLines, SetRows or Clear.
        beginResetModel();
        keys = std::move(k);
        values = std::move(v);
        endResetModel();
    }
    void Insert(int row, const QString& k, const QString& v)
    {
        // The begin call has to come before the lists change: the selection model uses it to carry
        // its indexes over, so a selected row 2 becomes row 3 after an insert at 0.
        beginInsertRows(QModelIndex(), row, row);
        keys.insert(row, k);
        values.insert(row, v);
        endInsertRows();
    }
    void Remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        keys.removeAt(row);
        values.removeAt(row);
        endRemoveRows();
    }
    void SetTitles(const QString& k, const QString& v)
    {
        titleKey = k;
        titleValue = v;
        emit headerDataChanged(Qt::Horizontal, 0, 1);
    }

    QStringList keys;
    QStringList values;
    QString titleKey;
    QString titleValue;
};

namespace {

void SplitLine(const QString& line, QString* key, QString* value)
{
    // Only the first '=' splits: "a=b=c" gives the key "a" and the value "b=c", and "=x" gives an
    // empty key.
    const qsizetype p = line.indexOf(u'=');
    if (p < 0) {
        *key = line;
        value->clear();
    } else {
        *key = line.left(p);
        *value = line.mid(p + 1);
    }
}

}  // namespace

KeyValueGrid::KeyValueGrid(QWidget* parent) : QTableView(parent), fModel(new KeyValueModel(this))
{
    setModel(fModel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetRowHeight(18);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { emit RowClicked(i.row()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit RowDoubleClicked(i.row()); });
}

KeyValueGrid::~KeyValueGrid() = default;

QStringList KeyValueGrid::Lines() const
{
    QStringList out;
    out.reserve(fModel->keys.size());
    for (int i = 0; i < fModel->keys.size(); ++i)
        out << Line(i);
    return out;
}

void KeyValueGrid::SetLines(const QStringList& lines)
{
    QStringList k, v;
    k.reserve(lines.size());
    v.reserve(lines.size());
    for (const QString& line : lines) {
        QString a, b;
        SplitLine(line, &a, &b);
        k << a;
        v << b;
    }
    fModel->Reset(std::move(k), std::move(v));
}

void KeyValueGrid::SetText(const QString& text)
{
    QString t = text;
    // CR LF goes first; with CR replaced first, each CR LF would become two line breaks and add an
    // empty row.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    // A closing line break leaves one empty part at the end: "a=1" and a break split into "a=1"
    // and "". An empty text splits into just "", so it ends with no rows.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    SetLines(lines);
}

QString KeyValueGrid::Text() const
{
    QString out;
    for (const QString& line : Lines())
        out += line + QStringLiteral("\r\n");
    return out;
}

void KeyValueGrid::SetRows(const QStringList& keys, const QStringList& values)
{
    QStringList v;
    v.reserve(keys.size());
    // value(i) gives "" past the end, so three keys with one value still make three rows; values
    // beyond the last key are left out.
    for (int i = 0; i < keys.size(); ++i)
        v << values.value(i);
    fModel->Reset(keys, std::move(v));
}

int KeyValueGrid::Count() const
{
    return int(fModel->keys.size());
}

QString KeyValueGrid::Key(int index) const
{
    return fModel->keys.value(index);
}

QString KeyValueGrid::Value(int index) const
{
    return fModel->values.value(index);
}

// Refers to the model's own list, which changes with the next insert, delete or reset; copy it to
// keep it.
const QStringList& KeyValueGrid::Keys() const
{
    return fModel->keys;
}

QString KeyValueGrid::Line(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    // The '=' is written even for an empty value, so a line set as "abc" comes back as "abc=".
    return fModel->keys[index] + u'=' + fModel->values[index];
}

void KeyValueGrid::InsertLine(int index, const QString& line)
{
    QString a, b;
    SplitLine(line, &a, &b);
    // An index out of range moves to the nearer end: with 4 rows, -3 inserts at 0 and 9 appends.
    // DeleteRow refuses such an index instead.
    fModel->Insert(qBound(0, index, Count()), a, b);
}

void KeyValueGrid::AppendLine(const QString& line)
{
    InsertLine(Count(), line);
}

bool KeyValueGrid::DeleteRow(int index)
{
    if (index < 0 || index >= Count())
        return false;
    fModel->Remove(index);
    return true;
}

void KeyValueGrid::Clear()
{
    fModel->Reset({}, {});
}

bool KeyValueGrid::TitleVisible() const
{
    return !horizontalHeader()->isHidden();
}

void KeyValueGrid::SetTitleVisible(bool Value)
{
    horizontalHeader()->setVisible(Value);
}

QString KeyValueGrid::TitleKey() const
{
    return fModel->titleKey;
}

QString KeyValueGrid::TitleValue() const
{
    return fModel->titleValue;
}

void KeyValueGrid::SetTitles(const QString& key, const QString& value)
{
    fModel->SetTitles(key, value);
}

void KeyValueGrid::SetColWidths(int keyWidth, int valueWidth)
{
    setColumnWidth(0, keyWidth);
    setColumnWidth(1, valueWidth);
}

void KeyValueGrid::FitColumns(int keyWidth)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    setColumnWidth(0, keyWidth);
}

void KeyValueGrid::SetRowHeight(int Value)
{
    // The minimum is lowered where needed and never raised here: after heights of 18 and then 30
    // it is still at most 18.
    verticalHeader()->setMinimumSectionSize(qMin(Value, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(Value);
}

int KeyValueGrid::SelectedIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void KeyValueGrid::SetSelectedIndex(int index)
{
    if (index < 0 || index >= Count()) {
        clearSelection();
        return;
    }
    const QModelIndex i = fModel->index(index, 0);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

}  // namespace kivo
