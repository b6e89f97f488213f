/*
 * Supplies the dialog through which a file is picked: one set by setInstance if there is one, else
 * a shared system dialog. The caller awaits choosePath, which suspends until the user closes the
 * dialog, so the event loop keeps running.
 */
#include "OpenFileDialog.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace tendaro {

namespace {

// The system's open dialog, in the documents folder the first time and
// where the user last picked a file after that.
class SystemOpenFileDialog final : public OpenFileDialog
{
public:
    QCoro::Task<QString> choosePath(QString title, QString filter) override
    {
        if (m_folder.isEmpty())
            m_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The dialog has no parent, so nothing else deletes it; the guarded pointer tells whether
        // it still exists after the wait.
        QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title, m_folder, filter);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->open();
        const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
        QString path;
        if (dialog) {
            if (result == QDialog::Accepted)
                path = dialog->selectedFiles().value(0);
            // Deleted later rather than now, because the coroutine may be resumed from within the
            // dialog's own finished signal.
            dialog->deleteLater();
        }
        // A cancelled dialog leaves the remembered folder alone.
        if (!path.isEmpty())
            m_folder = QFileInfo(path).absolutePath();
        co_return path;
    }

private:
    QString m_folder;
};

OpenFileDialog *g_dialog = nullptr;

} // namespace

OpenFileDialog::~OpenFileDialog() = default;

OpenFileDialog *OpenFileDialog::instance()
{
    if (g_dialog)
        return g_dialog;
    // Created at the first call and kept until the program ends, which is how the folder carries
    // over between calls.
    static SystemOpenFileDialog system;
    return &system;
}

void OpenFileDialog::setInstance(OpenFileDialog *dialog) { g_dialog = dialog; }

} // namespace tendaro
