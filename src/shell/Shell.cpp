#include "Shell.h"

#include "BreakpointsContext.h"
#include "CashierOnDuty.h"
#include "Formatting.h"
#include "records/LanguageNotice.h"
#include "LocaleProvider.h"
#include "NavigationState.h"
#include "RouteAccess.h"
#include "Router.h"
#include "ThemeProvider.h"
#include "ToastModel.h"
#include "api/SessionStorage.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/LegalAcceptance.h"
#include "session/LegalService.h"
#include "session/PermissionsProvider.h"
#include "store/ShopProvider.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QQmlEngine>

namespace tendaro {

namespace {

// Clears itself when the Shell is destroyed, so instance() gives null and not a dangling pointer.
QPointer<Shell> s_shell;

} // namespace

Shell::Shell(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_router(new Router(this))
    , m_navigation(new NavigationState(this))
    , m_toasts(new ToastModel(this))
{
    m_navigation->follow(parts.permissions);
    if (parts.desk)
        CashierOnDuty::instance()->setDesk(parts.desk);

    // The session's changes, not every state change: the holders below
    // (businesses, permissions) hear of a new session first and mark
    // themselves as loading, so no check decides on the old session's answer.
    connect(parts.auth, &AuthProvider::sessionChanged, this, &Shell::updateInputs);
    connect(parts.businesses, &BusinessProvider::refreshed, this, &Shell::updateInputs);
    connect(parts.auth, &AuthProvider::stateChanged, this, &Shell::profileChanged);
    connect(parts.businesses, &BusinessProvider::readyChanged, this, &Shell::updateInputs);
    connect(parts.businesses, &BusinessProvider::businessIdChanged, this, &Shell::updateInputs);
    connect(parts.businesses, &BusinessProvider::businessChanged, this, &Shell::profileChanged);
    connect(parts.permissions, &PermissionsProvider::readyChanged, this, &Shell::updateInputs);
    connect(parts.permissions, &PermissionsProvider::answerChanged, this, &Shell::updateInputs);
    connect(parts.shop, &ShopProvider::storeChanged, this, &Shell::updateInputs);
    const auto followStore = [this] { m_navigation->setLocalStore(m_parts.shop->storeKind() == QLatin1String("local")); };
    connect(parts.shop, &ShopProvider::storeChanged, m_navigation, followStore);
    followStore();
    connect(m_router, &Router::changed, this, &Shell::onRouteChanged);
    // The route's title follows the language; a screen's own title stays until it sets it again.
    onLanguageChange(this, [this] { onRouteChanged(); });

    // The notice of a session replaced elsewhere; the sign-in screen keeps it too.
    connect(parts.session, &SessionStorage::sessionEnded, this, [this](const QString &) {
        m_toasts->show(AuthProvider::tr(AuthProvider::kSessionReplacedMessage), Tone::Warning);
    });
    // The banner's times and counts follow the language.
    const auto followLocale = [shop = parts.shop, locale = parts.locale] { shop->setLocale(locale->dateLocale()); };
    followLocale();
    connect(parts.locale, &LocaleProvider::localeChanged, parts.shop, followLocale);
    connect(parts.shop, &ShopProvider::bannerChanged, this, &Shell::bannerToneChanged);

    updateInputs();
}

Shell::~Shell()
{
    // Only the registered Shell clears the pointer; one already replaced through setInstance must
    // leave its successor in place.
    if (s_shell == this)
        s_shell = nullptr;
}

void Shell::setInstance(Shell *shell) { s_shell = shell; }

Shell *Shell::instance() { return s_shell; }

Shell *Shell::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT_X(s_shell, "Shell", "the application creates the Shell before loading views");
    // Without this the QML engine would take ownership of the singleton and delete it along with
    // itself.
    QQmlEngine::setObjectOwnership(s_shell, QQmlEngine::CppOwnership);
    return s_shell;
}


bool Shell::desktopHost() const { return m_parts.session->isDesktopHost(); }

bool Shell::ready() const { return m_ready; }

void Shell::updateInputs()
{
    // Built anew from the holders on each call, so many signals can share this slot whatever order
    // they arrive in.
    ResolveInputs inputs;
    inputs.initialized = m_parts.auth->isInitialized() && m_parts.shop->isReady();
    inputs.authenticated = m_parts.auth->isAuthenticated();
    inputs.businessReady = m_parts.businesses->settledForSession();
    inputs.hasBusiness = !m_parts.businesses->businessIdText().isEmpty();
    inputs.permissionsReady = m_parts.permissions->ready();
    QPointer<PermissionsProvider> permissions(m_parts.permissions);
    // The router keeps this check beyond the call, hence the weak pointer; with the holder gone it
    // answers true.
    inputs.can = [permissions](const QString &key) { return !permissions || permissions->can(key); };
    // The override replaces the check alone: permissionsReady above still tells whether the loaded
    // permissions have arrived.
    if (m_override)
        inputs.can = m_override;
    inputs.desktopHost = desktopHost();
    m_router->setInputs(inputs);
    // Signalled after setInputs, so a view that reacts to readiness finds the router already
    // holding the same facts.
    if (inputs.initialized != m_ready) {
        m_ready = inputs.initialized;
        Q_EMIT readyChanged();
    }
}

void Shell::onRouteChanged()
{
    const Resolution &resolution = m_router->resolution();
    switch (resolution.kind) {
    case Resolution::Show:
        if (resolution.route && !resolution.route->title.isEmpty())
            setPageTitle(navigationTitle(resolution.route->title));
        break;
    case Resolution::NoAccess:
        setPageTitle(tr("No access"));
        break;
    case Resolution::NotFound:
        setPageTitle(tr("Error 404"));
        break;
    case Resolution::Loading:
    case Resolution::Redirect:
        break;
    }
}

void Shell::setPageTitle(const QString &title)
{
    const QString text = title.isEmpty() ? QString::fromLatin1(kProductName)
                                         : title + QStringLiteral(" - ") + QString::fromLatin1(kProductName);
    if (text == m_windowTitle)
        return;
    m_windowTitle = text;
    Q_EMIT windowTitleChanged();
}

QString Shell::displayName() const
{
    const std::optional<User> user = m_parts.auth->user();
    // The namespace has to be spelled out: unqualified, the name would find this member, which
    // takes no arguments.
    return tendaro::displayName(user ? user->full_name : QString(), user ? user->name : QString());
}

QString Shell::initials() const
{
    const std::optional<User> user = m_parts.auth->user();
    return initialsFor(displayName(), user ? user->phone : QString());
}

QString Shell::contactLine() const
{
    const std::optional<User> user = m_parts.auth->user();
    if (!user)
        return {};
    return user->phone.isEmpty() ? user->email : user->phone;
}

QString Shell::businessName() const
{
    const std::optional<Business> business = m_parts.businesses->business();
    return business ? business->name : QString();
}

void Shell::overridePermissions(std::function<bool(const QString &)> can)
{
    m_override = std::move(can);
    // The navigation and the router hold separate copies of the check, so both are told;
    // updateInputs rebuilds the router's copy.
    m_navigation->setOverride(m_override);
    updateInputs();
}

QString Shell::formatKes(const QVariant &value) const { return tendaro::formatKes(value, displayLocale()); }

QString Shell::initialsOf(const QString &name, const QString &phone) const { return initialsFor(name, phone); }

QString Shell::landingPath() const
{
    QPointer<PermissionsProvider> permissions(m_parts.permissions);
    return tendaro::landingPath([permissions](const QString &key) { return !permissions || permissions->can(key); },
                                desktopHost());
}

} // namespace tendaro

namespace tendaro {

QUrl Shell::screenUrl(const QString &name) const
{
    const QUrl url = viewUrl(name);
    return url.isEmpty() ? viewUrl(QStringLiteral("PlaceholderScreen")) : url;
}

QUrl Shell::viewUrl(const QString &name) const
{
    // The resources are scanned on the first call and remembered after that. The cache has no
    // lock, so calls must stay on one thread.
    if (m_screenUrls.isEmpty()) {
        QDirIterator it(QStringLiteral(":/qt/qml/Tendaro"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString base = QFileInfo(file).completeBaseName();
            // The first file of a base name wins. The iterator gives ":/qt/qml/Tendaro/X.qml",
            // which becomes "qrc:/qt/qml/Tendaro/X.qml" under the key "X".
            if (!m_screenUrls.contains(base))
                m_screenUrls.insert(base, QUrl(QStringLiteral("qrc") + file));
        }
    }
    return m_screenUrls.value(name);
}

Tone::Value Shell::bannerTone() const
{
    return m_parts.shop ? Tone::fromName(m_parts.shop->bannerTone()) : Tone::Plain;
}

} // namespace tendaro
