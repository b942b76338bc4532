#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The built `nimbrel` as a whole process, for what only shows across processes: with its standard output on a
// full disk (/dev/full), a command that cannot write its results fails and says why; on an account without a
// settings file, one command's ids are the next one's. These commands need no NetworkManager.
class TestCliOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFullStandardOutputFailsTheCommand_data();
    void aFullStandardOutputFailsTheCommand();
    void freshAccountKeepsItsPresetIds();
};

namespace {

struct Finished
{
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs the built command with its settings under `configHome`.
Finished runNimbrel(const QStringList &arguments, const QString &configHome)
{
    QProcess nimbrel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", configHome);
    nimbrel.setProcessEnvironment(environment);
    nimbrel.start(QStringLiteral(NIMBREL_BINARY), arguments);
    if (!nimbrel.waitForFinished(30000) || nimbrel.exitStatus() != QProcess::NormalExit)
        return {};
    return {nimbrel.exitCode(), nimbrel.readAllStandardOutput(), QString::fromUtf8(nimbrel.readAllStandardError())};
}

} // namespace

void TestCliOutput::aFullStandardOutputFailsTheCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    const QString full = "nimbrel: could not write to standard output: No space left on device\n";
    QTest::newRow("presets export -") << QStringList{"presets", "export", "-"} << 1 << full;
    QTest::newRow("presets") << QStringList{"presets"} << 1 << full;
    QTest::newRow("presets --json") << QStringList{"presets", "--json"} << 1 << full;
    QTest::newRow("--version") << QStringList{"--version"} << 1 << full;
    QTest::newRow("--help") << QStringList{"--help"} << 1 << full;
    // Nothing for standard output: nothing to fail.
    QTest::newRow("presets export FILE") << QStringList{"presets", "export", "FILE"} << 0
                                         << "nimbrel: exported 2 to FILE.\n";
}

void TestCliOutput::aFullStandardOutputFailsTheCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath("presets.json");
    arguments.replaceInStrings(QStringLiteral("FILE"), file);

    QProcess nimbrel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", folder.path());
    nimbrel.setProcessEnvironment(environment);
    nimbrel.setStandardOutputFile(QStringLiteral("/dev/full"), QIODevice::Append);
    nimbrel.start(QStringLiteral(NIMBREL_BINARY), arguments);
    QVERIFY(nimbrel.waitForFinished(30000));
    QCOMPARE(nimbrel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(nimbrel.readAllStandardError()), err.replace(QStringLiteral("FILE"), file));
    QCOMPARE(nimbrel.exitCode(), status);
}

void TestCliOutput::freshAccountKeepsItsPresetIds()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Finished listed = runNimbrel({"presets", "--json"}, folder.path());
    QCOMPARE(listed.status, 0);
    QVERIFY(!QJsonDocument::fromJson(listed.out).object().value("presets").toArray().isEmpty());
    const Finished again = runNimbrel({"presets", "--json"}, folder.path());
    QCOMPARE(again.out, listed.out);
    // Reading saved nothing: the account is still fresh, and two exports of it are the same file.
    QVERIFY(QDir(folder.path()).isEmpty());
    QCOMPARE(runNimbrel({"presets", "export", "-"}, folder.path()).out,
             runNimbrel({"presets", "export", "-"}, folder.path()).out);
}

QTEST_GUILESS_MAIN(TestCliOutput)
#include "tst_CliOutput.moc"
