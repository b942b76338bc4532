// Every text of the sources has a finished translation in each translations/nimbrel_<language>.ts. The texts come
// from lupdate run over the sources (scripts/translations extract), so a text added on any branch shows up here
// until someone translates it; the .ts files are read as they are committed, since that is what lrelease compiles.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <expected>

namespace {

// One <message> of a .ts file.
struct Entry
{
    QString context;
    QString source;
    QString comment; // the disambiguation
    // Decides how readTs reads the translation: true collects the numerusform children, false
    // takes the element's text as the one translation.
    bool numerus = false;
    QString type;             // the translation's type: empty when finished, else unfinished, vanished, obsolete
    QStringList translations; // one text, or one per plural form

    // The three parts together identify a text, so the same source in two contexts, or with two
    // disambiguations, counts as two texts. The separator U+001F is not allowed in XML 1.0, so no
    // text that was read can hold it; without it, "A" + "BC" and "AB" + "C" would give the same
    // key.
    QString key() const { return context + u'\x1f' + source + u'\x1f' + comment; }
    // For reports only: it leaves out the disambiguation, so two texts that differ in nothing else
    // read alike.
    QString name() const { return context + QStringLiteral(": \"") + source + u'"'; }
};

struct TsFile
{
    QString language;
    QList<Entry> entries;
};

// One pass that relies on the order within the file: a context's name comes before its messages,
// and the source and comment before the translation. The entry is appended at its translation
// element, so a message without one leaves no entry and problems() reports it as missing.
std::expected<TsFile, QString> readTs(const QByteArray &bytes)
{
    TsFile file;
    QXmlStreamReader xml(bytes);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == u"TS") {
            file.language = xml.attributes().value(QLatin1StringView("language")).toString();
        } else if (name == u"name") {
            context = xml.readElementText();
        } else if (name == u"message") {
            // Starting from a fresh entry keeps a message without a comment, or with fewer plural
            // forms, from inheriting those of the message before it.
            entry = Entry{context, {}, {}, xml.attributes().value(QLatin1StringView("numerus")) == u"yes", {}, {}};
        } else if (name == u"source") {
            // readElementText leaves the reader at the end tag, so the loop goes on behind it. A
            // child element inside the text is an error, which ends the loop and reaches the
            // caller as the unexpected value.
            entry.source = xml.readElementText();
        } else if (name == u"comment") {
            entry.comment = xml.readElementText();
        } else if (name == u"translation") {
            // The attributes belong to the current start element, so the type is taken before the
            // reader moves on to the text.
            entry.type = xml.attributes().value(QLatin1StringView("type")).toString();
            if (!entry.numerus) {
                entry.translations = {xml.readElementText()};
                file.entries.append(entry);
                continue;
            }
            // Ends at the closing tag of the translation; skipping other children whole keeps the
            // reader on this level. With no numerusform at all the list stays empty, which
            // problems() reports as an empty translation.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"numerusform")
                    entry.translations.append(xml.readElementText());
                else
                    xml.skipCurrentElement();
            }
            file.entries.append(entry);
        }
    }
    // atEnd() is also true after an error, so a file that breaks off halfway would otherwise pass
    // as a shorter one and its remaining texts would be called missing.
    if (xml.hasError())
        return std::unexpected(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    return file;
}

// The %1 ... %99 markers of a text; %n is the count of a plural form, which a form may leave out.
QSet<QString> placeholders(const QString &text)
{
    // "%1" and "%L1" both capture "1", and "%12" captures "12"; "%n" and "%0" do not match.
    static const QRegularExpression marker(QStringLiteral("%L?([1-9][0-9]?)"));
    // A set, since a translation may reorder or repeat its markers: "%2 of %1" and "%1: %2, %1"
    // both give {1, 2}.
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : marker.globalMatch(text))
        found.insert(match.captured(1));
    return found;
}

