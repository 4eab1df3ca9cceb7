/*
 * Reports once that an ancestor of a widget is being deleted, by filtering events on the widget
 * and its parent chain and by listening to the ancestors' destroyed signals. Whichever comes first
 * reaches Tell, which drops the watches and runs the callback; a ParentChange rebuilds the chain
 * through Watch.
 */
#include "platform/widgets/AncestorTeardown.h"

#include <QEvent>

#include <algorithm>

namespace kivo {

AncestorTeardown::AncestorTeardown(QWidget* widget, std::function<void()> onTeardown)
    : FWidget(widget), FOnTeardown(std::move(onTeardown))
{
    Watch();
}

AncestorTeardown::~AncestorTeardown()
{
    Unwatch();
}

void AncestorTeardown::Watch()
{
    // The connections are made anew for the whole chain, so an ancestor that stays in it is not
    // connected twice.
    for (const QMetaObject::Connection& c : FConnections)
        disconnect(c);
    FConnections.clear();
    // The widget heads the chain for its ParentChange events, but gets no destroyed connection, so
    // its own deletion is not reported.
    std::vector<QPointer<QObject>> chain{FWidget};
    for (QWidget* a = FWidget->parentWidget(); a; a = a->parentWidget()) {
        chain.emplace_back(a);
        // QWidget says destroyed before it deletes its children.
        FConnections.push_back(connect(a, &QObject::destroyed, this, [this] { Tell(); }));
    }
    // Filters stay where the chain stays: one being called is not moved.
    for (const QPointer<QObject>& o : FWatched)
        if (o && std::find(chain.begin(), chain.end(), o) == chain.end())
            o->removeEventFilter(this);
    for (const QPointer<QObject>& o : chain)
        if (std::find(FWatched.begin(), FWatched.end(), o) == FWatched.end())
            o->installEventFilter(this);
    FWatched = std::move(chain);
}

void AncestorTeardown::Unwatch()
{
    for (const QMetaObject::Connection& c : FConnections)
        disconnect(c);
    FConnections.clear();
    // A QPointer turns null once its object is gone, so dead entries are skipped.
    for (const QPointer<QObject>& o : FWatched)
        if (o)
            o->removeEventFilter(this);
    FWatched.clear();
}

bool AncestorTeardown::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::ParentChange && !FTold)
        Watch();
    else if (e->type() == QEvent::DeferredDelete && o != FWidget)
        Tell();
    return false;
}

void AncestorTeardown::Tell()
{
    if (FTold)
        return;
    FTold = true;
    // The flag is set and the watches are dropped before the callback runs, so a reparenting or
    // further deletion inside it cannot tell a second time.
    Unwatch();
    FOnTeardown();
}

}  // namespace kivo
