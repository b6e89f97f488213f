#include "CashierOnDuty.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlEngine>

#include <algorithm>
#include <limits>

namespace tendaro {

namespace {
CashierOnDuty *s_instance = nullptr;
}

CashierOnDuty::CashierOnDuty(QObject *parent)
    : QObject(parent)
{
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &CashierOnDuty::onIdle);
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
        connect(desk, &CashierDesk::changed, this, [this] {
            restartIdle();
            Q_EMIT stateChanged();
        });
        connect(desk, &QObject::destroyed, this, [this] {
            m_idle.stop();
            Q_EMIT deskChanged();
            Q_EMIT stateChanged();
        });
    }
    restartIdle();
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
    Q_UNUSED(permission)
    QVariantList approvers;
    if (!m_desk)
        return approvers;
    const QString onDuty = m_desk->memberId();
    for (const QVariant &value : m_desk->membersValue()) {
        const QVariantMap member = value.toMap();
        const QString role = member.value(QStringLiteral("role")).toString();
        // Sales reps approve nothing: what needs approving is theirs to ask.
        if (member.value(QStringLiteral("member_id")).toString() != onDuty
            && (role == QLatin1String("owner") || role == QLatin1String("manager")))
            approvers.append(member);
    }
    return approvers;
}

void CashierOnDuty::setMinuteMs(int ms)
{
    m_minuteMs = ms;
    restartIdle();
}

void CashierOnDuty::restartIdle()
{
    const int minutes = m_desk ? m_desk->idleLockMinutes() : 0;
    if (minutes <= 0 || !onDuty()) {
        m_idle.stop();
        return;
    }
    m_idle.start(int(std::min<qint64>(qint64(minutes) * m_minuteMs, std::numeric_limits<int>::max())));
}

void CashierOnDuty::onIdle()
{
    if (onDuty() && m_desk->idleLockMinutes() > 0)
        m_desk->lock();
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
            restartIdle();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tendaro
