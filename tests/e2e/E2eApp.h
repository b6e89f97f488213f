#pragma once

// The terminal's real window, offscreen, against the reference service on a
// free loopback port: what the end-to-end tests drive.

#include "DemoSeed.h"
#include "TestService.h"
#include "host/AppContext.h"
#include "host/HostConfig.h"
#include "host/TerminalApp.h"
#include "platform/KnownFolders.h"
#include "platform/NetworkState.h"
#include "pos/TillModel.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/LegalAcceptance.h"
#include "session/PermissionsProvider.h"
#include "store/ShopProvider.h"
#include "support/RunTask.h"
#include "shell/Router.h"
#include "shell/Shell.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace tendaro::testing {

// The till's product of that name, once its search has the products.
inline const Product *productNamed(TillModel &till, const QString &name)
{
    for (const Product &product : till.search()->products()) {
        if (product.name == name)
            return &product;
    }
    return nullptr;
}

class E2eApp
{
public:
    explicit E2eApp(const std::function<void(service::ServiceConfig &)> &adjust = {})
        : m_service(std::make_unique<service::TestService>([adjust](service::ServiceConfig &config) {
            // As the demo service: no SMS here, so the verification screen shows the code.
            config.exposeCodes = true;
            if (adjust)
                adjust(config);
        }))
    {
        open(m_service->baseUrlText());
    }

    // Against a service running elsewhere (its own process): the terminal
    // alone in this one, for measuring it. seedDemo() and service() are not
    // for this one.
    explicit E2eApp(const QUrl &service) { open(service.toString()); }

    static constexpr auto kDemoPassword = "tendaro-demo";

    // The demo shop, owned by 0712345678 with kDemoPassword.
    void seedDemo() { service::seedDemo(m_service->service().core(), QString::fromLatin1(kDemoPassword)); }

    // Signs in on the sign-in screen by keyboard and waits for the landing.
    bool signIn(const QString &phone = service::kDemoPhone, const QString &password = QString::fromLatin1(kDemoPassword))
    {
        if (!waitFor(QStringLiteral("phoneField")))
            return false;
        item(QStringLiteral("phoneField"))->forceActiveFocus();
        type(phone);
        press(Qt::Key_Tab);
        type(password);
        press(Qt::Key_Return);
        return QTest::qWaitFor([&] { return context().shell().ready() && router().path() != QLatin1String("/login")
                                            && router().view() == Router::ScreenView; },
                               15000);
    }

    // Signs in through the session rather than the form, agrees to the legal
    // documents and waits until the first sync has settled on a screen.
    bool signInSettled(const QString &phone, const QString &password)
    {
        AppContext &app = context();
        run(app.auth().login(phone, password));
        if (!app.auth().isAuthenticated())
            return false;
        if (!QTest::qWaitFor([&] { return app.businesses().ready() && app.permissions().ready(); }, 10000))
            return false;
        LegalAcceptance *legal = app.shell().legal();
        if (QTest::qWaitFor([&] { return legal->isOpen(); }, 5000)) {
            while (legal->isOpen()) {
                legal->setAgreed(true);
                run(legal->acceptCurrent());
            }
        }
        return QTest::qWaitFor(
            [&] {
                return router().path() != QLatin1String("/login") && router().view() == Router::ScreenView
                    && app.shop().lastSyncedAt().has_value() && app.shop().status() == QLatin1String("idle");
            },
            20000);
    }

    // Signed in and settled, opens the general settings page: the landing
    // settles first (the till focuses its shift's float), and the till's gate
    // goes with its screen a moment after the route changes.
    bool openGeneralSettings(const QString &phone, const QString &password)
    {
        if (!signInSettled(phone, password))
            return false;
        if (router().path() == QLatin1String("/pos") && !waitFor(QStringLiteral("openingCashField")))
            return false;
        router().navigate(QStringLiteral("/settings/general"));
        return waitForPath(QStringLiteral("/settings/general")) && waitFor(QStringLiteral("businessNameRow"))
            && QTest::qWaitFor([&] { return !item(QStringLiteral("shiftGate")); }, 5000);
    }

