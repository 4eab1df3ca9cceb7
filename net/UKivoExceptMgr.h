#pragma once
// A switch that silences the application-wide handling of unhandled
// exceptions: while it is on, an exception that leaves an event handler is
// dropped without the error box. It works through our application object
// (kivo::TApplication); under any other application object it has no effect.

#include <QObject>

#include <exception>

namespace kivo {

class TKivoExceptMgr : public QObject {
    Q_OBJECT
public:
    explicit TKivoExceptMgr(QObject* AOwner = nullptr);
    ~TKivoExceptMgr() override;

    bool Active() const { return FActive; }
    // true: the application's exception event becomes a handler that drops the
    // exception. false: the event becomes unassigned, whatever it was, and the
    // error box is back.
    void SetActive(bool Value);

private:
    // Drops the exception. It refers to nothing of the switch, so the
    // application may keep it after the switch is gone.
    static void DoException(QObject* Sender, std::exception_ptr E);

    bool FActive = false;
};

}  // namespace kivo
