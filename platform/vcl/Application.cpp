#include "platform/vcl/Application.h"

#include <QMessageBox>
#include <QThread>

#include <cxxabi.h>
#include <cstdio>

namespace kivo {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TApplication::~TApplication() = default;

TApplication* TApplication::Instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (abi::__forced_unwind&) {
        throw;  // a thread being cancelled must go on unwinding
    } catch (...) {
        HandleException(receiver, std::current_exception());
        return false;
    }
}

void TApplication::HandleException(QObject* receiver, std::exception_ptr error)
{
    // Handlers and error boxes belong to the user-interface thread; an event of
    // another thread's object only leaves a line.
    if (QThread::currentThread() != thread()) {
        std::fprintf(stderr, "TApplication::HandleException: %s\n", qPrintable(ExceptionMessage(error)));
        return;
    }
    // Copy first: the handler may replace the event while it runs.
    const TExceptionEvent handler = onException_;
    try {
        if (handler)
            handler(receiver, error);
        else
            ShowException(ExceptionMessage(error));
    } catch (...) {
        // A failing handler must not take the event loop down with it.
        std::fprintf(stderr, "TApplication::HandleException: %s\n",
                     qPrintable(ExceptionMessage(std::current_exception())));
    }
}

QString TApplication::ExceptionMessage(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

void TApplication::ShowException(const QString& message)
{
    QMessageBox::critical(activeWindow(), applicationName(), message);
}

}  // namespace kivo
