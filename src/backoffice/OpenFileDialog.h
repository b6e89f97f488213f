#pragma once

#include <QCoroTask>
#include <QString>

namespace tendaro {

// Where the user picks a file to read. The desktop asks with the system's
// open dialog; tests and the screen tour set their own, so no real dialog
// opens there.
class OpenFileDialog
{
public:
    virtual ~OpenFileDialog();
    // The chosen file's path, or empty when the user cancelled.
    // filter: "Spreadsheets (*.csv *.xlsx)".
    virtual QCoro::Task<QString> choosePath(QString title, QString filter) = 0;

    // The dialog of the run: the system's unless a test set another.
    static OpenFileDialog *instance();
    static void setInstance(OpenFileDialog *dialog);
};

} // namespace tendaro
