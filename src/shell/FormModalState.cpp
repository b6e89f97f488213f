/*
 * Holds a form dialog's flags and labels and turns user actions into request signals. The setters
 * share one changed signal, which also refreshes the derived submit text, submit state and
 * closability. Nothing here sets busy by itself; while it is set, submit() and requestClose() both
 * refuse.
 */
#include "FormModalState.h"

namespace tendaro {

namespace {

// Returns true only on a real change, so setting the same value again emits nothing.
template <typename T> bool assign(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

void FormModalState::setBusy(bool busy)
{
    if (assign(m_busy, busy))
        Q_EMIT changed();
}

void FormModalState::setSubmitDisabled(bool disabled)
{
    if (assign(m_submitDisabled, disabled))
        Q_EMIT changed();
}

void FormModalState::setHideSubmit(bool hide)
{
    if (assign(m_hideSubmit, hide))
        Q_EMIT changed();
}

void FormModalState::setSubmitLabel(const QString &label)
{
    if (assign(m_submitLabel, label))
        Q_EMIT changed();
}

void FormModalState::setBusyLabel(const QString &label)
{
    if (assign(m_busyLabel, label))
        Q_EMIT changed();
}

void FormModalState::setCancelLabel(const QString &label)
{
    if (assign(m_cancelLabel, label))
        Q_EMIT changed();
}

bool FormModalState::submit()
{
    // Enter does what the submit button would; a hidden button does nothing.
    if (m_hideSubmit || !submitEnabled())
        return false;
    Q_EMIT submitRequested();
    return true;
}

bool FormModalState::requestClose()
{
    if (!closable())
        return false;
    Q_EMIT closeRequested();
    return true;
}

} // namespace tendaro
