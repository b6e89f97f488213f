#pragma once

#include "ZReportPrint.h"
#include "platform/KeyValueSettings.h"
#include "platform/LatestAnswer.h"
#include "records/Business.h"
#include "records/ZReport.h"
#include "store/ShopStore.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tendaro {

class KeyValueSettings;

// The till's X and Z reports: the list of issued Zs under Reports, and the
// report shown in a dialog (the day so far, the figures before closing the
// day, or an issued Z) with its print and PDF. Nothing here changes a Z.
class ZReportsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::ShopStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool available READ available NOTIFY storeChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY listChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    Q_PROPERTY(QString listError READ listError NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    Q_PROPERTY(QString listNotice READ listNotice NOTIFY listChanged)

    Q_PROPERTY(Stage stage READ stage NOTIFY previewChanged)
    Q_PROPERTY(bool previewOpen READ previewOpen NOTIFY previewChanged)
    Q_PROPERTY(QString previewTitle READ previewTitle NOTIFY previewChanged)
    Q_PROPERTY(QString previewSubtitle READ previewSubtitle NOTIFY previewChanged)
    Q_PROPERTY(QVariantList previewLines READ previewLines NOTIFY previewChanged)
    Q_PROPERTY(QString submitText READ submitText NOTIFY previewChanged)
    Q_PROPERTY(QString busyText READ busyText NOTIFY previewChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY previewChanged)
    Q_PROPERTY(bool canSavePdf READ canSavePdf NOTIFY previewChanged)
    Q_PROPERTY(bool working READ working NOTIFY previewChanged)
    Q_PROPERTY(QString previewError READ previewError NOTIFY previewChanged)
    Q_PROPERTY(QString previewNotice READ previewNotice NOTIFY previewChanged)

public:
    // What the dialog shows: nothing, the X report, the figures a Z would
    // close the day with (not issued yet), or an issued Z.
    enum Stage { Closed, ShowingX, ClosingDay, ShowingZ };
    Q_ENUM(Stage)

    explicit ZReportsModel(QObject *parent = nullptr);
    ~ZReportsModel() override;

    ShopStore *store() const { return m_store; }
    void setStore(ShopStore *store);
    // In place of the running application's business, user and settings.
    void setBusiness(const std::optional<Business> &business)
    {
        m_business = business;
        m_businessSet = true;
    }
    void setCashier(const QString &name) { m_cashier = name; }
    void setSettings(KeyValueSettings *settings) { m_settings = settings; }

    bool available() const;
    QVariantList rows() const { return m_rows; }
    bool loading() const { return m_loading; }
    QString listError() const { return m_listError; }
    QString emptyText() const;
    QString listNotice() const { return m_listNotice; }
    const QList<StoredZReport> &reports() const { return m_reports; }

    Stage stage() const { return m_stage; }
    bool previewOpen() const { return m_stage != Closed; }
    QString previewTitle() const;
    QString previewSubtitle() const;
    // {kind: "centred"|"row"|"rule", text, amount, bold, big, indent}, as printed.
    QVariantList previewLines() const;
    QString submitText() const;
    QString busyText() const;
    bool canSubmit() const { return m_shown.has_value() && !m_working; }
    bool canSavePdf() const { return m_shown.has_value() && !m_working && m_stage != ClosingDay; }
    bool working() const { return m_working; }
    QString previewError() const { return m_previewError; }
    QString previewNotice() const { return m_previewNotice; }
    std::optional<tendaro::ZReport> shown() const { return m_shown; }

    Q_INVOKABLE void refresh();
    // cash: {opening_float, expected_cash, counted_cash} as the till knows them.
    Q_INVOKABLE void showX(const QVariantMap &cash);
    Q_INVOKABLE void startCloseDay(const QVariantMap &cash);
    Q_INVOKABLE void showZ(int row);
    // The dialog's main button: print the X or the Z, or issue the Z.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void print();
    Q_INVOKABLE void savePdf();
    // Prints a listed Z again, without opening it.
    Q_INVOKABLE void printRow(int row);
    Q_INVOKABLE void closePreview();

Q_SIGNALS:
    void storeChanged();
    void listChanged();
    void previewChanged();
    // A Z report was issued: the day is closed.
    void dayClosed();

private:
    QCoro::Task<> load(quint64 ticket);
    QCoro::Task<> issue(ZCash cash);
    QCoro::Task<> output(tendaro::ZReport report, QString pdfPath);
    void rebuildRows();
    ZPrintShop shop() const;
    QString cashier() const;
    KeyValueSettings *settings() const;
    void setWorking(bool working, const QString &error = {}, const QString &notice = {});
    void openPreview(Stage stage, std::optional<tendaro::ZReport> report, ZCash cash = {});

    QPointer<ShopStore> m_store;
    std::optional<Business> m_business;
    bool m_businessSet = false;
    QString m_cashier;
    QPointer<KeyValueSettings> m_settings;

    QList<StoredZReport> m_reports;
    QVariantList m_rows;
    bool m_loading = false;
    QString m_listError;
    QString m_listNotice;
    LatestAnswer m_listSeq;

    Stage m_stage = Closed;
    std::optional<tendaro::ZReport> m_shown;
    ZCash m_cash;
    int m_shownPrints = 0;
    bool m_working = false;
    QString m_previewError;
    QString m_previewNotice;
    LatestAnswer m_previewSeq;
};

} // namespace tendaro
