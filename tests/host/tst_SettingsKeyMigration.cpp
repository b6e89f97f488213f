#include "host/SettingsKeyMigration.h"
#include "platform/KeyValueSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tendaro;

using Entries = QMap<QString, QString>;

namespace {

// Compares JSON texts by meaning so member order does not matter.
QVariant normalised(const QString &value)
{
    const QJsonDocument doc = QJsonDocument::fromJson(value.toUtf8());
    return doc.isObject() ? QVariant(doc.object().toVariantMap()) : QVariant(value);
}

// A store that cannot be read: the start must go on regardless.
class BrokenSettings final : public KeyValueSettings
{
public:
    std::optional<QString> value(const QString &) const override { throw std::runtime_error("unreadable"); }
    void setValue(const QString &, const QString &) override { throw std::runtime_error("unwritable"); }
    void remove(const QString &) override {}
    QStringList keys() const override { return {QStringLiteral("vimaro-settings")}; }
};

} // namespace

class tst_SettingsKeyMigration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void migrate_data()
    {
        QTest::addColumn<Entries>("before");
        QTest::addColumn<Entries>("after");

        QTest::newRow("theme member carried across")
            << Entries{{"vimaro-settings", R"({"vimaroTheme":"dark","cardSkin":"shadow"})"}}
            << Entries{{"tendaro-settings", R"({"tendaroTheme":"dark","cardSkin":"shadow"})"}};
        QTest::newRow("an existing current theme member is kept")
            << Entries{{"vimaro-settings", R"({"vimaroTheme":"dark","tendaroTheme":"ocean"})"}}
            << Entries{{"tendaro-settings", R"({"tendaroTheme":"ocean"})"}};
        QTest::newRow("a null current theme member is replaced")
            << Entries{{"vimaro-settings", R"({"vimaroTheme":"sky","tendaroTheme":null})"}}
            << Entries{{"tendaro-settings", R"({"tendaroTheme":"sky"})"}};
        QTest::newRow("both names: the current one stays unchanged")
            << Entries{{"vimaro-settings", R"({"vimaroTheme":"dark"})"}, {"tendaro-settings", R"({"tendaroTheme":"amber"})"}}
            << Entries{{"tendaro-settings", R"({"tendaroTheme":"amber"})"}};
        QTest::newRow("text that is not JSON moves as it is")
            << Entries{{"vimaro-settings", "not json {"}} << Entries{{"tendaro-settings", "not json {"}};
        QTest::newRow("other separators keep the rest of the name")
            << Entries{{"vimaro.permissions.u1.b2", R"(["a"])"}, {"vimaro-pos-auto-print", "true"}}
            << Entries{{"tendaro.permissions.u1.b2", R"(["a"])"}, {"tendaro-pos-auto-print", "true"}};
        QTest::newRow("the prefix is case-sensitive and other keys stay")
            << Entries{{"Vimaro-x", "1"}, {"authToken", "t"}, {"i18nextLng", "ar"}}
            << Entries{{"Vimaro-x", "1"}, {"authToken", "t"}, {"i18nextLng", "ar"}};
        QTest::newRow("a theme member in another key is not touched")
            << Entries{{"vimaro-other", R"({"vimaroTheme":"dark"})"}}
            << Entries{{"tendaro-other", R"({"vimaroTheme":"dark"})"}};
    }

    void migrate()
    {
        QFETCH(Entries, before);
        QFETCH(Entries, after);
        MemoryKeyValueSettings settings;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            settings.setValue(it.key(), it.value());

        migrateSettingsKeys(settings);

        QStringList keys = settings.keys();
        keys.sort();
        QCOMPARE(keys, after.keys());
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            QCOMPARE(normalised(settings.text(it.key())), normalised(it.value()));
    }

    void unreadableStoreIsIgnored()
    {
        BrokenSettings settings;
        migrateSettingsKeys(settings); // must not throw
    }
};

QTEST_GUILESS_MAIN(tst_SettingsKeyMigration)
#include "tst_SettingsKeyMigration.moc"
