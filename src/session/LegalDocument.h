#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>

#include <optional>

namespace tendaro {

// One version of a legal document ("terms" or "privacy"), ready to show.
struct LegalDocument
{
    Q_GADGET
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString version MEMBER version)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString effectiveDate MEMBER effectiveDate)
    Q_PROPERTY(QString summaryOfChanges MEMBER summaryOfChanges)
    Q_PROPERTY(bool requiresAcceptance MEMBER requiresAcceptance)
    Q_PROPERTY(QString content MEMBER content)

public:
    QString kind;
    QString version;
    QString title;
    QString effectiveDate; // "YYYY-MM-DD" as the server sent it
    QString summaryOfChanges;
    bool requiresAcceptance = false;
    QString content; // Markdown, without the leading heading

    // From the unwrapped answer of the document call.
    static LegalDocument fromJson(const QJsonValue &answer);

    bool operator==(const LegalDocument &) const = default;
};

// Whether the signed-in user still has to accept the current version of a kind.
struct AcceptanceStatus
{
    QString kind;
    bool needsAcceptance = false;
    std::optional<QString> currentVersion;
    std::optional<QString> acceptedVersion;

    static AcceptanceStatus fromJson(const QString &kind, const QJsonValue &answer);
};

// A document the user agreed to while registering.
struct Consent
{
    QString kind;
    QString version;

    bool operator==(const Consent &) const = default;
};

namespace legal {

inline constexpr char kTerms[] = "terms";
inline constexpr char kPrivacy[] = "privacy";

// "terms" then "privacy", the order in which they are asked and shown.
QStringList kinds();
bool isKind(const QString &kind);
// "Terms and Conditions" or "Privacy Policy".
QString displayTitle(const QString &kind);

struct HeadingSplit
{
    QString title; // empty when the text does not open with a first-level heading
    QString content;
};
// Takes a leading "# Heading" line off the text.
HeadingSplit splitHeading(const QString &content);

// "Version 3 · Effective 5 March 2026"; an unreadable date is shown as sent.
QString versionLine(const QString &version, const QString &effectiveDate);

// Relative links to the documents' Markdown files become their screens.
QString rewriteLink(const QString &target);

// What following a link in a rendered document does.
struct LinkAction
{
    enum Kind {
        None, // nothing: an anchor, or a target the terminal will not open
        Route, // a screen of the application
        External, // the system browser or mail program
    };
    Kind kind = None;
    QString target;
};
// inApplication: the public document screen, where "/…" targets open screens.
// Only web and mail addresses leave the application, so a document cannot make
// the terminal open files or other programs.
LinkAction linkAction(const QString &href, bool inApplication);

} // namespace legal

} // namespace tendaro

Q_DECLARE_METATYPE(tendaro::LegalDocument)
