#pragma once
// The common frame of the code edit box's three popup lists: a caption-less
// popup holding a key-and-value grid on a background panel, with the box's
// Path and column titles. Each time a list opens it takes the box's font and
// list size, sets its titles and loads its content (Load).
//
// User-interface thread only.

#include "platform/widgets/PopupForm.h"

#include <QPointer>

namespace kivo {

class KeyValueGrid;
class TKivoCodeEdit;

class TCodeEditList : public PopupForm {
    Q_OBJECT

public:
    explicit TCodeEditList(QWidget* AOwner = nullptr);
    ~TCodeEditList() override;

    QString Path() const { return fPath; }
    virtual void SetPath(const QString& Value) { fPath = Value; }
    QString TitleCode() const { return fTitleCode; }
    void SetTitleCode(const QString& Value) { fTitleCode = Value; }
    QString TitleName() const { return fTitleName; }
    void SetTitleName(const QString& Value) { fTitleName = Value; }
    TKivoCodeEdit* Edit() const;
    void SetEdit(TKivoCodeEdit* Value);

    KeyValueGrid* Grid() const { return fGrid; }
    QWidget* pan_Back = nullptr;

    // Path + "/" + name + extension, with '\' taken as '/'.
    QString FileName(const QString& name, const QString& extension) const;

protected:
    // Loads the list's content; run at every opening.
    virtual void Load() = 0;
    // Titles over the key and the value column.
    virtual void SetGridTitles();
    void showEvent(QShowEvent* event) override;

    KeyValueGrid* fGrid = nullptr;

private:
    QString fPath;
    QString fTitleCode;
    QString fTitleName;
    QPointer<TKivoCodeEdit> fEdit;
};

}  // namespace kivo
