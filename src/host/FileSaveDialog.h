#pragma once

#include "shell/SaveDialog.h"

#include <QString>

namespace tendaro {

// The system's save dialog, opened in the user's documents folder the first
// time and where they last saved after that.
class FileSaveDialog final : public SaveDialog
{
public:
    QCoro::Task<QString> choosePath(QString fileName, QString filter) override;

private:
    QString m_folder;
};

} // namespace tendaro
