#pragma once

#include "EtimsSettings.h"
#include "InvoiceNumbers.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

namespace tendaro::service {
class ServiceCore;
class Router;
} // namespace tendaro::service

namespace tendaro::service::etims {

class KraClient;
struct KraAnswer;

QString kindName(DocumentKind kind);

// Puts a stored sale or credit note in its business's outbox, in the caller's
// transaction, when the business sends its invoices to KRA; a document queued
// before stays as it is. A credit note whose sale was never queued (sold
// before eTIMS was turned on) brings its sale along, since KRA signs a credit
// note only against a signed sale.
void queueDocument(ServiceCore &core, const QString &businessId, DocumentKind kind, const QString &documentId);
// Whether a document was queued on this thread since the last time asked:
// the service wakes the outbox once the request's transaction is committed.
bool takeQueuedHere();
void noteQueuedHere();

// The "etims" object of a sale or credit note as tills get it; empty when the
// document is not in the outbox.
QJsonObject etimsJson(ServiceCore &core, DocumentKind kind, const QString &documentId);

// Sends each branch's queued sales and credit notes to KRA, one at a time and
// in the order they came, from one process at a time (a lease in the
// database). A document is numbered, its body stored and marked 'sending' in
// one transaction before it leaves, so that whatever happens after (a lost
// answer, a killed process, another process taking over) it is sent again
// byte for byte under the same number, and KRA's answer to a resend of what
// it signed is the first answer. Nothing it needs to go on after a restart
// lives outside the database.
class InvoiceOutbox : public QObject
{
    Q_OBJECT
public:
    explicit InvoiceOutbox(ServiceCore &core, QObject *parent = nullptr);
    ~InvoiceOutbox() override;

    // Looks for work every etimsPollMilliseconds from now on.
    void start();
    // Looks for work at once (a document was queued, or resent).
    void wake();
    // Who holds a branch's lease, as the database has it.
    QString holder() const { return m_holder; }

private:
    struct Action;
    struct BranchRun
    {
        bool busy = false;
        bool again = false;
        QDateTime notBefore; // initialisation or stock movements backing off
        int failures = 0; // of those, one after another
    };

    void pass();
    void step(const Settings &settings);
    void finish(const Settings &settings, const QDateTime &retryAt = {});
    Action next(const Settings &settings);
    void carryOut(const Settings &settings, const Action &action);
    void initialised(const Settings &settings, const KraAnswer &answer);
    void itemRegistered(const Settings &settings, const Action &action, const KraAnswer &answer);
    void answered(const Settings &settings, const Action &action, const KraAnswer &answer);
    void stockSent(const Settings &settings, const Action &action, int part, const KraAnswer &answer);
    int backoffMilliseconds(qint64 attempts) const;

    ServiceCore &m_core;
    KraClient *m_kra = nullptr;
    QTimer m_timer;
    QString m_holder;
    bool m_passing = false;
    QHash<QString, BranchRun> m_runs;
};

void addEtimsOutboxRoutes(Router &router, ServiceCore &core);

} // namespace tendaro::service::etims
