#include "Ean13.h"

#include "records/ScaleBarcode.h"

#include <algorithm>

namespace tendaro::ean13 {

namespace {

// The L set; the G set is the R set read backwards, the R set L inverted.
constexpr const char *kLeft[]
    = {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"};
// For each first digit, which of the six left digits take the G set.
constexpr const char *kParity[]
    = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

QString rightPattern(int digit)
{
    QString out = QString::fromLatin1(kLeft[digit]);
    for (QChar &c : out)
        c = c == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

QString gPattern(int digit)
{
    QString g = rightPattern(digit);
    std::reverse(g.begin(), g.end());
    return g;
}

} // namespace

int checkDigit(QStringView twelveDigits)
{
    // The same sum as a scale label's: one rule for every EAN-13.
    return twelveDigits.size() == 12 ? checkDigitOf(twelveDigits).value_or(-1) : -1;
}

bool isValid(QStringView code)
{
    return code.size() == 13 && checkDigit(code.first(12)) == code.at(12).unicode() - '0';
}

QString withCheckDigit(QStringView twelveDigits)
{
    const int check = checkDigit(twelveDigits);
    return check < 0 ? QString() : twelveDigits.toString() + QChar(u'0' + check);
}

QString modules(QStringView code)
{
    if (!isValid(code))
        return {};
    const auto digit = [code](int i) { return code.at(i).unicode() - '0'; };
    const char *parity = kParity[digit(0)];
    QString out = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i)
        out += parity[i - 1] == 'G' ? gPattern(digit(i)) : QString::fromLatin1(kLeft[digit(i)]);
    out += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        out += rightPattern(digit(i));
    out += QStringLiteral("101");
    return out;
}

bool isGuardModule(int index)
{
    return index < 3 || (index >= 45 && index < 50) || (index >= 92 && index < 95);
}

} // namespace tendaro::ean13
