#include "SessionFixture.h"

#include "session/LegalAcceptance.h"
#include "session/LegalDocument.h"
#include "session/LegalModel.h"
#include "session/MarkdownRenderer.h"

#include <QSignalSpy>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

// The title field and the heading in the content differ: for terms at version 4 they are "TERMS"
// and "# terms v4". A test that sees "terms v4" knows that the title came from the content and
// which version was delivered.
QJsonObject documentJson(const QString &kind, const QString &version, const QString &summary = {})
{
    return {{"kind", kind}, {"version", version}, {"title", kind.toUpper()}, {"effective_date", "2026-03-05"},
        {"summary_of_changes", summary}, {"requires_acceptance", true},
        {"content", QStringLiteral("# %1 v%2\n\nText of %1.").arg(kind, version)}};
}

QJsonObject statusJson(bool needs, const QString &current)
{
    return {{"needs_acceptance", needs}, {"current_version", current}, {"accepted_version", QJsonValue::Null}};
}

// Returns the first block of the given type. If there is none, the empty map yields empty values,
// so the comparison that follows fails instead of crashing.
QVariantMap blockOf(const QVariantList &blocks, const QString &type)
{
    for (const QVariant &block : blocks) {
        if (block.toMap().value("type") == type)
            return block.toMap();
    }
    return {};
}

} // namespace

