#pragma once

#include <QMap>
#include <QString>

namespace tendaro {

// Field name to the one message the field shows.
using FieldErrors = QMap<QString, QString>;

namespace forms {

// Sign-in: both values trimmed first.
QString signInPhoneError(const QString &phone);
QString signInPasswordError(const QString &password);
FieldErrors validateSignIn(const QString &phone, const QString &password);

// Registration fields: full_name, phone, email, password, confirm_password, accept_terms.
struct RegistrationInput
{
    QString full_name;
    QString phone;
    QString email;
    QString password;
    QString confirm_password;
    bool accept_terms = false;
};
// The first failing rule of one field, or an empty text.
QString registrationError(const RegistrationInput &input, const QString &field);
FieldErrors validateRegistration(const RegistrationInput &input);
QStringList registrationFields();

// "0712345678", "0112345678", "+254712345678" and "254…", spaces and hyphens allowed.
bool isKenyanMobile(const QString &phone);
bool isWellFormedEmail(const QString &email);

// Every digit before the last four becomes "•"; blanks are dropped.
QString maskPhone(const QString &phone);
// What typing leaves in the code field: digits only, at most six.
QString filterVerificationCode(const QString &typed);
bool isVerificationCode(const QString &code);

} // namespace forms

} // namespace tendaro
