/*
 * Fills a flat tree widget with two-text rows and works out the pixel sizes that show them whole.
 * Items are all added at the top level, so an item's row is also its index for First, Second and
 * the selection. RowPixels feeds HeightForRows, which FitColumnsToTexts uses to tell whether a
 * vertical scroll bar takes up width.
 */
#include "platform/widgets/ReportList.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace kivo {

ReportList::ReportList(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionResizeMode(QHeaderView::Stretch);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setSectionsMovable(false);
    // Grid lines between the cells.
    setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #c0c0c0; border-bottom: 1px solid #c0c0c0; }"));
}

ReportList::~ReportList() = default;

void ReportList::SetCaptions(const QString& first, const QString& second)
{
    setHeaderLabels({first, second});
}

QString ReportList::Caption(int column) const
{
    return headerItem() ? headerItem()->text(column) : QString();
}

void ReportList::AddItem(const QString& first, const QString& second)
{
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, first);
    item->setText(1, second);
}

void ReportList::ClearItems()
{
    clear();
}

int ReportList::Count() const
{
    return topLevelItemCount();
}

QString ReportList::First(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    return item ? item->text(0) : QString();
}

QString ReportList::Second(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    return item ? item->text(1) : QString();
}

// With texts 80 and 120 wide, a 1-pixel frame and no scroll bar, need is 202. For a listWidth of
// 300 the last column grows by 98 to 218; for 150 it shrinks by 52 to 68. The return value stays
// 202 in both cases.
int ReportList::FitColumnsToTexts(int listWidth)
{
    const int n = columnCount();
    std::vector<int> widths(size_t(std::max(n, 0)));
    int columns = 0;
    for (int c = 0; c < n; ++c) {
        widths[size_t(c)] = std::max(sizeHintForColumn(c), header()->sectionSizeHint(c));
        columns += widths[size_t(c)];
    }
    // Compares with the present height, so give the list its height before fitting the columns.
    const bool bar = Count() > 0 && HeightForRows(Count()) > height();
    const int chrome = 2 * frameWidth() + (bar ? verticalScrollBar()->sizeHint().width() : 0);
    const int need = columns + chrome;
    if (n == 0)
        return need;
    // The last column takes what is left of the list (or gives up what it lacks).
    widths[size_t(n - 1)] += (listWidth > 0 ? listWidth : need) - need;
    header()->setStretchLastSection(false);
    for (int c = 0; c < n; ++c) {
        // The constructor's Stretch mode would override a set width, so each column turns
        // Interactive first. The header's minimum is lowered too, or a narrow column would be
        // widened to it.
        header()->setSectionResizeMode(c, QHeaderView::Interactive);
        header()->setMinimumSectionSize(std::min(header()->minimumSectionSize(), std::max(widths[size_t(c)], 1)));
        setColumnWidth(c, std::max(widths[size_t(c)], 1));
    }
    return need;
}

int ReportList::RowPixels() const
{
    // Rows of an empty list would be as tall as a row of text.
    if (Count() == 0)
        return std::max(fontMetrics().height(), 1);
    // Row 0 stands for every row because row heights are uniform; the floor of 1 keeps the result
    // positive.
    return std::max({rowHeight(model()->index(0, 0)), sizeHintForRow(0), 1});
}

int ReportList::HeightForRows(int rows) const
{
    // The header takes the viewport's top margin as the view lays it out.
    const int head = header()->isHidden() ? 0 : std::max(header()->minimumHeight(), header()->sizeHint().height());
    // With a 1-pixel frame, a header of 20 and rows of 17, three rows need 2 + 20 + 51 = 73.
    // Negative counts are taken as 0.
    return 2 * frameWidth() + head + std::max(rows, 0) * RowPixels();
}

int ReportList::SelectedIndex() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

void ReportList::SetSelectedIndex(int index)
{
    QTreeWidgetItem* item = topLevelItem(index);
    if (!item) {
        clearSelection();
        return;
    }
    setCurrentItem(item);
    scrollToItem(item);
}

void ReportList::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so its own handling of the release is done when ItemClicked is
    // sent.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex i = indexAt(event->position().toPoint());
    emit ItemClicked(i.isValid() ? i.row() : -1);
}

}  // namespace kivo
