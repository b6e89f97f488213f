#pragma once

#include "Tone.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The rules of the yes/no dialog (ConfirmModal): its texts and picture per
// state ("pending", "success" or "error"), each text replaceable through
// messages ({"error": {"title": …, "description": …, "actionText": …}}),
// which button does what, and when it may be closed from outside.
class ConfirmModalState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString state READ state WRITE setState NOTIFY changed)
    Q_PROPERTY(QVariantMap messages READ messages WRITE setMessages NOTIFY changed)
    Q_PROPERTY(bool confirmLoading READ confirmLoading WRITE setConfirmLoading NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
    // Warning, Success or Error: the picture and its colour.
    Q_PROPERTY(tendaro::Tone::Value picture READ picture NOTIFY changed)
    // The action button's colour: Plain (the primary action), Success or Error.
    Q_PROPERTY(tendaro::Tone::Value actionTone READ actionTone NOTIFY changed)
    Q_PROPERTY(bool showCancel READ showCancel NOTIFY changed)
    // A click outside or the Escape key closes it.
    Q_PROPERTY(bool dismissible READ dismissible NOTIFY changed)

public:
    using QObject::QObject;

    QString state() const { return m_state; }
    void setState(const QString &state);
    QVariantMap messages() const { return m_messages; }
    void setMessages(const QVariantMap &messages);
    bool confirmLoading() const { return m_loading; }
    void setConfirmLoading(bool loading);

    QString title() const;
    QString description() const;
    QString actionText() const;
    Tone::Value picture() const;
    Tone::Value actionTone() const;
    bool showCancel() const { return effectiveState() != QLatin1String("success"); }
    bool dismissible() const { return !m_loading; }

    // The action button: "Done" closes; otherwise it confirms.
    Q_INVOKABLE void act();
    // Cancel: always closes.
    Q_INVOKABLE void cancel();
    // A click outside or Escape: closes unless the confirmation runs.
    Q_INVOKABLE bool dismiss();

Q_SIGNALS:
    void changed();
    void okRequested();
    void closeRequested();

private:
    QString effectiveState() const;
    QString text(const char *key, const char *pending, const char *success, const char *error) const;

    QString m_state = QStringLiteral("pending");
    QVariantMap m_messages;
    bool m_loading = false;
};

} // namespace tendaro
