/*
 * Serves the terms and the privacy policy as numbered versions kept in the database, and records
 * which user accepted which version. Publishing only adds rows to legal_documents, so older
 * versions stay readable, and the highest number of a kind is its current one. The route handlers
 * check the kind in the path first, then read through the shared core; accepting writes to
 * legal_acceptances, which the status handler compares with the current version.
 * ensureLegalDocuments seeds a kind only while it has no version at all, using the same publishing
 * path as later versions.
 */
#include "LegalDocuments.h"

#include <QRegularExpression>

namespace tendaro::service {

namespace {

// The starting text only: once a database holds any version of the terms, editing this changes
// nothing there, and new wording has to go through publishLegalDocument. The heading on the first
// line becomes the stored title.
const char *const kTerms = R"(# Terms and Conditions

These terms apply to every business that uses Tendaro to run its till, stock and purchasing.

## Your account

- You sign in with your own mobile number and keep your password to yourself.
- One account is signed in on one device at a time; signing in elsewhere signs out the first device.
- The owner of a business decides who joins the team and what each member may do.

## Your shop's data

Sales, stock, customers, expenses and purchasing records belong to your business. Tendaro keeps them so that your tills can work offline and catch up when they reconnect. You can export your lists at any time.

## Fair use

Do not use Tendaro to record sales you did not make, to reach other businesses' data, or to overload the service.

## Changes

When these terms change we publish a new version and ask you to accept it before you continue. See also the [privacy policy](privacy.md).
)";

const char *const kPrivacy = R"(# Privacy Policy

This policy explains what Tendaro keeps about you and why.

## What we keep

| What | Why |
|---|---|
| Your name and mobile number | to sign you in and to let a business invite you |
| Your e-mail address, when you give one | to reach you about your account |
| The records your business makes | to run the till and the reports |

Passwords are stored only as salted one-way hashes.

## Who sees it

Only the members of a business see its records, each as far as their role allows. We do not sell your data.

## Deleting your account

You can delete your account from the settings. Your sign-in stops at once; records that belong to a business stay with that business. Read the [terms](terms.md) as well.
)";

// Gate for every kind that comes from outside. Code behind it, such as the fallback in titleOf,
// treats whatever is not "terms" as the privacy policy, so a third kind needs changes there too.
bool isKind(const QString &kind) { return kind == QLatin1String("terms") || kind == QLatin1String("privacy"); }

// Takes the title from a level-one heading, but only when it opens the trimmed text: "# Privacy
// Policy" gives "Privacy Policy", while a "# ..." line further down fails the position check and
// the fixed title is used. "## ..." does not match, since white space must follow the first "#".
QString titleOf(const QString &kind, const QString &content)
{
    static const QRegularExpression heading(QStringLiteral("^#\\s+(.+)$"), QRegularExpression::MultilineOption);
    const auto match = heading.match(content.trimmed());
    if (match.hasMatch() && match.capturedStart() == 0)
        return match.captured(1).trimmed();
    return kind == QLatin1String("terms") ? QStringLiteral("Terms and Conditions") : QStringLiteral("Privacy Policy");
}

// The version goes out as text, the same form legalStatus uses, and the stored 0 or 1 of
// requires_acceptance becomes a JSON boolean.
QJsonObject documentJson(const QVariantMap &row)
{
    return QJsonObject{{QStringLiteral("kind"), row.value(QStringLiteral("kind")).toString()},
                       {QStringLiteral("version"), row.value(QStringLiteral("version")).toString()},
                       {QStringLiteral("title"), row.value(QStringLiteral("title")).toString()},
                       {QStringLiteral("content"), row.value(QStringLiteral("content")).toString()},
                       {QStringLiteral("summary_of_changes"), row.value(QStringLiteral("summary_of_changes")).toString()},
                       {QStringLiteral("effective_date"), row.value(QStringLiteral("effective_date")).toString()},
                       {QStringLiteral("requires_acceptance"), row.value(QStringLiteral("requires_acceptance")).toLongLong() != 0},
                       {QStringLiteral("published_at"), row.value(QStringLiteral("published_at")).toString()}};
}

// The highest version wins; effective_date plays no part in the choice. Empty when nothing of this
// kind was published.
std::optional<QVariantMap> current(ServiceCore &core, const QString &kind)
{
    return core.db.row(QStringLiteral("SELECT * FROM legal_documents WHERE kind = $1 ORDER BY version DESC LIMIT 1"), {kind});
}

// notFound does not return, so callers get one of the two known kinds or the request ends here.
QString requireKind(Context &context)
{
    const QString kind = context.param(QStringLiteral("kind"));
    if (!isKind(kind))
        notFound(QStringLiteral("Legal document"));
    return kind;
}

Reply document(ServiceCore &core, Context &context)
{
    const QString kind = requireKind(context);
    const QString version = context.queryValue(QStringLiteral("version"));
    // Without a version in the query the current one is served. Text that is not a number converts
    // to 0, and as published numbers start at 1, it ends as not found.
    const auto row = version.isEmpty()
                         ? current(core, kind)
                         : core.db.row(QStringLiteral("SELECT * FROM legal_documents WHERE kind = $1 AND version = $2"), {kind, version.toInt()});
    if (!row)
        notFound(QStringLiteral("This version"));
    return ok(documentJson(*row));
}

