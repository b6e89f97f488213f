#include "LanguageNotice.h"

namespace tendaro {

LanguageNotice &LanguageNotice::instance()
{
    static LanguageNotice notice;
    return notice;
}

} // namespace tendaro
