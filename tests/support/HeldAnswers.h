#pragma once

#include "records/Error.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tendaro::testing {

// Opens once, when the test says so.
class Gate : public QObject
{
    Q_OBJECT

public:
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};

// Requests that answer when the test says, in any order it likes: for
// checking that a late answer to an old question is dropped.
template <typename Request, typename Answer> class HeldAnswers
{
public:
    QCoro::Task<Answer> ask(Request request)
    {
        auto held = std::make_shared<Held>();
        held->request = std::move(request);
        m_held.append(held);
        co_await qCoro(&held->gate, &Gate::opened);
        if (held->failure)
            throw Error(*held->failure);
        co_return held->answer;
    }

    int count() const { return int(m_held.size()); }
    const Request &request(int index) const { return m_held.at(index)->request; }
    const Request &last() const { return m_held.last()->request; }
    // Answers the request; whoever waits for it goes on before this returns.
    void answer(int index, Answer answer)
    {
        m_held.at(index)->answer = std::move(answer);
        release(index);
    }
    void fail(int index, const QString &message)
    {
        m_held.at(index)->failure = message;
        release(index);
    }

private:
    void release(int index)
    {
        m_held.at(index)->gate.open();
        // The waiting coroutine resumes through a queued call.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    struct Held
    {
        Request request;
        Gate gate;
        Answer answer{};
        std::optional<QString> failure;
    };
    QList<std::shared_ptr<Held>> m_held;
};

} // namespace tendaro::testing
