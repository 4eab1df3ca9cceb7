/*
 * Shows a tray icon with a pop-up menu and turns user actions into command numbers for one
 * callback. Create keeps its own copy of the items and builds menu and icon from it. A menu choice
 * calls the callback directly, while a double click queues the first item's command through the
 * event loop.
 */
#include "comproc/CSystemTray.h"

#include <QAction>
#include <QMenu>
#include <QMetaObject>
#include <QSystemTrayIcon>

namespace hxcom {

CSystemTray::CSystemTray() = default;

CSystemTray::~CSystemTray()
{
    RemoveIcon();
}

bool CSystemTray::Create(unsigned id, const QString& tip, const QIcon& icon, const QString& popupTitle,
                         const std::vector<Item>& items, Command onCommand)
{
    id_ = id;
    items_ = items;
    onCommand_ = std::move(onCommand);
    // Items and callback are already stored here, so OnDoubleClick still delivers the first
    // command after a false return.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    menu_ = std::make_unique<QMenu>(popupTitle);
    for (size_t i = 0; i < items_.size(); ++i) {
        QAction* action = menu_->addAction(items_[i].text);
        const int command = items_[i].command;
        if (i == 0) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            menu_->setDefaultAction(action);
        }
        QObject::connect(action, &QAction::triggered, this, [this, command] {
            if (onCommand_)
                onCommand_(command);
        });
    }
    icon_ = std::make_unique<QSystemTrayIcon>(icon);
    icon_->setToolTip(tip.left(127));
    icon_->setContextMenu(menu_.get());
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick)
            OnDoubleClick();
    });
    icon_->show();
    return true;
}

void CSystemTray::OnDoubleClick()
{
    if (items_.empty())
        return;
    // Posted, as the double click's command is.
    const int command = items_.front().command;
    // Queued so the command runs after the icon's activated signal has returned; a receiver that
    // calls RemoveIcon then does not destroy the icon while it is still emitting.
    QMetaObject::invokeMethod(
        this,
        [this, command] {
            if (onCommand_)
                onCommand_(command);
        },
        Qt::QueuedConnection);
}

void CSystemTray::RemoveIcon()
{
    if (icon_)
        icon_->hide();
    // The icon goes before the menu because setContextMenu takes no ownership and leaves it a
    // plain pointer.
    icon_.reset();
    menu_.reset();
}

bool CSystemTray::visible() const
{
    return icon_ && icon_->isVisible();
}

}  // namespace hxcom
