#include "platform/shell/desktop_notification.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace shell {

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// The service decides how long it stays.
constexpr int kDefaultTimeout = -1;

} // namespace

bool sendDesktopNotification(const DesktopNotification& notification, const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       QLatin1String(kInterface), QStringLiteral("Notify"));
    // Notify(app_name s, replaces_id u, app_icon s, summary s, body s, actions as, hints a{sv},
    // expire_timeout i)
    call << notification.appName << quint32{0} << notification.icon << notification.summary << notification.body
         << QStringList() << QVariantMap() << qint32{kDefaultTimeout};
    // The answer (the notification's id, or "no such service") is of no use here.
    call.setAutoStartService(false);
    return QDBusConnection(bus).send(call);
}

} // namespace shell
