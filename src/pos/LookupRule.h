#pragma once

#include "platform/LatestAnswer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace tendaro {

class DelayTimer;

// The type-ahead rule every picker and the till's search share, for one
// field. A trimmed text of at least 2 characters is looked up after 250
// milliseconds of quiet; an answer for a text that has changed since, or
// overtaken by a later request, is dropped, so the items always belong to
// the text shown; while a new text loads, the last items stay.
class LookupRule : public QObject
{
    Q_OBJECT

public:
    static constexpr int kQuietMs = 250;
    using Lookup = std::function<QCoro::Task<QVariantList>(QString text)>;

    explicit LookupRule(QObject *parent = nullptr);
    ~LookupRule() override;

    void setLookup(Lookup lookup) { m_lookup = std::move(lookup); }
    // The wait; tests give a timer they fire by hand.
    void setTimer(DelayTimer *timer);
    // The quiet time before a look-up; tests make it 0.
    void setQuietTime(int ms) { m_quietMs = ms; }
    // The answers so far belong to another shop: the text is looked up again.
    void forget();

    // The field's text changed (only a change of the trimmed text counts).
    void setText(const QString &text);
    QString text() const { return m_text; }

    bool active() const;
    // The last answer while active, else none.
    QVariantList items() const;
    // Active, and the last answer is not for the text shown.
    bool loading() const;
    // The last failure while active and for the text shown, else empty.
    QString error() const;

Q_SIGNALS:
    void changed();

private:
    void onQuiet();
    QCoro::Task<> request(QString term);

    Lookup m_lookup;
    DelayTimer *m_timer = nullptr;
    int m_quietMs = kQuietMs;
    LatestAnswer m_seq;
    QString m_text; // trimmed
    std::optional<QString> m_term; // what the last completed lookup answered
    QVariantList m_items;
    QString m_error;
};

} // namespace tendaro