    // At the till's shift gate: opens the shift with this float by keys and
    // gives the till once its gate has gone; null when it did not open.
    TillModel *openShiftByKeys(const QString &cash)
    {
        if (!waitFor(QStringLiteral("openingCashField")))
            return nullptr;
        if (!QTest::qWaitFor([&] { return focused() && focused()->objectName() == QLatin1String("openingCashField"); }, 5000))
            return nullptr;
        type(cash);
        press(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return !item(QStringLiteral("shiftGate")); }, 10000))
            return nullptr;
        QQuickItem *screen = item(QStringLiteral("tillScreen"));
        return screen ? qvariant_cast<TillModel *>(screen->property("model")) : nullptr;
    }

    // Replaces what the field holds by typing, as a person would; false when
    // there is no such field.
    bool retype(const QString &field, const QString &text)
    {
        QQuickItem *found = item(field);
        if (!found)
            return false;
        found->forceActiveFocus(Qt::TabFocusReason);
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Delete);
        type(text);
        return true;
    }

    bool start()
    {
        if (!m_app->start())
            return false;
        // Whose acceptance check has settled: acceptLegal waits for it.
        LegalAcceptance *legal = context().shell().legal();
        QObject::connect(legal, &LegalAcceptance::checked, legal,
                         [this] { m_legalCheckedFor = context().auth().userId(); });
        return QTest::qWaitForWindowExposed(window());
    }

    service::TestService &service() { return *m_service; }
    TerminalApp &app() { return *m_app; }
    AppContext &context() { return m_app->context(); }
    Router &router() { return *context().shell().router(); }
    QQuickWindow *window() const { return m_app->window(); }
    ManualNetworkState &network() { return *m_network; }

    // The first visible item of the window, popups included, with this
    // objectName: searched through the items as they are drawn.
    QQuickItem *item(const QString &objectName) const { return find(window()->contentItem(), objectName); }

    // Searches depth first, parents before children. A hidden item ends its branch, so nothing on
    // a hidden page is returned.
    static QQuickItem *find(QQuickItem *from, const QString &objectName)
    {
        if (!from || !from->isVisible())
            return nullptr;
        if (from->objectName() == objectName)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = find(child, objectName))
                return found;
        }
        return nullptr;
    }

    // Waits until an item with this objectName shows.
    QQuickItem *waitFor(const QString &objectName, int timeoutMs = 10000) const
    {
        QQuickItem *found = nullptr;
        const bool shown = QTest::qWaitFor([&] { return (found = item(objectName)) != nullptr; }, timeoutMs);
        // The scene owns the item, and a change of screen may delete it, so use it soon.
        return shown ? found : nullptr;
    }

    bool waitForPath(const QString &path, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return router().path() == path && router().view() == Router::ScreenView; },
                               timeoutMs);
    }

    // Accepts the documents the signed-in user has not accepted yet, when asked.
    // The check answers after sign-in, late on a loaded machine: its answer is
    // waited for, not a fixed time after which a dialog would come unseen.
    bool acceptLegal()
    {
        LegalAcceptance *legal = context().shell().legal();
        if (!QTest::qWaitFor([&] { return legal->isOpen() || m_legalCheckedFor == context().auth().userId(); }, 15000))
            return false;
        if (!legal->isOpen())
            return true;
        for (int round = 0; round < 5 && legal->isOpen(); ++round) {
            QQuickItem *agree = waitFor(QStringLiteral("legalAgree"));
            if (!agree)
                return false;
            click(agree);
            click(waitFor(QStringLiteral("legalAccept")));
            QTest::qWait(200);
        }
        return !legal->isOpen();
    }

    QQuickItem *focused() const { return window()->activeFocusItem(); }

    // Characters go to the focused item as text without a key code. Text has to be Latin-1, as
    // toLatin1() gives 0 for anything else.
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, c.toLatin1(), Qt::NoModifier);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(window(), key, modifiers); }
    // Presses Tab until the named item has the focus; false after a round.
    bool tabTo(const QString &objectName, int limit = 40)
    {
        for (int i = 0; i < limit; ++i) {
            if (focused() && focused()->objectName() == objectName)
                return true;
            press(Qt::Key_Tab);
        }
        // The loop ends with a Tab, so the item reached by the last one is still to be checked.
        const bool there = focused() && focused()->objectName() == objectName;
        if (!there) {
            // Walks eight more stops for the log, which moves the focus further on.
            QStringList seen;
            for (int i = 0; i < 8; ++i) {
                seen << (focused() ? QString::fromLatin1(focused()->metaObject()->className()) + QLatin1Char(':') + focused()->objectName()
                                   : QStringLiteral("none"));
                press(Qt::Key_Tab);
            }
            qWarning().noquote() << "tab order:" << seen.join(QStringLiteral(" -> "));
        }
        return there;
    }
    // The target must not be null or covered: the click goes to whatever lies at its centre. An
    // item of 100 by 40 at (200, 300) is clicked at (250, 320).
    void click(QQuickItem *target)
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    // Also empty when the item is not visible, so an empty result does not prove it is there.
    QString text(const QString &objectName) const
    {
        QQuickItem *found = item(objectName);
        return found ? found->property("text").toString() : QString();
    }

private:
    void open(const QString &baseUrl)
    {
        qputenv("TENDARO_API_BASE", baseUrl.toUtf8());
        const HostConfig config
            = buildHostConfig(FixedKnownFolders(m_dir.filePath(QStringLiteral("roaming")), m_dir.filePath(QStringLiteral("local"))));
        auto network = std::make_unique<ManualNetworkState>(true);
        m_network = network.get();
        m_app = std::make_unique<TerminalApp>(config, false, std::move(network));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<service::TestService> m_service;
    ManualNetworkState *m_network = nullptr;
    std::unique_ptr<TerminalApp> m_app;
    QString m_legalCheckedFor;
};

} // namespace tendaro::testing
