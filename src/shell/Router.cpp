#include "Router.h"

namespace tendaro {

namespace {

QString pathOf(const QString &location)
{
    const qsizetype mark = location.indexOf(QLatin1Char('?'));
    const QString path = mark < 0 ? location : location.left(mark);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

} // namespace

Router::Router(QObject *parent) : QObject(parent)
{
    // The history needs one entry before the first resolve, and no later step empties it.
    m_history.append(Entry{QStringLiteral("/"), {}});
    resolve();
}

QString Router::path() const { return pathOf(location()); }

QUrlQuery Router::query() const
{
    const QString where = location();
    const qsizetype mark = where.indexOf(QLatin1Char('?'));
    return mark < 0 ? QUrlQuery() : QUrlQuery(where.mid(mark + 1));
}

QVariantMap Router::queryValues() const
{
    QVariantMap values;
    // A key that occurs twice in the query keeps its last value, because insert replaces the
    // earlier one.
    for (const auto &[key, value] : query().queryItems(QUrl::FullyDecoded))
        values.insert(key, value);
    return values;
}

Router::View Router::view() const
{
    switch (m_resolution.kind) {
    case Resolution::Show:
        return ScreenView;
    case Resolution::NoAccess:
        return NoAccessView;
    case Resolution::NotFound:
        return NotFoundView;
    case Resolution::Loading:
    case Resolution::Redirect:
        break;
    }
    return LoadingView;
}

Router::FrameKind Router::frame() const
{
    switch (m_resolution.frame) {
    case Frame::App:
        return AppFrame;
    case Frame::Full:
        return FullFrame;
    case Frame::Bare:
        break;
    }
    return BareFrame;
}

QString Router::screen() const { return m_resolution.route ? m_resolution.route->screen : QString(); }

QString Router::routeTitle() const { return m_resolution.route ? m_resolution.route->title : QString(); }

bool Router::inSettings() const { return m_resolution.route && m_resolution.route->settings; }

QStringList Router::history() const
{
    QStringList locations;
    for (const Entry &entry : m_history)
        locations.append(entry.location);
    return locations;
}

void Router::setInputs(const ResolveInputs &inputs)
{
    m_inputs = inputs;
    resolve();
}

void Router::navigate(const QString &location, const QVariantMap &params, bool replace)
{
    const Entry entry{location.isEmpty() ? QStringLiteral("/") : location, params};
    if (replace) {
        m_history[m_index] = entry;
    } else {
        // With entries A, B, C and the index on B, going to D leaves A, B, D.
        m_history.resize(m_index + 1); // a new path drops the forward entries
        m_history.append(entry);
        m_index = int(m_history.size()) - 1;
    }
    resolve(true);
}

void Router::replace(const QString &location, const QVariantMap &params) { navigate(location, params, true); }

void Router::back() { step(-1); }

void Router::forward() { step(1); }

void Router::step(int direction)
{
    const int target = m_index + direction;
    if (target < 0 || target >= m_history.size())
        return;
    m_index = target;
    // A path that only leads on to another as a new entry ("/settings")
    // would send the user forward again: pass over it.
    const Resolution next = resolvePath(path(), query(), m_inputs);
    // From "/settings/general" in the history "/pos", "/settings", "/settings/general", back
    // reaches index 1, finds a redirect that adds an entry, and goes on to index 0. With nothing
    // beyond, the index stays and resolve follows the redirect.
    const int beyond = m_index + direction;
    if (next.kind == Resolution::Redirect && !next.replace && beyond >= 0 && beyond < m_history.size())
        m_index = beyond;
    resolve(true);
}

void Router::showError(int status)
{
    // Set without resolving, so the path and history stay as they are. New inputs leave the status
    // in place; only a resolve with moved set clears it.
    m_errorStatus = status;
    ++m_revision;
    Q_EMIT changed();
}

void Router::resolve(bool moved)
{
    if (moved)
        m_errorStatus = 0;
    const Resolution before = m_resolution;
    // Taken after navigate or step has already changed the entry or index, so the comparison below
    // sees only what redirects did; a move itself has to be reported through the moved flag.
    const QString locationBefore = location();
    const int indexBefore = m_index;
    const qsizetype sizeBefore = m_history.size();
    // A redirect chain is short (at most login -> redirect -> landing); the
    // bound only guards against a rule that would send a path to itself.
    for (int hop = 0; hop < 8; ++hop) {
        m_resolution = resolvePath(path(), query(), m_inputs);
        if (m_resolution.kind != Resolution::Redirect)
            break;
        // The params of the entry are not carried over to the redirect's target.
        const Entry entry{m_resolution.target, {}};
        // A target equal to the present location would resolve the same way on every hop, so it
        // ends as not found.
        if (entry.location == location()) {
            m_resolution.kind = Resolution::NotFound;
            break;
        }
        if (m_resolution.replace) {
            m_history[m_index] = entry;
        } else {
            m_history.resize(m_index + 1);
            m_history.append(entry);
            m_index = int(m_history.size()) - 1;
        }
    }
    const bool same = before.kind == m_resolution.kind && before.frame == m_resolution.frame
                      && before.route == m_resolution.route && locationBefore == location() && indexBefore == m_index
                      && sizeBefore == m_history.size();
    // The revision is 0 only during the constructor's resolve, which therefore always counts as a
    // change.
    if (same && !moved && m_revision > 0)
        return;
    ++m_revision;
    Q_EMIT changed();
}

} // namespace tendaro
