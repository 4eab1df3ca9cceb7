#pragma once
// A notification-area icon: an id, a tip, an image and a menu whose first pop-up
// opens on a right-button release at the cursor (its first item the default). The
// chosen command goes to the receiver; a left double click gives the default
// item's command. Without a system tray (as on a headless display) no icon can be
// added and Create says so.

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QMenu;
class QSystemTrayIcon;

namespace hxcom {

class CSystemTray : public QObject {
public:
    using Command = std::function<void(int command)>;
    struct Item {
        int command = 0;
        QString text;
    };

    CSystemTray();
    ~CSystemTray() override;

    // Adds the icon. items: the pop-up's items in order, the first the default.
    // False when there is no system tray.
    bool Create(unsigned id, const QString& tip, const QIcon& icon, const QString& popupTitle,
                const std::vector<Item>& items, Command onCommand);
    void RemoveIcon();
    bool visible() const;
    unsigned id() const { return id_; }

    // What a left double click does: the default item's command.
    void OnDoubleClick();

private:
    unsigned id_ = 0;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::vector<Item> items_;
    Command onCommand_;
};

}  // namespace hxcom
