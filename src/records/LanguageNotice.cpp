#include "LanguageNotice.h"

#include "Locales.h"

namespace tendaro {

LanguageNotice::LanguageNotice()
    : m_locale(englishLocale())
{
}

LanguageNotice &LanguageNotice::instance()
{
    static LanguageNotice notice;
    return notice;
}

} // namespace tendaro
