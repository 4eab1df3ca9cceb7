#include "net/UKivoComponent.h"

#include "platform/vcl/AppPaths.h"
#include "platform/vcl/DataModule.h"
#include "platform/vcl/Forms.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace kivo {

namespace {

// The hooks hold the handler they displaced themselves, not the component: a
// component freed before its owner's first show or close then only drops out of
// the chain, and the handlers behind it still run.

// Puts a run-once hook in front of a form's or data module's notify event.
template <class Owner>
void HookNotify(Owner* owner, TNotifyEvent Owner::*slot, TKivoComponent* comp, void (TKivoComponent::*run)())
{
    TNotifyEvent saved = owner->*slot;
    owner->*slot = [owner = QPointer<Owner>(owner), slot, comp = QPointer<TKivoComponent>(comp), run,
                    saved](QObject* Sender) {
        if (comp && comp->AutoActive())
            (comp.data()->*run)();
        if (!owner)
            return;
        // Restoring the slot frees this closure; work on copies from here on.
        const TNotifyEvent next = saved;
        owner.data()->*slot = next;
        if (next)
            next(Sender);
    };
}

void HookFormClose(TForm* form, TKivoComponent* comp)
{
    TCloseEvent saved = form->OnClose;
    form->OnClose = [form = QPointer<TForm>(form), comp = QPointer<TKivoComponent>(comp),
                     saved](QObject* Sender, TCloseAction& Action) {
        if (comp && comp->AutoActive())
            comp->AutoClose();
        if (!form)
            return;
        const TCloseEvent next = saved;
        form->OnClose = next;
        if (next)
            next(Sender, Action);
    };
}

}  // namespace

// For a top-level window that is not a TForm: an event filter that sees the
// window's first show and first close before the window itself does. Filters
// installed later run earlier, so the component made last starts first, as with
// a form's handler chain.
class TKivoComponent::WidgetHook : public QObject {
public:
    WidgetHook(QWidget* window, TKivoComponent* comp)
        : comp_(comp)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && !shown_) {
            shown_ = true;
            Done(watched);
            if (comp_->AutoActive())
                comp_->AutoStart();
        } else if (event->type() == QEvent::Close && !closed_) {
            closed_ = true;
            Done(watched);
            if (comp_->AutoActive())
                comp_->AutoClose();
        }
        return false;
    }

private:
    void Done(QObject* watched)
    {
        if (shown_ && closed_)
            watched->removeEventFilter(this);
    }

    TKivoComponent* comp_;
    bool shown_ = false;
    bool closed_ = false;
};

TKivoComponent::TKivoComponent(QObject* AOwner)
    : QObject(AOwner)
    , FRegKey(QStringLiteral("\\Software\\XQR\\Settings"))
{
    // There is no design mode here: the hooks are always installed.
    if (auto* form = qobject_cast<TForm*>(AOwner)) {
        HookNotify(form, &TForm::OnShow, this, &TKivoComponent::AutoStart);
        HookFormClose(form, this);
    } else if (auto* module = qobject_cast<TDataModule*>(AOwner)) {
        HookNotify(module, &TDataModule::OnCreate, this, &TKivoComponent::AutoStart);
        HookNotify(module, &TDataModule::OnDestroy, this, &TKivoComponent::AutoClose);
    } else if (auto* widget = qobject_cast<QWidget*>(AOwner); widget && widget->isWindow()) {
        FWidgetHook = std::make_unique<WidgetHook>(widget, this);
    }
}

// The widget hook goes first, which takes it off the window's filter list.
TKivoComponent::~TKivoComponent() = default;

QString TKivoComponent::GetPath()
{
    if (FPath.isEmpty())
        FPath = ExeDir();
    return FPath;
}

void TKivoComponent::SetPath(const QString& Value)
{
    if (Value != FPath)
        FPath = Value;
}

void TKivoComponent::AutoStart()
{
}

void TKivoComponent::AutoClose()
{
}

}  // namespace kivo
