#pragma once
// The translator a form carries to show itself in another language. It records
// the form's texts, lists of lines and fonts that are worth translating
// (texts and lists with Korean in them) as translation items, looks them up in
// the language file and writes the translations into the live properties; it
// can also write the recorded values back.
//
// The items are recorded from the form as built: Loaded() records them when
// nothing is recorded yet, then translates the form when a language is set.
// The form calls Loaded() once it has made its controls; when it does not, the
// translator calls it on the form's first show.

#include "net/UKivoTransControl.h"
#include "net/UKivoTransLangData.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

namespace kivo {

class TKivoTranslator : public QObject {
    Q_OBJECT
    // The published objects and lists; the objects are owned, so writing copies.
    Q_PROPERTY(QObject* LangData READ LangDataObject WRITE SetLangDataObject)
    Q_PROPERTY(QObject* FontList READ FontListObject WRITE SetFontListObject)
    Q_PROPERTY(QObject* StrList READ StrListObject WRITE SetStrListObject)
    Q_PROPERTY(QObject* StrsList READ StrsListObject WRITE SetStrsListObject)
    Q_PROPERTY(QStringList AllControls READ AllControlsStrings WRITE SetAllControlsStrings)
    Q_PROPERTY(QStringList IgnoreControls READ IgnoreControlsStrings WRITE SetIgnoreControlsStrings)
public:
    // The owner, when it is a form (a top-level window), is the window to translate.
    explicit TKivoTranslator(QObject* AOwner = nullptr);
    ~TKivoTranslator() override;

    QWidget* TransWindow() const { return fTransWindow; }
    // Clears the lists, then serves Value.
    void SetTransWindow(QWidget* Value);

    TTransLangData* LangData() const { return fLangData.get(); }
    void SetLangData(const TTransLangData& Value) { fLangData->Assign(Value); }
    TTransFontList* FontList() const { return fFontList; }
    void SetFontList(const TTransFontList& Value);
    TTransStrList* StrList() const { return fStrList; }
    void SetStrList(const TTransStrList& Value);
    TTransStrsList* StrsList() const { return fStrsList; }
    void SetStrsList(const TTransStrsList& Value);
    const TStringList& AllControls() const { return fAllControls; }
    void SetAllControls(const TStringList& Value) { fAllControls.Assign(Value); }
    // Names of controls whose properties (and whose own controls') are left alone.
    TStringList& IgnoreControls() { return fIgnoreControls; }
    const TStringList& IgnoreControls() const { return fIgnoreControls; }
    void SetIgnoreControls(const TStringList& Value) { fIgnoreControls.Assign(Value); }

    // The property forms; an object of another class is not taken.
    QObject* LangDataObject() const { return fLangData.get(); }
    void SetLangDataObject(QObject* Value);
    QObject* FontListObject() const { return fFontList; }
    void SetFontListObject(QObject* Value);
    QObject* StrListObject() const { return fStrList; }
    void SetStrListObject(QObject* Value);
    QObject* StrsListObject() const { return fStrsList; }
    void SetStrsListObject(QObject* Value);
    QStringList AllControlsStrings() const { return fAllControls.ToStringList(); }
    void SetAllControlsStrings(const QStringList& Value);
    QStringList IgnoreControlsStrings() const { return fIgnoreControls.ToStringList(); }
    void SetIgnoreControlsStrings(const QStringList& Value);

    // The form has been loaded: record the items when none are, then, with
    // AutoTransUpdate, read the settings and translate when a language file is there.
    void Loaded();

    void Clear();
    void ResetControl();
    void SearchTarget();
    void Translate();
    void TransUpdate();
    void TransRollBack();

    QString GetData(const QString& sItem) { return fLangData->GetData(sItem); }
    QString GetData(const QString& sTopic, const QString& sItem) { return fLangData->GetData(sTopic, sItem); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The components W (a form or frame) owns, in the order of its controls.
    QObjectList OwnedComponents(QObject* W) const;
    void CollectOwned(QObject* W, QObjectList& Owned) const;
    void AddControlNames(QObject* W);
    void SearchComponents(QObject* W, const QString& P);
    void SearchProperties(QObject* O, const QString& P);
    template <typename List>
    void AddItem(List& list, const QString& P, QObject* O, const TPropInfo& prop);
    template <typename Fn>
    void ForEachTransed(Fn fn);

    // The objects visited in the current search.
    QSet<const QObject*> fObjList;
    QPointer<QWidget> fTransWindow;
    std::unique_ptr<TTransLangData> fLangData;
    TTransFontList* fFontList;  // the lists are children of the translator
    TTransStrList* fStrList;
    TTransStrsList* fStrsList;
    TStringList fAllControls;
    TStringList fIgnoreControls;
    bool fLoaded = false;
};

}  // namespace kivo
