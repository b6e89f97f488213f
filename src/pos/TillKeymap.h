#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace tendaro {

// The till's keys: one table of key, modifiers, command and label that the
// key handling, the shortcut help and every key hint read.
class TillKeymap
{
public:
    enum class Command { FocusSearch, TopProduct, Cash, Mpesa, AddPayment, Charge, RemoveLastLine, ClearCart,
                         LineDiscount, CartDiscount, PriceOverride, TaxPin, ChooseLine, Escape, ToggleHelp,
                         FullScreen, XReport, Returns, RequestMpesa, MpesaPayments, SwitchCashier, OpenDrawer,
                         LineQuantity, HoldSale, HeldSales };

    // What a binding asks of the modifiers: none held but Shift, Control (or
    // Command on a Mac, or Meta) held, any, none at all, or Shift alone.
    enum class Modifiers { Plain, Command, Any, Unshifted, Shift, CommandShift };

    static constexpr int kDigitKey = -1; // the number row and the keypad

    struct Binding
    {
        int key = 0;
        QString text; // or this typed text, for keys that differ by layout
        Modifiers modifiers = Modifiers::Any;
        bool outsideTextOnly = false; // not while a text field has the keys
        QStringList labels; // as the help and the hints show it; none: the same as the binding before
    };

    struct Entry
    {
        Command command;
        QString name; // the hint's name in QML: "charge"
        QString action; // "Charge"
        QList<Binding> bindings;
    };

    static const QList<Entry> &entries();

    // The command a key press asks for, given whether a text field has the
    // keys; for TopProduct, `digit` says which.
    static std::optional<Command> commandFor(int key, int modifiers, const QString &text, bool inTextField,
                                             int *digit = nullptr);

    // For the shortcut help: [{action, keys: ["F9", "Ctrl+Enter"]}], in order.
    static QVariantList help();
    // For the hints beside buttons: {"charge": "F9", ...}, each command's first key.
    static QVariantMap hints();
};

} // namespace tendaro
