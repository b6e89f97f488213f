#pragma once

#include "Tone.h"
#include "records/Business.h"
#include "records/EtimsSetup.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

class ShopStore;

// The eTIMS (KRA) section of the general settings page, for the business's
// owner alone: where its invoices go and as whom, saved on the service,
// and a test of the service's connection to KRA with its answer. KRA's
// communication key never comes to the till. Fields keep the wire names.
class EtimsSettingsForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The owner sees the section; nobody else does.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY stateChanged)
    Q_PROPERTY(QString environment READ environment WRITE setEnvironment NOTIFY changed)
    Q_PROPERTY(QString tax_pin MEMBER m_taxPin NOTIFY changed)
    Q_PROPERTY(QString branch_id MEMBER m_branchId NOTIFY changed)
    Q_PROPERTY(QString device_serial MEMBER m_deviceSerial NOTIFY changed)
    Q_PROPERTY(QString base_url MEMBER m_baseUrl NOTIFY changed)
    Q_PROPERTY(QString pending_text MEMBER m_pendingText NOTIFY changed)
    // {value, label} for each environment, off first.
    Q_PROPERTY(QVariantList environments READ environments NOTIFY languageChanged)
    // KRA's sandbox and production take an address of their own (advanced).
    Q_PROPERTY(bool addressShown READ addressShown NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    // Field (wire name) to the service's message about it.
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY stateChanged)
    // The line under Save: offline, or what no field shows.
    Q_PROPERTY(QString saveError READ saveError NOTIFY stateChanged)
    // What the last test said, and its tone; the saved last test otherwise.
    Q_PROPERTY(QString testLine READ testLine NOTIFY stateChanged)
    Q_PROPERTY(tendaro::Tone::Value testTone READ testTone NOTIFY stateChanged)
    Q_PROPERTY(bool canTest READ canTest NOTIFY stateChanged)

public:
    // Follows the application's business and store.
    explicit EtimsSettingsForm(QObject *parent = nullptr);

    // Wiring for tests, in place of the application's.
    void setStore(ShopStore *store);
    void setBusiness(const std::optional<Business> &business);

    bool shown() const;
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    bool testing() const { return m_testing; }
    QString environment() const { return m_environment; }
    void setEnvironment(const QString &environment);
    QVariantList environments() const;
    bool addressShown() const;
    bool dirty() const { return current() != m_loaded; }
    QVariantMap errors() const { return m_errors; }
    QString saveError() const { return m_saveError; }
    QString testLine() const { return m_testLine; }
    Tone::Value testTone() const { return m_testTone; }
    // Saved settings that send somewhere, with nothing typed since.
    bool canTest() const;

    // The settings as typed.
    EtimsSetup current() const;

    Q_INVOKABLE void load() { loadTask(); }
    Q_INVOKABLE void save() { saveTask(); }
    Q_INVOKABLE void test() { testTask(); }
    Q_INVOKABLE void revert();

    QCoro::Task<> loadTask();
    QCoro::Task<> saveTask();
    QCoro::Task<> testTask();

    // "Connected: control unit KRACU0100000001", or KRA's or the service's words.
    static QString testLineOf(const EtimsTestResult &result);
    // The saved last test, "Last test 05/12/2026 10:00: …"; empty when never tested.
    static QString lastTestLineOf(const EtimsSetup &setup);

Q_SIGNALS:
    void changed();
    void stateChanged();
    void shownChanged();
    void languageChanged();

private:
    ShopStore *store() const;
    void fill(const EtimsSetup &setup);
    void setState(bool loading, bool saving, bool testing);
    void setOutcome(const QVariantMap &errors, const QString &saveError);
    void setTestLine(const QString &line, Tone::Value tone);

    QPointer<ShopStore> m_store;
    bool m_ownStore = false; // set by a test: the application's is not followed
    std::optional<Business> m_business;
    EtimsSetup m_loaded;
    QString m_environment = QStringLiteral("off");
    QString m_taxPin;
    QString m_branchId = QStringLiteral("00");
    QString m_deviceSerial;
    QString m_baseUrl;
    QString m_pendingText;
    bool m_loading = false;
    bool m_saving = false;
    bool m_testing = false;
    QVariantMap m_errors;
    QString m_saveError;
    QString m_testLine;
    Tone::Value m_testTone = Tone::Plain;
};

} // namespace tendaro
