#include "LegalDocument.h"

#include "records/Conversions.h"
#include "records/LanguageNotice.h"

#include <QCoreApplication>
#include <QDate>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

namespace tendaro {

LegalDocument LegalDocument::fromJson(const QJsonValue &answer)
{
    const QJsonObject source = answer.toObject();
    const legal::HeadingSplit split = legal::splitHeading(toText(source.value(QLatin1String("content"))));
    LegalDocument document;
    document.kind = toText(source.value(QLatin1String("kind")));
    document.version = toText(source.value(QLatin1String("version")));
    // The heading inside the content wins; the separate "title" field counts only when the content
    // does not open with one.
    document.title = split.title.isEmpty() ? toText(source.value(QLatin1String("title"))) : split.title;
    document.effectiveDate = toText(source.value(QLatin1String("effective_date")));
    document.summaryOfChanges = toText(source.value(QLatin1String("summary_of_changes")));
    document.requiresAcceptance = source.value(QLatin1String("requires_acceptance")).toBool();
    document.content = split.content;
    return document;
}

AcceptanceStatus AcceptanceStatus::fromJson(const QString &kind, const QJsonValue &answer)
{
    const QJsonObject source = answer.toObject();
    // Keeps a missing or null version apart from one that was sent: the first gives nullopt, the
    // second goes through toText().
    const auto optionalText = [&source](const char *key) -> std::optional<QString> {
        const QJsonValue value = source.value(QLatin1String(key));
        if (value.isNull() || value.isUndefined())
            return std::nullopt;
        return toText(value);
    };
    return {kind, source.value(QLatin1String("needs_acceptance")).toBool(), optionalText("current_version"),
        optionalText("accepted_version")};
}

namespace legal {

QStringList kinds()
{
    return {QString::fromLatin1(kTerms), QString::fromLatin1(kPrivacy)};
}

bool isKind(const QString &kind)
{
    return kinds().contains(kind);
}

QString displayTitle(const QString &kind)
{
    if (kind == QLatin1String(kPrivacy))
        return QCoreApplication::translate("LegalDocument", "Privacy Policy");
    if (kind == QLatin1String(kTerms))
        return QCoreApplication::translate("LegalDocument", "Terms and Conditions");
    return kind;
}

HeadingSplit splitHeading(const QString &content)
{
    QString text = content;
    // The pair must go before the single "\r". In the other order "A\r\nB" would become "A\n\nB",
    // which adds a paragraph break.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text = text.trimmed();
    // One "#" only: a "## Heading" at the start is part of the content.
    static const QRegularExpression heading(QStringLiteral("^#[ \\t]+([^\\n]*\\S[^\\n]*)(?:\\n+|$)"));
    // The match also takes the blank lines after the heading, so "# Terms\n\nBody" gives the title
    // "Terms" and the content "Body".
    const QRegularExpressionMatch match = heading.match(text);
    if (!match.hasMatch())
        return {QString(), text};
    return {match.captured(1).trimmed(), text.mid(match.capturedEnd(0))};
}

QString versionLine(const QString &version, const QString &effectiveDate)
{
    static const QRegularExpression dateShape(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = dateShape.match(effectiveDate.trimmed());
    // Strict: an impossible day such as 2026-02-30 is shown as sent, not moved to March.
    const QDate date = match.hasMatch()
        ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
        : QDate();
    const QString shown = date.isValid()
        ? LanguageNotice::instance().locale().toString(date, QStringLiteral("d MMMM yyyy"))
        : effectiveDate;
    return QCoreApplication::translate("LegalDocument", "Version %1 · Effective %2").arg(version, shown);
}

QString rewriteLink(const QString &target)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
    if (target.isEmpty() || target.startsWith(u'#') || target.startsWith(u'/') || scheme.match(target).hasMatch())
        return target;
    QString file = target;
    // Query and anchor are cut only to test the file name: "Privacy.md#data" is tested as
    // "privacy.md" and becomes "/legal/privacy", without its anchor. Any other target is returned
    // unchanged.
    const qsizetype cut = file.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        file.truncate(cut);
    file = file.toLower();
    if (file.endsWith(QLatin1String(".md"))) {
        if (file.contains(QLatin1String("privacy")))
            return QStringLiteral("/legal/privacy");
        if (file.contains(QLatin1String("terms")))
            return QStringLiteral("/legal/terms");
    }
    return target;
}

LinkAction linkAction(const QString &href, bool inApplication)
{
    const QString target = rewriteLink(href.trimmed());
    // "//host/page" also starts with a slash but names a host, so it is no screen path. It goes on
    // to the scheme test, has no scheme and ends as None.
    if (target.startsWith(u'/') && !target.startsWith(QLatin1String("//")))
        return inApplication ? LinkAction {LinkAction::Route, target} : LinkAction {};
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
    const QRegularExpressionMatch match = scheme.match(target);
    if (!match.hasMatch())
        return {};
    // Schemes are case-insensitive, so "HTTPS:" must match too; the target itself keeps its
    // spelling.
    const QString name = match.captured(1).toLower();
    if (name == QLatin1String("https") || name == QLatin1String("http") || name == QLatin1String("mailto")
        || name == QLatin1String("tel"))
        return {LinkAction::External, target};
    return {};
}

} // namespace legal

} // namespace tendaro
