#pragma once
// Tells a widget, once, that it is about to go with one of its ancestors,
// while that ancestor's child widgets are all still alive, so that what the
// widget says on its way out can reach its siblings:
// - at the ancestor's deferred deletion (deleteLater, a window closed with
//   WA_DeleteOnClose), before any of the ancestor's destructors has run: the
//   host is whole;
// - at a plain delete, when the ancestor's QWidget destructor begins, before
//   it deletes its children: the ancestor's own class has been destroyed by
//   then (its members and what its destructor released are gone), its child
//   widgets have not.
// The widget and its ancestors are followed through every reparenting. A
// widget deleted on its own is not told: its ancestors are whole while its
// destructor runs.
//
// User-interface thread only; the call runs inside the ancestor's deletion.
// Owned by the widget (a member, or a child object).
//
//   AncestorTeardown FTeardown{this, [this] { SayGoodbye(); }};

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace kivo {

class AncestorTeardown : public QObject {
public:
    AncestorTeardown(QWidget* widget, std::function<void()> onTeardown);
    ~AncestorTeardown() override;
    AncestorTeardown(const AncestorTeardown&) = delete;
    AncestorTeardown& operator=(const AncestorTeardown&) = delete;

    // Whether the widget has been told.
    bool Told() const { return FTold; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Watches the widget (for reparenting) and its ancestors of now.
    void Watch();
    void Unwatch();
    void Tell();

    QWidget* FWidget;
    std::function<void()> FOnTeardown;
    std::vector<QPointer<QObject>> FWatched;
    std::vector<QMetaObject::Connection> FConnections;
    bool FTold = false;
};

}  // namespace kivo
