#include "CashierOnDuty.h"

#include "records/Activity.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlEngine>


namespace tendaro {

namespace {
CashierOnDuty *s_instance = nullptr;
}

CashierOnDuty::CashierOnDuty(QObject *parent)
    : QObject(parent)
{
    if (!s_instance)
        s_instance = this;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CashierOnDuty::~CashierOnDuty()
{
    if (s_instance == this)
        s_instance = nullptr;
}

CashierOnDuty *CashierOnDuty::instance()
{
    if (!s_instance)
        s_instance = new CashierOnDuty(QCoreApplication::instance());
    return s_instance;
}

CashierOnDuty *CashierOnDuty::create(QQmlEngine *, QJSEngine *)
{
    CashierOnDuty *self = instance();
    QQmlEngine::setObjectOwnership(self, QQmlEngine::CppOwnership);
    return self;
}

void CashierOnDuty::setDesk(CashierDesk *desk)
{
    if (m_desk == desk)
        return;
    if (m_desk)
        disconnect(m_desk, nullptr, this, nullptr);
    m_desk = desk;
    if (desk) {
        connect(desk, &CashierDesk::changed, this, &CashierOnDuty::stateChanged);
        connect(desk, &QObject::destroyed, this, [this] {
            Q_EMIT deskChanged();
            Q_EMIT stateChanged();
        });
    }
    Q_EMIT deskChanged();
    Q_EMIT stateChanged();
}

std::optional<bool> CashierOnDuty::dutyCan(const QString &permission)
{
    if (!s_instance || !s_instance->onDuty())
        return std::nullopt;
    return s_instance->m_desk->can(permission);
}

bool CashierOnDuty::lockShown() const { return m_desk && m_desk->enrolled() && m_desk->locked(); }

bool CashierOnDuty::onDuty() const { return m_desk && m_desk->enrolled() && !m_desk->locked(); }

QVariantList CashierOnDuty::approversFor(const QString &permission) const
{
    QVariantList approvers;
    if (!m_desk)
        return approvers;
    const QString onDuty = m_desk->memberId();
    const QString dutyRole = m_desk->memberRole();
    for (const QVariant &value : m_desk->membersValue()) {
        const QVariantMap member = value.toMap();
        const QString role = member.value(QStringLiteral("role")).toString();
        // One of the same role has the same rights and limits: no help.
        if (member.value(QStringLiteral("member_id")).toString() == onDuty || role == dutyRole)
            continue;
        if (role == QLatin1String("owner") || permissionsOfRole(role).contains(permission))
            approvers.append(member);
    }
    return approvers;
}

bool CashierOnDuty::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::Wheel:
        // Each event reaches the filter once per object it passes through;
        // only the window's copy counts.
        if (watched->isWindowType() && m_desk && m_desk->enrolled()) {
            m_desk->touched();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tendaro
