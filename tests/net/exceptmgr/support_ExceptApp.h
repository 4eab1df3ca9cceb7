#pragma once
// The application of this test program: ours, with the error box replaced by
// a record of the messages it would have shown.

#include "platform/vcl/Application.h"

#include <QStringList>

namespace kivo::test {

class RecordingApplication : public TApplication {
public:
    using TApplication::TApplication;
    QStringList shown;

protected:
    void ShowException(const QString& message) override { shown << message; }
};

inline RecordingApplication* App() { return static_cast<RecordingApplication*>(TApplication::Instance()); }

}  // namespace kivo::test
