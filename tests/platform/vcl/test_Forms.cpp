/*
 * Drives forms and data modules through showing, closing and destruction, and counts or logs the
 * handlers that run. The form tests assign OnShow and OnClose, then check visibility, minimised
 * state and deferred deletion. The data module tests check that OnCreate waits for
 * AfterConstruction, and that OnDestroy runs a single time while the child objects still exist.
 */
#include "platform/vcl/DataModule.h"
#include "platform/vcl/Forms.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

using namespace kivo;

TEST(Forms, OnShowRunsOnEveryShowWithTheFormAsSender)
{
    TForm form;
    EXPECT_TRUE(form.isWindow());
    int shows = 0;
    form.OnShow = [&](QObject* sender) {
        EXPECT_EQ(sender, &form);
        EXPECT_TRUE(form.isVisible());
        ++shows;
    };
    form.show();
    form.show();  // already visible: no new show
    EXPECT_EQ(shows, 1);
    form.hide();
    form.show();
    EXPECT_EQ(shows, 2);
}

TEST(Forms, CloseActions)
{
    struct Case {
        const char* title;
        TCloseAction action;
        bool visibleAfter;
        bool minimized;
        bool freed;
    };
    const Case cases[] = {
        {"default hides", TCloseAction::caHide, false, false, false},
        {"none keeps the form open", TCloseAction::caNone, true, false, false},
        {"minimise", TCloseAction::caMinimize, true, true, false},
        {"free deletes later", TCloseAction::caFree, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QPointer<TForm> form = new TForm;
        // Closing the last visible window that has this attribute can make Qt quit the
        // application, which must not happen between cases.
        form->setAttribute(Qt::WA_QuitOnClose, false);
        int closes = 0;
        form->OnClose = [&, raw = form.data()](QObject* sender, TCloseAction& action) {
            EXPECT_EQ(sender, raw);
            // The action arrives preset to caHide, so a handler that leaves it alone ends with a
            // hidden form.
            EXPECT_EQ(action, TCloseAction::caHide);
            action = c.action;
            ++closes;
        };
        form->show();
        const bool closed = form->close();
        EXPECT_EQ(closes, 1);
        // close() reports true for caHide and caFree. A minimised form still counts as visible in
        // Qt, so caMinimize expects false here just as caNone does.
        EXPECT_EQ(closed, !c.visibleAfter);
        ASSERT_TRUE(form);  // never deleted inside close()
        EXPECT_EQ(form->isVisible(), c.visibleAfter);
        EXPECT_EQ(form->isMinimized(), c.minimized);
        // A deferred delete is a posted event and no event loop runs in this test, so it is
        // delivered by hand. After that the QPointer must be null for caFree and still set for the
        // other actions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(form.isNull(), c.freed);
        // Frees the form in the cases that kept it; after caFree the pointer is null and delete
        // does nothing.
        delete form.data();
    }
}

TEST(Forms, NoHandlersAssignedHidesOnClose)
{
    TForm form;
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
}

TEST(Forms, HandlerMayReplaceItselfWhileRunning)
{
    TForm form;
    QStringList log;
    const QString tag = QStringLiteral("first");
    form.OnShow = [&form, &log, tag](QObject*) {
        form.OnShow = [&log](QObject*) { log.append(QStringLiteral("second")); };
        log.append(tag);  // captured state still alive after the replacement
    };
    form.OnClose = [&form, &log, tag](QObject*, TCloseAction&) {
        form.OnClose = nullptr;
        log.append(tag + QStringLiteral(".close"));
    };
    form.show();
    form.close();
    form.show();
    form.close();
    // Four calls leave three entries: the first close cleared OnClose, so the second close hides
    // the form without logging.
    EXPECT_EQ(log.join(u' '), QStringLiteral("first first.close second"));
}

TEST(DataModule, CreateOnceWhenFilledAndDestroyWhileComponentsLive)
{
    QStringList log;
    auto* module = new TDataModule;
    auto* part = new QObject(module);
    part->setObjectName(QStringLiteral("part"));
    module->OnCreate = [&](QObject* sender) {
        EXPECT_EQ(sender, module);
        log.append(QStringLiteral("create"));
    };
    module->OnDestroy = [&](QObject* sender) {
        EXPECT_EQ(sender, module);
        // Its components are still there.
        ASSERT_EQ(module->children().size(), 1);
        log.append(QStringLiteral("destroy ") + module->children().front()->objectName());
    };
    EXPECT_TRUE(log.isEmpty());  // nothing until the host says it is filled
    module->AfterConstruction();
    // The repeated call must not log a second "create".
    module->AfterConstruction();
    delete module;
    EXPECT_EQ(log.join(u','), QStringLiteral("create,destroy part"));
}

TEST(DataModule, ExplicitBeforeDestructionRunsOnce)
{
    int destroys = 0;
    {
        TDataModule module;
        module.OnDestroy = [&](QObject*) { ++destroys; };
        module.BeforeDestruction();
        EXPECT_EQ(destroys, 1);
    }
    // Leaving the scope destroys the module, and its destructor must not run OnDestroy again after
    // the explicit call.
    EXPECT_EQ(destroys, 1);
}
