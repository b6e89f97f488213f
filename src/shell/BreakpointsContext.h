#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The window-width class. Holders hear only when the class changes.
class BreakpointsContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the BreakpointsContext")
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(QString name READ name NOTIFY classChanged)
    Q_PROPERTY(bool smAndUp READ smAndUp NOTIFY classChanged)
    Q_PROPERTY(bool mdAndUp READ mdAndUp NOTIFY classChanged)
    Q_PROPERTY(bool lgAndUp READ lgAndUp NOTIFY classChanged)
    Q_PROPERTY(bool xlAndUp READ xlAndUp NOTIFY classChanged)
    Q_PROPERTY(bool smAndDown READ smAndDown NOTIFY classChanged)
    Q_PROPERTY(bool mdAndDown READ mdAndDown NOTIFY classChanged)
    Q_PROPERTY(bool lgAndDown READ lgAndDown NOTIFY classChanged)

public:
    // "xs" below 640, "sm" below 768, "md" below 1024, "lg" below 1280, "xl" below 1536, else "2xl".
    static QString classFor(int width);

    explicit BreakpointsContext(QObject *parent = nullptr);

    int width() const { return m_width; }
    void setWidth(int width);
    QString name() const { return m_name; }
    bool smAndUp() const { return m_width >= 640; }
    bool mdAndUp() const { return m_width >= 768; }
    bool lgAndUp() const { return m_width >= 1024; }
    bool xlAndUp() const { return m_width >= 1280; }
    bool smAndDown() const { return m_width < 768; }
    bool mdAndDown() const { return m_width < 1024; }
    bool lgAndDown() const { return m_width < 1280; }

Q_SIGNALS:
    void widthChanged();
    void classChanged();

private:
    int m_width = 1280;
    QString m_name = QStringLiteral("xl");
};

// Whether the sidebar (or the rail's panel) is open.
class SidebarProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the SidebarProvider")
    Q_PROPERTY(bool isExpanded READ isExpanded NOTIFY expandedChanged)

public:
    // Starts open on windows at least 1280 wide; any change of width class
    // closes it.
    explicit SidebarProvider(BreakpointsContext &breakpoints, QObject *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    Q_INVOKABLE void open();
    Q_INVOKABLE void close();
    Q_INVOKABLE void toggle();

Q_SIGNALS:
    void expandedChanged();

private:
    void set(bool expanded);
    bool m_expanded = false;
};

} // namespace tendaro
