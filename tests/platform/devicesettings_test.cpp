// The device's settings: what the file may hold, and that changing one loses nothing of it.
#include "platform/shared/devicesettings.h"
#include "settingscommand.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using platform::DeviceSettings;
using platform::DeviceSettingsWatch;

// Interposed functions: whether each descriptor that was synchronised is a folder's.
static QList<bool> synced;
static int note(int descriptor, long call)
{
    struct stat status {};
    synced += ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
    return int(::syscall(call, descriptor));
}
extern "C" int fsync(int descriptor)
{
    return note(descriptor, SYS_fsync);
}
extern "C" int fdatasync(int descriptor)
{
    return note(descriptor, SYS_fdatasync);
}

class DeviceSettingsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_file;

    void write(const QByteArray &content)
    {
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    QByteArray content()
    {
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_file = m_folder->filePath("device.conf");
    }

    void eachLineIsAUsableValueOrLeftOutWithAWarning()
    {
        const struct {
            const char *lines;
            const char *key;
            QVariant expected;
            bool isWarned;
        } cases[] = {
            {"", "sound/volume", 100, false},
            {"[sound]\nvolume = 35\n", "sound/volume", 35, false},
            {"# loud\n; louder\n\n [ sound ] \r\n  volume=35\r\n", "sound/volume", 35, false},
            {"[sound]\nvolume = 35\nvolume = 40", "sound/volume", 40, false},
            {"[sound]\nvolume = 101\n", "sound/volume", 100, true},
            {"[sound]\nvolume = -1\n", "sound/volume", 100, true},
            {"[sound]\nvolume = loud\n", "sound/volume", 100, true},
            {"[sound]\nvolume\n", "sound/volume", 100, true},
            {"[sound]\n= 35\n", "sound/volume", 100, true},
            {"sound/volume = 35\n", "sound/volume", 100, true}, // outside of its section
            {"[sound]\nbalance = 3\n", "sound/volume", 100, true},
            {"[sound]\nlevel-tracks = No\n", "sound/level-tracks", false, false},
            {"[sound]\nlevel-tracks = maybe\n", "sound/level-tracks", true, true},
            {"[sound]\noutput = alsasink device=hw:1,0\n", "sound/output", "alsasink device=hw:1,0", false},
            {"[sound]\noutput = a\x07sink\n", "sound/output", "", true},
            {"[screen]\nsaver-minutes = 0\n", "screen/saver-minutes", 0, false},
            {"[service]\naddress = https://radio.example:7480/a\n", "service/address", "https://radio.example:7480/a",
             false},
            {"[service]\naddress =\n", "service/address", "", false},
            {"[service]\naddress = ftp://radio.example\n", "service/address", "", true},
            {"[service]\naddress = http://me:secret@radio.example\n", "service/address", "", true},
            {"[language]\nlocale = de_DE\n", "language/locale", "de_DE", false},
            {"[language]\nlocale = Deutsch\n", "language/locale", "", true},
        };
        for (const auto &row : cases) {
            write(row.lines);
            int warnings = 0;
            static int *counter = nullptr;
            counter = &warnings;
            const auto before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
                *counter += text.contains(QLatin1String("secret")) ? 100 : 1;
            });
            DeviceSettings settings(m_file);
            settings.reload(); // the same content: no second warning
            qInstallMessageHandler(before);
            QVERIFY2(settings.value(row.key) == row.expected, row.lines);
            QVERIFY2(warnings == (row.isWarned ? 1 : 0), row.lines);
        }
    }

    void aChangeIsOnTheDiskBeforeItCounts()
    {
        QString reason;
        DeviceSettings settings(m_file);
        QVERIFY(settings.set("sound/volume", "5", &reason));
        synced.clear();
        QVERIFY2(settings.set("sound/volume", "6", &reason), qPrintable(reason));
        QCOMPARE(synced, (QList<bool>{false, false, true})); // the lock, the file, its folder
    }
    void aChangeKeepsEverythingElse()
    {
        const struct {
            const char *before;
            const char *key;
            const char *value;
            const char *after;
        } cases[] = {
            {"", "sound/volume", "35", "[sound]\nvolume = 35\n"},
            {"# mine\n[sound]\n# soft\nvolume = 7\n\n[x]\ny = z\xff\n", "sound/volume", "35",
             "# mine\n[sound]\n# soft\nvolume = 35\n\n[x]\ny = z\xff\n"},
            {"[sound]\nvolume = 7\n\n[x]\ny = z", "sound/key-clicks", "on",
             "[sound]\nvolume = 7\nkey-clicks = true\n\n[x]\ny = z\n"},
            {"[sound/x]\nvolume = 7\n", "sound/volume", "35", "[sound/x]\nvolume = 7\n\n[sound]\nvolume = 35\n"},
            {"[service]\naddress = http://a\n", "service/address", "", "[service]\naddress =\n"},
            {"[sound]\nvolume = 7\n", "sound/volume", "101", nullptr},
            {"[sound]\nvolume = 7\n", "sound/balance", "1", nullptr},
            {"[sound]\nvolume = 7\n", "service/address", "http://a\n[sound]", nullptr},
        };
        for (const auto &row : cases) {
            write(row.before);
            DeviceSettings settings(m_file);
            QString reason;
            QVERIFY2(settings.set(row.key, row.value, &reason) == (row.after != nullptr), row.key);
            QCOMPARE(content(), QByteArray(row.after ? row.after : row.before));
            QCOMPARE(reason.isEmpty(), row.after != nullptr);
            QCOMPARE(DeviceSettings(m_file).value("sound/volume"), settings.value("sound/volume"));
        }
    }

    void aFileThatCannotBeChangedIsLeftAlone()
    {
        const QByteArray large = "[sound]\nvolume = 7\n#" + QByteArray(70000, 'x');
        write(large);
        QString reason;
        QVERIFY(!DeviceSettings(m_file).set("sound/volume", "5", &reason));
        QVERIFY2(reason.contains("64 KiB"), qPrintable(reason));
        QCOMPARE(content(), large);

        m_file = m_folder->filePath("folder");
        QVERIFY(QDir().mkdir(m_file));
        QVERIFY(!DeviceSettings(m_file).set("sound/volume", "5", &reason));
        QVERIFY(QFileInfo(m_file).isDir());
    }

    void aNewFileIsItsOwnersAndItsWatchSeesEveryChange()
    {
        m_file = m_folder->filePath("config/velmora/device.conf");
        DeviceSettingsWatch watch(m_file);
        QSignalSpy changes(&watch, &DeviceSettingsWatch::changed);
        QString reason;
        for (const int volume : {20, 30, 40}) { // each replaces the file
            DeviceSettings writer(m_file);
            QVERIFY2(writer.set("sound/volume", QString::number(volume), &reason), qPrintable(reason));
            QTRY_COMPARE(watch.settings().value("sound/volume").toInt(), volume);
        }
        QTRY_COMPARE(changes.size(), 3);
        QCOMPARE(QFileInfo(m_file).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }

    void theShellSetsEveryKey()
    {
        qputenv("VELMORA_DEVICE_CONF", m_file.toLocal8Bit());
        for (const auto &setting : DeviceSettings::table()) {
            const QString value = DeviceSettings::toText(DeviceSettings().value(setting.key));
            QCOMPARE(menusystem::runSettingsCommand({"set", setting.key, value}), 0);
        }
        QCOMPARE(content().count(" ="), qsizetype(DeviceSettings::table().size()));
        QCOMPARE(menusystem::runSettingsCommand({"set", "sound/volume", "33"}), 0);
        QCOMPARE(DeviceSettings().value("sound/volume").toInt(), 33);
        QCOMPARE(menusystem::runSettingsCommand({"set", "sound/volume", "333"}), 1);
        QCOMPARE(menusystem::runSettingsCommand({"get", "sound/balance"}), 1);
        QCOMPARE(DeviceSettings().value("sound/volume").toInt(), 33);
    }
};

QTEST_GUILESS_MAIN(DeviceSettingsTest)
#include "devicesettings_test.moc"
