#include "pos/TillKeymap.h"

#include <QTest>

using namespace tendaro;
using Command = TillKeymap::Command;

Q_DECLARE_METATYPE(std::optional<tendaro::TillKeymap::Command>)

class tst_TillKeymap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Which keys ask for what, wherever the keyboard is.
    void keysAskForTheirCommand_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inTextField");
        QTest::addColumn<std::optional<Command>>("command");
        const std::optional<Command> none;
        QTest::newRow("F9 in a field") << int(Qt::Key_F9) << 0 << "" << true << std::optional(Command::Charge);
        QTest::newRow("Enter alone") << int(Qt::Key_Return) << 0 << "\r" << false << none;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "" << true << std::optional(Command::Charge);
        QTest::newRow("keypad Ctrl+Enter") << int(Qt::Key_Enter) << int(Qt::MetaModifier) << "" << false << std::optional(Command::Charge);
        QTest::newRow("Ctrl+Backspace in a field") << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << "" << true << none;
        QTest::newRow("Ctrl+Backspace outside") << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << "" << false
                                                << std::optional(Command::RemoveLastLine);
        QTest::newRow("digit outside") << int(Qt::Key_3) << 0 << "3" << false << std::optional(Command::TopProduct);
        QTest::newRow("digit in a field") << int(Qt::Key_3) << 0 << "3" << true << none;
        QTest::newRow("Ctrl+digit") << int(Qt::Key_3) << int(Qt::ControlModifier) << "3" << false << none;
        QTest::newRow("digit by its text") << int(Qt::Key_unknown) << 0 << "7" << false << std::optional(Command::TopProduct);
        QTest::newRow("question mark by its text") << int(Qt::Key_unknown) << int(Qt::ShiftModifier) << "?" << false
                                                   << std::optional(Command::ToggleHelp);
        QTest::newRow("slash") << int(Qt::Key_Slash) << 0 << "/" << false << std::optional(Command::FocusSearch);
        QTest::newRow("Escape in a field") << int(Qt::Key_Escape) << 0 << "" << true << std::optional(Command::Escape);
        QTest::newRow("F10 in a field") << int(Qt::Key_F10) << 0 << "" << true << std::optional(Command::XReport);
        QTest::newRow("a letter") << int(Qt::Key_A) << 0 << "a" << false << none;
        QTest::newRow("F6 in a field") << int(Qt::Key_F6) << 0 << "" << true << std::optional(Command::LineDiscount);
        QTest::newRow("Shift+F6") << int(Qt::Key_F6) << int(Qt::ShiftModifier) << "" << true << std::optional(Command::CartDiscount);
        QTest::newRow("Ctrl+F6") << int(Qt::Key_F6) << int(Qt::ControlModifier) << "" << false << none;
        QTest::newRow("F3 in a field") << int(Qt::Key_F3) << 0 << "" << true << std::optional(Command::TaxPin);
        QTest::newRow("Shift+F3") << int(Qt::Key_F3) << int(Qt::ShiftModifier) << "" << false << none;
        QTest::newRow("Shift+F7") << int(Qt::Key_F7) << int(Qt::ShiftModifier) << "" << false << none;
        QTest::newRow("Ctrl+Down in a field") << int(Qt::Key_Down) << int(Qt::ControlModifier) << "" << true
                                              << std::optional(Command::ChooseLine);
        QTest::newRow("Ctrl+M in a field") << int(Qt::Key_M) << int(Qt::ControlModifier) << "" << true
                                           << std::optional(Command::RequestMpesa);
        QTest::newRow("Ctrl+Shift+M") << int(Qt::Key_M) << int(Qt::ControlModifier | Qt::ShiftModifier) << "" << false
                                      << std::optional(Command::MpesaPayments);
        QTest::newRow("Shift+M") << int(Qt::Key_M) << int(Qt::ShiftModifier) << "M" << false << none;
        QTest::newRow("Down alone") << int(Qt::Key_Down) << 0 << "" << false << none;
        QTest::newRow("Ctrl+D in a field") << int(Qt::Key_D) << int(Qt::ControlModifier) << "" << true
                                           << std::optional(Command::OpenDrawer);
        QTest::newRow("d typed") << int(Qt::Key_D) << 0 << "d" << false << none;
        QTest::newRow("Ctrl+H in a field") << int(Qt::Key_H) << int(Qt::ControlModifier) << "" << true
                                           << std::optional(Command::HoldSale);
        QTest::newRow("Ctrl+Shift+H") << int(Qt::Key_H) << int(Qt::ControlModifier | Qt::ShiftModifier) << "" << false
                                      << std::optional(Command::HeldSales);
        QTest::newRow("H alone") << int(Qt::Key_H) << 0 << "h" << false << none;
    }
    void keysAskForTheirCommand()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, inTextField);
        QFETCH(std::optional<Command>, command);
        int digit = -1;
        QCOMPARE(TillKeymap::commandFor(key, modifiers, text, inTextField, &digit), command);
        if (command == Command::TopProduct)
            QCOMPARE(digit, text.toInt());
    }

    // The help and the hints read the same table.
    void helpAndHintsShowTheTable()
    {
        const QVariantList help = TillKeymap::help();
        QCOMPARE(help.size(), TillKeymap::entries().size());
        const QVariantMap charge = help.at(5).toMap();
        QCOMPARE(charge.value("action").toString(), QStringLiteral("Charge"));
        QCOMPARE(charge.value("keys").toStringList(), QStringList({"F9", "Ctrl+Enter"}));
        QCOMPARE(help.at(1).toMap().value("keys").toStringList(), QStringList({"1–9", "0"}));
        const QVariantMap hints = TillKeymap::hints();
        QCOMPARE(hints.value("charge").toString(), QStringLiteral("F9"));
        QCOMPARE(hints.value("focusSearch").toString(), QStringLiteral("F2"));
        QCOMPARE(hints.value("addPayment").toString(), QStringLiteral("F8"));
    }
};

QTEST_GUILESS_MAIN(tst_TillKeymap)
#include "tst_TillKeymap.moc"
