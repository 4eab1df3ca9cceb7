/*
 * Checks that components start at their owner's first show or create and close at its first close
 * or destroy, the component created last going first and the owner's own handling coming after
 * them. Components and owners append words to one shared string list, so the order of the words is
 * the result under test. A table drives forms, plain windows and data modules through one common
 * interface. The later tests cover when AutoActive is read, handlers assigned late, a refused
 * close, owners that get no hooks, and the defaults for path and registry key.
 */
#include "net/UKivoComponent.h"

#include "platform/vcl/AppPaths.h"
#include "platform/vcl/DataModule.h"
#include "platform/vcl/Forms.h"

#include <QCloseEvent>
#include <QPointer>
#include <QShowEvent>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace kivo;

namespace {

// Writes its starts and stops into a shared log as "<name>.start" / "<name>.close".
class Recorder : public TKivoComponent {
public:
    // The base constructor receives the owner before AutoActive is set, so hooking cannot depend
    // on that flag. The log is borrowed and must outlive the recorder.
    Recorder(QObject* owner, const QString& name, bool autoActive, QStringList* log)
        : TKivoComponent(owner)
        , log_(log)
    {
        setObjectName(name);
        SetAutoActive(autoActive);
    }

    void AutoStart() override { log_->append(objectName() + QStringLiteral(".start")); }
    void AutoClose() override { log_->append(objectName() + QStringLiteral(".close")); }

private:
    QStringList* log_;
};

// A plain top-level widget with its own show and close handling.
class PlainWindow : public QWidget {
public:
    explicit PlainWindow(QStringList* log)
        : log_(log)
    {
    }

protected:
    void showEvent(QShowEvent*) override { log_->append(QStringLiteral("own.show")); }
    // The event is left accepted, as it arrives, so Qt goes on to hide the window after the word
    // is logged.
    void closeEvent(QCloseEvent*) override { log_->append(QStringLiteral("own.close")); }

private:
    QStringList* log_;
};

// The owners a component hooks, driven through the same four steps: first show,
// second show, first close, second close (a data module has create and destroy).
class Owner {
public:
    // Virtual because the owners are deleted through a unique_ptr to this base.
    virtual ~Owner() = default;
    virtual QObject* object() = 0;
    virtual void Show() = 0;
    virtual void ShowAgain() = 0;
    virtual void Close() = 0;
    virtual void CloseAgain() = 0;
};

class FormOwner : public Owner {
public:
    explicit FormOwner(QStringList* log)
        : log_(log)
    {
        // Both handlers are set in the constructor, before a test can add a component. A component
        // then finds them and calls them after itself; a handler assigned later would replace the
        // component's hook instead.
        form_.OnShow = [log, this](QObject* sender) {
            EXPECT_EQ(sender, &form_);
            log->append(QStringLiteral("own.show"));
        };
        form_.OnClose = [log, this](QObject* sender, TCloseAction& action) {
            EXPECT_EQ(sender, &form_);
            // The hooks in front must hand on the action unchanged, and caHide is what a form
            // offers before a handler alters it. The form is then only hidden and can be shown
            // again.
            EXPECT_EQ(action, TCloseAction::caHide);
            log->append(QStringLiteral("own.close"));
        };
    }
    QObject* object() override { return &form_; }
    void Show() override { form_.show(); }
    void ShowAgain() override
    {
        // Showing a form that is already visible raises no show event, so it has to be hidden
        // first.
        form_.hide();
        form_.show();
    }
    void Close() override { form_.close(); }
    void CloseAgain() override
    {
        // The first close left the form hidden, so it must be visible again before a second close
        // means anything. The words logged by that extra show are cleared, leaving only those of
        // the close for the check.
        form_.show();
        log_->clear();
        form_.close();
    }

private:
    QStringList* log_;
    TForm form_;
};

class WidgetOwner : public Owner {
public:
    explicit WidgetOwner(QStringList* log)
        : log_(log)
        , window_(log)
    {
    }
    QObject* object() override { return &window_; }
    void Show() override { window_.show(); }
    void ShowAgain() override
    {
        window_.hide();
        window_.show();
    }
    void Close() override { window_.close(); }
    void CloseAgain() override
    {
        // As with the form, the window is shown again first and the words of that show are
        // dropped.
        window_.show();
        log_->clear();
        window_.close();
    }

private:
    QStringList* log_;
    PlainWindow window_;
};

// The module lives on the heap because its destruction is itself the close step, and that has to
// happen while the owner object still exists.
class ModuleOwner : public Owner {
public:
    explicit ModuleOwner(QStringList* log)
        : module_(new TDataModule)
    {
        module_->OnCreate = [log, this](QObject* sender) {
            EXPECT_EQ(sender, module_);
            log->append(QStringLiteral("own.create"));
        };
        module_->OnDestroy = [log](QObject*) { log->append(QStringLiteral("own.destroy")); };
    }
    // Close sets the pointer to null, so this deletes the module only when that step was not run.
    ~ModuleOwner() override { delete module_; }
    QObject* object() override { return module_; }
    // OnCreate fires from this explicit call and not from the constructor, which leaves the test
    // time to add components in between.
    void Show() override { module_->AfterConstruction(); }
    // A second call must log nothing: the module rows of the table expect an empty text for this
    // step.
    void ShowAgain() override { module_->AfterConstruction(); }
    void Close() override
    {
        // The expected words put the components' closes before own.destroy, so the components must
        // still be alive when the module announces its end.
        delete module_;
        module_ = nullptr;
    }
    void CloseAgain() override {}

private:
    TDataModule* module_;
};

enum class Kind { Form, Widget, Module };
// When component B is deleted. B is created last and so comes first in the chain, which makes it
// the link whose loss could cut off both A and the owner's own handler.
enum class DropB { Never, BeforeShow, AfterShow };

// The four texts are the words logged by each step in turn, joined by blanks. An empty text means
// the step must log nothing.
struct ChainCase {
    const char* title;
    Kind kind;
    bool autoA;
    bool autoB;
    DropB dropB;
    const char* firstShow;
    const char* secondShow;
    const char* firstClose;
    const char* secondClose;
};

std::unique_ptr<Owner> MakeOwner(Kind kind, QStringList* log)
{
    switch (kind) {
    case Kind::Form:
        return std::make_unique<FormOwner>(log);
    case Kind::Widget:
        return std::make_unique<WidgetOwner>(log);
    case Kind::Module:
        return std::make_unique<ModuleOwner>(log);
    }
    // Reached only with a value outside the enum, since each case returns.
    return nullptr;
}

// Emptying the log here lets each step be judged by its own words alone.
QString Take(QStringList* log)
{
    const QString s = log->join(u' ');
    log->clear();
    return s;
}

}  // namespace

