#pragma once
// A desktop notification through the freedesktop notification service
// (org.freedesktop.Notifications) on a D-Bus connection, the session bus by default.
//
// The call never waits: the message is queued on the connection and the service's answer is not
// awaited, so a slow or missing service costs the caller nothing. With no bus, or no service on
// it, nothing is shown and nothing is reported.

#include <QDBusConnection>
#include <QString>

namespace shell {

struct DesktopNotification {
    // The sending program's name as the service shows it.
    QString appName;
    // The icon's name in the icon theme or a file path; empty for none.
    QString icon;
    // The one-line title, and the text below it (may be empty).
    QString summary;
    QString body;
};

// [GUI thread] Queues the notification on bus. True when it was queued; false, with nothing sent,
// when bus is not connected.
bool sendDesktopNotification(const DesktopNotification& notification,
                             const QDBusConnection& bus = QDBusConnection::sessionBus());

} // namespace shell
