#include "shell/ConfirmModalState.h"
#include "shell/FormModalState.h"
#include "shell/GeneralSettingsModel.h"
#include "shell/StatusBadgeState.h"
#include "support/HeldAnswers.h"

#include <QSignalSpy>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// An empty value for both sides of HeldAnswers, since the deactivate call takes no input and
// returns nothing.
struct Nothing
{
};

} // namespace

class tst_ShellDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusBadge_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tone::Value>("tone");
        QTest::newRow("none is a draft") << "" << "Draft" << Tone::Warning;
        QTest::newRow("two words, no rule") << "on_hold" << "On Hold" << Tone::Plain;
        QTest::newRow("approved") << "approved" << "Approved" << Tone::Success;
        QTest::newRow("active") << "active" << "Active" << Tone::Success;
        QTest::newRow("accepted") << "accepted" << "Accepted" << Tone::Success;
        QTest::newRow("completed") << "completed" << "Completed" << Tone::Success;
        QTest::newRow("pending") << "pending" << "Pending" << Tone::Warning;
        QTest::newRow("submitted") << "submitted" << "Submitted" << Tone::Warning;
        // "suspend" holds "pend"; it is still the error colour.
        QTest::newRow("suspended") << "suspended" << "Suspended" << Tone::Error;
        QTest::newRow("cancelled") << "cancelled" << "Cancelled" << Tone::Error;
        QTest::newRow("rejected") << "rejected" << "Rejected" << Tone::Error;
        QTest::newRow("voided") << "voided" << "Voided" << Tone::Error;
        QTest::newRow("success rules first") << "pending_approval" << "Pending Approval" << Tone::Success;
        QTest::newRow("warning before error") << "draft_cancelled" << "Draft Cancelled" << Tone::Warning;
        QTest::newRow("case kept, rule on lower case") << "PENDING" << "PENDING" << Tone::Warning;
    }

    void statusBadge()
    {
        QFETCH(QString, status);
        StatusBadgeState badge;
        badge.setStatus(status);
        QTEST(badge.text(), "text");
        QTEST(badge.tone(), "tone");
    }

    void confirmModal_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QVariantMap>("messages");
        QTest::addColumn<QStringList>("texts"); // title, description, action
        QTest::addColumn<Tone::Value>("picture");
        QTest::addColumn<Tone::Value>("tone");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("actionConfirms");
        QTest::newRow("pending") << "pending" << QVariantMap()
                                 << QStringList{"Are you sure?",
                                                "Are you sure you want to delete this record? Once deleted, it cannot be "
                                                "restored.",
                                                "Delete"}
                                 << Tone::Warning << Tone::Plain << true << true;
        QTest::newRow("success") << "success" << QVariantMap()
                                 << QStringList{"Record Deleted",
                                                "You have successfully deleted the record from the database.", "Done"}
                                 << Tone::Success << Tone::Success << false << false;
        QTest::newRow("error") << "error" << QVariantMap()
                               << QStringList{"Opps... Something failed.",
                                              "Ensure internet is on and retry. Contact support if issue remains.", "Retry"}
                               << Tone::Error << Tone::Error << true << true;
        QTest::newRow("messages replace a state's texts")
            << "error"
            << QVariantMap{{"error", QVariantMap{{"title", "Couldn't delete"}, {"actionText", "Try again"}}},
                           {"pending", QVariantMap{{"title", "Not this one"}}}}
            << QStringList{"Couldn't delete", "Ensure internet is on and retry. Contact support if issue remains.",
                           "Try again"}
            << Tone::Error << Tone::Error << true << true;
        QTest::newRow("unknown state reads as pending") << "odd" << QVariantMap()
                                                         << QStringList{"Are you sure?",
                                                                        "Are you sure you want to delete this record? "
                                                                        "Once deleted, it cannot be restored.",
                                                                        "Delete"}
                                                         << Tone::Warning << Tone::Plain << true << true;
    }

    void confirmModal()
    {
        QFETCH(QString, state);
        QFETCH(QVariantMap, messages);
        QFETCH(QStringList, texts);
        QFETCH(bool, actionConfirms);
        ConfirmModalState modal;
        modal.setState(state);
        modal.setMessages(messages);
        // The extra brackets keep the commas of the list from splitting the macro's arguments,
        // since braces do not protect them.
        QCOMPARE((QStringList{modal.title(), modal.description(), modal.actionText()}), texts);
        QTEST(modal.picture(), "picture");
        QTEST(modal.actionTone(), "tone");
        QTEST(modal.showCancel(), "cancel");

        QSignalSpy ok(&modal, &ConfirmModalState::okRequested);
        QSignalSpy close(&modal, &ConfirmModalState::closeRequested);
        modal.act();
        QCOMPARE(ok.count(), actionConfirms ? 1 : 0);
        QCOMPARE(close.count(), actionConfirms ? 0 : 1);
    }

    // While a confirmation runs, dismiss() and act() emit nothing, but cancel() still asks to
    // close. The two closes counted at the end are the first dismiss() and that cancel().
    void confirmModalHoldsWhileConfirming()
    {
        ConfirmModalState modal;
        QSignalSpy ok(&modal, &ConfirmModalState::okRequested);
        QSignalSpy close(&modal, &ConfirmModalState::closeRequested);
        QVERIFY(modal.dismiss());
        modal.setConfirmLoading(true);
        QVERIFY(!modal.dismissible());
        QVERIFY(!modal.dismiss()); // outside click, Escape
        modal.act(); // a second confirmation while the first runs
        QCOMPARE(ok.count(), 0);
        modal.cancel(); // Cancel still closes
        QCOMPARE(close.count(), 2);
    }

    // Busy blocks both submitting and closing, while a disabled submit leaves closing possible. Of
    // the four submit() calls and two requestClose() calls, one each gets through and emits its
    // signal; the return value tells which.
    void formModal()
    {
        FormModalState form;
        QSignalSpy submit(&form, &FormModalState::submitRequested);
        QSignalSpy close(&form, &FormModalState::closeRequested);
        QCOMPARE(form.submitText(), QStringLiteral("Save"));
        QCOMPARE(form.cancelLabel(), QStringLiteral("Cancel"));
        QVERIFY(form.submit());

        form.setBusy(true);
        QCOMPARE(form.submitText(), QStringLiteral("Saving…"));
        QVERIFY(!form.submitEnabled());
        QVERIFY(!form.submit());
        QVERIFY(!form.requestClose());
        form.setBusy(false);
        form.setSubmitDisabled(true);
        QVERIFY(!form.submit());
        QVERIFY(form.requestClose());
        form.setSubmitDisabled(false);
        form.setHideSubmit(true);
        QVERIFY(!form.submit()); // Enter does what the hidden button would: nothing
        QCOMPARE(submit.count(), 1);
        QCOMPARE(close.count(), 1);
    }

    void profileRows_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        // Initials are the first letters of two words (Wanjiru Otieno gives WO), the first two
        // letters of a single word (Amina gives AM), else the first two characters of the phone
        // (07), else a question mark. Missing fields show a dash, but the display name falls back
        // to Account.
        QTest::addColumn<QStringList>("rows"); // display name, initials, name, phone, email
        QTest::newRow("full name") << "Wanjiru Otieno" << "" << "0722000111" << "w@duka.ke"
                                   << QStringList{"Wanjiru Otieno", "WO", "Wanjiru Otieno", "0722000111", "w@duka.ke"};
        QTest::newRow("name only, one word") << "" << "Amina" << "" << ""
                                             << QStringList{"Amina", "AM", "Amina", "—", "—"};
        QTest::newRow("no name: the phone's initials") << "" << "" << "0712345678" << ""
                                                       << QStringList{"Account", "07", "—", "0712345678", "—"};
        QTest::newRow("nothing at all") << "" << "" << "" << "" << QStringList{"Account", "?", "—", "—", "—"};
    }

    void profileRows()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, email);
        User user;
        user.full_name = fullName;
        user.name = name;
        user.phone = phone;
        user.email = email;
        // The namespace is needed: inside this class the plain name finds the test slot, which
        // takes no argument.
        const ProfileRows rows = tendaro::profileRows(user);
        QTEST((QStringList{rows.displayName, rows.initials, rows.name, rows.phone, rows.email}), "rows");
    }

    void deletingTheAccountFailsThenRetries()
    {
        HeldAnswers<Nothing, Nothing> calls;
        GeneralSettingsModel settings;
        settings.setDeactivate([&calls]() -> QCoro::Task<> { co_await calls.ask({}); });
        QSignalSpy deleted(&settings, &GeneralSettingsModel::deleted);
        QCOMPARE(settings.businessName(), QStringLiteral("—"));

        settings.confirmDelete(); // not open: nothing
        QCOMPARE(calls.count(), 0);
        settings.openDelete();
        QVERIFY(settings.deleteOpen());
        QCOMPARE(settings.deleteState(), QStringLiteral("pending"));
        settings.confirmDelete();
        QVERIFY(settings.deleting());
        settings.confirmDelete(); // a second press while it runs
        QCOMPARE(calls.count(), 1);
        QVERIFY(!settings.closeDelete()); // refused while the call runs

        calls.fail(0, QStringLiteral("No connection"));
        QVERIFY(!settings.deleting());
        QVERIFY(settings.deleteOpen());
        QCOMPARE(settings.deleteState(), QStringLiteral("error"));
        const QVariantMap error = settings.deleteMessages().value("error").toMap();
        QCOMPARE(error.value("title").toString(), QStringLiteral("Couldn't delete your account"));
        QCOMPARE(error.value("actionText").toString(), QStringLiteral("Retry"));

        // "Retry" calls again; success closes the dialog.
        settings.confirmDelete();
        QCOMPARE(calls.count(), 2);
        calls.answer(1, {});
        QCOMPARE(deleted.count(), 1);
        QVERIFY(!settings.deleteOpen());

        // Closing after a failure goes back to the question.
        settings.openDelete();
        settings.confirmDelete();
        calls.fail(2, QStringLiteral("No connection"));
        QVERIFY(settings.closeDelete());
        settings.openDelete();
        QCOMPARE(settings.deleteState(), QStringLiteral("pending"));
    }
};

QTEST_GUILESS_MAIN(tst_ShellDialogs)
#include "tst_ShellDialogs.moc"
