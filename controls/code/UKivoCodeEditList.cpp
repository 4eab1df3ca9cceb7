#include "controls/code/UKivoCodeEditList.h"

#include "controls/code/UKivoCodeEdit.h"
#include "platform/vcl/AppPaths.h"
#include "platform/widgets/KeyValueGrid.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace kivo {

TCodeEditList::TCodeEditList(QWidget* AOwner) : PopupForm(AOwner)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pan_Back = new QWidget(this);
    pan_Back->setObjectName(QStringLiteral("pan_Back"));
    outer->addWidget(pan_Back);
    auto* inner = new QVBoxLayout(pan_Back);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    fGrid = new KeyValueGrid(pan_Back);
    inner->addWidget(fGrid, 1);
}

TCodeEditList::~TCodeEditList() = default;

TKivoCodeEdit* TCodeEditList::Edit() const
{
    return fEdit;
}

void TCodeEditList::SetEdit(TKivoCodeEdit* Value)
{
    fEdit = Value;
}

QString TCodeEditList::FileName(const QString& name, const QString& extension) const
{
    // A box that was never loaded from a form has no Path: its files go to
    // the running program's folder, as a loaded one's do, not to the root.
    const QString folder = fPath.isEmpty() ? ExeDir() : ToSlashes(fPath);
    return JoinPath(folder, ToSlashes(name + extension));
}

void TCodeEditList::SetGridTitles()
{
    fGrid->SetTitles(fTitleCode, fTitleName);
}

void TCodeEditList::showEvent(QShowEvent* event)
{
    PopupForm::showEvent(event);
    if (event->spontaneous())
        return;
    if (TKivoCodeEdit* box = fEdit) {
        fGrid->setFont(box->font());
        resize(box->ListWidth(), box->ListHeight());
    }
    SetGridTitles();
    Load();
}

}  // namespace kivo
