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
class ModalKeyboard : public QObject
{
    Q_OBJECT

public:
    explicit ModalKeyboard(QQuickWindow *window);
    ~ModalKeyboard() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickWindow> m_window;
};

} // namespace tendaro
