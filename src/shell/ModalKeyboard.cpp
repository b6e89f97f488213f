#include "ModalKeyboard.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tendaro {

namespace {

// Popups draw in the window's overlay layer, one item each, the popup object
// as the item's parent.
QList<QQuickItem *> shownPopups(const QQuickWindow *window)
{
    QList<QQuickItem *> shown;
    if (!window)
        return shown;
    for (QQuickItem *layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *item : layer->childItems()) {
            const QObject *popup = item->parent();
            // A dialog fading out says so by its "closing" property.
            if (item->isVisible() && item->inherits("QQuickPopupItem") && popup && popup->property("visible").toBool()
                && !popup->property("closing").toBool())
                shown.append(item);
        }
    }
    // Drawn last is on top.
    std::stable_sort(shown.begin(), shown.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    return shown;
}

bool isModal(const QQuickItem *popupItem) { return popupItem->parent()->property("modal").toBool(); }

bool holds(const QQuickItem *item, const QQuickItem *focus) { return focus && (focus == item || item->isAncestorOf(focus)); }

} // namespace

QQuickItem *topModalPopup(const QQuickWindow *window)
{
    const QList<QQuickItem *> shown = shownPopups(window);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if (isModal(*it))
            return *it;
    }
    return nullptr;
}

bool focusWithTopModal(const QQuickWindow *window)
{
    const QList<QQuickItem *> shown = shownPopups(window);
    qsizetype top = -1;
    for (qsizetype i = shown.size() - 1; i >= 0 && top < 0; --i) {
        if (isModal(shown.at(i)))
            top = i;
    }
    if (top < 0)
        return true;
    const QQuickItem *focus = window->activeFocusItem();
    for (qsizetype i = top; i < shown.size(); ++i) {
        if (holds(shown.at(i), focus))
            return true;
    }
    return false;
}

ModalKeyboard::ModalKeyboard(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
    , m_watched(window)
{
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    // Settled once the change is done: popups move the focus in steps.
    connect(m_window, &QQuickWindow::activeFocusItemChanged, this,
            [this] { QTimer::singleShot(0, this, &ModalKeyboard::settleFocus); });
}

void ModalKeyboard::settleFocus()
{
    if (!m_window)
        return;
    QQuickItem *focus = m_window->activeFocusItem();
    if (QQuickItem *top = topModalPopup(m_window)) {
        if (!m_returnTo)
            m_returnTo = m_lastOutside;
        // A dialog opening behind the one on top (by order of opening) must
        // not keep the keyboard it took.
        if (m_window->isActive() && !focusWithTopModal(m_window))
            top->forceActiveFocus(Qt::PopupFocusReason);
        return;
    }
    const QList<QQuickItem *> shown = shownPopups(m_window);
    const bool inPopup = std::any_of(shown.cbegin(), shown.cend(), [focus](const QQuickItem *popup) { return holds(popup, focus); });
    if (focus && focus != m_window->contentItem() && !inPopup) {
        m_lastOutside = focus;
        m_returnTo = nullptr;
        return;
    }
    // The modal popups have closed and left the keyboard nowhere.
    const QPointer<QQuickItem> returnTo = std::exchange(m_returnTo, nullptr);
    if (!inPopup && returnTo && returnTo->isVisible() && returnTo->isEnabled() && m_window->isActive())
        returnTo->forceActiveFocus(Qt::PopupFocusReason);
}

ModalKeyboard::~ModalKeyboard()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

bool ModalKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the window is destroyed it is no longer a
    // QQuickWindow, and the pointer must not be read as one.
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) || watched != m_watched)
        return false;
    if (focusWithTopModal(m_window))
        return false;
    if (QQuickItem *popup = topModalPopup(m_window)) {
        popup->forceActiveFocus(Qt::PopupFocusReason);
    }
    return false;
}

} // namespace tendaro
