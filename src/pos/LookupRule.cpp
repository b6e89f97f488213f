#include "LookupRule.h"

#include "records/Error.h"
#include "records/Limits.h"
#include "shell/DelayTimer.h"

#include <QPointer>

namespace tendaro {

LookupRule::LookupRule(QObject *parent) : QObject(parent) { setTimer(new QtDelayTimer(this)); }

LookupRule::~LookupRule()
{
    if (m_timer)
        m_timer->stop();
}

void LookupRule::setTimer(DelayTimer *timer)
{
    if (m_timer) {
        m_timer->stop();
        disconnect(m_timer, nullptr, this, nullptr);
    }
    m_timer = timer;
    connect(m_timer, &DelayTimer::timeout, this, &LookupRule::onQuiet);
}

void LookupRule::setText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_text)
        return;
    m_text = trimmed;
    // The wait starts again for a new text long enough to look up. A wait
    // left running for a shorter one finds nothing to ask when it ends:
    // stopping it would cost every scan that empties the till's field.
    if (active())
        m_timer->start(m_quietMs);
    Q_EMIT changed();
}

void LookupRule::forget()
{
    m_seq.drop();
    m_term.reset();
    m_items.clear();
    m_error.clear();
    m_timer->stop();
    if (active())
        m_timer->start(m_quietMs);
    Q_EMIT changed();
}

bool LookupRule::active() const { return m_text.size() >= kLookupMinChars; }

QVariantList LookupRule::items() const { return active() ? m_items : QVariantList(); }

bool LookupRule::loading() const { return active() && m_term != m_text; }

QString LookupRule::error() const { return active() && m_term == m_text ? m_error : QString(); }

void LookupRule::onQuiet()
{
    if (active() && m_lookup)
        request(m_text);
}

QCoro::Task<> LookupRule::request(QString term)
{
    QPointer<LookupRule> self(this);
    const Lookup lookup = m_lookup;
    const LatestAnswer::Ticket seq = m_seq.next();
    QVariantList answer;
    QString failure;
    bool failed = false;
    try {
        answer = co_await lookup(term);
    } catch (...) {
        failed = true;
        failure = errorText(std::current_exception());
    }
    // An answer for a text that is no longer there belongs to nobody, and
    // one overtaken by a later request for the same text is stale.
    if (!self || self->m_text != term || !self->m_seq.isLatest(seq))
        co_return;
    self->m_term = term;
    self->m_items = failed ? QVariantList() : answer;
    self->m_error = failed ? failure : QString();
    Q_EMIT self->changed();
}

} // namespace tendaro
