#pragma once

#include "AuthProvider.h"
#include "FormRules.h"
#include "LegalDocument.h"
#include "LegalService.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The registration screen ("/register"): fields, validation, the agreement
// with the documents that loaded, and the submit with the server's field errors.
class RegisterModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::AuthProvider *auth READ auth WRITE setAuth NOTIFY dependenciesChanged)
    Q_PROPERTY(tendaro::LegalService *legal READ legal WRITE setLegal NOTIFY dependenciesChanged)
    Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY valuesChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY valuesChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY valuesChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY valuesChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY valuesChanged)
    Q_PROPERTY(bool acceptTerms READ acceptTerms WRITE setAcceptTerms NOTIFY valuesChanged)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(QString formError READ formError NOTIFY errorsChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(QString submitText READ submitText NOTIFY submittingChanged)
    // Each loaded document: kind, title, label ("Terms and Conditions"), version,
    // versionLine and blocks (rendered content), for the agreement links and their dialog.
    Q_PROPERTY(QVariantList documents READ documents NOTIFY documentsChanged)
    Q_PROPERTY(bool showAgreement READ showAgreement NOTIFY documentsChanged)

public:
    explicit RegisterModel(QObject *parent = nullptr);
    RegisterModel(AuthProvider *auth, LegalService *legal, QObject *parent = nullptr);

    AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    LegalService *legal() const { return m_legal; }
    void setLegal(LegalService *legal);

    QString fullName() const { return m_input.full_name; }
    void setFullName(const QString &value);
    QString phone() const { return m_input.phone; }
    void setPhone(const QString &value);
    QString email() const { return m_input.email; }
    void setEmail(const QString &value);
    QString password() const { return m_input.password; }
    void setPassword(const QString &value);
    QString confirmPassword() const { return m_input.confirm_password; }
    void setConfirmPassword(const QString &value);
    bool acceptTerms() const { return m_input.accept_terms; }
    void setAcceptTerms(bool value);

    QVariantMap errors() const;
    FieldErrors fieldErrors() const { return m_errors; }
    QString formError() const { return m_formError; }
    bool submitting() const { return m_submitting; }
    QString submitText() const;
    QVariantList documents() const;
    QList<LegalDocument> loadedDocuments() const { return m_documents; }
    bool showAgreement() const { return !m_documents.isEmpty(); }
    // One consent per loaded document.
    QList<Consent> consents() const;

    // On opening: fetch both documents; when neither loads the agreement counts as given.
    Q_INVOKABLE void open();
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void dependenciesChanged();
    void valuesChanged();
    void errorsChanged();
    void submittingChanged();
    void documentsChanged();
    void opened(); // the documents have been fetched or given up on
    // "/verify" with phone, otp (when known) and consents (list of {kind, version}).
    void navigate(const QString &path, const QVariantMap &params, bool replace);
    void submitted();

private:
    void setText(QString &member, const QString &value, const QString &field);
    void revalidate(const QString &field);
    void setDocuments(const QList<LegalDocument> &documents);
    void applyFailure(std::exception_ptr failure);

    QPointer<AuthProvider> m_auth;
    QPointer<LegalService> m_legal;
    forms::RegistrationInput m_input;
    FieldErrors m_errors;
    QString m_formError;
    bool m_validating = false;
    bool m_submitting = false;
    QList<LegalDocument> m_documents;
};

} // namespace tendaro
