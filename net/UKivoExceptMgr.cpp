#include "net/UKivoExceptMgr.h"

#include "platform/vcl/Application.h"

namespace kivo {

TKivoExceptMgr::TKivoExceptMgr(QObject* AOwner) : QObject(AOwner) {}

// Destroying the switch leaves the application's event as it is: a switch that
// was on keeps the exceptions silenced, with a handler that owes nothing to it.
TKivoExceptMgr::~TKivoExceptMgr() = default;

void TKivoExceptMgr::SetActive(bool Value)
{
    FActive = Value;
    TApplication* app = TApplication::Instance();
    if (!app)
        return;
    if (Value)
        app->SetOnException(&TKivoExceptMgr::DoException);
    else
        app->SetOnException(nullptr);
}

void TKivoExceptMgr::DoException(QObject*, std::exception_ptr) {}

}  // namespace kivo
