#include "platform/widgets/ReportList.h"

#include <QHeaderView>
#include <QMouseEvent>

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
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex i = indexAt(event->position().toPoint());
    emit ItemClicked(i.isValid() ? i.row() : -1);
}

}  // namespace kivo
