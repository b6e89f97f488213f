#include "PurchasingTour.h"

#include "team/MembersModel.h"
#include "purchasing/ProcurementModel.h"

namespace tendaro {

namespace {

ProcurementModel *procurement(ScreenTour &t, const QString &kind)
{
    return qobject_cast<ProcurementModel *>(t.find(kind + QStringLiteral("Model")));
}

MembersModel *members(ScreenTour &t) { return qobject_cast<MembersModel *>(t.find(QStringLiteral("membersModel"))); }

// Opens a screen's create dialog with a few fields filled.
ScreenTour::Step createStep(const QString &kind, const QVariantMap &fields)
{
    return {QStringLiteral("stores-%1-new").arg(kind), QStringLiteral("/stores/") + kind, {},
            [kind, fields](ScreenTour &t) {
                if (ProcurementModel *model = procurement(t, kind)) {
                    model->openCreate();
                    for (auto it = fields.begin(); it != fields.end(); ++it)
                        model->setField(it.key(), it.value());
                }
            },
            [kind](ScreenTour &t) {
                if (ProcurementModel *model = procurement(t, kind))
                    model->closeCreate();
            }};
}

// The screen as a user with only these purchasing rights sees it.
ScreenTour::Step rightsStep(const QString &name, const QString &kind, const QStringList &granted)
{
    return {name, QStringLiteral("/stores/") + kind, {},
            [kind, granted](ScreenTour &t) {
                if (ProcurementModel *model = procurement(t, kind))
                    model->setPermissionCheck([granted](const QString &key) { return granted.contains(key); });
            },
            [kind](ScreenTour &t) {
                if (ProcurementModel *model = procurement(t, kind))
                    model->setPermissionCheck({});
            }};
}

} // namespace

QList<ScreenTour::Step> purchasingTourSteps()
{
    const QString read = QStringLiteral("readProcurement");
    const QString approve = QStringLiteral("approveProcurement");
    QList<ScreenTour::Step> steps;
    steps.append(createStep(QStringLiteral("suppliers"), {{QStringLiteral("legal_name"), QStringLiteral("Kapa Oil Refineries")}}));
    steps.append({QStringLiteral("stores-suppliers-suspend"), QStringLiteral("/stores/suppliers"), {},
                  [](ScreenTour &t) {
                      if (ProcurementModel *model = procurement(t, QStringLiteral("suppliers")))
                          model->act(QStringLiteral("suspend"), {});
                  },
                  [](ScreenTour &t) {
                      if (ProcurementModel *model = procurement(t, QStringLiteral("suppliers")))
                          model->closeConfirm();
                  }});
    steps.append(rightsStep(QStringLiteral("stores-suppliers-read-only"), QStringLiteral("suppliers"), {read}));
    steps.append(rightsStep(QStringLiteral("stores-suppliers-approver"), QStringLiteral("suppliers"), {read, approve}));
    // A refusal of the server in the error line: a supplier it does not know.
    steps.append({QStringLiteral("stores-suppliers-refused"), QStringLiteral("/stores/suppliers"), {},
                  [](ScreenTour &t) {
                      if (ProcurementModel *model = procurement(t, QStringLiteral("suppliers")))
                          model->act(QStringLiteral("submit"), {{QStringLiteral("id"), QStringLiteral("no-such-supplier")}});
                  }});
    steps.append(createStep(QStringLiteral("requisitions"), {{QStringLiteral("title"), QStringLiteral("Weekly restock")}}));
    steps.append(rightsStep(QStringLiteral("stores-requisitions-approver"), QStringLiteral("requisitions"), {read, approve}));
    steps.append(createStep(QStringLiteral("orders"), {{QStringLiteral("unit_price"), QStringLiteral("142.00")}}));
    steps.append(rightsStep(QStringLiteral("stores-orders-read-only"), QStringLiteral("orders"), {read}));
    steps.append(createStep(QStringLiteral("claims"), {{QStringLiteral("reason"), QStringLiteral("Damaged goods")}}));
    steps.append(createStep(QStringLiteral("rfqs"), {{QStringLiteral("title"), QStringLiteral("Weekly flour RFQ")}}));

    steps.append({QStringLiteral("admin-members-invite"), QStringLiteral("/admin/members"), {},
                  [](ScreenTour &t) {
                      if (MembersModel *model = members(t)) {
                          model->openInvite();
                          model->setInvitePhone(QStringLiteral("0722000111"));
                      }
                  },
                  [](ScreenTour &t) {
                      if (MembersModel *model = members(t)) {
                          model->setInvitePhone(QString());
                          model->closeInvite();
                      }
                  }});
    steps.append({QStringLiteral("admin-members-suspend"), QStringLiteral("/admin/members"), {},
                  [](ScreenTour &t) {
                      if (MembersModel *model = members(t))
                          model->askSuspend(QStringLiteral("member"));
                  },
                  [](ScreenTour &t) {
                      if (MembersModel *model = members(t))
                          model->closeConfirm();
                  }});
    steps.append({QStringLiteral("admin-members-cancel-invite"), QStringLiteral("/admin/members"), {},
                  [](ScreenTour &t) {
                      if (MembersModel *model = members(t))
                          model->askCancel(QStringLiteral("invitation"));
                  },
                  [](ScreenTour &t) {
                      if (MembersModel *model = members(t))
                          model->closeConfirm();
                  }});
    return steps;
}

} // namespace tendaro
