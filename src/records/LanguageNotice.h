#pragma once

#include <QObject>

namespace tendaro {

// Says that the texts' language changed, after the new catalogues are in
// place: the window retranslates its views, and view models whose texts are
// read through getters announce them again.
class LanguageNotice : public QObject
{
    Q_OBJECT

public:
    static LanguageNotice &instance();
    void announce() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    LanguageNotice() = default;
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
