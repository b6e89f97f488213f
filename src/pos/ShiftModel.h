#pragma once

#include "platform/LatestAnswer.h"
#include "records/Shift.h"
#include "store/ShopStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

// Whether the cashier has a shift open: the check and its status, the gate's
// opening form, and the shift button of the till's header.
class ShiftModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The till owns its shift")
    Q_PROPERTY(Status status READ state NOTIFY statusChanged)
    Q_PROPERTY(bool usable READ usable NOTIFY statusChanged)
    Q_PROPERTY(bool gateVisible READ gateVisible NOTIFY statusChanged)
    Q_PROPERTY(QString checkError READ checkError NOTIFY statusChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY statusChanged)
    Q_PROPERTY(QString openedLabel READ openedLabel NOTIFY statusChanged)
    Q_PROPERTY(QString buttonTooltip READ buttonTooltip NOTIFY statusChanged)
    Q_PROPERTY(QString gateSubtitle READ gateSubtitle NOTIFY contextChanged)
    Q_PROPERTY(QString cashierName READ cashierName NOTIFY contextChanged)
    Q_PROPERTY(QString openingCash READ openingCash WRITE setOpeningCash NOTIFY formChanged)
    Q_PROPERTY(QString openingNote READ openingNote WRITE setOpeningNote NOTIFY formChanged)
    Q_PROPERTY(QString formError READ formError NOTIFY formChanged)
    Q_PROPERTY(bool opening READ opening NOTIFY formChanged)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY formChanged)

public:
    static constexpr auto kOpeningHint = QT_TR_NOOP("Enter the cash in the drawer, e.g. 2000. Use 0 if it's empty.");

    // What the views see of the status words below.
    enum Status { Loading, Open, None, Offline, Failed };
    Q_ENUM(Status)

    explicit ShiftModel(QObject *parent = nullptr);

    void setStore(ShopStore *store) { m_store = store; }
    void setContext(const QString &businessName, const QString &cashierName);

    // "loading", "open", "none", "offline" or "error".
    QString status() const { return m_status; }
    Status state() const;
    bool usable() const;
    bool gateVisible() const;
    QString checkError() const { return m_checkError; }
    std::optional<Shift> shift() const { return m_shift; }
    QString userName() const { return m_shift ? m_shift->user_name : QString(); }
    QString openedLabel() const;
    QString buttonTooltip() const;
    QString gateSubtitle() const;
    QString cashierName() const { return m_cashier; }

    QString openingCash() const { return m_openingCash; }
    void setOpeningCash(const QString &text);
    QString openingNote() const { return m_openingNote; }
    void setOpeningNote(const QString &text);
    QString formError() const { return m_formError; }
    bool opening() const { return m_opening; }
    bool canOpen() const { return !m_opening && !m_openingCash.trimmed().isEmpty(); }

    // The open shift's opening float and expected cash, for an X report:
    // {opening_float, expected_cash}, empty when no shift is known.
    Q_INVOKABLE QVariantMap cash() const;

    // Asks the server; only the latest check's answer counts.
    Q_INVOKABLE void check();
    Q_INVOKABLE void submitOpen();
    // The shift was closed and the dialog left: the gate opens for the next cashier.
    void setNone();

Q_SIGNALS:
    void statusChanged();
    void contextChanged();
    void formChanged();
    // A shift was opened on the gate: typing goes to the search.
    void opened();

private:
    void setStatus(const QString &status, std::optional<Shift> shift = std::nullopt, const QString &error = {});

    QPointer<ShopStore> m_store;
    QString m_status = QStringLiteral("loading");
    std::optional<Shift> m_shift;
    QString m_checkError;
    LatestAnswer m_checkSeq;
    QString m_businessName;
    QString m_cashier;
    QString m_openingCash;
    QString m_openingNote;
    QString m_formError;
    bool m_opening = false;
};

} // namespace tendaro
