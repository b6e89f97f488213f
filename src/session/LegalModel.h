#pragma once

#include "LegalDocument.h"
#include "LegalService.h"
#include "platform/LatestAnswer.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

// The public document screen ("/legal/<kind>"), reachable signed in or out.
class LegalModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::LegalService *legal READ legal WRITE setLegal NOTIFY legalChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY stateChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY stateChanged)
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY stateChanged)
    Q_PROPERTY(QString otherTitle READ otherTitle NOTIFY stateChanged)
    Q_PROPERTY(QString otherPath READ otherPath NOTIFY stateChanged)

public:
    // What a link does, as legal::LinkAction says it.
    enum LinkKind {
        NoLink = legal::LinkAction::None,
        RouteLink = legal::LinkAction::Route,
        ExternalLink = legal::LinkAction::External
    };
    Q_ENUM(LinkKind)

    explicit LegalModel(QObject *parent = nullptr);
    explicit LegalModel(LegalService *legal, QObject *parent = nullptr);

    LegalService *legal() const { return m_legal; }
    void setLegal(LegalService *legal);
    QString kind() const { return m_kind; }
    QString pageTitle() const { return legal::displayTitle(m_kind); }
    bool loading() const { return m_loading; }
    QString errorMessage() const { return m_error; }
    QString title() const { return m_document ? m_document->title : QString(); }
    QString versionLine() const;
    QVariantList blocks() const { return m_blocks; }
    QString otherTitle() const;
    QString otherPath() const;

    // An unknown kind replaces the address with "/legal/terms".
    Q_INVOKABLE void open(const QString &kind);
    Q_INVOKABLE void retry() { open(m_kind); }
    // {action: a LinkKind, target}: on this screen "/…" links open screens.
    Q_INVOKABLE QVariantMap linkAction(const QString &href) const;
    // The same for the dialogs (registration, acceptance), where links never open screens.
    Q_INVOKABLE static QVariantMap dialogLinkAction(const QString &href);

Q_SIGNALS:
    void legalChanged();
    void stateChanged();
    void navigate(const QString &path, const QVariantMap &params, bool replace);
    void loaded();

private:
    QPointer<LegalService> m_legal;
    QString m_kind;
    bool m_loading = false;
    QString m_error;
    std::optional<LegalDocument> m_document;
    QVariantList m_blocks;
    LatestAnswer m_generation;
};

} // namespace tendaro
