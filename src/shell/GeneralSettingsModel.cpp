#include "GeneralSettingsModel.h"

#include "Formatting.h"
#include "Router.h"
#include "Shell.h"
#include "records/Error.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"

#include <QPointer>

namespace tendaro {

namespace {


} // namespace

ProfileRows profileRows(const std::optional<User> &user)
{
    const QString fullName = user ? user->full_name : QString();
    const QString name = user ? user->name : QString();
    const QString phone = user ? user->phone : QString();
    ProfileRows rows;
    rows.displayName = displayName(fullName, name);
    rows.initials = initialsFor(rows.displayName, phone);
    rows.name = orDash(displayName(fullName, name, QString()));
    rows.phone = orDash(phone);
    rows.email = orDash(user ? user->email : QString());
    return rows;
}

GeneralSettingsModel::GeneralSettingsModel(QObject *parent) : QObject(parent)
{
    if (Shell *shell = Shell::instance()) {
        connect(shell, &Shell::profileChanged, this, &GeneralSettingsModel::readShell);
        QPointer<AuthProvider> auth(shell->auth());
        m_deactivate = [auth]() -> QCoro::Task<> {
            if (!auth)
                throw Error(tr("Not signed in"));
            return auth->deactivateAccount();
        };
        readShell();
    }
}

void GeneralSettingsModel::readShell()
{
    Shell *shell = Shell::instance();
    if (!shell)
        return;
    setProfile(shell->auth()->user(), shell->businessName());
    const std::optional<Business> business = shell->businesses()->business();
    setVatRegistered(business && business->vat_registered);
}

void GeneralSettingsModel::setVatRegistered(bool registered)
{
    if (registered == m_vatRegistered)
        return;
    m_vatRegistered = registered;
    Q_EMIT profileChanged();
}

void GeneralSettingsModel::setProfile(const std::optional<User> &user, const QString &businessName)
{
    const ProfileRows rows = profileRows(user);
    const QString business = orDash(businessName);
    if (rows == m_profile && business == m_businessName)
        return;
    m_profile = rows;
    m_businessName = business;
    Q_EMIT profileChanged();
}

QVariantMap GeneralSettingsModel::deleteMessages() const
{
    return {{QStringLiteral("pending"),
                QVariantMap {{QStringLiteral("title"), tr("Delete your account?")},
                    {QStringLiteral("description"),
                        tr("You'll be signed out on every device and won't be able to sign in with this "
                           "phone number again. Your business records are kept.")},
                    {QStringLiteral("actionText"), tr("Delete account")}}},
        {QStringLiteral("error"),
            QVariantMap {{QStringLiteral("title"), tr("Couldn't delete your account")},
                {QStringLiteral("description"), tr("Check that you're online and try again.")},
                {QStringLiteral("actionText"), tr("Retry")}}}};
}

void GeneralSettingsModel::setDeleteState(bool open, const QString &state, bool deleting)
{
    if (open == m_deleteOpen && state == m_deleteState && deleting == m_deleting)
        return;
    m_deleteOpen = open;
    m_deleteState = state;
    m_deleting = deleting;
    Q_EMIT deleteChanged();
}

void GeneralSettingsModel::openDelete() { setDeleteState(true, QStringLiteral("pending"), false); }

bool GeneralSettingsModel::closeDelete()
{
    if (m_deleting)
        return false;
    setDeleteState(false, QStringLiteral("pending"), false);
    return true;
}

void GeneralSettingsModel::confirmDelete()
{
    if (m_deleting || !m_deleteOpen || !m_deactivate)
        return;
    runDelete();
}

QCoro::Task<> GeneralSettingsModel::runDelete()
{
    QPointer<GeneralSettingsModel> self(this);
    // The page goes away as the session ends; the router stays.
    QPointer<Router> router(Shell::instance() ? Shell::instance()->router() : nullptr);
    setDeleteState(true, m_deleteState, true);
    const Deactivate deactivate = m_deactivate;
    bool failed = false;
    try {
        co_await deactivate();
    } catch (...) {
        failed = true;
    }
    if (failed) {
        // Still signed in: the dialog says so and offers to try again.
        if (self)
            self->setDeleteState(true, QStringLiteral("error"), false);
        co_return;
    }
    if (self) {
        self->setDeleteState(false, QStringLiteral("pending"), false);
        Q_EMIT self->deleted();
    }
    if (router)
        router->replace(QStringLiteral("/login"));
}

} // namespace tendaro
