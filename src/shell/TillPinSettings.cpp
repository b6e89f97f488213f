#include "TillPinSettings.h"

#include "CashierOnDuty.h"
#include "Shell.h"
#include "api/ApiCatalogue.h"
#include "records/Error.h"
#include "session/BusinessProvider.h"
#include "session/PermissionsProvider.h"

#include <QPointer>
#include <QRegularExpression>

namespace tendaro {

TillPinSettings::TillPinSettings(QObject *parent)
    : QObject(parent)
{
    m_setPin = [](QString pin) -> QCoro::Task<> {
        Shell *shell = Shell::instance();
        if (!shell || !shell->businesses())
            throw Error(tr("Sign in first."));
        co_await shell->businesses()->api().setMyPin(std::move(pin));
    };
    if (Shell *shell = Shell::instance(); shell && shell->businesses())
        connect(shell->businesses(), &BusinessProvider::businessIdChanged, this, &TillPinSettings::changed);
    if (Shell *shell = Shell::instance(); shell && shell->permissions())
        connect(shell->permissions(), &PermissionsProvider::answerChanged, this, &TillPinSettings::changed);
    CashierOnDuty *duty = CashierOnDuty::instance();
    connect(duty, &CashierOnDuty::deskChanged, this, &TillPinSettings::watchDesk);
    connect(duty, &CashierOnDuty::stateChanged, this, &TillPinSettings::changed);
    watchDesk();
}

void TillPinSettings::watchDesk()
{
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    CashierDesk *desk = CashierOnDuty::instance()->desk();
    m_watched = desk;
    if (desk) {
        connect(desk, &CashierDesk::changed, this, &TillPinSettings::changed);
        connect(desk, &CashierDesk::enrolDone, this, [this, desk](bool ok) {
            if (!m_enrolling)
                return;
            m_enrolling = false;
            m_enrolError = ok ? QString()
                              : !desk->problem().isEmpty() ? desk->problem()
                                                           : tr("This till could not be enrolled. Check the password and try again.");
            Q_EMIT changed();
        });
    }
    Q_EMIT changed();
}

QString TillPinSettings::pinProblem(const QString &pin, const QString &again)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4,6}$"));
    if (!digits.match(pin).hasMatch())
        return tr("A PIN is 4 to 6 digits.");
    if (pin != again)
        return tr("The two PINs differ. Type the same PIN twice.");
    return {};
}

bool TillPinSettings::canEnrol() const
{
    Shell *shell = Shell::instance();
    return CashierOnDuty::instance()->desk() && shell && shell->permissions()
        && shell->permissions()->can(QStringLiteral("enrolTill"));
}

bool TillPinSettings::enrolled() const
{
    CashierDesk *desk = CashierOnDuty::instance()->desk();
    return desk && desk->enrolled();
}

bool TillPinSettings::canSetPin() const
{
    Shell *shell = Shell::instance();
    return shell && shell->businesses() && !shell->businesses()->businessIdText().isEmpty();
}

void TillPinSettings::enrol(const QString &password)
{
    CashierDesk *desk = CashierOnDuty::instance()->desk();
    if (!desk || m_enrolling || !canEnrol())
        return;
    if (password.isEmpty()) {
        m_enrolError = tr("Type your password.");
        Q_EMIT changed();
        return;
    }
    m_enrolling = true;
    m_enrolError.clear();
    Q_EMIT changed();
    desk->requestEnrol(password);
}

void TillPinSettings::savePin(const QString &pin, const QString &again)
{
    if (m_savingPin)
        return;
    m_pinSaved = false;
    m_pinError = pinProblem(pin, again);
    if (!m_pinError.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    runSavePin(pin);
}

QCoro::Task<> TillPinSettings::runSavePin(QString pin)
{
    QPointer<TillPinSettings> self(this);
    m_savingPin = true;
    Q_EMIT changed();
    QString error;
    try {
        co_await m_setPin(std::move(pin));
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_savingPin = false;
    m_pinError = error;
    m_pinSaved = error.isEmpty();
    Q_EMIT changed();
}

} // namespace tendaro
