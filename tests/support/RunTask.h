#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>
#include <stdexcept>

namespace tendaro::testing {

namespace detail {

template<typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::optional<T> *result, std::exception_ptr *error, bool *done,
                    QEventLoop *loop)
{
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

inline QCoro::Task<> drive(QCoro::Task<> task, std::exception_ptr *error, bool *done, QEventLoop *loop)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

inline void spin(QEventLoop &loop, const bool &done, int timeoutMs)
{
    if (done)
        return;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!done)
        throw std::runtime_error("the task did not finish in time");
}

} // namespace detail

// Runs a task to its end in a nested event loop and gives its result, or
// rethrows what it failed with. A hang fails the test instead of freezing it.
template<typename T>
T run(QCoro::Task<T> &&task, int timeoutMs = 30000)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        detail::drive(std::move(task), &error, &done, &loop);
        detail::spin(loop, done, timeoutMs);
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        detail::drive(std::move(task), &result, &error, &done, &loop);
        detail::spin(loop, done, timeoutMs);
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace tendaro::testing
