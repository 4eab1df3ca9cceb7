#pragma once
// Base of the non-visual components that screens and data modules carry (the
// communication and transaction managers, the shared-memory area and stores).
// The owner is the QObject parent, the name the objectName. A component starts
// by itself when its owner form is first shown (or its data module created) and
// stops when the form is first closed (or the module destroyed), if AutoActive.

#include <QObject>
#include <QString>

#include <memory>

namespace kivo {

class TKivoComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AutoActive READ AutoActive WRITE SetAutoActive)

public:
    explicit TKivoComponent(QObject* AOwner = nullptr);
    ~TKivoComponent() override;

    QObject* Owner() const { return parent(); }

    // Working folder; empty stands for the folder of the running executable,
    // which a read then keeps.
    QString GetPath();
    void SetPath(const QString& Value);

    bool AutoActive() const { return FAutoActive; }
    void SetAutoActive(bool Value) { FAutoActive = Value; }

    // Key under the current user where descendants keep their settings.
    const QString& RegistryKey() const { return FRegKey; }

    // Run once on the owner's first show (or create) and first close (or destroy)
    // when AutoActive is set.
    virtual void AutoStart();
    virtual void AutoClose();

protected:
    QString FPath;
    bool FAutoActive = false;
    QString FRegKey;

private:
    class WidgetHook;
    std::unique_ptr<WidgetHook> FWidgetHook;
};

}  // namespace kivo
