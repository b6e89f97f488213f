#include "TaxPinForm.h"

#include "records/LanguageNotice.h"

#include <QCoreApplication>

namespace tendaro {

namespace {

constexpr int kPinLength = 11;

bool isAsciiLetter(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); }
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Whether the capitals so far can still grow into a PIN: a letter first and
// last, digits between.
bool fitsSoFar(const QString &text)
{
    if (text.size() > kPinLength)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const bool letter = i == 0 || i == kPinLength - 1;
        if (letter ? !isAsciiLetter(text.at(i)) : !isAsciiDigit(text.at(i)))
            return false;
    }
    return true;
}

} // namespace

TaxPinForm::TaxPinForm(QObject *parent)
    : QObject(parent)
{
    reannounceOnLanguageChange(this, &TaxPinForm::changed);
}

std::optional<QString> TaxPinForm::normalised(const QString &typed)
{
    const QString text = typed.trimmed().toUpper();
    if (text.isEmpty() || (text.size() == kPinLength && fitsSoFar(text)))
        return text;
    return std::nullopt;
}

QString TaxPinForm::formatError()
{
    return QCoreApplication::translate("TaxPinForm", "A KRA PIN is a letter, 9 digits and a letter, such as %1.")
        .arg(QStringLiteral("P051234567X"));
}

QString TaxPinForm::description() const
{
    if (m_customerName.isEmpty())
        return tr("Printed on this sale's receipt.");
    return tr("For %1, printed on the receipt.").arg(m_customerName);
}

void TaxPinForm::setPin(const QString &text)
{
    if (text == m_pin)
        return;
    m_pin = text;
    Q_EMIT changed();
}

void TaxPinForm::setSaveToCustomer(bool save)
{
    if (save == m_save)
        return;
    m_save = save;
    Q_EMIT changed();
}

QString TaxPinForm::error() const
{
    if (!m_open)
        return {};
    // Said as soon as the text cannot become a PIN, not while it is on its way.
    const QString text = m_pin.trimmed().toUpper();
    return text.size() < kPinLength && fitsSoFar(text) ? QString() : normalised(text) ? QString() : formatError();
}

void TaxPinForm::start(const QString &currentPin, const QString &customerName)
{
    m_pin = currentPin;
    m_customerName = customerName;
    m_save = true;
    m_open = true;
    Q_EMIT changed();
}

bool TaxPinForm::submit()
{
    const std::optional<QString> pin = m_open ? normalised(m_pin) : std::nullopt;
    if (!pin)
        return false;
    const bool save = hasCustomer() && m_save;
    dismiss();
    Q_EMIT applied(*pin, save);
    return true;
}

void TaxPinForm::dismiss()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT changed();
    Q_EMIT closed();
}

} // namespace tendaro
