#include "FormRules.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace tendaro::forms {

QString signInPhoneError(const QString &phone)
{
    return phone.trimmed().isEmpty() ? QCoreApplication::translate("FormRules", "Phone is required") : QString();
}

QString signInPasswordError(const QString &password)
{
    return password.trimmed().isEmpty() ? QCoreApplication::translate("FormRules", "Password is required") : QString();
}

FieldErrors validateSignIn(const QString &phone, const QString &password)
{
    FieldErrors errors;
    if (const QString e = signInPhoneError(phone); !e.isEmpty())
        errors.insert(QStringLiteral("phone"), e);
    if (const QString e = signInPasswordError(password); !e.isEmpty())
        errors.insert(QStringLiteral("password"), e);
    return errors;
}

// Keeps the form's own order. FieldErrors is sorted by key instead, so take this list to find the
// first wrong field on the screen.
QStringList registrationFields()
{
    return {QStringLiteral("full_name"), QStringLiteral("phone"), QStringLiteral("email"), QStringLiteral("password"),
        QStringLiteral("confirm_password"), QStringLiteral("accept_terms")};
}

bool isKenyanMobile(const QString &phone)
{
    // Separators go first: "0712 345-678" becomes "0712345678", which is 0, then 7, then eight
    // digits. "+2540712345678" fails, because a 7 or 1 must follow the prefix.
    static const QRegularExpression separators(QStringLiteral("[\\s-]"));
    static const QRegularExpression shape(QStringLiteral("^(?:\\+254|254|0)[71][0-9]{8}$"));
    QString compact = phone;
    compact.remove(separators);
    return shape.match(compact).hasMatch();
}

bool isWellFormedEmail(const QString &email)
{
    static const QRegularExpression shape(QStringLiteral(
        "^(?!\\.)(?!.*\\.\\.)[A-Za-z0-9_'+\\-.]*[A-Za-z0-9_+\\-]@(?:[A-Za-z0-9][A-Za-z0-9\\-]*\\.)+[A-Za-z]{2,}$"));
    return shape.match(email).hasMatch();
}

QString registrationError(const RegistrationInput &input, const QString &field)
{
    // Rules run in order and the first failure wins, so an empty name shows the length message.
    if (field == QLatin1String("full_name")) {
        const QString name = input.full_name.trimmed();
        if (name.size() < 2)
            return QCoreApplication::translate("FormRules", "Enter your full name");
        return {};
    }
    if (field == QLatin1String("phone")) {
        const QString phone = input.phone.trimmed();
        if (phone.isEmpty())
            return QCoreApplication::translate("FormRules", "Phone is required");
        if (!isKenyanMobile(phone))
            return QCoreApplication::translate("FormRules", "Enter a Kenyan mobile number, e.g. 0712345678");
        return {};
    }
    if (field == QLatin1String("email")) {
        const QString email = input.email.trimmed();
        if (!email.isEmpty() && !isWellFormedEmail(email))
            return QCoreApplication::translate("FormRules", "Enter a valid email");
        return {};
    }
    if (field == QLatin1String("password")) {
        if (input.password.size() < 8)
            return QCoreApplication::translate("FormRules", "Use at least 8 characters");
        return {};
    }
    if (field == QLatin1String("confirm_password")) {
        if (input.confirm_password != input.password)
            return QCoreApplication::translate("FormRules", "Passwords do not match");
        if (input.confirm_password.isEmpty())
            return QCoreApplication::translate("FormRules", "Confirm your password");
        return {};
    }
    if (field == QLatin1String("accept_terms")) {
        if (!input.accept_terms)
            return QCoreApplication::translate(
                "FormRules", "Agree to the Terms and Privacy Policy to create an account");
        return {};
    }
    return {};
}

FieldErrors validateRegistration(const RegistrationInput &input)
{
    FieldErrors errors;
    for (const QString &field : registrationFields()) {
        const QString message = registrationError(input, field);
        if (!message.isEmpty())
            errors.insert(field, message);
    }
    return errors;
}

QString maskPhone(const QString &phone)
{
    QString compact;
    for (const QChar c : phone) {
        if (!c.isSpace())
            compact.append(c);
    }
    if (compact.size() <= 4)
        return compact;
    // "0712 345 678" has ten characters without blanks, so the first six are masked and "5678"
    // stays. A leading "+" is not a digit and stays too.
    const qsizetype keep = compact.size() - 4;
    for (qsizetype i = 0; i < keep; ++i) {
        if (compact.at(i) >= u'0' && compact.at(i) <= u'9')
            compact[i] = QChar(0x2022);
    }
    return compact;
}

QString filterVerificationCode(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        // Pasted text works as well: "12 34-5678" leaves "123456". Only ASCII digits pass.
        if (c >= u'0' && c <= u'9' && digits.size() < 6)
            digits.append(c);
    }
    return digits;
}

bool isVerificationCode(const QString &code)
{
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    return sixDigits.match(code).hasMatch();
}

} // namespace tendaro::forms
