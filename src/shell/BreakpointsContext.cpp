/*
 * Sorts the window width into a named class and closes the sidebar whenever that class changes.
 * Resizing within one class sends only widthChanged, so the sidebar stays as the user left it.
 */
#include "BreakpointsContext.h"

namespace tendaro {

QString BreakpointsContext::classFor(int width)
{
    if (width < 640)
        return QStringLiteral("xs");
    if (width < 768)
        return QStringLiteral("sm");
    if (width < 1024)
        return QStringLiteral("md");
    if (width < 1280)
        return QStringLiteral("lg");
    if (width < 1536)
        return QStringLiteral("xl");
    return QStringLiteral("2xl");
}

BreakpointsContext::BreakpointsContext(QObject *parent) : QObject(parent) {}

void BreakpointsContext::setWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    Q_EMIT widthChanged();
    const QString name = classFor(width);
    // From 1300 to 1400 the class stays "xl"; from 1300 to 1200 it becomes "lg" and classChanged
    // goes out.
    if (name != m_name) {
        m_name = name;
        Q_EMIT classChanged();
    }
}

SidebarProvider::SidebarProvider(BreakpointsContext &breakpoints, QObject *parent)
    : QObject(parent), m_expanded(breakpoints.xlAndUp())
{
    // Growing closes it too: a step from "lg" to "xl" does not reopen the sidebar.
    connect(&breakpoints, &BreakpointsContext::classChanged, this, &SidebarProvider::close);
}

void SidebarProvider::open() { set(true); }
void SidebarProvider::close() { set(false); }
void SidebarProvider::toggle() { set(!m_expanded); }

void SidebarProvider::set(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    Q_EMIT expandedChanged();
}

} // namespace tendaro
