#pragma once
// The application object of our programs: a QApplication whose event dispatch
// catches what a handler throws, so that an exception from a slot or an event
// handler ends that one event instead of the process. What happens to the
// exception is the application's exception event: when it is assigned it gets
// the exception; otherwise the exception's message is shown in an error box.

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

namespace kivo {

class TApplication : public QApplication {
    Q_OBJECT
public:
    // receiver: the object the failing event was for (may be null).
    using TExceptionEvent = std::function<void(QObject* receiver, std::exception_ptr error)>;

    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The running application object when it is one of ours, else null.
    static TApplication* Instance();

    const TExceptionEvent& OnException() const { return onException_; }
    void SetOnException(TExceptionEvent handler) { onException_ = std::move(handler); }

    // What the application does with an exception that left an event handler.
    void HandleException(QObject* receiver, std::exception_ptr error);

    // The text of an exception as the error box shows it.
    static QString ExceptionMessage(std::exception_ptr error);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    // The default handling: a modal error box with the message.
    virtual void ShowException(const QString& message);

private:
    TExceptionEvent onException_;
};

}  // namespace kivo
