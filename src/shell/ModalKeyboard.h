#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace tendaro {

// The item of the modal popup on top in this window, or null while none is
// open (or the one open is closing).
QQuickItem *topModalPopup(const QQuickWindow *window);

// Whether the keyboard is with the modal popup on top, or with a popup
// opened over it (a field's drop-down); true while no modal popup is open.
bool focusWithTopModal(const QQuickWindow *window);

// Keeps the keyboard with the modal popup on top: a key that would reach an
// item behind it, or no item at all, first moves the focus into the popup.
// Without it a dialog opened over a focused field leaves the keys there.
// When the last modal popup closes and the keyboard is left nowhere, it goes
// back to the item that had it before the popup opened.
class ModalKeyboard : public QObject
{
    Q_OBJECT

public:
    explicit ModalKeyboard(QQuickWindow *window);
    ~ModalKeyboard() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void settleFocus();

    QPointer<QQuickWindow> m_window;
    QObject *m_watched = nullptr; // the same window, compared only
    QPointer<QQuickItem> m_lastOutside; // the last item with the keyboard while no popup showed
    QPointer<QQuickItem> m_returnTo;    // where the keyboard goes back when the modal popups are gone
};

} // namespace tendaro
