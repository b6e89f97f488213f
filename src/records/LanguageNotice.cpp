#include "LanguageNotice.h"

#include "Locales.h"

#include <QCoreApplication>
#include <QEvent>

namespace tendaro {

namespace {

class LanguageWatch : public QObject
{
public:
    LanguageWatch(QObject *owner, std::function<void()> callback)
        : QObject(owner)
        , m_callback(std::move(callback))
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            m_callback();
        return false;
    }

private:
    std::function<void()> m_callback;
};

} // namespace

LanguageNotice::LanguageNotice()
    : m_locale(englishLocale())
{
}

LanguageNotice &LanguageNotice::instance()
{
    static LanguageNotice notice;
    return notice;
}

void onLanguageChange(QObject *owner, std::function<void()> callback)
{
    new LanguageWatch(owner, std::move(callback));
}

} // namespace tendaro