// What keeps the translation file from serving each text of the sources, one line per text.
QStringList problems(const QList<Entry> &sources, const TsFile &translated)
{
    // If a key occurs twice in the file, the later entry replaces the earlier one.
    QHash<QString, Entry> byKey;
    for (const Entry &entry : translated.entries)
        byKey.insert(entry.key(), entry);
    QStringList found;
    // The loop runs over the sources, so entries that only the translation file has, such as
    // vanished ones, are no problem. The checks go from the coarsest to the finest and stop at the
    // first that fails, which gives at most one line per text.
    for (const Entry &source : sources) {
        const auto it = byKey.constFind(source.key());
        if (it == byKey.cend()) {
            found.append(source.name() + QStringLiteral(" is missing"));
            continue;
        }
        const Entry &entry = *it;
        if (!entry.type.isEmpty()) {
            found.append(source.name() + QStringLiteral(" is %1").arg(entry.type));
            continue;
        }
        // Compared before the texts themselves, because the checks below take the list to have the
        // shape the source calls for.
        if (entry.numerus != source.numerus) {
            found.append(source.name() + (entry.numerus ? QStringLiteral(" has plural forms; the source has none")
                                                        : QStringLiteral(" lacks the plural forms of the source")));
            continue;
        }
        // The first half catches a plural entry without forms; a plain entry always has one text,
        // so an empty one is caught by the second half.
        if (entry.translations.isEmpty() ||
            std::ranges::any_of(entry.translations, [](const QString &text) { return text.isEmpty(); })) {
            found.append(source.name() + QStringLiteral(" has an empty translation"));
            continue;
        }
        for (const QString &text : entry.translations) {
            // Each plural form must have the source's markers by itself. "%n" is tolerated in
            // plural forms only, as a plain text has no count to put in its place. "Beenden" for
            // "Quit %1" fails, since {} differs from {1}.
            if (placeholders(text) != placeholders(source.source) || (!source.numerus && text.contains(u"%n"))) {
                found.append(source.name() + QStringLiteral(" has other placeholders in \"%1\"").arg(text));
                // One wrong form is enough; going on would list the same text once per form.
                break;
            }
        }
    }
    return found;
}

// NIMBREL_SOURCE_DIR has to be a string literal, as it is joined to the path at compile time. The
// result does not depend on the directory the test is started in.
QString translationsDir()
{
    return QStringLiteral(NIMBREL_SOURCE_DIR "/translations");
}

} // namespace

// Qt Test runs initTestCase first and skips the other tests if it fails, so everyTextIsTranslated
// can count on m_sources being filled. The check's own test brings its own sources and does not
// use it.
class TranslationsCompleteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyTextIsTranslated_data();
    void everyTextIsTranslated();
    void theCheckFindsWhatIsNotTranslated_data();
    void theCheckFindsWhatIsNotTranslated();

private:
    // problems() uses the context, source, comment and numerus of these entries; their type and
    // translations play no part.
    QList<Entry> m_sources;
};

void TranslationsCompleteTest::initTestCase()
{
    // Deleted with its contents when this function returns, so the extracted file is parsed into
    // m_sources before that.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString extracted = dir.filePath(QStringLiteral("sources.ts"));
    QProcess lupdate;
    lupdate.start(QStringLiteral(NIMBREL_SOURCE_DIR "/scripts/translations"), {QStringLiteral("extract"), extracted});
    // Also false when the script could not be started, so a script that cannot run ends the test
    // here. The limit is in milliseconds: two minutes.
    QVERIFY2(lupdate.waitForFinished(120'000), "scripts/translations extract did not finish");
    const QString messages = QString::fromLocal8Bit(lupdate.readAllStandardError()).trimmed();
    // The exit code means something only after a normal exit, hence both conditions.
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(messages));
    // lupdate warns where it cannot tell a text's context, which then differs from the one the code asks for.
    QVERIFY2(messages.isEmpty(), qPrintable(QStringLiteral("lupdate warned:\n") + messages));

    QFile file(extracted);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto sources = readTs(file.readAll());
    QVERIFY2(sources, qPrintable(sources.error()));
    m_sources = sources->entries;
    // With no sources problems() would find nothing and every file would pass, so an extraction
    // that yields next to nothing has to fail here.
    QVERIFY2(m_sources.size() > 100, "lupdate found hardly any texts in the sources");

    const QStringList files = QDir(translationsDir()).entryList({QStringLiteral("nimbrel_*.ts")});
    // The rows of everyTextIsTranslated come from the files that exist, so a deleted file would
    // just drop its row; these two have to be there.
    for (const QString &required : {QStringLiteral("nimbrel_de.ts"), QStringLiteral("nimbrel_fr.ts")})
        QVERIFY2(files.contains(required), qPrintable(required + QStringLiteral(" is missing")));
}

void TranslationsCompleteTest::everyTextIsTranslated_data()
{
    QTest::addColumn<QString>("fileName");
    // One row per file found, so a new language is tested without a change here.
    for (const QString &name : QDir(translationsDir()).entryList({QStringLiteral("nimbrel_*.ts")}))
        QTest::newRow(qPrintable(name)) << name;
}

void TranslationsCompleteTest::everyTextIsTranslated()
{
    QFETCH(QString, fileName);
    QFile file(QDir(translationsDir()).filePath(fileName));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto translated = readTs(file.readAll());
    QVERIFY2(translated, qPrintable(fileName + QStringLiteral(": ") + translated.error()));
    // The language names the file; Nimbrel loads Qt's own translation of the same language beside it.
    const QString language = fileName.sliced(8).chopped(3);
    // For "nimbrel_de.ts", sliced(8) leaves "de.ts" and chopped(3) leaves "de". The file pattern
    // guarantees the eight characters in front and the three at the end.
    QCOMPARE(translated->language, language);

    const QStringList found = problems(m_sources, *translated);
    // Printed before the verdict because QVERIFY2 leaves the function on failure, and its message
    // gives only the number of problems.
    for (const QString &problem : found)
        qWarning().noquote() << fileName + QStringLiteral(": ") + problem;
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("texts without a finished translation in %1: %2 (refresh it "
                                                        "with scripts/translations update, then translate them)")
                                             .arg(fileName)
                                             .arg(found.size())));
}

