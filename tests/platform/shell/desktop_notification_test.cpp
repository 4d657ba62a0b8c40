// Desktop notifications over D-Bus: received by a fake notification service on a private session
// bus (ctest runs this under dbus-run-session), and nothing sent where there is no bus.

#include "platform/shell/desktop_notification.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";

// The service's Notify method as a desktop's notification daemon offers it: keeps each call's
// arguments and answers with a new id.
class FakeNotificationService final : public QDBusVirtualObject {
public:
    QList<QList<QVariant>> calls;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String(kService) || message.member() != QLatin1String("Notify"))
            return false;
        calls.append(message.arguments());
        connection.send(message.createReply(QVariant::fromValue(static_cast<quint32>(calls.size()))));
        return true;
    }
};

// Turns the event loop until pred holds; false after a generous limit (a lost call, not a slow one).
bool pumpUntil(const std::function<bool()>& pred)
{
    QDeadlineTimer deadline(30000);
    while (!pred() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return pred();
}

} // namespace

TEST(DesktopNotificationTest, TheServiceOnTheSessionBusReceivesIt)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus: run under dbus-run-session";
    // The service on a connection of its own, as another process would hold it.
    QDBusConnection serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-service"));
    ASSERT_TRUE(serviceBus.isConnected());
    FakeNotificationService service;
    ASSERT_TRUE(serviceBus.registerVirtualObject(QLatin1String(kPath), &service));
    ASSERT_TRUE(serviceBus.registerService(QLatin1String(kService)));

    ASSERT_TRUE(shell::sendDesktopNotification(
        {QStringLiteral("Wavory"), QStringLiteral("wavory"), QStringLiteral("2 converted, 1 failed in 0:07"), QString()}));
    ASSERT_TRUE(pumpUntil([&] { return !service.calls.isEmpty(); }));

    ASSERT_EQ(service.calls.size(), 1);
    const QList<QVariant>& args = service.calls.front();
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args[0].toString(), "Wavory");
    EXPECT_EQ(args[1].toUInt(), 0u); // a new notification, replacing none
    EXPECT_EQ(args[2].toString(), "wavory");
    EXPECT_EQ(args[3].toString(), "2 converted, 1 failed in 0:07");
    EXPECT_EQ(args[4].toString(), "");
    EXPECT_EQ(args[7].toInt(), -1);

    serviceBus.unregisterService(QLatin1String(kService));
    serviceBus.unregisterObject(QLatin1String(kPath));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-service"));
}

TEST(DesktopNotificationTest, NothingIsSentWithoutABus)
{
    const QDBusConnection nowhere =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/wavory-test-bus"), QStringLiteral("nowhere"));
    ASSERT_FALSE(nowhere.isConnected());
    EXPECT_FALSE(shell::sendDesktopNotification({QStringLiteral("Wavory"), {}, QStringLiteral("done"), {}}, nowhere));
}
