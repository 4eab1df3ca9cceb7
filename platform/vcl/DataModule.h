#pragma once
// A data module: a non-visual container that owns components (its QObject
// children). Its components are made after its constructor, so the host calls
// AfterConstruction() once it has filled the module; that raises OnCreate.
// OnDestroy is raised at the start of the module's destruction, while its
// components still exist.

#include "platform/vcl/NotifyEvent.h"

#include <QObject>

namespace kivo {

class TDataModule : public QObject {
    Q_OBJECT

public:
    explicit TDataModule(QObject* parent = nullptr);
    // Raises OnDestroy unless BeforeDestruction() already did.
    ~TDataModule() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

    // Raises OnCreate; only the first call does anything.
    void AfterConstruction();
    // Raises OnDestroy; only the first call does anything. A derived module whose
    // handlers use its own members calls this first thing in its destructor.
    void BeforeDestruction();

private:
    bool created_ = false;
    bool destroying_ = false;
};

}  // namespace kivo