TEST(KivoComponent, HookChainOnOwnersFirstShowAndClose)
{
    const ChainCase cases[] = {
        // A form (TForm) with its own OnShow and OnClose handlers.
        {"form, both active", Kind::Form, true, true, DropB::Never,
         "B.start A.start own.show", "own.show", "B.close A.close own.close", "own.close"},
        {"form, A inactive", Kind::Form, false, true, DropB::Never,
         "B.start own.show", "own.show", "B.close own.close", "own.close"},
        {"form, none active", Kind::Form, false, false, DropB::Never,
         "own.show", "own.show", "own.close", "own.close"},
        {"form, B freed before show", Kind::Form, true, true, DropB::BeforeShow,
         "A.start own.show", "own.show", "A.close own.close", "own.close"},
        {"form, B freed after show", Kind::Form, true, true, DropB::AfterShow,
         "B.start A.start own.show", "own.show", "A.close own.close", "own.close"},
        // Any other top-level widget with its own show and close handling.
        {"window, both active", Kind::Widget, true, true, DropB::Never,
         "B.start A.start own.show", "own.show", "B.close A.close own.close", "own.close"},
        {"window, A inactive", Kind::Widget, false, true, DropB::Never,
         "B.start own.show", "own.show", "B.close own.close", "own.close"},
        {"window, none active", Kind::Widget, false, false, DropB::Never,
         "own.show", "own.show", "own.close", "own.close"},
        {"window, B freed before show", Kind::Widget, true, true, DropB::BeforeShow,
         "A.start own.show", "own.show", "A.close own.close", "own.close"},
        {"window, B freed after show", Kind::Widget, true, true, DropB::AfterShow,
         "B.start A.start own.show", "own.show", "A.close own.close", "own.close"},
        // A data module: create and destroy take the place of show and close.
        {"module, both active", Kind::Module, true, true, DropB::Never,
         "B.start A.start own.create", "", "B.close A.close own.destroy", ""},
        {"module, A inactive", Kind::Module, false, true, DropB::Never,
         "B.start own.create", "", "B.close own.destroy", ""},
        {"module, B freed before create", Kind::Module, true, true, DropB::BeforeShow,
         "A.start own.create", "", "A.close own.destroy", ""},
        {"module, B freed after create", Kind::Module, true, true, DropB::AfterShow,
         "B.start A.start own.create", "", "A.close own.destroy", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Declared before the owner so that it is destroyed after it, because owner and components
        // write to the log through raw pointers.
        QStringList log;
        auto owner = MakeOwner(c.kind, &log);
        // The creation order matters: A comes first and B second, so a show logs "B.start A.start
        // own.show". The owner deletes both recorders, so no other pointer may own them.
        new Recorder(owner->object(), QStringLiteral("A"), c.autoA, &log);
        // The QPointer turns null when B dies, whether through one of the deletes below or
        // together with its owner.
        QPointer<Recorder> b = new Recorder(owner->object(), QStringLiteral("B"), c.autoB, &log);
        if (c.dropB == DropB::BeforeShow)
            delete b;
        owner->Show();
        EXPECT_EQ(Take(&log), QString::fromUtf8(c.firstShow));
        // B has logged its start by now, but its close must be missing later while A's still
        // comes: "A.close own.close".
        if (c.dropB == DropB::AfterShow)
            delete b;
        owner->ShowAgain();
        EXPECT_EQ(Take(&log), QString::fromUtf8(c.secondShow));
        owner->Close();
        EXPECT_EQ(Take(&log), QString::fromUtf8(c.firstClose));
        owner->CloseAgain();
        EXPECT_EQ(Take(&log), QString::fromUtf8(c.secondClose));
    }
}

TEST(KivoComponent, AutoActiveReadAtTheOwnersEvent)
{
    QStringList log;
    TForm form;
    auto* a = new Recorder(&form, QStringLiteral("A"), false, &log);
    // The flag is turned on through the property after the component has hooked the form, and the
    // start still comes. It is therefore read when the form shows, not when the component is
    // created.
    a->setProperty("AutoActive", true);
    form.show();
    EXPECT_EQ(Take(&log), QStringLiteral("A.start"));
    // Turning the flag off between show and close suppresses the close, even though the component
    // was started.
    a->SetAutoActive(false);
    form.close();
    EXPECT_EQ(Take(&log), QString());
}

TEST(KivoComponent, OnShowAssignedAfterTheComponentReplacesTheHook)
{
    QStringList log;
    TForm form;
    new Recorder(&form, QStringLiteral("A"), true, &log);
    // The assignment overwrites the hook in OnShow, so A never starts. OnClose is not touched, so
    // A.close still comes without a start before it.
    form.OnShow = [&log](QObject*) { log.append(QStringLiteral("own.show")); };
    form.show();
    EXPECT_EQ(Take(&log), QStringLiteral("own.show"));
    form.close();
    EXPECT_EQ(Take(&log), QStringLiteral("A.close"));
}

TEST(KivoComponent, CloseHookPassesTheActionThrough)
{
    QStringList log;
    TForm form;
    form.OnClose = [&log, &form](QObject* sender, TCloseAction& action) {
        EXPECT_EQ(sender, &form);
        log.append(QStringLiteral("own.close"));
        // The change must travel back through the component's hook by reference. If the hook
        // passed on a copy, the form would still see caHide and disappear.
        action = TCloseAction::caNone;
    };
    new Recorder(&form, QStringLiteral("A"), true, &log);
    form.show();
    // Drops the words of the show so that the next check sees the close alone.
    Take(&log);
    form.close();
    EXPECT_EQ(Take(&log), QStringLiteral("A.close own.close"));
    EXPECT_TRUE(form.isVisible());  // the form's own handler refused the close
}

TEST(KivoComponent, OtherOwnersGetNoHooks)
{
    QStringList log;
    QWidget window;
    // Showing the window shows this child too, but the child is not a top-level widget, so its
    // component must stay silent.
    QWidget* child = new QWidget(&window);
    new Recorder(child, QStringLiteral("child"), true, &log);
    QObject plain;
    auto* onPlain = new Recorder(&plain, QStringLiteral("plain"), true, &log);
    Recorder orphan(nullptr, QStringLiteral("orphan"), true, &log);
    window.show();
    window.close();
    EXPECT_EQ(Take(&log), QString());
    // A component without hooks still reports its owner, or null when it was given none.
    EXPECT_EQ(onPlain->Owner(), &plain);
    EXPECT_EQ(orphan.Owner(), nullptr);
}

TEST(KivoComponent, DefaultsOfTheBase)
{
    TKivoComponent c;
    EXPECT_FALSE(c.AutoActive());
    // An unknown property would give an invalid QVariant, so this also proves that AutoActive is
    // declared and holds a bool.
    EXPECT_EQ(c.property("AutoActive"), QVariant(false));
    EXPECT_EQ(c.RegistryKey(), QStringLiteral("\\Software\\XQR\\Settings"));
    // The base does nothing on its own.
    c.AutoStart();
    c.AutoClose();
}

TEST(KivoComponent, PathDefaultsToTheExecutablesFolder)
{
    // The using declaration makes FPath reachable here, so the test can look at the stored value
    // without going through GetPath.
    struct Probe : TKivoComponent {
        using TKivoComponent::FPath;
    } c;
    const QString exeDir = ExeDir();
    ASSERT_FALSE(exeDir.isEmpty());
    // This must come before the first GetPath, because that read fills the field.
    EXPECT_TRUE(c.FPath.isEmpty());
    EXPECT_EQ(c.GetPath(), exeDir);
    EXPECT_EQ(c.FPath, exeDir);  // the read keeps it
    EXPECT_FALSE(c.GetPath().endsWith(u'/'));

    c.SetPath(QStringLiteral("/tmp/kivo-work"));
    EXPECT_EQ(c.GetPath(), QStringLiteral("/tmp/kivo-work"));

    // An empty path is no folder of its own: it brings back the default at the next read.
    c.SetPath(QString());
    EXPECT_EQ(c.GetPath(), exeDir);
}
