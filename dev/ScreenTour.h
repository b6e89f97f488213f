#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace tendaro {

class TerminalApp;
class TillModel;

// Walks every screen and dialog of the terminal against a running service
// and saves each as a PNG in the light theme, the dark theme and Arabic
// (right to left), for people to look at: "<route>.<variant>.png".
class ScreenTour : public QObject
{
    Q_OBJECT

public:
    struct Step
    {
        QString name; // file name before the variant
        QString path = {}; // where to go; empty: stay
        QVariantMap params = {};
        std::function<void(ScreenTour &)> prepare = {}; // after arriving, before the picture
        std::function<void(ScreenTour &)> leave = {}; // after the picture
        int width = 0; // the window width for this picture; 0: the default
        std::function<bool(ScreenTour &)> ready = {}; // waited for (a few seconds at most) before the picture
        int height = 0; // the window height for this picture; 0: the default
        bool customerDisplay = false; // the picture is of the customer's screen
    };

    ScreenTour(TerminalApp &app, QString outDir, QString phone, QString password, QObject *parent = nullptr);

    // Runs the whole tour; the number of pictures that could not be saved.
    QCoro::Task<int> run();

    TerminalApp &app() const { return m_app; }
    // The first object of the window with this objectName.
    QObject *find(const QString &objectName) const;
    // Calls a method of a named object without arguments.
    void invoke(const QString &objectName, const char *method) const;
    void setValue(const QString &objectName, const char *property, const QVariant &value) const;

private:
    QCoro::Task<> settle(int extraMs = 350);
    QCoro::Task<> shoot(const Step &step, const QString &variant);
    QCoro::Task<bool> signIn();
    void applyVariant(const QString &variant);
    static QList<Step> guestSteps();
    static QList<Step> signedInSteps();
    static QList<Step> tillSteps();
    // The till on the screen, when it is shown.
    TillModel *till() const;
    // The last sale's receipt as a picture beside the screens.
    void saveReceipt(const TillModel &till);

    TerminalApp &m_app;
    QString m_outDir;
    QString m_phone;
    QString m_password;
    int m_failures = 0;
};

} // namespace tendaro
