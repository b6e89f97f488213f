#pragma once

#include "ReportData.h"
#include "ReportMath.h"
#include "platform/LatestAnswer.h"
#include "shell/LocaleProvider.h"
#include "store/ShopStore.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tendaro {

// The reports dashboard: the chosen period, the six reports asked for it at
// once, and every figure, caption and change line the screen shows. A newer
// period or refresh supersedes the calls in flight; a failure keeps the last
// complete result on screen.
class ReportsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::ShopStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(tendaro::LocaleProvider *locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QVariantList periods READ periods CONSTANT)
    Q_PROPERTY(int period READ period NOTIFY periodChanged)
    Q_PROPERTY(QString rangeLine READ rangeLine NOTIFY periodChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY resultChanged)
    Q_PROPERTY(bool hasSales READ hasSales NOTIFY resultChanged)
    Q_PROPERTY(QString bestDayCaption READ bestDayCaption NOTIFY resultChanged)
    Q_PROPERTY(QVariantMap chart READ chart NOTIFY resultChanged)
    Q_PROPERTY(QVariantList dayRows READ dayRows NOTIFY resultChanged)
    Q_PROPERTY(QVariantMap payments READ payments NOTIFY resultChanged)
    Q_PROPERTY(QVariantMap topProducts READ topProducts NOTIFY resultChanged)
    Q_PROPERTY(QVariantMap expenseCategories READ expenseCategories NOTIFY resultChanged)

public:
    // Asks the server for one report; the coroutine must not rely on the
    // callable's captures, which may be gone when it resumes.
    using Fetch = std::function<QCoro::Task<QJsonValue>(QString kind, QString start, QString end)>;

    explicit ReportsModel(QObject *parent = nullptr);

    ShopStore *store() const { return m_store; }
    void setStore(ShopStore *store);
    LocaleProvider *locale() const { return m_locale; }
    void setLocale(LocaleProvider *locale);
    // Local days are counted in this zone; the system's unless set.
    void setTimeZone(const QTimeZone &zone) { m_zone = zone; }
    // Answers in place of the store's, for every model made from now on
    // (the screen tour's loading, empty and failing dashboards); none: the store's.
    static void setScriptedFetch(Fetch fetch);

    QVariantList periods() const;
    int period() const { return m_period; }
    QString rangeLine() const;
    bool loading() const { return m_loading; }
    QString error() const { return m_error; }
    bool hasResult() const { return m_screen.has_value(); }
    const std::optional<ReportScreen> &screen() const { return m_screen; }
    const ReportPeriod &requested() const { return m_requested; }

    QVariantList cards() const { return m_cards; }
    bool hasSales() const { return m_hasSales; }
    QString bestDayCaption() const { return m_bestDayCaption; }
    QVariantMap chart() const { return m_chart; }
    QVariantList dayRows() const { return m_dayRows; }
    QVariantMap payments() const { return m_payments; }
    QVariantMap topProducts() const { return m_topProducts; }
    QVariantMap expenseCategories() const { return m_expenseCategories; }

    // Takes the period from the current moment and asks again.
    Q_INVOKABLE void choose(int days);
    Q_INVOKABLE void refresh();
    // The chart's colours and font from the active theme, and its direction, read when it is built.
    Q_INVOKABLE QVariantMap chartStyle() const;

Q_SIGNALS:
    void storeChanged();
    void localeChanged();
    void periodChanged();
    void stateChanged();
    void resultChanged();

private:
    struct Batch;
    static QCoro::Task<> fetchOne(QPointer<ReportsModel> self, std::shared_ptr<Batch> batch, Fetch fetch, QString kind,
                                  QString start, QString end, QJsonValue ReportAnswers::*slot);
    void load();
    void settle(const std::shared_ptr<Batch> &batch);
    void fail(const std::shared_ptr<Batch> &batch, std::exception_ptr error);
    void rebuild();
    QString dateText(const QDate &date, int form) const;

    QPointer<ShopStore> m_store;
    QPointer<LocaleProvider> m_locale;
    // Kenya's days, as the service counts them (East Africa Time, no summer
    // time): a till whose clock runs in another zone still shows the days
    // the service sums.
    QTimeZone m_zone = QTimeZone(3 * 3600);
    int m_period = 7;
    ReportPeriod m_requested;
    bool m_loading = false;
    QString m_error;
    LatestAnswer m_generation;
    std::optional<ReportScreen> m_screen;
    ReportAnswers m_answers; // what m_screen was read from
    ReportPeriod m_shown; // the period of m_screen

    QVariantList m_cards;
    bool m_hasSales = false;
    QString m_bestDayCaption;
    QVariantMap m_chart;
    QVariantList m_dayRows;
    QVariantMap m_payments;
    QVariantMap m_topProducts;
    QVariantMap m_expenseCategories;
};

// A ranked list's rows as the screen shows them: the first ten, each with
// its rank, bar length (at least 2 % of the first row's value) and, with
// shares, its part of all rows' sum.
QVariantList rankedRows(const QList<ReportRow> &rows, bool withShares);

} // namespace tendaro
