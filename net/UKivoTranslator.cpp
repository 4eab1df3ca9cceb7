/*
 * Records the translatable properties of a window and its components in three lists, then
 * translates the items and writes them to the controls or rolls them back. The window's first
 * show, seen through an event filter, runs Loaded, which searches, reads the settings, translates
 * and updates in that order. SearchTarget fills the lists by walking owned components and the
 * objects their properties hold. The lists share one language data object, and updating and
 * rolling back pass over items not marked as transed.
 */
#include "net/UKivoTranslator.h"

#include "platform/vcl/Frame.h"

#include <QEvent>

namespace kivo {

// The lists are children of the translator, while fLangData belongs to the unique pointer and the
// lists hold only a plain pointer to it.
TKivoTranslator::TKivoTranslator(QObject* AOwner)
    : QObject(AOwner),
      fLangData(std::make_unique<TTransLangData>()),
      fFontList(new TTransFontList(this)),
      fStrList(new TTransStrList(this)),
      fStrsList(new TTransStrsList(this))
{
    fLangData->SetTopic(QStringLiteral("COMMON"));
    fFontList->SetLangData(fLangData.get());
    fStrList->SetLangData(fLangData.get());
    fStrsList->SetLangData(fLangData.get());
    // Comes last because SetTransWindow clears the lists, which must exist by then. An owner that
    // is not a top-level window is not attached.
    if (AOwner && AOwner->isWidgetType() && static_cast<QWidget*>(AOwner)->isWindow())
        SetTransWindow(static_cast<QWidget*>(AOwner));
}

TKivoTranslator::~TKivoTranslator()
{
    if (fTransWindow)
        fTransWindow->removeEventFilter(this);
}

// Recorded items refer to the old window, so they are dropped first. Clear also empties the
// ignored names, which therefore have to be set after the window. fLoaded is not reset: once
// Loaded has run, a newly set window needs explicit calls to search and translate it.
void TKivoTranslator::SetTransWindow(QWidget* Value)
{
    Clear();
    if (fTransWindow)
        fTransWindow->removeEventFilter(this);
    fTransWindow = Value;  // a guarded pointer: it becomes null when the window goes
    if (fTransWindow)
        fTransWindow->installEventFilter(this);
}

// The lists keep the translator's language data whatever the copied lists used.
void TKivoTranslator::SetFontList(const TTransFontList& Value)
{
    fFontList->Assign(&Value);
    fFontList->SetLangData(fLangData.get());
}

void TKivoTranslator::SetStrList(const TTransStrList& Value)
{
    fStrList->Assign(&Value);
    fStrList->SetLangData(fLangData.get());
}

void TKivoTranslator::SetStrsList(const TTransStrsList& Value)
{
    fStrsList->Assign(&Value);
    fStrsList->SetLangData(fLangData.get());
}

// The cast yields null for a null pointer or another class, and such a value is ignored, as is the
// translator's own object. The three list setters below follow the same rule.
void TKivoTranslator::SetLangDataObject(QObject* Value)
{
    if (auto* data = qobject_cast<TTransLangData*>(Value); data && data != fLangData.get())
        SetLangData(*data);
}

void TKivoTranslator::SetFontListObject(QObject* Value)
{
    if (auto* list = qobject_cast<TTransFontList*>(Value); list && list != fFontList)
        SetFontList(*list);
}

void TKivoTranslator::SetStrListObject(QObject* Value)
{
    if (auto* list = qobject_cast<TTransStrList*>(Value); list && list != fStrList)
        SetStrList(*list);
}

void TKivoTranslator::SetStrsListObject(QObject* Value)
{
    if (auto* list = qobject_cast<TTransStrsList*>(Value); list && list != fStrsList)
        SetStrsList(*list);
}

void TKivoTranslator::SetAllControlsStrings(const QStringList& Value)
{
    fAllControls.Clear();
    fAllControls.AddStrings(Value);
}

void TKivoTranslator::SetIgnoreControlsStrings(const QStringList& Value)
{
    fIgnoreControls.Clear();
    fIgnoreControls.AddStrings(Value);
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored, and do not count. The filter runs before the window handles the event, so the texts
// are in place by then, and the event itself is passed on.
bool TKivoTranslator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fTransWindow && event->type() == QEvent::Show && !event->spontaneous() && !fLoaded)
        Loaded();
    return QObject::eventFilter(watched, event);
}

