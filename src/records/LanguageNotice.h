#pragma once

#include <QLocale>
#include <QObject>

#include <functional>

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

// Calls back whenever the application's translators change, for texts a model
// holds or makes (not bindings, which the engine re-evaluates): they are made
// again in the new language. Installing or removing a translator tells the
// application object alone, so this watches the application's events, and
// works whoever installs the catalogues. The watch ends with owner.
void onLanguageChange(QObject *owner, std::function<void()> callback);

// Has the receiver announce its texts again (its change signals) after each
// change of language, so views bound to its getters read them anew.
template <typename Receiver, typename... Signals>
void reannounceOnLanguageChange(Receiver *receiver, Signals... announcements)
{
    onLanguageChange(receiver, [receiver, announcements...] { (Q_EMIT(receiver->*announcements)(), ...); });
}

} // namespace tendaro
