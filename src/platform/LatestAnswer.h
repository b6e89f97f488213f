#pragma once

#include <QtGlobal>

namespace tendaro {

// Latest answer wins: every request a screen sends takes a ticket, and an
// answer is kept only while its ticket is still the latest one; a newer
// request, or drop(), makes every answer still on its way stale.
class LatestAnswer
{
public:
    using Ticket = quint64;

    Ticket next() { return ++m_latest; }
    // The ticket of the latest request, without sending another.
    Ticket current() const { return m_latest; }
    bool isLatest(Ticket ticket) const { return ticket == m_latest; }
    void drop() { ++m_latest; }

private:
    Ticket m_latest = 0;
};

} // namespace tendaro
