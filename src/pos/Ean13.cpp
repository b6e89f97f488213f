#include "Ean13.h"

#include <algorithm>

namespace tendaro::ean13 {

namespace {

// The L set; the G set is the R set read backwards, the R set L inverted.
constexpr const char *kLeft[]
    = {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"};
// For each first digit, which of the six left digits take the G set.
constexpr const char *kParity[]
    = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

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
    if (twelveDigits.size() != 12 || !allDigits(twelveDigits))
        return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelveDigits.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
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
