#pragma once
// Event handlers of forms, data modules and components: a callable that may be
// empty (unassigned). The sender is the object that raises the event.

#include <functional>

class QObject;

namespace kivo {

using TNotifyEvent = std::function<void(QObject* Sender)>;

}  // namespace kivo
