#pragma once
// A two-column report list (the edit packs' list view in report style): a
// header with two captions, one row per item with its two texts, whole-row
// selection and columns that share the width, or, once fitted, columns as
// wide as their texts with the last one taking what is left. A click reports
// the index of the row under the pointer, -1 when it was below the last row.
//
// User-interface thread only.

#include <QTreeWidget>

namespace kivo {

class ReportList : public QTreeWidget {
    Q_OBJECT

public:
    explicit ReportList(QWidget* parent = nullptr);
    ~ReportList() override;

    void SetCaptions(const QString& first, const QString& second);
    QString Caption(int column) const;

    void AddItem(const QString& first, const QString& second);
    void ClearItems();
    int Count() const;
    QString First(int index) const;
    QString Second(int index) const;

    // Sizes the columns to their widest texts (captions included) for a list
    // of listWidth pixels, the last column taking what is left; gives the
    // width the list needs to show them whole (its frame and, when the rows
    // need it, the vertical scroll bar counted). listWidth 0: as needed.
    int FitColumnsToTexts(int listWidth = 0);

    // The height of the list that shows rows whole rows below its header,
    // frame included, and one row's height.
    int HeightForRows(int rows) const;
    int RowPixels() const;

    int SelectedIndex() const;
    void SetSelectedIndex(int index);

signals:
    void ItemClicked(int index);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace kivo