class tst_Legal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headingSplit_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("rest");
        QTest::newRow("heading, CRLF, empty line, paragraph") << "# Terms of Service\r\n\r\nFirst paragraph."
                                                              << "Terms of Service"
                                                              << "First paragraph.";
        // A single CR ends a line just like CRLF. Blanks and empty lines before the heading are
        // skipped, the title is trimmed, and the blanks after "more" are cut while the line break
        // inside the text remains.
        QTest::newRow("lone CRs and blanks around") << "  \r#   Privacy  \r\rBody\rmore  "
                                                    << "Privacy"
                                                    << "Body\nmore";
        QTest::newRow("second-level heading stays") << "## Section\n\nBody"
                                                    << ""
                                                    << "## Section\n\nBody";
        QTest::newRow("no space after the mark") << "#Title\nBody"
                                                 << ""
                                                 << "#Title\nBody";
        QTest::newRow("heading alone") << "# Only\n"
                                       << "Only"
                                       << "";
        // Just the first line with text can be the title; a heading further down belongs to the
        // body.
        QTest::newRow("heading later in the text") << "Intro\n# Later"
                                                   << ""
                                                   << "Intro\n# Later";
    }

    void headingSplit()
    {
        QFETCH(QString, content);
        QFETCH(QString, title);
        QFETCH(QString, rest);
        const legal::HeadingSplit split = legal::splitHeading(content);
        QCOMPARE(split.title, title);
        QCOMPARE(split.content, rest);
    }

    void documentRecord()
    {
        // The version is a JSON number here and has to become the text "3". The heading in the
        // content wins over the title field, and it is removed from the content so that it is not
        // shown twice.
        const LegalDocument fromHeading = LegalDocument::fromJson(QJsonObject {
            {"kind", "terms"}, {"version", 3}, {"title", "Server title"}, {"content", "# Own title\n\nBody"}});
        QCOMPARE(fromHeading.title, QStringLiteral("Own title"));
        QCOMPARE(fromHeading.version, QStringLiteral("3"));
        QCOMPARE(fromHeading.content, QStringLiteral("Body"));
        const LegalDocument fromField = LegalDocument::fromJson(
            QJsonObject {{"kind", "privacy"}, {"title", "Server title"}, {"content", "Body"}});
        QCOMPARE(fromField.title, QStringLiteral("Server title"));
        QCOMPARE(fromField.version, QString());
        QCOMPARE(fromField.summaryOfChanges, QString());
    }

    void versionLine_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("line");
        QTest::newRow("calendar date") << "2026-03-05"
                                       << "Version 3 \u00b7 Effective 5 March 2026";
        QTest::newRow("two-digit day") << "2025-12-31"
                                       << "Version 3 \u00b7 Effective 31 December 2025";
        QTest::newRow("not a date") << "soon"
                                    << "Version 3 \u00b7 Effective soon";
        // 30 February is not a valid date, so the line takes the same form as for "soon" and
        // prints the value untouched.
        QTest::newRow("impossible day is shown as sent") << "2026-02-30"
                                                         << "Version 3 \u00b7 Effective 2026-02-30";
    }

    void versionLine()
    {
        QFETCH(QString, date);
        QFETCH(QString, line);
        QCOMPARE(legal::versionLine(QStringLiteral("3"), date), line);
    }

    void linkRewrite_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("rewritten");
        QTest::addColumn<int>("dialogAction");
        QTest::addColumn<int>("pageAction");
        // The actions are stored as plain int because the columns are declared that way. The
        // expected values differ between dialog and page for links inside the app: the page
        // follows them, the dialog does not.
        const int none = legal::LinkAction::None, route = legal::LinkAction::Route, out = legal::LinkAction::External;
        QTest::newRow("privacy file with an anchor") << "./docs/privacy.md#cookies"
                                                     << "/legal/privacy" << none << route;
        QTest::newRow("capital TERMS.MD") << "TERMS.MD"
                                          << "/legal/terms" << none << route;
        // Cutting the query first matters: "terms.md?x=1" does not end in .md, "terms.md" does.
        QTest::newRow("query before the extension check") << "terms.md?x=1"
                                                          << "/legal/terms" << none << route;
        QTest::newRow("both names: privacy wins") << "terms-and-privacy.md"
                                                  << "/legal/privacy" << none << route;
        QTest::newRow("other markdown file") << "readme.md"
                                             << "readme.md" << none << none;
        QTest::newRow("web address") << "https://tendaro.co.ke/terms.md"
                                     << "https://tendaro.co.ke/terms.md" << out << out;
        QTest::newRow("mail address") << "mailto:legal@tendaro.co.ke"
                                      << "mailto:legal@tendaro.co.ke" << out << out;
        QTest::newRow("anchor") << "#section-2"
                                << "#section-2" << none << none;
        QTest::newRow("absolute path") << "/settings"
                                       << "/settings" << none << route;
        QTest::newRow("other schemes are never opened") << "file:///etc/passwd"
                                                        << "file:///etc/passwd" << none << none;
        QTest::newRow("script scheme") << "javascript:alert(1)"
                                       << "javascript:alert(1)" << none << none;
        QTest::newRow("empty") << ""
                               << "" << none << none;
    }

    void linkRewrite()
    {
        QFETCH(QString, target);
        QFETCH(QString, rewritten);
        QFETCH(int, dialogAction);
        QFETCH(int, pageAction);
        QCOMPARE(legal::rewriteLink(target), rewritten);
        // linkAction() gets the raw target, not the rewritten one, and still finds a route for
        // "TERMS.MD", so the rewriting rule has to be part of it.
        QCOMPARE(int(legal::linkAction(target, false).kind), dialogAction);
        QCOMPARE(int(legal::linkAction(target, true).kind), pageAction);
    }

    void markdownHeadings()
    {
        const QVariantList blocks
            = MarkdownRenderer::renderBlocks("## Opening\n\nText with **bold**, *italic*, ~~gone~~ and `code`.\n\n# "
                                             "One\n\n### Three\n\n#### Four\n\n##### Five");
        QCOMPARE(blocks.size(), 6);
        const QVariantMap opening = blocks.at(0).toMap();
        QCOMPARE(opening.value("type").toString(), QStringLiteral("heading"));
        // Headings are shown one level lower than written: ## gives 3 here, and further down #
        // gives 2 and ### gives 4. The scale stops at 5, so #### and ##### end up on the same
        // level.
        QCOMPARE(opening.value("level").toInt(), 3);
        QVERIFY(!opening.value("topSpace").toBool());
        const QString paragraph = blocks.at(1).toMap().value("html").toString();
        QVERIFY(paragraph.contains("font-weight: 600; color: #111827\">bold</span>"));
        QVERIFY(paragraph.contains("<i>italic</i>"));
        QVERIFY(paragraph.contains("<s>gone</s>"));
        QVERIFY(paragraph.contains("monospace"));
        QList<int> levels;
        QList<bool> space;
        for (int i : {2, 3, 4, 5}) {
            levels << blocks.at(i).toMap().value("level").toInt();
            space << blocks.at(i).toMap().value("topSpace").toBool();
        }
        QCOMPARE(levels, (QList<int> {2, 4, 5, 5}));
        QCOMPARE(space, (QList<bool> {true, true, true, true}));
        // A deeper heading at the very start keeps its space.
        QVERIFY(MarkdownRenderer::renderBlocks("### Deep").first().toMap().value("topSpace").toBool());
    }

    void markdownExtensions()
    {
        const QVariantList blocks = MarkdownRenderer::renderBlocks(
            "| Data | Kept for |\n|:-----|--------:|\n| Sales | 7 years |\n| Logs |\n\n"
            "- [x] done\n- [ ] open\n\n"
            "See www.tendaro.co.ke and [privacy](privacy.md#top).[^1]\n\n"
            "<script>alert(1)</script>\n\n"
            "[^1]: A note with <b>tags</b>.\n");

        const QVariantMap table = blockOf(blocks, "table");
        QCOMPARE(table.value("columns").toInt(), 2);
        // The colons of the delimiter row decide: ":-----" is left and "--------:" is right.
        QCOMPARE(table.value("align").toList(), (QVariantList {"left", "right"}));
        QCOMPARE(table.value("header").toList(), (QVariantList {"Data", "Kept for"}));
        // The row for Logs has one cell where the header has two; an empty cell is added so that
        // the rows have the same width.
        QCOMPARE(table.value("rows").toList(),
            (QVariantList {QVariantList {"Sales", "7 years"}, QVariantList {"Logs", ""}}));
        QCOMPARE(table.value("minWidthEm").toInt(), 30);

        const QString list = blockOf(blocks, "list").value("html").toString();
        QVERIFY(list.contains(u"<li>\u2611 done</li>"));
        QVERIFY(list.contains(u"<li>\u2610 open</li>"));

        const QString links = blocks.at(2).toMap().value("html").toString();
        QVERIFY2(links.contains("<a href=\"http://www.tendaro.co.ke\">www.tendaro.co.ke</a>"), qPrintable(links));
        QVERIFY(links.contains("<a href=\"/legal/privacy\">privacy</a>"));
        QVERIFY(links.contains("<sup><a href=\"#fn-1\">1</a></sup>"));

        // Raw HTML is shown as text, never interpreted.
        QCOMPARE(
            blocks.at(3).toMap().value("html").toString(), QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;"));
        const QString notes = blockOf(blocks, "footnotes").value("html").toString();
        QVERIFY2(notes.contains("A note with &lt;b&gt;tags&lt;/b&gt;."), qPrintable(notes));
    }

    void markdownNestedDeeply_data()
    {
        QTest::addColumn<QString>("markdown");
        // The depth is far beyond what a real text needs, which matters for code that recurses
        // once per level. The rows reach it by quotes, lists, emphasis and, separately, by quotes
        // inside a footnote.
        const int depth = 20000;
        QTest::newRow("quotes") << QString(depth, QLatin1Char('>')) + QStringLiteral(" deep");
        QTest::newRow("lists") << QStringLiteral("- ").repeated(depth) + QStringLiteral("deep");
        QTest::newRow("emphasis") << QString(depth, QLatin1Char('*')) + QStringLiteral("deep") + QString(depth, QLatin1Char('*'));
        QTest::newRow("quotes in a footnote")
            << QStringLiteral("a[^1]\n\n[^1]: ") + QString(depth, QLatin1Char('>')) + QStringLiteral(" deep");
    }

    void markdownNestedDeeply()
    {
        // A crafted document must not run the renderer out of stack; its text is still shown.
        QFETCH(QString, markdown);
        const QVariantList blocks = MarkdownRenderer::renderBlocks(markdown);
        QVERIFY(!blocks.isEmpty());
        // The text sits at the innermost level, so finding it in the last block shows that it was
        // not lost, however the nesting was handled. In the footnote row the last block is the
        // notes.
        QVERIFY(blocks.last().toMap().value("html").toString().contains(QStringLiteral("deep")));
    }

    void acceptanceQueueOrderAndDialog()
    {
        SessionFixture f;
        // The host decides the platform name in the accept request: "desktop" here, while the
        // silent-failure test below sets false and expects "web".
        f.session.setDesktopHost(true);
        LegalAcceptance acceptance(f.legal, f.auth);
        QSignalSpy checked(&acceptance, &LegalAcceptance::checked);
        // Both need accepting: terms come first, each at its current version.
        f.routes.on("GET /legal/terms/status/", data(statusJson(true, "4")));
        f.routes.on("GET /legal/privacy/status/", data(statusJson(true, "2")));
        // The reply echoes the version asked for. The title "terms v4" below therefore proves that
        // the version from the status reply was passed on in the document request.
        f.routes.on("GET /legal/terms/", [](const SeenRequest &r) {
            return data(documentJson("terms", r.query.queryItemValue("version"), "We added M-Pesa refunds."));
        });
        f.routes.on("GET /legal/privacy/",
            [](const SeenRequest &r) { return data(documentJson("privacy", r.query.queryItemValue("version"))); });
        f.signIn();
        QVERIFY(checked.wait(5000)); // runs on its own once the user is known

        QCOMPARE(acceptance.count(), 2);
        QCOMPARE(acceptance.queue().at(0).kind, QStringLiteral("terms"));
        QCOMPARE(acceptance.queue().at(0).version, QStringLiteral("4"));
        QCOMPARE(acceptance.queue().at(1).kind, QStringLiteral("privacy"));
        QCOMPARE(acceptance.heading(), QStringLiteral("We've updated our terms"));
        QCOMPARE(acceptance.counterText(), QStringLiteral("1 of 2 to review"));
        QCOMPARE(acceptance.title(), QStringLiteral("terms v4"));
        QCOMPARE(acceptance.versionLine(), QStringLiteral("Version 4 \u00b7 Effective 5 March 2026"));
        QCOMPARE(acceptance.agreementText(), QStringLiteral("I have read and agree to the terms v4."));
        QVERIFY(!acceptance.canAccept());

        // A newer version came out meanwhile: explain, untick, and show it.
        f.routes.on("POST /legal/terms/accept/", ScriptedReply::error(409, "STALE", "Version 5 is current"));
        // The status now names version 5. After the 409 the document is looked up again, which
        // puts version 5 at the head of the queue in place of 4.
        f.routes.on("GET /legal/terms/status/", data(statusJson(true, "5")));
        acceptance.setAgreed(true);
        QSignalSpy accepted(&acceptance, &LegalAcceptance::acceptFinished);
        acceptance.accept();
        QCOMPARE(acceptance.acceptText(), QStringLiteral("Saving\u2026"));
        QVERIFY(!acceptance.canSignOut());
        QVERIFY(accepted.wait(5000));
        QCOMPARE(
            acceptance.errorMessage(), QStringLiteral("This document was just updated. Please read the new version."));
        QVERIFY(!acceptance.agreed());
        QCOMPARE(acceptance.queue().at(0).version, QStringLiteral("5"));
        // The request carries the version the user was shown, 4, not the current 5. Otherwise a
        // consent could be recorded for a text that was not read.
        QCOMPARE(f.last("POST /legal/terms/accept/")->json().toObject(),
            (QJsonObject {{"version", "4"}, {"platform", "desktop"}, {"app_version", "1.3.4"}}));

        // Any other failure keeps the box ticked.
        f.routes.on("POST /legal/terms/accept/", ScriptedReply::error(500, "SERVER", "Server is down"));
        // Ticked again because the stale version had cleared the box. After the 500 it stays
        // ticked, so the third attempt calls accept() without setAgreed().
        acceptance.setAgreed(true);
        acceptance.accept();
        QVERIFY(accepted.wait(5000));
        QCOMPARE(acceptance.errorMessage(), QStringLiteral("Server is down"));
        QVERIFY(acceptance.agreed());

        f.routes.on("POST /legal/terms/accept/", data(QJsonObject {}));
        QSignalSpy scroll(&acceptance, &LegalAcceptance::scrollToTop);
        acceptance.accept();
        QVERIFY(accepted.wait(5000));
        // Success removes the terms and moves privacy up. The new document starts with an empty
        // box and the view goes back to the top; with one document left there is no counter.
        QCOMPARE(acceptance.count(), 1);
        QCOMPARE(acceptance.heading(), QStringLiteral("privacy v2")); // no summary: the title
        QVERIFY(acceptance.counterText().isEmpty());
        QVERIFY(acceptance.errorMessage().isEmpty());
        QVERIFY(!acceptance.agreed());
        QCOMPARE(scroll.count(), 1);

        // Sign-out ends the dialog.
        run(f.auth.logout());
        QVERIFY(!acceptance.isOpen());
    }

    void acceptanceCheckIsSilentWhenTheServerFails_data()
    {
        QTest::addColumn<bool>("statusFails");
        QTest::newRow("status fails") << true;
        QTest::newRow("document fails") << false;
    }

    void acceptanceCheckIsSilentWhenTheServerFails()
    {
        QFETCH(bool, statusFails);
        SessionFixture f;
        f.session.setDesktopHost(false);
        LegalAcceptance acceptance(f.legal, f.auth);
        // The terms are fine in both rows. A single failure on the privacy side must keep the
        // whole dialog closed, instead of opening it with half of the queue.
        f.routes.on("GET /legal/terms/status/", data(statusJson(true, "4")));
        // In the second row the status works but no route is scripted for the privacy document, so
        // that request is the one that fails.
        f.routes.on(
            "GET /legal/privacy/status/", statusFails ? ScriptedReply {0, {}, {}, true} : data(statusJson(true, "2")));
        f.routes.on("GET /legal/terms/", data(documentJson("terms", "4")));
        QSignalSpy checked(&acceptance, &LegalAcceptance::checked);
        f.signIn();
        QVERIFY(checked.wait(5000));
        QVERIFY(!acceptance.isOpen());
        QVERIFY(acceptance.errorMessage().isEmpty());
        QCOMPARE(f.legal.platform(), QStringLiteral("web"));
    }

    void publicDocumentScreen()
    {
        SessionFixture f;
        LegalModel page(&f.legal);
        QSignalSpy navigate(&page, &LegalModel::navigate);
        page.open(QStringLiteral("cookies"));
        QCOMPARE(navigate.count(), 1);
        QCOMPARE(navigate.first().at(0).toString(), QStringLiteral("/legal/terms"));

        QSignalSpy loaded(&page, &LegalModel::loaded);
        page.open(QStringLiteral("privacy"));
        QVERIFY(page.loading());
        QVERIFY(loaded.wait(5000));
        QCOMPARE(page.errorMessage(), QStringLiteral("Not found"));
        QVERIFY(!f.last("GET /legal/privacy/")->query.hasQueryItem("version"));

        f.routes.on("GET /legal/privacy/", data(documentJson("privacy", "2")));
        page.retry();
        QVERIFY(loaded.wait(5000));
        QVERIFY(page.errorMessage().isEmpty());
        QCOMPARE(page.title(), QStringLiteral("privacy v2"));
        QCOMPARE(page.pageTitle(), QStringLiteral("Privacy Policy"));
        QCOMPARE(page.otherTitle(), QStringLiteral("Terms and Conditions"));
        QCOMPARE(page.otherPath(), QStringLiteral("/legal/terms"));
        QCOMPARE(page.blocks().size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_Legal)
#include "tst_Legal.moc"
