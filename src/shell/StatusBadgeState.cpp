#include "StatusBadgeState.h"

#include <QStringList>

namespace tendaro {

StatusBadgeLook statusBadgeLook(const QString &status)
{
    QString text = status.isEmpty() ? QStringLiteral("draft") : status;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    // A capital first letter on each word; the rest as it was.
    bool wordStart = true;
    for (QChar &c : text) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    const QString lower = text.toLower();
    const auto holds = [](const QString &text, std::initializer_list<const char *> parts) {
        for (const char *part : parts) {
            if (text.contains(QLatin1String(part)))
                return true;
        }
        return false;
    };
    // "suspend" holds "pend": it must not read as waiting, or no suspended
    // record would ever show in the error colour.
    QString waiting = lower;
    waiting.remove(QStringLiteral("suspend"));
    // In this order: a status that is both (say "pending approval") takes the first.
    Tone::Value tone = Tone::Plain;
    if (holds(lower, {"approv", "active", "accept", "complet"}))
        tone = Tone::Success;
    else if (holds(waiting, {"pend", "submit", "draft"}))
        tone = Tone::Warning;
    else if (holds(lower, {"suspend", "cancel", "reject", "void"}))
        tone = Tone::Error;
    return {text, tone};
}

void StatusBadgeState::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    m_look = statusBadgeLook(status);
    Q_EMIT changed();
}

} // namespace tendaro