Reply legalStatus(ServiceCore &core, Context &context)
{
    const QString kind = requireKind(context);
    const auto latest = current(core, kind);
    // MAX over no rows yields NULL, which is how a user who never accepted this kind shows up.
    const QVariant accepted = core.db.value(QStringLiteral("SELECT MAX(version) FROM legal_acceptances WHERE user_id = $1 AND kind = $2"),
                                            {context.userId(), kind});
    const QString currentVersion = latest ? latest->value(QStringLiteral("version")).toString() : QString();
    const QString acceptedVersion = isNull(accepted) ? QString() : accepted.toString();
    // Both versions are compared as text. With version 2 current and 1 accepted the answer is
    // true, unless version 2 was published without requiring acceptance; with no document at all
    // it is false.
    const bool needs = latest && latest->value(QStringLiteral("requires_acceptance")).toLongLong() != 0 && acceptedVersion != currentVersion;
    return ok(QJsonObject{{QStringLiteral("kind"), kind},
                          {QStringLiteral("needs_acceptance"), needs},
                          {QStringLiteral("current_version"), currentVersion.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(currentVersion)},
                          {QStringLiteral("accepted_version"), acceptedVersion.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(acceptedVersion)}});
}

Reply accept(ServiceCore &core, Context &context)
{
    const QString kind = requireKind(context);
    Fields fields(context.json());
    const QString versionText = fields.id(QStringLiteral("version"), true);
    QString platform = fields.text(QStringLiteral("platform"), false, 20);
    if (platform.isEmpty())
        platform = QStringLiteral("web");
    if (platform != QLatin1String("desktop") && platform != QLatin1String("web"))
        fields.error(QStringLiteral("platform"), QStringLiteral("Use desktop or web."));
    const QString appVersion = fields.text(QStringLiteral("app_version"), false, 40);
    bool numeric = false;
    const int version = versionText.toInt(&numeric);
    // An empty version was already reported by the required field above, so only text that is
    // present but not a whole number gets this message.
    if (!versionText.isEmpty() && !numeric)
        fields.error(QStringLiteral("version"), QStringLiteral("Unknown version."));
    // Throws with all the field errors gathered so far, before the database is asked anything.
    fields.check();
    const auto latest = current(core, kind);
    // Separates a number that never existed from one that is merely old: with 3 as the latest, 7
    // fails here, while 2 passes and is answered with DOCUMENT_REPLACED below. As fail does not
    // return, latest holds a row from here on.
    if (!latest || core.db.count(QStringLiteral("SELECT COUNT(*) FROM legal_documents WHERE kind = $1 AND version = $2"), {kind, version}) == 0)
        fail(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Unknown version."), {{QStringLiteral("version"), QStringLiteral("Unknown version.")}});
    if (latest->value(QStringLiteral("version")).toInt() != version)
        conflict(QStringLiteral("A newer version of this document was published. Read it before accepting."), QStringLiteral("DOCUMENT_REPLACED"));
    // Accepting the same version again refreshes its row instead of failing on the duplicate.
    // Acceptances of earlier versions keep their own rows.
    core.db.exec(QStringLiteral("INSERT INTO legal_acceptances (user_id, kind, version, platform, app_version, accepted_at) "
                                "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (user_id, kind, version) DO UPDATE SET "
                                "platform = excluded.platform, app_version = excluded.app_version, accepted_at = excluded.accepted_at"),
                 {context.userId(), kind, version, platform, appVersion, core.now()});
    return done(QStringLiteral("Thank you."));
}

} // namespace

int publishLegalDocument(ServiceCore &core, const QString &kind, const QString &content, const QString &summary,
                         const QString &effectiveDate, bool requiresAcceptance)
{
    // Bad arguments throw std::invalid_argument, not HttpError, and do so before the database is
    // touched.
    if (!isKind(kind))
        throw std::invalid_argument("the kind must be terms or privacy");
    // An empty date means today by the core's clock.
    const QDate effective = effectiveDate.isEmpty() ? core.nowDateTime().date() : QDate::fromString(effectiveDate, Qt::ISODate);
    if (!effective.isValid())
        throw std::invalid_argument("the effective date must be YYYY-MM-DD");
    // Reading the highest number and inserting the next must happen as one step, or two publishers
    // could both arrive at the same version. The first of a kind gets 0 + 1 = 1.
    return core.db.exclusively([&] {
        const int version = int(core.db.count(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM legal_documents WHERE kind = $1"), {kind})) + 1;
        core.db.exec(QStringLiteral("INSERT INTO legal_documents (kind, version, title, content, summary_of_changes, effective_date, "
                                    "requires_acceptance, published_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"),
                     {kind, version, titleOf(kind, content), content, summary, effective.toString(Qt::ISODate), requiresAcceptance ? 1 : 0,
                      core.now()});
        return version;
    });
}

void ensureLegalDocuments(ServiceCore &core)
{
    // Once per database, whichever process starts first.
    core.db.exclusively([&] {
        // publishLegalDocument enters exclusively again from inside this block, so that call has
        // to allow nesting. The seeded versions take today's date, carry no summary and require
        // acceptance.
        for (const auto &[kind, text] : {std::pair{"terms", kTerms}, std::pair{"privacy", kPrivacy}})
            if (!current(core, QLatin1String(kind)))
                publishLegalDocument(core, QLatin1String(kind), QString::fromUtf8(text), {}, {}, true);
    });
}

void addLegalRoutes(Router &router, ServiceCore &core)
{
    // The handlers keep this pointer, so the core must outlive the router.
    ServiceCore *c = &core;
    router.add(QStringLiteral("GET"), QStringLiteral("legal/:kind"), Access::Public, {}, [c](Context &x) { return document(*c, x); });
    // Status and accept read context.userId(), which uses the caller without checking that there
    // is one, hence Access::User; reading a document needs no caller.
    router.add(QStringLiteral("GET"), QStringLiteral("legal/:kind/status"), Access::User, {}, [c](Context &x) { return legalStatus(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("legal/:kind/accept"), Access::User, {}, [c](Context &x) { return accept(*c, x); });
}

} // namespace tendaro::service
