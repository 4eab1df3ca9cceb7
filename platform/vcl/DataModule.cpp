#include "platform/vcl/DataModule.h"

namespace kivo {

TDataModule::TDataModule(QObject* parent)
    : QObject(parent)
{
}

TDataModule::~TDataModule()
{
    BeforeDestruction();
}

void TDataModule::AfterConstruction()
{
    if (created_)
        return;
    created_ = true;
    // A handler may replace OnCreate while it runs; the copy keeps the running one alive.
    const TNotifyEvent handler = OnCreate;
    if (handler)
        handler(this);
}

void TDataModule::BeforeDestruction()
{
    if (destroying_)
        return;
    destroying_ = true;
    const TNotifyEvent handler = OnDestroy;
    if (handler)
        handler(this);
}

}  // namespace kivo
