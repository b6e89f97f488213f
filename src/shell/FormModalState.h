#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The rules of a form in a dialog (FormModal): the submit button's text and
// state, and that nothing closes it while it is busy.
class FormModalState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY changed)
    Q_PROPERTY(bool submitDisabled READ submitDisabled WRITE setSubmitDisabled NOTIFY changed)
    Q_PROPERTY(bool hideSubmit READ hideSubmit WRITE setHideSubmit NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel WRITE setSubmitLabel NOTIFY changed)
    Q_PROPERTY(QString busyLabel READ busyLabel WRITE setBusyLabel NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel WRITE setCancelLabel NOTIFY changed)
    Q_PROPERTY(QString submitText READ submitText NOTIFY changed)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY changed)
    // The close and cancel buttons, a click outside and the Escape key.
    Q_PROPERTY(bool closable READ closable NOTIFY changed)

public:
    using QObject::QObject;

    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    bool submitDisabled() const { return m_submitDisabled; }
    void setSubmitDisabled(bool disabled);
    bool hideSubmit() const { return m_hideSubmit; }
    void setHideSubmit(bool hide);
    QString submitLabel() const { return m_submitLabel; }
    void setSubmitLabel(const QString &label);
    QString busyLabel() const { return m_busyLabel; }
    void setBusyLabel(const QString &label);
    QString cancelLabel() const { return m_cancelLabel; }
    void setCancelLabel(const QString &label);

    QString submitText() const { return m_busy ? m_busyLabel : m_submitLabel; }
    bool submitEnabled() const { return !m_submitDisabled && !m_busy; }
    bool closable() const { return !m_busy; }

    // The submit button, or Enter in a field: submits when the button could.
    Q_INVOKABLE bool submit();
    // Close, cancel, a click outside or Escape.
    Q_INVOKABLE bool requestClose();

Q_SIGNALS:
    void changed();
    void submitRequested();
    void closeRequested();

private:
    bool m_busy = false;
    bool m_submitDisabled = false;
    bool m_hideSubmit = false;
    QString m_submitLabel = tr("Save");
    QString m_busyLabel = tr("Saving…");
    QString m_cancelLabel = tr("Cancel");
};

} // namespace tendaro