void TranslationsCompleteTest::theCheckFindsWhatIsNotTranslated_data()
{
    // An empty problem stands for a file the check accepts.
    QTest::addColumn<QByteArray>("translation");
    QTest::addColumn<QString>("problem");

    // The two texts of the sources below, each translated; a row spoils one of them.
    const QByteArray quit = R"(<message><source>Quit %1</source><translation>%1 beenden</translation></message>)";
    // The first form leaves out "%n", so the "finished" row also covers that permission.
    const QByteArray presets = R"(<message numerus="yes"><source>%n presets</source><translation>
        <numerusform>eine Voreinstellung</numerusform><numerusform>%n Voreinstellungen</numerusform>
        </translation></message>)";
    const auto ts = [](const QByteArray &messages) {
        return R"(<TS version="2.1" language="de"><context><name>nimbrel::Sample</name>)" + messages +
               "</context></TS>";
    };
    QTest::newRow("finished") << ts(quit + presets) << QString();
    QTest::newRow("missing") << ts(presets) << R"(nimbrel::Sample: "Quit %1" is missing)";
    QTest::newRow("unfinished")
        << ts(R"(<message><source>Quit %1</source><translation type="unfinished">%1 beenden</translation>
              </message>)" +
              presets)
        << R"(nimbrel::Sample: "Quit %1" is unfinished)";
    QTest::newRow("vanished though used")
        << ts(R"(<message><source>Quit %1</source><translation type="vanished">%1 beenden</translation>
              </message>)" +
              presets)
        << R"(nimbrel::Sample: "Quit %1" is vanished)";
    QTest::newRow("placeholder lost")
        << ts(R"(<message><source>Quit %1</source><translation>Beenden</translation></message>)" + presets)
        << R"(nimbrel::Sample: "Quit %1" has other placeholders in "Beenden")";
    QTest::newRow("plural form empty") << ts(quit + R"(<message numerus="yes"><source>%n presets</source><translation>
              <numerusform>eine Voreinstellung</numerusform><numerusform></numerusform></translation></message>)")
                                       << R"(nimbrel::Sample: "%n presets" has an empty translation)";
    QTest::newRow("plural forms lost")
        << ts(quit + R"(<message><source>%n presets</source><translation>Voreinstellungen</translation></message>)")
        << R"(nimbrel::Sample: "%n presets" lacks the plural forms of the source)";
}

// The check itself, on small translation files: it names each way a text can lack its translation.
void TranslationsCompleteTest::theCheckFindsWhatIsNotTranslated()
{
    QFETCH(QByteArray, translation);
    QFETCH(QString, problem);
    // The keys have to equal those readTs builds from the rows: the empty comment matches a
    // message without a comment element.
    const QList<Entry> sources{{QStringLiteral("nimbrel::Sample"), QStringLiteral("Quit %1"), {}, false, {}, {}},
                               {QStringLiteral("nimbrel::Sample"), QStringLiteral("%n presets"), {}, true, {}, {}}};
    const auto translated = readTs(translation);
    QVERIFY2(translated, qPrintable(translated.error()));
    // Compares the whole list, so a spoiled text that was reported twice, or a complaint about the
    // other text, fails as well.
    QCOMPARE(problems(sources, *translated), problem.isEmpty() ? QStringList() : QStringList{problem});
}

// Needs no display: this main creates a QCoreApplication.
QTEST_GUILESS_MAIN(TranslationsCompleteTest)
#include "tst_TranslationsComplete.moc"
