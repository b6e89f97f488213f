#include "TillKeyFilter.h"

#include "TillModel.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace tendaro {

namespace {
bool isTextField(const QQuickItem *item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}
} // namespace

TillKeyFilter::TillKeyFilter(QObject *parent)
    : QObject(parent)
{
}

TillKeyFilter::~TillKeyFilter()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void TillKeyFilter::setTill(TillModel *till)
{
    if (till == m_till)
        return;
    m_till = till;
    Q_EMIT changed();
}

void TillKeyFilter::setRoot(QQuickItem *root)
{
    if (root == m_root)
        return;
    if (m_root)
        disconnect(m_root, nullptr, this, nullptr);
    m_root = root;
    if (m_root)
        connect(m_root, &QQuickItem::windowChanged, this, &TillKeyFilter::attach);
    attach();
    Q_EMIT changed();
}

void TillKeyFilter::attach()
{
    QQuickWindow *window = m_root ? m_root->window() : nullptr;
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool TillKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || watched != m_window || !m_till || !m_root || !m_root->isVisible())
        return false;
    QQuickItem *focus = m_window->activeFocusItem();
    // Focus in a popup or dialog over the till: the keys are theirs.
    if (focus && focus != m_root && !m_root->isAncestorOf(focus) && !focus->isAncestorOf(m_root))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    return m_till->handleKey(key->key(), int(key->modifiers()), key->text(), isTextField(focus));
}

} // namespace tendaro
