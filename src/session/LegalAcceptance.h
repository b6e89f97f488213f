#pragma once

#include "LegalDocument.h"
#include "platform/LatestAnswer.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class AuthProvider;
class LegalService;

// The documents a signed-in user still has to accept, and the dialog that
// blocks the application until they are accepted (or the user signs out).
class LegalAcceptance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the LegalAcceptance")
    Q_PROPERTY(bool open READ isOpen NOTIFY queueChanged)
    Q_PROPERTY(int count READ count NOTIFY queueChanged)
    Q_PROPERTY(QVariant document READ documentValue NOTIFY queueChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY queueChanged)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY queueChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY queueChanged)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY queueChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY queueChanged)
    Q_PROPERTY(QString title READ title NOTIFY queueChanged)
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY queueChanged)
    Q_PROPERTY(QString agreementText READ agreementText NOTIFY queueChanged)
    Q_PROPERTY(bool agreed READ agreed WRITE setAgreed NOTIFY dialogChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY dialogChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY dialogChanged)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY dialogChanged)
    Q_PROPERTY(bool canSignOut READ canSignOut NOTIFY dialogChanged)
    Q_PROPERTY(QString acceptText READ acceptText NOTIFY dialogChanged)

public:
    LegalAcceptance(LegalService &legal, AuthProvider &auth, QObject *parent = nullptr);

    QList<LegalDocument> queue() const { return m_queue; }
    bool isOpen() const { return !m_queue.isEmpty(); }
    int count() const { return int(m_queue.size()); }
    QVariant documentValue() const;
    // "We've updated our terms" when there is a summary of changes, else the title.
    QString heading() const;
    QString versionLine() const;
    // "1 of 2 to review" when more than one is waiting.
    QString counterText() const;
    bool hasSummary() const;
    QString summary() const;
    QString title() const;
    QVariantList blocks() const;
    QString agreementText() const;
    bool agreed() const { return m_agreed; }
    void setAgreed(bool agreed);
    bool saving() const { return m_saving; }
    QString errorMessage() const { return m_error; }
    bool canAccept() const { return m_agreed && !m_saving; }
    bool canSignOut() const { return !m_saving; }
    QString acceptText() const;

    // Asks the status of both kinds and queues what needs accepting; silent on failure.
    QCoro::Task<> check();
    QCoro::Task<> acceptCurrent();

    Q_INVOKABLE void requestCheck();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void signOut();

Q_SIGNALS:
    void queueChanged();
    void dialogChanged();
    void scrollToTop();
    void checked(); // an acceptance check has settled
    void acceptFinished();

private:
    void onSessionChanged();
    void setQueue(const QList<LegalDocument> &queue);
    void setDialog(bool agreed, bool saving, const QString &error);

    LegalService &m_legal;
    AuthProvider &m_auth;
    QList<LegalDocument> m_queue;
    QString m_checkedUser;
    LatestAnswer m_generation;
    bool m_agreed = false;
    bool m_saving = false;
    QString m_error;
};

} // namespace tendaro
