#pragma once
// TKivoAccntComboBox: the account selector. A code combo box in master mode
// whose list holds the trading accounts of the shared table "ACCNT"; choosing
// one writes its index back into the table (so that every program reading it
// sees the same current account) and fills two host controls with the holder's
// name and the account's password.
//
// The selector listens to the shared-memory component's StateChanged signal;
// the host's own OnChangeState handler stays in place and still runs. The
// password goes only into a QLineEdit whose echo mode is Password or
// PasswordEchoOnEdit; any other control gets nothing and a log line naming
// the control. The password is never shown, logged or kept.
//
// While read-only the box draws its number itself, whole: in a smaller font
// when the box is narrow, and as "#"s when even that cannot hold it.
//
// User-interface thread only; the table is read and AccntIndex written
// without the shared-memory lock.

#include "controls/code/UKivoCodeComboBox.h"
#include "controls/code/Utype_global.h"
#include "net/UKivoShMem.h"

#include <QPointer>

namespace kivo {


class TKivoAccntComboBox : public TKivoCodeComboBox {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString AccntType READ AccntType WRITE SetAccntType)

public:
    explicit TKivoAccntComboBox(QWidget* AOwner = nullptr);
    ~TKivoAccntComboBox() override;

    // While true, the shared memory's state event is ignored.
    bool Active() const { return fActive; }
    void SetActive(bool Value) { fActive = Value; }
    QString AccntType() const { return fAccntType; }
    void SetAccntType(const QString& Value) { fAccntType = Value; }
    TKivoShMem* SdMem() const { return fSdMem; }
    void SetSdMem(TKivoShMem* Value);
    QWidget* ControlAccntName() const { return fControlAccntName; }
    void SetControlAccntName(QWidget* Value) { fControlAccntName = Value; }
    QWidget* ControlPassWd() const { return fControlPassWd; }
    void SetControlPassWd(QWidget* Value) { fControlPassWd = Value; }

    // The shared memory's state event (Open true once the area is open).
    void StateChange(QObject* Sender, bool Open);

    // The accounts as the list shows them: number as shown and holder's name.
    static QList<QPair<QString, QString>> ListAccounts(const TAccntTable& table);

protected:
    void Change() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FillControls(int index);
    void FillPassWd(int index);

    bool fActive = false;
    QString fAccntType = QStringLiteral("ACCNT");
    QPointer<TKivoShMem> fSdMem;
    QPointer<QWidget> fControlAccntName;
    QPointer<QWidget> fControlPassWd;
    QMetaObject::Connection fStateConnection;
    QMetaObject::Connection fGoneConnection;
    TAccntTable fTable;
};

}  // namespace kivo
