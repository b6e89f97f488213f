#pragma once

#include <QCoroTask>
#include <QString>

namespace tendaro {

// Where the user saves a file the terminal made. The desktop asks with the
// system's save dialog; tests and the screen tour give their own, so no
// real dialog ever opens there.
class SaveDialog
{
public:
    virtual ~SaveDialog();
    // Proposes fileName ("tendaro-suppliers-2026-12-12.xlsx"); the path the
    // user chose, or empty when they cancelled. filter: "Excel workbook (*.xlsx)".
    virtual QCoro::Task<QString> choosePath(QString fileName, QString filter) = 0;

    // The dialog of the run; none until the host or a test sets one.
    static SaveDialog *instance();
    static void setInstance(SaveDialog *dialog);
};

} // namespace tendaro
