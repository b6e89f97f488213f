/*
 * Sits as an event filter on the till's window and sorts key presses into scans, typed text and
 * shortcuts by the time between them. A press goes from eventFilter() to handlePress(), which adds
 * printable keys to a burst and ends it on Enter, a pause, a change of focus or a timeout. Keys
 * outside text fields are held until that is decided, then scanned, put in the search, or sent
 * again through replay(). m_replaying marks such repeats, so they go to the till's shortcuts
 * instead of being held a second time.
 */
#include "TillKeyFilter.h"

#include "TillModel.h"
#include "shell/ModalKeyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <limits>

namespace tendaro {

namespace {

bool isTextField(const QQuickItem *item)
{
    // Asks by class name, which also matches derived types such as the TextField of Qt Quick
    // Controls.
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

constexpr Qt::KeyboardModifiers kCommandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// What a scanner types: characters with at most Shift held.
bool isPrintable(const QKeyEvent *key)
{
    // A key held down repeats quickly but is a person's, so repeats do not join a burst.
    if (key->isAutoRepeat() || (key->modifiers() & kCommandKeys))
        return false;
    const QString text = key->text();
    // Enter and Backspace carry control characters as text, so they fail here and are dealt with
    // as keys.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

TillKeyFilter::TillKeyFilter(QObject *parent)
    : QObject(parent)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &TillKeyFilter::timedOut);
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
    // The root may have no window yet; windowChanged then brings attach() back when it gets one.
    attach();
    Q_EMIT changed();
}

void TillKeyFilter::setScanField(QQuickItem *field)
{
    if (field == m_scanField)
        return;
    m_scanField = field;
    Q_EMIT changed();
}

void TillKeyFilter::attach()
{
    QQuickWindow *window = m_root ? m_root->window() : nullptr;
    if (window == m_window)
        return;
    // Keys held from the old window are dropped, not sent on to a window they were not typed in.
    resetBurst();
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool TillKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Returning false lets the event go on to the items as if there were no filter.
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || watched != m_window || !m_till || !m_root
        || !m_root->isVisible())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // A modal dialog over the till, even before it has the focus: the keys are its own.
    if (!m_replaying && topModalPopup(m_window)) {
        // Settle the keys held so far before the dialog gets this one, so the order of typing is
        // kept.
        endBurst();
        return false;
    }
    QQuickItem *focus = m_window->activeFocusItem();
    // Focus in a popup over the till: the keys are theirs.
    if (focus && focus != m_root && !m_root->isAncestorOf(focus) && !focus->isAncestorOf(m_root)) {
        if (!m_replaying)
            endBurst();
        return false;
    }
    // The till's shortcuts get a repeated press first; what they turn down, and releases, go on to
    // the focused item.
    if (m_replaying)
        return type == QEvent::KeyPress && handleAsBefore(key, focus);
    if (type == QEvent::KeyRelease) {
        // The Enter press of a scan was taken, so its release must not reach an item alone.
        if (m_swallowRelease > 0 && isEnterKey(key->key())) {
            --m_swallowRelease;
            return true;
        }
        // While presses are held their releases are held behind them, so a replay gives items the
        // pair in the right order.
        if (!m_held.isEmpty()) {
            m_held.append({type, key->key(), key->modifiers(), key->text(), key->nativeScanCode(), key->nativeVirtualKey(),
                           key->nativeModifiers()});
            return true;
        }
        return false;
    }
    return handlePress(key, focus);
}

bool TillKeyFilter::handleAsBefore(const QKeyEvent *key, QQuickItem *focus)
{
    return m_till->handleKey(key->key(), int(key->modifiers()), key->text(), isTextField(focus));
}

qint64 TillKeyFilter::gapSinceLast(const QKeyEvent *key) const
{
    // The event's own time where the platform gives one: keys queued while
    // the till was busy keep the gaps they were typed with.
    if (key->timestamp() != 0 && m_lastStamp != 0 && key->timestamp() >= m_lastStamp)
        return qint64(key->timestamp() - m_lastStamp);
    // Falls back to the clock time between handled keys. With no earlier key the gap counts as
    // endless.
    return m_sinceLast.isValid() ? m_sinceLast.elapsed() : std::numeric_limits<qint64>::max();
}

bool TillKeyFilter::handlePress(const QKeyEvent *key, QQuickItem *focus)
{
    const int gapMs = m_till->scanGapMs();
    const bool inScanField = m_scanField && focus && (focus == m_scanField || m_scanField->isAncestorOf(focus));
    // A gap of 0 turns the timing off. In the scan field the code belongs where it is typed, so
    // nothing is held there either.
    if (gapMs <= 0 || inScanField) {
        endBurst();
        return handleAsBefore(key, focus);
    }
    // A pause, or the focus moved: what came before was a person's.
    if (!m_burst.isEmpty() && (gapSinceLast(key) > gapMs || focus != m_burstFocus))
        endBurst();

    if (isPrintable(key)) {
        const bool inField = isTextField(focus);
        if (m_burst.isEmpty()) {
            m_burstFocus = focus;
            m_burstInField = inField;
            // The filter runs before the field sees the key, so this is the text without the first
            // scanned character.
            m_fieldBefore = inField ? focus->property("text").toString() : QString();
        }
        m_burst += key->text();
        m_lastStamp = key->timestamp();
        m_sinceLast.start();
        m_extended = false;
        m_timeout.start(gapMs);
        // Goes to the field without asking the till: handleKey() turns down plain characters in a
        // text field anyway.
        if (inField)
            return false;
        m_held.append({key->type(), key->key(), key->modifiers(), key->text(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers()});
        return true;
    }

    // "12" and a quick Enter is below the minimum of 3: the digits are settled as typed and Enter
    // is handled as usual.
    if (isEnterKey(key->key()) && !(key->modifiers() & kCommandKeys) && m_burst.size() >= kMinScanLength) {
        const QString code = m_burst;
        if (m_burstInField && focus) {
            // The scan went into a field meant for something else: take it back out, as typed.
            const qsizetype typed = focus->property("text").toString().size() - m_fieldBefore.size();
            QList<HeldKey> erase;
            // One Backspace for each character the field grew by. "12" turned into "125901" by the
            // scan "5901" grew by 4, so 4 go out; characters the field refused are not counted.
            for (qsizetype i = 0; i < std::min<qsizetype>(typed, code.size()); ++i) {
                erase.append({QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, {}, 0, 0, 0});
                erase.append({QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier, {}, 0, 0, 0});
            }
            replay(erase);
        }
        // The held keys were the code itself; sending them on would also fire digit shortcuts.
        m_held.clear();
        resetBurst();
        ++m_swallowRelease;
        // Called last, with the burst already cleared, since the scan moves the focus.
        m_till->scan(code);
        return true;
    }
    endBurst();
    return handleAsBefore(key, focus);
}

void TillKeyFilter::endBurst()
{
    if (m_burst.isEmpty())
        return;
    // Taken out and reset before anything is sent, so a nested call finds no burst and cannot
    // deliver the keys twice.
    const QList<HeldKey> held = std::exchange(m_held, {});
    const QString text = m_burst;
    resetBurst();
    // Releases are in the list too, so presses are counted: "4" with its release is one press and
    // adds the fourth tile, while a quick "42" is two and goes to the search as text.
    const auto presses = std::count_if(held.cbegin(), held.cend(), [](const HeldKey &k) { return k.type == QEvent::KeyPress; });
    if (presses == 1)
        replay(held); // one key on its own: a person's, handled as it always was
    else if (presses > 1 && m_till)
        m_till->typeIntoSearch(text); // too fast for a person: text, never shortcuts
    // In a text field the keys went in as they came.
}

void TillKeyFilter::resetBurst()
{
    m_timeout.stop();
    m_burst.clear();
    m_held.clear();
    m_burstFocus = nullptr;
    m_burstInField = false;
    m_fieldBefore.clear();
}

void TillKeyFilter::timedOut()
{
    // Late because the till was busy: keys queued meanwhile get their turn first.
    if (!m_extended && m_till && m_sinceLast.elapsed() > 2 * qint64(m_till->scanGapMs()) + 20) {
        // Granted once per key, so held keys cannot wait without end.
        m_extended = true;
        m_timeout.start(m_till->scanGapMs());
        return;
    }
    endBurst();
}

void TillKeyFilter::replay(const QList<HeldKey> &keys)
{
    if (!m_window)
        return;
    // A replayed key may close the window, so the loop checks after each one whether it is still
    // there.
    const QPointer<QQuickWindow> window = m_window;
    for (const HeldKey &k : keys) {
        QKeyEvent event(k.type, k.key, k.modifiers, k.scanCode, k.virtualKey, k.nativeModifiers, k.text);
        m_replaying = true;
        QCoreApplication::sendEvent(window, &event);
        m_replaying = false;
        if (!window)
            return;
    }
}

} // namespace tendaro
