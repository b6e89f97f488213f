#include "Code128.h"

namespace tendaro::code128 {

namespace {

constexpr int kStartB = 104;
constexpr int kStop = 106;

// Bar, space, bar … widths in modules of each symbol value, 0 to 106.
// clang-format off
constexpr const char *kWidths[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};
// clang-format on

} // namespace

QList<int> symbols(const QString &text)
{
    if (text.isEmpty())
        return {};
    QList<int> values {kStartB};
    int check = kStartB;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 32 || c > 126)
            return {};
        const int value = c - 32;
        values.append(value);
        check += value * int(i + 1);
    }
    values.append(check % 103);
    values.append(kStop);
    return values;
}

QString symbolModules(int value)
{
    if (value < 0 || value > kStop)
        return {};
    QString out;
    bool bar = true;
    for (const char *width = kWidths[value]; *width; ++width) {
        out += QString(*width - '0', bar ? QLatin1Char('1') : QLatin1Char('0'));
        bar = !bar;
    }
    return out;
}

QString modules(const QString &text)
{
    QString out;
    for (const int value : symbols(text))
        out += symbolModules(value);
    return out;
}

} // namespace tendaro::code128
