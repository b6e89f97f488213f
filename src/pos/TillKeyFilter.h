#pragma once

#include "TillModel.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;
class QQuickWindow;

namespace tendaro {

// Hands every key press in the till's window to the till before any item
// sees it, so that the shortcuts that also work in text fields reach the
// till first. Keys typed into dialogs and popups over the till are left
// alone: their focus is not inside the till.
//
// It also tells the scanner from a person by timing. A scanner types a code
// and Enter with a few milliseconds between keys; a person never keeps
// under the gap for long. Printable keys that would reach no text field are
// held until the next key shows which it is: a burst ending in Enter is a
// scan, looked up as a barcode; a burst without Enter is text for the search
// field; a key on its own is a person's, handled as before. In a text field
// the keys go in at once, and a burst ending in Enter is taken back out and
// scanned. The scan field itself takes scans as typed.
class TillKeyFilter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::TillModel *till READ till WRITE setTill NOTIFY changed)
    Q_PROPERTY(QQuickItem *root READ root WRITE setRoot NOTIFY changed)
    Q_PROPERTY(QQuickItem *scanField READ scanField WRITE setScanField NOTIFY changed)

public:
    // Fewer keys than this before Enter are a person's.
    static constexpr int kMinScanLength = 3;

    explicit TillKeyFilter(QObject *parent = nullptr);
    ~TillKeyFilter() override;

    TillModel *till() const { return m_till; }
    void setTill(TillModel *till);
    QQuickItem *root() const { return m_root; }
    void setRoot(QQuickItem *root);
    QQuickItem *scanField() const { return m_scanField; }
    void setScanField(QQuickItem *field);

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void changed();

private:
    struct HeldKey
    {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        quint32 scanCode;
        quint32 virtualKey;
        quint32 nativeModifiers;
    };

    void attach();
    bool handlePress(const QKeyEvent *key, QQuickItem *focus);
    bool handleAsBefore(const QKeyEvent *key, QQuickItem *focus);
    qint64 gapSinceLast(const QKeyEvent *key) const;
    // The burst so far was a person's after all.
    void endBurst();
    void resetBurst();
    void timedOut();
    void replay(const QList<HeldKey> &keys);

    QPointer<TillModel> m_till;
    QPointer<QQuickItem> m_root;
    QPointer<QQuickItem> m_scanField;
    QPointer<QQuickWindow> m_window;

    // The burst being read.
    QString m_burst;
    QList<HeldKey> m_held;      // keys kept from items that are not text fields
    QPointer<QQuickItem> m_burstFocus;
    bool m_burstInField = false;
    QString m_fieldBefore;      // the text field's text before the burst
    ulong m_lastStamp = 0;
    QElapsedTimer m_sinceLast;
    QTimer m_timeout;
    bool m_extended = false;
    bool m_replaying = false;
    int m_swallowRelease = 0; // the Enter that ended a scan: its release goes too
};

} // namespace tendaro
