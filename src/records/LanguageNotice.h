#pragma once

#include <QLocale>
#include <QObject>

namespace tendaro {

// Says that the texts' language changed, after the new catalogues are in
// place: the window retranslates its views, and view models whose texts are
// read through getters announce them again. It also keeps the language's
// locale for the layers below the shell that write dates in their texts.
class LanguageNotice : public QObject
{
    Q_OBJECT

public:
    static LanguageNotice &instance();
    // English (Kenya) until a language is chosen.
    const QLocale &locale() const { return m_locale; }
    void setLocale(const QLocale &locale) { m_locale = locale; }
    void announce() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    LanguageNotice();

    QLocale m_locale;
};

// Has the receiver announce its texts again (its change signals) after each
// change of language, so views bound to its getters read them anew.
template <typename Receiver, typename... Signals>
void reannounceOnLanguageChange(Receiver *receiver, Signals... announcements)
{
    QObject::connect(&LanguageNotice::instance(), &LanguageNotice::changed, receiver,
        [receiver, announcements...] { (Q_EMIT(receiver->*announcements)(), ...); });
}

} // namespace tendaro
