#include "LanguageChange.h"

#include <QCoreApplication>
#include <QEvent>

namespace tendaro {

namespace {

// Installing or removing a translator sends LanguageChange to the application
// object only, so the watch filters the application's events.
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

void onLanguageChange(QObject *owner, std::function<void()> callback)
{
    new LanguageWatch(owner, std::move(callback));
}

} // namespace tendaro
