#pragma once
// A grid of "key=value" lines: one row per line, the key in the first column,
// the value in the second, with an optional title row over them (the edit
// packs' key-and-value list). Whole rows are selected; a click and a double
// click on a row are reported with the row's index among the lines (the
// title row not counted). Also serves as a plain two-column string grid when
// the title is switched off.
//
// User-interface thread only.

#include <QStringList>
#include <QTableView>

namespace kivo {

class KeyValueModel;

class KeyValueGrid : public QTableView {
    Q_OBJECT

public:
    explicit KeyValueGrid(QWidget* parent = nullptr);
    ~KeyValueGrid() override;

    // The lines "key=value"; a line without '=' is a key with an empty value.
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    // The lines of a text (CR LF, LF or CR between them; a last empty line dropped).
    void SetText(const QString& text);
    QString Text() const;
    // Rows from separate keys and values (as many rows as keys; a missing value is "").
    void SetRows(const QStringList& keys, const QStringList& values);

    int Count() const;
    QString Key(int index) const;
    QString Value(int index) const;
    const QStringList& Keys() const;
    QString Line(int index) const;
    void InsertLine(int index, const QString& line);
    void AppendLine(const QString& line);
    bool DeleteRow(int index);
    void Clear();

    // Title row
    bool TitleVisible() const;
    void SetTitleVisible(bool Value);
    QString TitleKey() const;
    QString TitleValue() const;
    void SetTitles(const QString& key, const QString& value);

    void SetColWidths(int keyWidth, int valueWidth);
    // The key column keyWidth wide and the value column over the rest, so the
    // columns always fit the grid (no horizontal scroll bar over the last row).
    void FitColumns(int keyWidth);
    void SetRowHeight(int Value);

    // Index of the selected row among the lines; -1 when none.
    int SelectedIndex() const;
    // Selects a row (a value out of range clears the selection) and shows it.
    void SetSelectedIndex(int index);

signals:
    void RowClicked(int index);
    void RowDoubleClicked(int index);

private:
    KeyValueModel* fModel;
};

}  // namespace kivo
