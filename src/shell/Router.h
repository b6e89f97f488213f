#pragma once

#include "PathResolver.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The current path with its history (back and forward), and what the path
// shows once the checks have run. Redirects that replace are applied here,
// so the history holds only paths the user saw.
class Router : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the Router")
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(QString path READ path NOTIFY changed)
    Q_PROPERTY(QVariantMap query READ queryValues NOTIFY changed)
    Q_PROPERTY(QVariantMap params READ params NOTIFY changed)
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(FrameKind frame READ frame NOTIFY changed)
    Q_PROPERTY(QString screen READ screen NOTIFY changed)
    Q_PROPERTY(QString routeTitle READ routeTitle NOTIFY changed)
    Q_PROPERTY(bool inSettings READ inSettings NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    // A screen that could not be prepared: 401, 404, 429 or 500 show their
    // error page; any other number the one-line application error.
    Q_PROPERTY(int errorStatus READ errorStatus NOTIFY changed)

public:
    enum View { LoadingView, ScreenView, NoAccessView, NotFoundView };
    Q_ENUM(View)
    // Where the screen sits: alone, in the application frame, or the whole window.
    enum FrameKind { BareFrame, AppFrame, FullFrame };
    Q_ENUM(FrameKind)

    explicit Router(QObject *parent = nullptr);

    QString location() const { return current().location; }
    QString path() const;
    QUrlQuery query() const;
    QVariantMap queryValues() const;
    QVariantMap params() const { return current().params; }
    View view() const;
    FrameKind frame() const;
    QString screen() const;
    QString routeTitle() const; // in English; views show it through the "Navigation" translations
    bool inSettings() const;
    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index + 1 < m_history.size(); }
    int revision() const { return m_revision; }
    const Resolution &resolution() const { return m_resolution; }
    QStringList history() const;

    void setInputs(const ResolveInputs &inputs);
    const ResolveInputs &inputs() const { return m_inputs; }

    // location: a path with an optional query ("/login?redirect=/pos").
    // params: what the opening screen hands the next one (kept with the entry).
    Q_INVOKABLE void navigate(const QString &location, const QVariantMap &params = {}, bool replace = false);
    Q_INVOKABLE void replace(const QString &location, const QVariantMap &params = {});
    Q_INVOKABLE void back();
    // Until the next move.
    Q_INVOKABLE void showError(int status);
    int errorStatus() const { return m_errorStatus; }
    Q_INVOKABLE void forward();

Q_SIGNALS:
    void changed();

private:
    struct Entry
    {
        QString location;
        QVariantMap params;
    };
    const Entry &current() const { return m_history.at(m_index); }
    // moved: the user went somewhere, so holders hear of it even when the
    // outcome looks the same.
    void resolve(bool moved = false);
    void step(int direction);

    QList<Entry> m_history;
    int m_index = 0;
    ResolveInputs m_inputs;
    Resolution m_resolution;
    int m_revision = 0;
    int m_errorStatus = 0;
};

} // namespace tendaro
