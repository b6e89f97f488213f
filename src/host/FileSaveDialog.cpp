#include "FileSaveDialog.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tendaro {

QCoro::Task<QString> FileSaveDialog::choosePath(QString fileName, QString filter)
{
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr,
        QCoreApplication::translate("FileSaveDialog", "Save export"), QDir(m_folder).filePath(fileName), filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowModality(Qt::ApplicationModal);
    // A name typed without its ending gets the format's.
    const QRegularExpressionMatch suffix = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    if (suffix.hasMatch())
        dialog->setDefaultSuffix(suffix.captured(1));
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    QString path;
    if (dialog) {
        if (result == QDialog::Accepted)
            path = dialog->selectedFiles().value(0);
        dialog->deleteLater();
    }
    if (!path.isEmpty())
        m_folder = QFileInfo(path).absolutePath();
    co_return path;
}

} // namespace tendaro
