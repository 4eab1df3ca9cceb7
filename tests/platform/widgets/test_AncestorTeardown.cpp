// A widget told that it goes with an ancestor: before the ancestor's children
// go, before any of the ancestor's destructors when the deletion is deferred
// (and then once, not again at the delete), through reparenting, and not when
// it goes on its own.

#include "platform/widgets/AncestorTeardown.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;

namespace {

// What the callback saw. A case that wants no call also wants both flags false, since these
// defaults then stay untouched.
struct Seen {
    int told = 0;
    bool siblingAlive = false;
    bool hostWhole = false;
};

// Says when its own destructor has run.
class Host : public QWidget {
public:
    explicit Host(bool& whole) : FWhole(whole) { FWhole = true; }
    // Runs before ~QWidget deletes the children, so a false flag during the callback means that
    // the host's destructor has already begun. The flag lies outside the widget and can still be
    // read once the host is gone.
    ~Host() override { FWhole = false; }

private:
    bool& FWhole;
};

class Watched : public QWidget {
public:
    Watched(QWidget* parent, std::function<void()> told) : QWidget(parent), teardown(this, std::move(told)) {}
    AncestorTeardown teardown;
};

// host ─┬─ sibling (made first)      other ── its sibling
//       └─ frame ── widget
struct Tree {
    // The members are initialised in this order: the hosts write into whole, and the widget needs
    // its frame.
    Seen seen;
    bool whole[2] = {};
    Host* host = new Host(whole[0]);
    // Made before frame because QWidget deletes its children in the order they were added. A
    // callback that came only from the widget's own destructor would find this pointer already
    // null.
    QPointer<QWidget> sibling = new QWidget(host);
    QPointer<QWidget> frame = new QWidget(host);
    Host* other = new Host(whole[1]);
    QPointer<QWidget> otherSibling = new QWidget(other);
    // Both flags join the two hosts, so they turn false whichever host has begun to go, and one
    // callback serves the cases that move the widget or its frame.
    QPointer<Watched> widget = new Watched(frame, [this] {
        ++seen.told;
        seen.siblingAlive = sibling && otherSibling;
        seen.hostWhole = whole[0] && whole[1];
    });
    QPointer<Host> hostAlive = host, otherAlive = other;
    // A host that the case has deleted left its QPointer null, and deleting null does nothing, so
    // only the survivors are deleted here.
    ~Tree()
    {
        delete hostAlive.data();
        delete otherAlive.data();
    }
};

void Flush()
{
    // deleteLater only posts an event, and no event loop runs here to deliver it, so it is sent by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(AncestorTeardown, ToldWhileTheAncestorsChildrenLive)
{
    struct Case {
        const char* name;
        std::function<void(Tree&)> act;
        Seen want;
    };
    const Case cases[] = {
        {"host deleted outright", [](Tree& t) { delete t.host; }, {1, true, false}},
        {"host deleted later: whole", [](Tree& t) { t.host->deleteLater(); Flush(); }, {1, true, true}},
        {"frame deleted outright", [](Tree& t) { delete t.frame.data(); }, {1, true, true}},
        {"host closed with WA_DeleteOnClose", [](Tree& t) {
             // With this attribute close() ends in a deferred deletion, so the callback is
             // expected while the host is still whole, as with deleteLater.
             t.host->setAttribute(Qt::WA_DeleteOnClose);
             t.host->show();
             t.host->close();
             Flush();
         }, {1, true, true}},
        {"widget deleted on its own: not told", [](Tree& t) {
             delete t.widget.data();
             delete t.host;
         }, {0, false, false}},
        {"widget moved to another host: the old one's end is not its own", [](Tree& t) {
             t.widget->setParent(t.other);
             delete t.host;
         }, {0, false, false}},
        {"widget moved to another host: the new one's end is", [](Tree& t) {
             t.widget->setParent(t.other);
             delete t.other;
         }, {1, true, false}},
        {"frame moved under another host, which is deleted", [](Tree& t) {
             t.frame->setParent(t.other);
             delete t.other;
         }, {1, true, false}},
        {"frame taken out of the host and put back", [](Tree& t) {
             // For a moment the widget has no host above it. Once the frame is back, the host's
             // end must be told exactly once, neither lost nor doubled.
             t.frame->setParent(nullptr);
             t.frame->setParent(t.host);
             delete t.host;
         }, {1, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        c.act(t);
        // Read before ~Tree runs: it deletes the remaining host, which may still call the callback
        // and change seen.
        EXPECT_EQ(t.seen.told, c.want.told);
        EXPECT_EQ(t.seen.siblingAlive, c.want.siblingAlive);
        EXPECT_EQ(t.seen.hostWhole, c.want.hostWhole);
    }
}
