#include "ConfirmModalState.h"

namespace tendaro {

void ConfirmModalState::setState(const QString &state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT changed();
}

void ConfirmModalState::setMessages(const QVariantMap &messages)
{
    if (messages == m_messages)
        return;
    m_messages = messages;
    Q_EMIT changed();
}

void ConfirmModalState::setConfirmLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT changed();
}

QString ConfirmModalState::effectiveState() const
{
    // An unknown state string counts as "pending", so there are texts for it, while state() still
    // returns the string as it was set.
    if (m_state == QLatin1String("success") || m_state == QLatin1String("error"))
        return m_state;
    return QStringLiteral("pending");
}

QString ConfirmModalState::text(const char *key, const char *pending, const char *success, const char *error) const
{
    const QString state = effectiveState();
    // A missing state or key gives an invalid variant, and the built-in text is used. Each key
    // falls back by itself, so messages may replace just the title.
    const QVariant given = m_messages.value(state).toMap().value(QLatin1String(key));
    if (given.isValid() && !given.isNull())
        return given.toString();
    if (state == QLatin1String("success"))
        return QString::fromUtf8(success);
    if (state == QLatin1String("error"))
        return QString::fromUtf8(error);
    return QString::fromUtf8(pending);
}

QString ConfirmModalState::title() const
{
    return text("title", "Are you sure?", "Record Deleted", "Opps... Something failed.");
}

QString ConfirmModalState::description() const
{
    return text("description",
                "Are you sure you want to delete this record? Once deleted, it cannot be restored.",
                "You have successfully deleted the record from the database.",
                "Ensure internet is on and retry. Contact support if issue remains.");
}

QString ConfirmModalState::actionText() const { return text("actionText", "Delete", "Done", "Retry"); }

Tone::Value ConfirmModalState::picture() const
{
    const Tone::Value tone = Tone::fromName(effectiveState());
    return tone == Tone::Plain ? Tone::Warning : tone;
}

Tone::Value ConfirmModalState::actionTone() const { return Tone::fromName(effectiveState()); }

void ConfirmModalState::act()
{
    // In "error" the button asks for the action again. While loading, the click is dropped, so one
    // confirmation cannot start twice.
    if (effectiveState() == QLatin1String("success"))
        Q_EMIT closeRequested();
    else if (!m_loading)
        Q_EMIT okRequested();
}

void ConfirmModalState::cancel() { Q_EMIT closeRequested(); }

bool ConfirmModalState::dismiss()
{
    if (!dismissible())
        return false;
    Q_EMIT closeRequested();
    return true;
}

} // namespace tendaro
