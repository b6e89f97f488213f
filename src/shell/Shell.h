#pragma once

#include <QObject>
#include <QPointer>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "shell/Tone.h"
#include "store/ShopProvider.h"

#include <functional>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tendaro {

class AuthProvider;
class BreakpointsContext;
class BusinessProvider;
class LegalAcceptance;
class LegalService;
class LocaleProvider;
class NavigationState;
class PermissionsProvider;
class CashierDesk;
class Router;
class SessionStorage;
class ShopProvider;
class SidebarProvider;
class ThemeProvider;
class ToastModel;

// What every view reaches: the application-wide state holders in the order
// they are created, each available to those after it, and the page title.
class Shell : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("session/AuthProvider.h")
    Q_MOC_INCLUDE("session/BusinessProvider.h")
    Q_MOC_INCLUDE("session/LegalAcceptance.h")
    Q_MOC_INCLUDE("session/LegalService.h")
    Q_MOC_INCLUDE("session/PermissionsProvider.h")
    Q_MOC_INCLUDE("session/CashierDesk.h")
    Q_MOC_INCLUDE("shell/BreakpointsContext.h")
    Q_MOC_INCLUDE("shell/LocaleProvider.h")
    Q_MOC_INCLUDE("shell/NavigationState.h")
    Q_MOC_INCLUDE("store/ShopProvider.h")
    Q_MOC_INCLUDE("shell/Router.h")
    Q_MOC_INCLUDE("shell/ThemeProvider.h")
    Q_MOC_INCLUDE("shell/ToastModel.h")
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tendaro::AuthProvider *auth READ auth CONSTANT)
    Q_PROPERTY(tendaro::ThemeProvider *theme READ theme CONSTANT)
    Q_PROPERTY(tendaro::LocaleProvider *locale READ locale CONSTANT)
    Q_PROPERTY(tendaro::BreakpointsContext *breakpoints READ breakpoints CONSTANT)
    Q_PROPERTY(tendaro::SidebarProvider *sidebar READ sidebar CONSTANT)
    Q_PROPERTY(tendaro::BusinessProvider *businesses READ businesses CONSTANT)
    Q_PROPERTY(tendaro::ShopProvider *shop READ shop CONSTANT)
    Q_PROPERTY(tendaro::PermissionsProvider *permissions READ permissions CONSTANT)
    // Who is at the till: the member on duty of an enrolled till, the lock.
    Q_PROPERTY(tendaro::CashierDesk *desk READ desk CONSTANT)
    Q_PROPERTY(tendaro::LegalService *legalService READ legalService CONSTANT)
    Q_PROPERTY(tendaro::LegalAcceptance *legal READ legal CONSTANT)
    Q_PROPERTY(tendaro::Router *router READ router CONSTANT)
    Q_PROPERTY(tendaro::NavigationState *navigation READ navigation CONSTANT)
    Q_PROPERTY(tendaro::ToastModel *toasts READ toasts CONSTANT)
    Q_PROPERTY(QObject *notifications READ notifications CONSTANT)
    Q_PROPERTY(bool desktopHost READ desktopHost CONSTANT)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY windowTitleChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY profileChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY profileChanged)
    Q_PROPERTY(QString contactLine READ contactLine NOTIFY profileChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY profileChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    // The sync banner's tone, from the shop context below the views.
    Q_PROPERTY(tendaro::Tone::Value bannerTone READ bannerTone NOTIFY bannerToneChanged)

public:
    static constexpr auto kProductName = "Tendaro";

    struct Parts
    {
        SessionStorage *session = nullptr;
        AuthProvider *auth = nullptr;
        ThemeProvider *theme = nullptr;
        LocaleProvider *locale = nullptr;
        BreakpointsContext *breakpoints = nullptr;
        SidebarProvider *sidebar = nullptr;
        BusinessProvider *businesses = nullptr;
        ShopProvider *shop = nullptr;
        PermissionsProvider *permissions = nullptr;
        CashierDesk *desk = nullptr;
        LegalService *legalService = nullptr;
        LegalAcceptance *legal = nullptr;
        // The bell's feed, for the window to tell it when it shows; the
        // feed sits above the shell, which only hands it on.
        QObject *notifications = nullptr;
    };

    // Makes the router, the navigation and the toasts, and wires the checks.
    explicit Shell(const Parts &parts, QObject *parent = nullptr);
    ~Shell() override;

    static void setInstance(Shell *shell);
    static Shell *instance();
    static Shell *create(QQmlEngine *, QJSEngine *);

    AuthProvider *auth() const { return m_parts.auth; }
    ThemeProvider *theme() const { return m_parts.theme; }
    LocaleProvider *locale() const { return m_parts.locale; }
    BreakpointsContext *breakpoints() const { return m_parts.breakpoints; }
    SidebarProvider *sidebar() const { return m_parts.sidebar; }
    BusinessProvider *businesses() const { return m_parts.businesses; }
    ShopProvider *shop() const { return m_parts.shop; }
    PermissionsProvider *permissions() const { return m_parts.permissions; }
    CashierDesk *desk() const { return m_parts.desk; }
    SessionStorage *session() const { return m_parts.session; }
    LegalService *legalService() const { return m_parts.legalService; }
    LegalAcceptance *legal() const { return m_parts.legal; }
    Router *router() const { return m_router; }
    NavigationState *navigation() const { return m_navigation; }
    ToastModel *toasts() const { return m_toasts; }
    QObject *notifications() const { return m_parts.notifications; }
    bool desktopHost() const;
    // The session has been restored and the store exists.
    bool ready() const;

    QString windowTitle() const { return m_windowTitle; }
    // "Products - Tendaro"; the title stays when the screen closes.
    Q_INVOKABLE void setPageTitle(const QString &title);

    QString displayName() const;
    QString initials() const;
    // The phone, else the e-mail address.
    QString contactLine() const;
    QString businessName() const;
    Tone::Value bannerTone() const;

    Q_INVOKABLE QString formatKes(const QVariant &value) const;
    Q_INVOKABLE QString initialsOf(const QString &displayName, const QString &phone) const;
    Q_INVOKABLE QString landingPath() const;
    // What the checks and the navigation take the permissions to be, in
    // place of the loaded ones (the screen tour shows the no-access screen
    // with it); an empty function goes back to the loaded ones.
    void overridePermissions(std::function<bool(const QString &)> can);
    // The view of a screen: the first "<name>.qml" among the built-in QML
    // modules, or the placeholder for a screen not built yet.
    Q_INVOKABLE QUrl screenUrl(const QString &name) const;
    // The same for any view; empty when no module has it yet.
    Q_INVOKABLE QUrl viewUrl(const QString &name) const;

Q_SIGNALS:
    void windowTitleChanged();
    void profileChanged();
    void readyChanged();
    void bannerToneChanged();

private:
    void updateInputs();
    void onRouteChanged();

    Parts m_parts;
    Router *m_router;
    NavigationState *m_navigation;
    ToastModel *m_toasts;
    QString m_windowTitle = QString::fromLatin1(kProductName);
    bool m_ready = false;
    mutable QHash<QString, QUrl> m_screenUrls;
    std::function<bool(const QString &)> m_override;
};

} // namespace tendaro
