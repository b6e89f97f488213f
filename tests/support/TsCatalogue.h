#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTranslator>
#include <QXmlStreamReader>

namespace tendaro::testing {

// The translations of one language's catalogues in i18n/, read straight from
// the .ts files, for test programs that start no language of their own.
// English and Kiswahili have two plural forms: the first for one, the second
// for the rest.
class TsCatalogue : public QTranslator
{
public:
    // language: "en" (the English plural forms) or "sw".
    explicit TsCatalogue(const QString &language, const QString &folder = QStringLiteral(TENDARO_I18N_DIR))
    {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*_%1.ts").arg(language)}, QDir::Files))
            read(dir.filePath(name));
    }

    bool isEmpty() const override { return m_texts.isEmpty(); }

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr, int n = -1) const override
    {
        const QStringList forms = m_texts.value(
            key(QString::fromUtf8(context), QString::fromUtf8(sourceText), QString::fromUtf8(disambiguation)));
        if (forms.size() == 2)
            return forms.at(n == 1 ? 0 : 1);
        return forms.size() == 1 ? forms.first() : QString();
    }

private:
    static QString key(const QString &context, const QString &source, const QString &comment)
    {
        return context + QChar(0) + source + QChar(0) + comment;
    }

    void read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QXmlStreamReader xml(&file);
        QString context, source, comment;
        QStringList forms;
        bool numerus = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("message")) {
                if (!forms.isEmpty() && !forms.contains(QString()))
                    m_texts.insert(key(context, source, comment), forms);
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = xml.name();
            if (name == QLatin1String("message")) {
                numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
                source.clear();
                comment.clear();
                forms.clear();
            } else if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (name == QLatin1String("comment")) {
                comment = xml.readElementText();
            } else if (name == QLatin1String("numerusform")) {
                forms.append(xml.readElementText());
            } else if (name == QLatin1String("translation") && !numerus) {
                forms.append(xml.readElementText());
            }
        }
    }

    QHash<QString, QStringList> m_texts;
};

// Installs the English plural forms once for the whole program.
inline void installEnglishPlurals()
{
    static TsCatalogue plurals{QStringLiteral("en")};
    static const bool installed = QCoreApplication::installTranslator(&plurals);
    Q_UNUSED(installed);
}

} // namespace tendaro::testing
