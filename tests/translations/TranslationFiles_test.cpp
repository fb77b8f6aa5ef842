// SPDX-License-Identifier: MIT
// The translation sources as committed: every language complete and true to the template's
// placeholders and line breaks.
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The build has to define PENUMBRIX_TRANSLATIONS_DIR as a string literal.
const QString kFolder = QStringLiteral(PENUMBRIX_TRANSLATIONS_DIR);

// Holds one parsed message. A message without a translation element keeps an empty translation and
// type.
struct Message {
    QString translation;
    QString type;  // "unfinished", "vanished", "obsolete" or "" for a finished one
};

// (context + "\x1f" + source) -> message. Text of <byte value="xd"/> elements is kept.
QMap<QString, Message> readTs(const QString& path, QString* language = nullptr) {
    // `text` points at the string that receives character data. It is set when a source or
    // translation starts and cleared when that element ends, so text elsewhere is ignored. A byte
    // element appends its value after dropping the leading 'x' and reading hex, so "xd" adds 0x0D,
    // a carriage return. A message is stored when it ends, and a duplicate key overwrites the
    // earlier one. An unreadable file records a failure and returns an empty map.
    QMap<QString, Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context, source, *text = nullptr;
    Message message;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (xml.name() == QLatin1String("TS") && language)
                    *language = xml.attributes().value(QLatin1String("language")).toString();
                else if (xml.name() == QLatin1String("name"))
                    context = xml.readElementText();
                else if (xml.name() == QLatin1String("message"))
                    source.clear(), message = {};
                else if (xml.name() == QLatin1String("source"))
                    text = &source;
                else if (xml.name() == QLatin1String("translation")) {
                    text = &message.translation;
                    message.type = xml.attributes().value(QLatin1String("type")).toString();
                } else if (xml.name() == QLatin1String("byte") && text)
                    text->append(QChar(
                        xml.attributes().value(QLatin1String("value")).mid(1).toUInt(nullptr, 16)));
                break;
            case QXmlStreamReader::Characters:
                if (text) text->append(xml.text());
                break;
            case QXmlStreamReader::EndElement:
                if (xml.name() == QLatin1String("source") ||
                    xml.name() == QLatin1String("translation"))
                    text = nullptr;
                else if (xml.name() == QLatin1String("message"))
                    messages.insert(context + u'\x1f' + source, message);
                break;
            default:
                break;
        }
    }
    // An XML error fails the test, but whatever was parsed up to that point is still returned.
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// Collects the %1 to %9 markers in sorted order, so languages may reorder them. For example, "%2
// of %1" gives ["%1", "%2"].
QStringList placeholders(const QString& text) {
    QStringList found;
    static const QRegularExpression marker(QStringLiteral("%[1-9]"));
    for (auto it = marker.globalMatch(text); it.hasNext();) found << it.next().captured();
    std::sort(found.begin(), found.end());
    return found;
}

// Returns the leading whitespace, a '|', then the trailing whitespace. For example, "  Save\n"
// gives "  |\n" and "Save" gives "|".
QString edges(const QString& text) {
    static const QRegularExpression lead(QStringLiteral("^\\s*")), trail(QStringLiteral("\\s*$"));
    return text.mid(0, lead.match(text).capturedLength()) + u'|' +
           text.right(trail.match(text).capturedLength());
}

// More than 50 entries shows that the template was actually read. Every entry must be empty and
// marked unfinished.
TEST(TranslationFiles, TheTemplateHoldsEveryTextUntranslated) {
    const QMap<QString, Message> tpl = readTs(kFolder + QStringLiteral("/penumbrix.ts"));
    EXPECT_GT(tpl.size(), 50);  // the window's, the shared and the command line's texts
    for (auto it = tpl.cbegin(); it != tpl.cend(); ++it) {
        EXPECT_TRUE(it->translation.isEmpty()) << it.key().toStdString();
        EXPECT_EQ(it->type, QStringLiteral("unfinished")) << it.key().toStdString();
    }
}

class LanguageFile : public ::testing::TestWithParam<const char*> {};

// Runs once per language code. The file penumbrix_<code>.ts must declare a language that starts
// with the code, such as "de_DE" for "de".
TEST_P(LanguageFile, IsCompleteAndKeepsPlaceholdersAndLineBreaks) {
    const QString code = QString::fromLatin1(GetParam());
    const QMap<QString, Message> tpl = readTs(kFolder + QStringLiteral("/penumbrix.ts"));
    QString language;
    const QMap<QString, Message> ts =
        readTs(kFolder + QStringLiteral("/penumbrix_%1.ts").arg(code), &language);
    EXPECT_TRUE(language.startsWith(code)) << language.toStdString();
    EXPECT_EQ(ts.keys(), tpl.keys());  // the same texts as the template, no more, no fewer
    for (auto it = ts.cbegin(); it != ts.cend(); ++it) {
        // The source text is everything after the 0x1F separator in the key.
        const QString source = it.key().section(u'\x1f', 1);
        const QString& tr = it->translation;
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it->type, QString());  // finished
        EXPECT_FALSE(tr.isEmpty());
        EXPECT_EQ(placeholders(tr), placeholders(source));
        // Line feeds and carriage returns are counted separately, so a translation cannot swap one
        // for the other.
        EXPECT_EQ(tr.count(u'\n'), source.count(u'\n'));
        EXPECT_EQ(tr.count(u'\r'), source.count(u'\r'));
        EXPECT_EQ(edges(tr), edges(source));
        // Each "&" counts, so an escaped "&&" adds two on each side.
        EXPECT_EQ(tr.count(u'&'), source.count(u'&'));  // accelerators
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageFile, ::testing::Values("de", "fr", "es"));

}  // namespace
