#pragma once

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTranslator>
#include <QXmlStreamReader>

// A translator read straight from a folder's .ts catalogue, so a test sees
// the texts people will read without depending on how the build compiles
// catalogues. Numerus entries pick the first form for one, the second for
// the rest: the rule of both English and Kiswahili.
class CatalogueTranslator : public QTranslator
{
public:
    bool read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QXmlStreamReader xml(&file);
        QString context;
        QString source;
        QStringList forms;
        bool numerus = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("message")) {
                    numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
                    forms.clear();
                } else if (xml.name() == QLatin1String("name")) {
                    context = xml.readElementText();
                } else if (xml.name() == QLatin1String("source")) {
                    source = xml.readElementText();
                } else if ((xml.name() == QLatin1String("translation") && !numerus)
                           || xml.name() == QLatin1String("numerusform")) {
                    forms.append(xml.readElementText());
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                m_texts.insert(context + QLatin1Char('\x04') + source, forms);
            }
        }
        return !xml.hasError() && !m_texts.isEmpty();
    }

    bool isEmpty() const override { return m_texts.isEmpty(); }

    QString translate(const char *context, const char *sourceText, const char * = nullptr, int n = -1) const override
    {
        const QStringList forms = m_texts.value(QString::fromUtf8(context) + QLatin1Char('\x04') + QString::fromUtf8(sourceText));
        if (forms.isEmpty())
            return {};
        return forms.value(n == 1 || forms.size() == 1 ? 0 : 1);
    }

private:
    QHash<QString, QStringList> m_texts;
};
