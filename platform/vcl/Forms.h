#pragma once
// A form: a top-level window whose OnShow and OnClose handlers are plain,
// replaceable values, so that components on it can put their own handler in
// front of the one already there and restore it afterwards.

#include "platform/vcl/NotifyEvent.h"

#include <QWidget>

namespace kivo {

// What happens to a form after its OnClose handler ran.
enum class TCloseAction {
    caNone,      // the form stays open
    caHide,      // the form is hidden (the default)
    caFree,      // the form is hidden and deleted once control returns to the event loop
    caMinimize,  // the form is minimised instead of closed
};

using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;

class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Raised each time the form is shown (not when the window system merely
    // restores it), before the form's contents are painted.
    TNotifyEvent OnShow;
    // Raised when the form is asked to close; the handler may change the action,
    // which starts as caHide.
    TCloseEvent OnClose;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // WM_CLOSE posted as an application message closes the form, as a window's
    // default handling does.
    void customEvent(QEvent* event) override;
};

}  // namespace kivo
