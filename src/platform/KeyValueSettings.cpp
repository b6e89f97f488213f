/*
 * Stores text values under text keys, either in an INI file through QSettings or in an in-memory
 * hash. In the INI store, keys pass through encodeKey() on the way in and decodeKey() on the way
 * out, so the file holds the escaped form and callers see the plain one. Both stores emit
 * changed() only after their data is updated, so a listener that reads the key back gets the new
 * state.
 */
#include "KeyValueSettings.h"

namespace tendaro {

namespace {
// QSettings treats '/' and '\' as group separators; keep keys flat by
// escaping them so any key round-trips exactly.
QString encodeKey(const QString &key)
{
    QString out;
    out.reserve(key.size());
    for (const QChar c : key) {
        // '%' is escaped too, or a key that already contains "%2f" would decode to '/'. So "a/b"
        // is stored as "a%2fb", and "a%2fb" as "a%252fb".
        if (c == u'%' || c == u'/' || c == u'\\')
            out += u'%' + QString::number(c.unicode(), 16).rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

QString decodeKey(const QString &key)
{
    QString out;
    out.reserve(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        // An escape needs two more characters after the '%'. A '%' that is too near the end, or
        // not followed by hex digits, is copied unchanged.
        if (key.at(i) == u'%' && i + 2 < key.size()) {
            bool ok = false;
            const ushort code = key.mid(i + 1, 2).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += key.at(i);
    }
    return out;
}
} // namespace

IniKeyValueSettings::IniKeyValueSettings(const QString &filePath, QObject *parent)
    : KeyValueSettings(parent), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

std::optional<QString> IniKeyValueSettings::value(const QString &key) const
{
    const QVariant v = m_settings->value(encodeKey(key));
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void IniKeyValueSettings::setValue(const QString &key, const QString &value)
{
    m_settings->setValue(encodeKey(key), value);
    // Written out before the signal, and the signal is sent even when the value is the same as
    // before.
    m_settings->sync();
    Q_EMIT changed(key);
}

void IniKeyValueSettings::remove(const QString &key)
{
    // Removing an absent key does nothing and stays silent.
    if (!m_settings->contains(encodeKey(key)))
        return;
    m_settings->remove(encodeKey(key));
    m_settings->sync();
    Q_EMIT changed(key);
}

QStringList IniKeyValueSettings::keys() const
{
    QStringList out;
    const QStringList stored = m_settings->allKeys();
    for (const QString &k : stored)
        out << decodeKey(k);
    return out;
}

QString IniKeyValueSettings::filePath() const { return m_settings->fileName(); }

bool IniKeyValueSettings::isHealthy() const { return m_settings->status() == QSettings::NoError; }

std::optional<QString> MemoryKeyValueSettings::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

void MemoryKeyValueSettings::setValue(const QString &key, const QString &value)
{
    m_values.insert(key, value);
    Q_EMIT changed(key);
}

void MemoryKeyValueSettings::remove(const QString &key)
{
    if (m_values.remove(key) > 0)
        Q_EMIT changed(key);
}

QStringList MemoryKeyValueSettings::keys() const { return m_values.keys(); }

} // namespace tendaro
