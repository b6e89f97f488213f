#include "ZReportBook.h"

#include "LocalDatabase.h"
#include "platform/Clock.h"
#include "records/Conversions.h"
#include "records/Error.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace tendaro {

namespace {

const QString kEntity = QStringLiteral("z_report");

// The sales and credit notes the next Z counts: made here, in no Z yet.
const QString kOpenSales = QStringLiteral("business_id = $1 AND made_here = 1 AND z_report IS NULL");

} // namespace

ZReport ZReportBook::draft(const QString &businessId, const ZCash &cash, const QString &issuedBy)
{
    QList<Sale> sales;
    for (const QVariantMap &row :
        m_db.select(QStringLiteral("SELECT * FROM sales WHERE ") + kOpenSales + QStringLiteral(" ORDER BY created_at"),
            {businessId}))
        sales.append(LocalDatabase::saleFromRow(row));
    QList<CreditNote> creditNotes;
    for (const QVariantMap &row : m_db.select(QStringLiteral("SELECT body_json FROM credit_notes WHERE ") + kOpenSales
                 + QStringLiteral(" ORDER BY created_at"),
             {businessId}))
        creditNotes.append(CreditNote::fromJson(
            QJsonDocument::fromJson(row.value(QStringLiteral("body_json")).toString().toUtf8()).object()));

    ZReport report;
    report.figures = ZFigures::of(sales, creditNotes);
    const QDateTime now = Clock::instance().nowUtc();
    report.issued_at = nowIso();
    report.business_day = businessDayOf(now).toString(Qt::ISODate);
    report.issued_by = issuedBy;
    report.till_number = m_db.tillNumber(businessId);
    // Read as it stands: an X writes nothing, not even the till's id on first ask.
    report.device_id
        = m_db.select(QStringLiteral("SELECT device_id FROM till_identity WHERE business_id = $1"), {businessId})
              .value(0)
              .value(QStringLiteral("device_id"))
              .toString();
    report.period_start = m_db.select(QStringLiteral("SELECT issued_at FROM z_reports WHERE business_id = $1 "
                                                     "ORDER BY sequence DESC LIMIT 1"),
                                  {businessId})
                              .value(0)
                              .value(QStringLiteral("issued_at"))
                              .toString();
    report.opening_float = cash.opening_float;
    report.expected_cash = cash.expected_cash;
    report.counted_cash = cash.counted_cash;
    return report;
}

ZReport ZReportBook::preview(const QString &businessId, const ZCash &cash, const QString &issuedBy)
{
    return draft(businessId, cash, issuedBy);
}

ZReport ZReportBook::issue(const QString &businessId, const ZCash &cash, const QString &issuedBy)
{
    LocalDatabase::Transaction transaction(m_db);
    m_db.deviceId(businessId);
    ZReport report = draft(businessId, cash, issuedBy);
    const QList<QVariantMap> same
        = m_db.select(QStringLiteral("SELECT number FROM z_reports WHERE business_id = $1 AND business_day = $2"),
            {businessId, report.business_day});
    if (!same.isEmpty())
        throw Error(QCoreApplication::translate(
            "ZReportBook", "Today's Z report was issued already (%1). The next one can be issued tomorrow.")
                        .arg(same.first().value(QStringLiteral("number")).toString()));
    report.sequence = m_db.takeNumber(businessId, QStringLiteral("z"));
    report.number = zReportNumber(report.till_number, report.sequence);
    report.client_local_id = newLocalId(QStringLiteral("z"));
    const QJsonObject json = report.toJson();
    m_db.execute(QStringLiteral(
                     "INSERT INTO z_reports (business_id, client_local_id, number, sequence, business_day, issued_at, "
                     "body_json) VALUES ($1, $2, $3, $4, $5, $6, $7)"),
        {businessId, report.client_local_id, report.number, report.sequence, report.business_day, report.issued_at,
            QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact))});
    for (const QString &table : {QStringLiteral("sales"), QStringLiteral("credit_notes")})
        m_db.execute(QStringLiteral("UPDATE %1 SET z_report = $2 WHERE ").arg(table) + kOpenSales,
            {businessId, report.client_local_id});
    m_db.enqueue(businessId, kEntity, QStringLiteral("create"), report.client_local_id, json);
    transaction.commit();
    return report;
}

QList<StoredZReport> ZReportBook::list(const QString &businessId)
{
    QList<StoredZReport> list;
    const QList<QVariantMap> rows = m_db.select(
        QStringLiteral(
            "SELECT z.body_json, (SELECT COUNT(*) FROM z_report_prints p WHERE p.business_id = z.business_id "
            "AND p.client_local_id = z.client_local_id) AS prints, EXISTS (SELECT 1 FROM outbox o WHERE "
            "o.business_id = z.business_id AND o.entity = $2 AND o.client_local_id = z.client_local_id) AS waiting "
            "FROM z_reports z WHERE z.business_id = $1 ORDER BY z.sequence DESC"),
        {businessId, kEntity});
    for (const QVariantMap &row : rows) {
        StoredZReport stored;
        stored.report = ZReport::fromJson(
            QJsonDocument::fromJson(row.value(QStringLiteral("body_json")).toString().toUtf8()).object());
        stored.prints = row.value(QStringLiteral("prints")).toInt();
        stored.waiting = row.value(QStringLiteral("waiting")).toLongLong() != 0;
        list.append(stored);
    }
    return list;
}

int ZReportBook::recordPrint(const QString &businessId, const QString &clientLocalId)
{
    LocalDatabase::Transaction transaction(m_db);
    if (m_db.select(QStringLiteral("SELECT 1 FROM z_reports WHERE business_id = $1 AND client_local_id = $2"),
                {businessId, clientLocalId})
            .isEmpty())
        throw Error(QCoreApplication::translate("ZReportBook", "This Z report is not on this till."));
    const int before = m_db.select(QStringLiteral("SELECT COUNT(*) AS n FROM z_report_prints WHERE business_id = $1 "
                                                  "AND client_local_id = $2"),
                               {businessId, clientLocalId})
                           .value(0)
                           .value(QStringLiteral("n"))
                           .toInt();
    m_db.execute(
        QStringLiteral("INSERT INTO z_report_prints (business_id, client_local_id, printed_at) VALUES ($1, $2, $3)"),
        {businessId, clientLocalId, nowIso()});
    transaction.commit();
    return before;
}

} // namespace tendaro