void TKivoTranslator::Loaded()
{
    if (fLoaded)
        return;
    // Set before the work starts, so that a show event arriving meanwhile does not begin it again.
    fLoaded = true;
    // Without form streaming the items are recorded from the form as built.
    if (fStrList->Count() == 0 && fStrsList->Count() == 0 && fFontList->Count() == 0)
        SearchTarget();
    // With automatic update off the items are only recorded; the registry is not read and the
    // controls keep their texts.
    if (fLangData->AutoTransUpdate()) {
        fLangData->LoadRegInfo();
        // Valid only after LoadRegInfo, whose TransCheck decides whether there is a language file.
        if (fLangData->Active()) {
            Translate();
            TransUpdate();
        }
    }
}

void TKivoTranslator::Clear()
{
    fFontList->Clear();
    fStrList->Clear();
    fStrsList->Clear();
    fAllControls.Clear();
    fIgnoreControls.Clear();
}

// A form owns every component on it, whatever widget holds it, except what the
// frames on it own; a frame likewise. Qt's own parts ("qt_" names) and the
// translator are no components, nor is anything unnamed.
void TKivoTranslator::CollectOwned(QObject* W, QObjectList& Owned) const
{
    const QObjectList children = W->children();
    for (QObject* c : children) {
        // Skips the whole subtree. An unnamed object, in contrast, is left out itself but its
        // children are still visited: a button "OK" on an unnamed panel is collected.
        if (c == this || c->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        if (!c->objectName().trimmed().isEmpty())
            Owned << c;
        // The frame itself is listed above, but its contents are left to the callers, which
        // recurse into it with its own path.
        if (!qobject_cast<TFrame*>(c))
            CollectOwned(c, Owned);
    }
}

QObjectList TKivoTranslator::OwnedComponents(QObject* W) const
{
    QObjectList owned;
    CollectOwned(W, owned);
    return owned;
}

// Names are added bare, without the frame they sit on, unlike the paths built by SearchComponents.
void TKivoTranslator::AddControlNames(QObject* W)
{
    const QObjectList owned = OwnedComponents(W);
    for (QObject* K : owned) {
        fAllControls.Add(K->objectName());
        if (qobject_cast<TFrame*>(K))
            AddControlNames(K);
    }
}

// Rebuilds the list of names only. Clear has also dropped the recorded items and the ignored
// names, so SearchTarget must run again before anything can be translated.
void TKivoTranslator::ResetControl()
{
    Clear();
    if (!fTransWindow)
        return;
    fAllControls.Add(fTransWindow->objectName());
    AddControlNames(fTransWindow);
}

// Empties the three lists one by one instead of calling Clear, which would lose the ignored names
// the search depends on.
void TKivoTranslator::SearchTarget()
{
    fStrList->Clear();
    fStrsList->Clear();
    fFontList->Clear();
    fObjList.clear();
    if (fTransWindow) {
        // The window's own properties get this fixed marker as their path; the components start
        // from an empty path, so the window's name is not part of theirs.
        SearchProperties(fTransWindow, QStringLiteral("[ParentWindow]"));
        SearchComponents(fTransWindow, QString());
    }
    // The pointers mean something only during one search; later a new object could have the
    // address of a deleted one and be skipped.
    fObjList.clear();
}

void TKivoTranslator::SearchComponents(QObject* W, const QString& P)
{
    const QObjectList owned = OwnedComponents(W);  // taken first: a search may add children (column views)
    for (QObject* K : owned) {
        // Ignoring a frame leaves out everything on it, since the recursion is below. Ignoring
        // another container does not, because its children are in the list in their own right.
        if (fIgnoreControls.IndexOf(K->objectName()) >= 0)
            continue;
        // An edit "Edit1" on the frame "Frame1" gets the path "Frame1.Edit1".
        const QString path = P.isEmpty() ? K->objectName() : P + u'.' + K->objectName();
        SearchProperties(K, path);
        if (qobject_cast<TFrame*>(K))
            SearchComponents(K, path);
    }
}

template <typename List>
void TKivoTranslator::AddItem(List& list, const QString& P, QObject* O, const TPropInfo& prop)
{
    // An item with nothing worth translating removes itself during Setup.
    list.Add()->Setup(P, O, prop);
}

// Objects held by properties are searched once each; an object reached again
// (a cycle, or a second path) is skipped. Two objects of the same class are
// both searched: the columns of a second grid need translating as well.
void TKivoTranslator::SearchProperties(QObject* O, const QString& P)
{
    fObjList.insert(O);
    const QList<TPropInfo> props = GetPropList(O);
    for (const TPropInfo& prop : props) {
        // The type name decides first, in the order of the lists, so a property goes into one list
        // at most.
        if (fStrList->Takes(prop.Type.Name)) {
            AddItem(*fStrList, P, O, prop);
        } else if (fStrsList->Takes(prop.Type.Name)) {
            AddItem(*fStrsList, P, O, prop);
        } else if (fFontList->Takes(prop.Type.Name)) {
            AddItem(*fFontList, P, O, prop);
        } else if (prop.Type.Kind == TTypeKind::tkClass && prop.Writable) {
            // A class property no list takes by name is judged by the value it holds: a font or
            // string list is recorded, another object is searched in turn. Read-only ones are not
            // followed.
            const QVariant value = prop.Get(O);
            if (value.metaType().id() == QMetaType::QFont) {
                AddItem(*fFontList, P, O, prop);
            } else if (value.metaType().id() == QMetaType::QStringList) {
                AddItem(*fStrsList, P, O, prop);
            } else if (QObject* obj = prop.GetObject(O); obj && !fObjList.contains(obj)) {
                const QString path = P + u'.' + prop.Name;
                // A negative count means the object is no collection. For a collection only its
                // items are searched, so the first column gets a path such as
                // "Grid1.Columns.Items[0]".
                if (const int count = PropCollectionCount(obj); count >= 0) {
                    fObjList.insert(obj);
                    for (int i = 0; i < count; ++i)
                        if (QObject* item = PropCollectionItem(obj, i))
                            SearchProperties(item, path + QStringLiteral(".Items[") + QString::number(i) + u']');
                } else {
                    SearchProperties(obj, path);
                }
            }
        }
    }
}

// Checks the file first, so a changed language file is used from here on. Without one the items
// stay as they are.
void TKivoTranslator::Translate()
{
    fLangData->TransCheck();
    if (!fLangData->Active())
        return;
    TTransListObject* lists[] = {fStrList, fStrsList, fFontList};
    for (TTransListObject* list : lists) {
        list->SetLangData(fLangData.get());
        for (int i = 0; i < list->Count(); ++i) {
            TTransItemObject* item = list->Items(i);
            // Items look texts up through their own pointer, so it is renewed from the list before
            // each translation.
            item->SetLangData(list->LangData());
            item->Translate();
        }
    }
}

// Hands the current window to each item before fn runs, because the item resolves the owner of its
// property from that parent and its path. Without a window nothing is called.
template <typename Fn>
void TKivoTranslator::ForEachTransed(Fn fn)
{
    if (!fTransWindow)
        return;
    TTransListObject* lists[] = {fStrList, fStrsList, fFontList};
    for (TTransListObject* list : lists) {
        list->SetParent(fTransWindow);
        for (int i = 0; i < list->Count(); ++i) {
            TTransItemObject* item = list->Items(i);
            if (!item->Transed())
                continue;
            item->SetParent(list->Parent());
            fn(item);
        }
    }
}

// Needs a Translate beforehand; items not marked as transed are left alone.
void TKivoTranslator::TransUpdate()
{
    ForEachTransed([](TTransItemObject* item) { item->TransUpdate(); });
}

// Visits the items by the same test as TransUpdate, so controls whose items are not marked keep
// their present values.
void TKivoTranslator::TransRollBack()
{
    ForEachTransed([](TTransItemObject* item) { item->TransRollBack(); });
}

}  // namespace kivo
