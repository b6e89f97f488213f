#pragma once

#include "platform/LatestAnswer.h"
#include "records/Shift.h"
#include "shell/Tone.h"
#include "store/ShopStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

// The close-shift dialog: fresh figures from the server, the counted cash
// with its live difference, the close itself and the closed view.
class CloseShiftForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The till owns its close-shift form")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(bool hasFigures READ hasFigures NOTIFY changed)
    Q_PROPERTY(bool closed READ closed NOTIFY changed)
    Q_PROPERTY(bool closing READ closing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QVariantList summary READ summary NOTIFY changed)
    Q_PROPERTY(bool cartWarningVisible READ cartWarningVisible NOTIFY changed)
    Q_PROPERTY(QString counted READ counted WRITE setCounted NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QString differenceText READ differenceText NOTIFY changed)
    Q_PROPERTY(tendaro::Tone::Value differenceTone READ differenceTone NOTIFY changed)
    Q_PROPERTY(QString differenceIcon READ differenceIcon NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString submitText READ submitText NOTIFY changed)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY changed)
    Q_PROPERTY(bool closable READ closable NOTIFY changed)
    // The sales this till holds, [{title, total}], and what becomes of them
    // when the shift closes: -1 not said yet, 0 kept held, 1 discarded.
    Q_PROPERTY(QVariantList heldSales READ heldSales NOTIFY changed)
    Q_PROPERTY(bool heldChoiceVisible READ heldChoiceVisible NOTIFY changed)
    Q_PROPERTY(int heldChoice READ heldChoice WRITE setHeldChoice NOTIFY changed)
    Q_PROPERTY(QString heldText READ heldText NOTIFY changed)

public:
    static constexpr auto kCountedHint = QT_TR_NOOP("Enter the cash you counted in the drawer.");

    explicit CloseShiftForm(QObject *parent = nullptr);

    // Sends no signal and loads nothing; a store set after start is not asked for figures until
    // the next start.
    void setStore(ShopStore *store) { m_store = store; }
    void setCartHasLines(bool hasLines);

    bool isOpen() const { return m_open; }
    bool hasFigures() const { return m_fresh.has_value(); }
    bool closed() const { return m_closed.has_value(); }
    bool closing() const { return m_closing; }
    QString title() const;
    QString description() const;
    // Rows of {label, amount, indent, bold, separator}.
    QVariantList summary() const;
    bool cartWarningVisible() const;
    QString counted() const { return m_counted; }
    void setCounted(const QString &text);
    QString note() const { return m_note; }
    void setNote(const QString &text);
    QString differenceText() const;
    Tone::Value differenceTone() const;
    QString differenceIcon() const;
    QString error() const { return m_error; }
    bool canSubmit() const;
    QString submitText() const;
    QString cancelText() const;
    bool closable() const { return !m_closing; }
    void setHeldSales(const QVariantList &held);
    QVariantList heldSales() const { return m_held; }
    bool heldChoiceVisible() const { return !m_held.isEmpty() && m_fresh && !m_closed; }
    int heldChoice() const { return m_heldChoice; }
    // "Held on this till: Mama Otieno KES 290.00 · Held sale 2 KES 120.00".
    QString heldText() const;
    void setHeldChoice(int choice);

    // Opens the dialog for the till's open shift and asks for fresh figures.
    Q_INVOKABLE void start(const QString &shiftId);
    // The shown shift's cash for an X or Z report: {opening_float,
    // expected_cash, counted_cash}, counted once it is closed.
    Q_INVOKABLE QVariantMap cash() const;
    Q_INVOKABLE void submit();
    // Cancel, Done or the close control.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    // The dialog was left after the shift was closed.
    void shiftClosed();
    // The shift closed and the held sales are to go.
    void discardHeldRequested();

private:
    std::optional<double> difference() const;
    const Shift *shown() const;

    QPointer<ShopStore> m_store;
    bool m_open = false;
    bool m_cartHasLines = false;
    QString m_shiftId;
    std::optional<Shift> m_fresh;
    std::optional<Shift> m_closed;
    LatestAnswer m_seq;
    QString m_counted;
    QString m_note;
    QString m_error;
    bool m_closing = false;
    QVariantList m_held;
    int m_heldChoice = -1;
};

} // namespace tendaro
