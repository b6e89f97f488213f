#include "InvoiceOutbox.h"

#include "ServiceCore.h"

namespace tendaro::service::etims {

namespace {

std::optional<DocumentKind> parseKind(const QString &kind)
{
    if (kind == QLatin1String("sale"))
        return DocumentKind::Sale;
    if (kind == QLatin1String("credit_note"))
        return DocumentKind::CreditNote;
    return std::nullopt;
}

// The business's documents as the owner follows them: the ones KRA refused,
// to mend and resend, or the ones still waiting for KRA.
Reply listDocuments(ServiceCore &core, Context &context)
{
    const QString state = context.queryValue(QStringLiteral("state"));
    QString where = QStringLiteral(" WHERE d.business_id = $1");
    if (state == QLatin1String("refused"))
        where += QStringLiteral(" AND d.state = 'refused'");
    else if (state == QLatin1String("waiting"))
        where += QStringLiteral(" AND d.state IN ('queued', 'sending')");
    else if (state == QLatin1String("signed"))
        where += QStringLiteral(" AND d.state = 'signed'");
    else if (!state.isEmpty())
        fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Use refused, waiting or signed."),
            {{QStringLiteral("state"), QStringLiteral("Use refused, waiting or signed.")}});
    QJsonArray results;
    for (const QVariantMap &row : core.db.rows(
             QStringLiteral(
                 "SELECT d.*, COALESCE(s.receipt_number, n.receipt_number, '') AS till_receipt FROM etims_documents d "
                 "LEFT JOIN sales s ON d.document_kind = 'sale' AND s.id = d.document_id "
                 "LEFT JOIN credit_notes n ON d.document_kind = 'credit_note' AND n.id = d.document_id")
                 + where + QStringLiteral(" ORDER BY d.id LIMIT 1000"),
             {context.businessId()})) {
        const QString stored = row.value(QStringLiteral("state")).toString();
        // KRA's words of a refusal, or why the last try went unanswered; a signed one has none.
        const bool signedOne = stored == QLatin1String("signed");
        QJsonObject json {
            {QStringLiteral("kind"), row.value(QStringLiteral("document_kind")).toString()},
            {QStringLiteral("document_id"), row.value(QStringLiteral("document_id")).toString()},
            {QStringLiteral("receipt_number"), row.value(QStringLiteral("till_receipt")).toString()},
            {QStringLiteral("invoice_number"), jsonValue(row.value(QStringLiteral("invoice_number")))},
            {QStringLiteral("state"),
                stored == QLatin1String("queued") || stored == QLatin1String("sending") ? QStringLiteral("waiting")
                                                                                        : stored},
            {QStringLiteral("code"), signedOne ? QString() : row.value(QStringLiteral("result_code")).toString()},
            {QStringLiteral("message"), signedOne ? QString() : row.value(QStringLiteral("result_message")).toString()},
            {QStringLiteral("queued_at"), row.value(QStringLiteral("queued_at")).toString()},
        };
        results.append(json);
    }
    return ok(QJsonObject {{QStringLiteral("results"), results}});
}

// A refused document goes back to the queue, to be numbered afresh.
Reply resend(ServiceCore &core, Context &context)
{
    const auto kind = parseKind(context.param(QStringLiteral("kind")));
    if (!kind)
        notFound(QStringLiteral("Document"));
    const QString id = context.param(QStringLiteral("id"));
    const auto row
        = core.db.row(QStringLiteral("SELECT state FROM etims_documents WHERE business_id = $1 AND document_kind = $2 "
                                     "AND document_id = $3")
                + core.db.forUpdate(),
            {context.businessId(), kindName(*kind), id});
    if (!row)
        notFound(QStringLiteral("Document"));
    if (row->value(QStringLiteral("state")).toString() != QLatin1String("refused"))
        conflict(QStringLiteral("Only a document KRA refused can be sent again."), QStringLiteral("NOT_REFUSED"));
    core.db.exec(
        QStringLiteral(
            "UPDATE etims_documents SET state = 'queued', invoice_number = NULL, body = '', attempts = 0, "
            "result_code = '', result_message = '' WHERE business_id = $1 AND document_kind = $2 AND document_id = $3"),
        {context.businessId(), kindName(*kind), id});
    const QString table = *kind == DocumentKind::Sale ? QStringLiteral("sales") : QStringLiteral("credit_notes");
    core.db.exec(QStringLiteral("UPDATE %1 SET version = $2 WHERE id = $1").arg(table), {id, core.db.nextVersion()});
    noteQueuedHere();
    return ok(etimsJson(core, *kind, id));
}

} // namespace

void addEtimsOutboxRoutes(Router &router, ServiceCore &core)
{
    ServiceCore *c = &core;
    // Owners and managers: whoever sees the business's reports.
    const QString permission = QStringLiteral("viewOwnReports");
    router.add(QStringLiteral("GET"), QStringLiteral("businesses/:business/etims/documents"), Access::Business,
        permission, [c](Context &x) { return listDocuments(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("businesses/:business/etims/documents/:kind/:id/resend"),
        Access::Business, permission, [c](Context &x) { return resend(*c, x); });
}

} // namespace tendaro::service::etims
