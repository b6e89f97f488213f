#include "TillKeymap.h"

#include <QCoreApplication>

#include <Qt>

namespace tendaro {

namespace {

using Command = TillKeymap::Command;
using Modifiers = TillKeymap::Modifiers;
using Binding = TillKeymap::Binding;

bool modifiersMatch(Modifiers wanted, Qt::KeyboardModifiers held)
{
    // Command on a Mac arrives as Control; Meta is taken too.
    const bool command = held & (Qt::ControlModifier | Qt::MetaModifier);
    const bool plain = !(held & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier));
    switch (wanted) {
    case Modifiers::Plain:
        return plain;
    case Modifiers::Unshifted:
        return plain && !(held & Qt::ShiftModifier);
    case Modifiers::Shift:
        return plain && (held & Qt::ShiftModifier);
    case Modifiers::Command:
        return command;
    case Modifiers::CommandShift:
        return command && (held & Qt::ShiftModifier);
    case Modifiers::Any:
        return true;
    }
    return false;
}

// The digit of a number key, the keypad's included; a key without a code reads by its text.
int digitOf(int key, const QString &text)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    if (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128)
        return text.at(0).digitValue();
    return -1;
}

} // namespace

const QList<TillKeymap::Entry> &TillKeymap::entries()
{
    static const QList<Entry> table{
        {Command::FocusSearch, QStringLiteral("focusSearch"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Focus search")),
         {{Qt::Key_F2, {}, Modifiers::Any, false, {QStringLiteral("F2")}},
          {Qt::Key_Slash, QStringLiteral("/"), Modifiers::Plain, true, {QStringLiteral("/")}}}},
        {Command::TopProduct, QStringLiteral("topProduct"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Add top product 1–10")),
         {{kDigitKey, {}, Modifiers::Plain, true, {QStringLiteral("1–9"), QStringLiteral("0")}}}},
        {Command::Cash, QStringLiteral("cash"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Cash")), {{Qt::Key_F4, {}, Modifiers::Any, false, {QStringLiteral("F4")}}}},
        {Command::Mpesa, QStringLiteral("mpesa"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "M-Pesa")),
         {{Qt::Key_F5, {}, Modifiers::Any, false, {QStringLiteral("F5")}}}},
        {Command::AddPayment, QStringLiteral("addPayment"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Add payment method")),
         {{Qt::Key_F8, {}, Modifiers::Any, false, {QStringLiteral("F8")}}}},
        {Command::Charge, QStringLiteral("charge"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Charge")),
         {{Qt::Key_F9, {}, Modifiers::Any, false, {QStringLiteral("F9")}},
          {Qt::Key_Return, {}, Modifiers::Command, false, {QStringLiteral("Ctrl+Enter")}},
          {Qt::Key_Enter, {}, Modifiers::Command, false, {}}}},
        {Command::RemoveLastLine, QStringLiteral("removeLastLine"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Remove last cart line")),
         {{Qt::Key_Backspace, {}, Modifiers::Command, true, {QStringLiteral("Ctrl+Backspace")}}}},
        {Command::ClearCart, QStringLiteral("clearCart"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Clear cart")),
         {{Qt::Key_Delete, {}, Modifiers::Command, false, {QStringLiteral("Ctrl+Delete")}}}},
        {Command::LineDiscount, QStringLiteral("lineDiscount"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Discount on the line")),
         {{Qt::Key_F6, {}, Modifiers::Unshifted, false, {QStringLiteral("F6")}}}},
        {Command::CartDiscount, QStringLiteral("cartDiscount"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Discount on the cart")),
         {{Qt::Key_F6, {}, Modifiers::Shift, false, {QStringLiteral("Shift+F6")}}}},
        {Command::PriceOverride, QStringLiteral("priceOverride"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Change the line's price")),
         {{Qt::Key_F7, {}, Modifiers::Unshifted, false, {QStringLiteral("F7")}}}},
        {Command::TaxPin, QStringLiteral("taxPin"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Customer's KRA PIN")),
         {{Qt::Key_F3, {}, Modifiers::Unshifted, false, {QStringLiteral("F3")}}}},
        // Up or down by the key itself.
        {Command::ChooseLine, QStringLiteral("chooseLine"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Choose the line above / below")),
         {{Qt::Key_Up, {}, Modifiers::Command, false, {QStringLiteral("Ctrl+↑")}},
          {Qt::Key_Down, {}, Modifiers::Command, false, {QStringLiteral("Ctrl+↓")}}}},
        {Command::Escape, QStringLiteral("escape"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Clear search / close help")),
         {{Qt::Key_Escape, {}, Modifiers::Any, false, {QStringLiteral("Esc")}}}},
        {Command::ToggleHelp, QStringLiteral("toggleHelp"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Toggle shortcuts")),
         {{Qt::Key_Question, QStringLiteral("?"), Modifiers::Plain, true, {QStringLiteral("?")}}}},
        {Command::XReport, QStringLiteral("xReport"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "X report")),
         {{Qt::Key_F10, {}, Modifiers::Any, false, {QStringLiteral("F10")}}}},
        {Command::Returns, QStringLiteral("returns"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Return goods")),
         {{Qt::Key_R, {}, Modifiers::Command, false, {QStringLiteral("Ctrl+R")}}}},
        // With Shift first: Control alone takes Shift too.
        {Command::MpesaPayments, QStringLiteral("mpesaPayments"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Payments to the shop")),
         {{Qt::Key_M, {}, Modifiers::CommandShift, false, {QStringLiteral("Ctrl+Shift+M")}}}},
        {Command::RequestMpesa, QStringLiteral("requestMpesa"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Request an M-Pesa payment")),
         {{Qt::Key_M, {}, Modifiers::Command, false, {QStringLiteral("Ctrl+M")}}}},
        {Command::SwitchCashier, QStringLiteral("switchCashier"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Switch cashier")),
         {{Qt::Key_F12, {}, Modifiers::Any, false, {QStringLiteral("F12")}}}},
        // The window's own key, listed here so the help tells of it.
        {Command::FullScreen, QStringLiteral("fullScreen"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Full screen")),
         {{Qt::Key_F11, {}, Modifiers::Any, false, {QStringLiteral("F11")}}}},
        {Command::OpenDrawer, QStringLiteral("openDrawer"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Open the cash drawer")),
         {{Qt::Key_D, {}, Modifiers::Command, false, {QStringLiteral("Ctrl+D")}}}},
        {Command::LineQuantity, QStringLiteral("lineQuantity"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Quantity of the line")),
         {{Qt::Key_Q, {}, Modifiers::Command, false, {QStringLiteral("Ctrl+Q")}}}},
        // With Shift first, as for M-Pesa.
        {Command::HeldSales, QStringLiteral("heldSales"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Held sales")),
         {{Qt::Key_H, {}, Modifiers::CommandShift, false, {QStringLiteral("Ctrl+Shift+H")}}}},
        {Command::HoldSale, QStringLiteral("holdSale"), QStringLiteral(QT_TRANSLATE_NOOP("TillKeymap", "Hold the sale")),
         {{Qt::Key_H, {}, Modifiers::Command, false, {QStringLiteral("Ctrl+H")}}}},
    };
    return table;
}

std::optional<TillKeymap::Command> TillKeymap::commandFor(int key, int modifiers, const QString &text, bool inTextField,
                                                          int *digit)
{
    const auto held = Qt::KeyboardModifiers(modifiers);
    for (const Entry &entry : entries()) {
        for (const Binding &binding : entry.bindings) {
            if ((binding.outsideTextOnly && inTextField) || !modifiersMatch(binding.modifiers, held))
                continue;
            if (binding.key == kDigitKey) {
                const int value = digitOf(key, text);
                if (value < 0)
                    continue;
                if (digit)
                    *digit = value;
                return entry.command;
            }
            if (key == binding.key || (!binding.text.isEmpty() && text == binding.text))
                return entry.command;
        }
    }
    return std::nullopt;
}

QVariantList TillKeymap::help()
{
    QVariantList list;
    for (const Entry &entry : entries()) {
        QStringList keys;
        for (const Binding &binding : entry.bindings)
            keys << binding.labels;
        list.append(QVariantMap{{QStringLiteral("action"), QCoreApplication::translate("TillKeymap", entry.action.toUtf8().constData())}, {QStringLiteral("keys"), keys}});
    }
    return list;
}

QVariantMap TillKeymap::hints()
{
    QVariantMap map;
    for (const Entry &entry : entries()) {
        for (const Binding &binding : entry.bindings) {
            if (!binding.labels.isEmpty()) {
                map.insert(entry.name, binding.labels.first());
                break;
            }
        }
    }
    return map;
}

} // namespace tendaro
