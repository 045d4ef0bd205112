// The library's rules alone: replies of every wrong shape, the pace, the device's state, the settings.
#include "callerlimits.h"
#include "config.h"
#include "devicestate.h"
#include "fakes/killpoint.h"
#include "pace.h"
#include "reply.h"
#include "retry.h"
#include "webaddress.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace velmora::ws;
using namespace std::chrono_literals;

namespace {

const QString dataFolder = QStringLiteral(VELMORA_SOURCE_DIR "/tests/data/api");

int codeOf(const QString &function, const QByteArray &body, long status = 200)
{
    for (uint32_t id = 0; id < VLM_WS_MSGID_COUNT; ++id) {
        const Command *command = findCommand(id);
        if (!command || function != QLatin1String(command->function))
            continue;
        Arena memory;
        const Reply reply = parseReply(*command, status, std::string_view(body.constData(), body.size()), memory);
        // A record comes with code 0 only.
        return reply.code != 0 && (reply.record || !reply.token.empty()) ? -1 : reply.code;
    }
    return -2;
}

QByteArray jsonOf(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Every value inside `value`, one after the other, replaced by each of some others.
void mutate(const QJsonValue &value, const std::function<void(const QJsonValue &)> &use)
{
    const QList<QJsonValue> others{QJsonValue::Null,
                                   -1,
                                   1.5,
                                   9e15,
                                   "text",
                                   "with\xc3\xbc"
                                   "blank",
                                   true,
                                   QJsonArray{QJsonArray{}},
                                   QJsonObject{{"a", 1}}};
    for (const QJsonValue &other : others)
        use(other);
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (const QString &key : object.keys()) {
            QJsonObject without = object;
            without.remove(key);
            use(without);
            mutate(object[key], [&](const QJsonValue &changed) {
                QJsonObject copy = object;
                copy[key] = changed;
                use(copy);
            });
        }
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            mutate(array[i], [&](const QJsonValue &changed) {
                QJsonArray copy = array;
                copy[i] = changed;
                use(copy);
            });
        }
    }
}

QByteArray fileText(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(none)");
}

bool writeFile(const QString &file, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

int modeOf(const QString &path)
{
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QByteArray hex(const HardwareAddress &address)
{
    return QByteArray(reinterpret_cast<const char *>(address.data()), 6).toHex().toUpper();
}

std::filesystem::path pathOf(const QString &path)
{
    return path.toStdString();
}

} // namespace

class WsRulesTest : public QObject {
    Q_OBJECT

private slots:
    void aWrongReplyIsAnErrorCode()
    {
        const int bad = VLM_WS_ERR_MALFORMED_REPLY;
        const int large = VLM_WS_ERR_REPLY_TOO_LARGE;
        const auto row = [](const char *name, const char *function, const QByteArray &body, int code) {
            const int result = codeOf(QLatin1String(function), body);
            QVERIFY2(result == code, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name)).arg(result)));
        };
        const auto stations = [](const QByteArray &list) {
            return "{\"code\":0,\"data\":{\"stations\":" + list + "}}";
        };
        const QByteArray tapestry = R"({"stationToken":"a","stationId":"1","stationName":"T","isTapestry":true})";
        const QByteArray own = R"({"stationToken":"b","stationId":"2","stationName":"S","isTapestry":false})";

        row("empty", "getStationList", "", bad);
        row("not JSON", "getStationList", "<html>It works!</html>", bad);
        row("more after the end", "sleepSong", "{\"code\":0,\"data\":{}}}", bad);
        row("not UTF-8", "getStationListChecksum", "{\"code\":0,\"data\":{\"checksum\":\"\xff\"}}", bad);
        row("half a surrogate", "getStationListChecksum", R"({"code":0,"data":{"checksum":"\ud800"}})", bad);
        row("NUL inside a text", "getStationListChecksum", R"({"code":0,"data":{"checksum":"a\u0000b"}})", bad);
        row("no code", "sleepSong", "{\"data\":{}}", bad);
        row("code as a text", "sleepSong", "{\"code\":\"0\",\"data\":{}}", bad);
        row("code as a fraction", "sleepSong", "{\"code\":0.0,\"data\":{}}", bad);
        row("code below the service's", "sleepSong", "{\"code\":4999}", bad);
        row("code beyond the service's", "sleepSong", "{\"code\":6000}", bad);
        row("code beyond 64 bits", "sleepSong", "{\"code\":18446744073709556616}", bad);
        row("code of the service", "sleepSong", "{\"code\":5098}", 5098);
        row("code with data of a wrong shape", "getPlaylist", "{\"code\":5102,\"data\":7}", 5102);
        row("no data where none is needed", "sleepSong", "{\"code\":0}", 0);
        row("data missing", "getPlaylist", "{\"code\":0}", bad);
        row("unknown fields", "getExplicitContentFilter",
            R"({"code":0,"later":[{}],"data":{"isEnabled":true,"later":{"a":[1]}}})", 0);

        row("a flag as a number", "getExplicitContentFilter", R"({"code":0,"data":{"isEnabled":1}})", bad);
        row("no stations", "getStationList", stations("[]"), 0);
        row("a station that is null", "getStationList", stations("[" + tapestry + ",null]"), bad);
        row("the Tapestry station alone", "getStationList", stations("[" + tapestry + "]"), 0);
        row("the Tapestry station not first", "getStationList", stations("[" + own + "," + tapestry + "]"), bad);
        row("a station without its token", "getStationList",
            stations(R"([{"stationId":"1","stationName":"T","isTapestry":true}])"), bad);
        row("a token with a line break", "getStationList",
            stations(R"([{"stationToken":"a\r\nb","stationId":"1","stationName":"T","isTapestry":true}])"), bad);
        row("an empty token", "getStationList",
            stations(R"([{"stationToken":"","stationId":"1","stationName":"T","isTapestry":true}])"), bad);
        row("a number beyond 32 bits", "partnerLogin",
            R"({"code":0,"data":{"partnerToken":"a","expiresIn":2147483648}})", bad);
        row("a negative time", "partnerLogin", R"({"code":0,"data":{"partnerToken":"a","expiresIn":-1}})", bad);
        row("a session token that would break the header", "partnerLogin",
            R"({"code":0,"data":{"partnerToken":"a\r\nX: b","expiresIn":1}})", bad);
        row("an entry of an unknown type", "getPlaylist", R"({"code":0,"data":{"entries":[{"type":"film"}]}})", bad);
        row("a track entry without a track", "getPlaylist",
            R"({"code":0,"data":{"entries":[{"type":"track","ad":{"adToken":"a"}}]}})", bad);

        row("deep, where nobody looks", "sleepSong",
            "{\"code\":0,\"x\":" + QByteArray(31, '[') + QByteArray(31, ']') + "}", 0);
        row("too deep, where nobody looks", "sleepSong",
            "{\"code\":0,\"x\":" + QByteArray(32, '[') + QByteArray(32, ']') + "}", large);
        row("very deep", "sleepSong", "{\"code\":0,\"x\":" + QByteArray(1'000'000, '['), large);
        // Reading takes hours where each value costs a search of the others.
        QByteArray members;
        for (int i = 0; i < 199'000; ++i)
            members += "\"k" + QByteArray::number(i) + "\":{},";
        row("a wide object", "sleepSong", "{\"code\":0,\"x\":{" + members + "\"k\":{}}}", 0);
        row("too many values", "sleepSong", "{\"code\":0,\"x\":[" + QByteArray("[],").repeated(250'000) + "[]]}",
            large);
        row("too long", "sleepSong", "{\"code\":0,\"x\":\"" + QByteArray(5'000'000, 'x') + "\"}", large);
    }

    void anHttpErrorNeedsACodeOfItsOwn()
    {
        QCOMPARE(codeOf("sleepSong", "{\"code\":5003}", 404), 5003);
        QCOMPARE(codeOf("sleepSong", "{\"code\":0,\"data\":{}}", 500), int(VLM_WS_ERR_MALFORMED_REPLY));
        QCOMPARE(codeOf("sleepSong", "{\"code\":0,\"data\":{}}", 302), int(VLM_WS_ERR_MALFORMED_REPLY));
        QCOMPARE(codeOf("sleepSong", "Bad Gateway", 502), int(VLM_WS_ERR_MALFORMED_REPLY));
    }

    // Run under the sanitizers, this is the proof that nothing crashes; the plain build checks the codes.
    void everyExampleCutOffOrChangedAnywhereIsEitherReadOrRefused()
    {
        int refused = 0;
        for (const QFileInfo &file : QDir(dataFolder).entryInfoList({"*.json"})) {
            const QString function = file.completeBaseName();
            for (const QJsonValue &example : QJsonDocument::fromJson(fileText(file.filePath())).array()) {
                const QJsonObject response = example.toObject()["response"].toObject();
                const QByteArray whole = jsonOf(response);
                QCOMPARE(codeOf(function, whole), 0);
                for (qsizetype length = 0; length < whole.size(); length += 1 + whole.size() / 500)
                    QCOMPARE(codeOf(function, whole.left(length)), int(VLM_WS_ERR_MALFORMED_REPLY));
                mutate(response["data"], [&](const QJsonValue &changed) {
                    const int code = codeOf(function, jsonOf({{"code", 0}, {"data", changed}}));
                    QVERIFY2(code == 0 || code == VLM_WS_ERR_MALFORMED_REPLY, qPrintable(QString::number(code)));
                    refused += code != 0;
                });
            }
        }
        QVERIFY(refused > 1000);
    }

    void missingFieldsReadAsEmpty()
    {
        Arena memory;
        const Reply reply =
            parseReply(*findCommand(VLM_WS_MSGID_GET_PLAYLIST), 200,
                       R"({"code":0,"data":{"entries":[{"type":"track","track":{"trackToken":"t","songName":"S",)"
                       R"("artistName":"A","audioUrl":"file:///etc/passwd","mood":null,)"
                       R"("albumArtUrl":"file:///etc/passwd"}}]}})",
                       memory);
        QCOMPARE(reply.code, VLM_WS_ERR_OK);
        const VLM_TRACK_MAP_T &track = *static_cast<VLM_WS_PLAYLIST_T *>(reply.record)->entries[0].map.p_trackMap;
        QCOMPARE(track.audioUrl, velmora_ws_invalid_url); // only the web is opened
        QCOMPARE(qstrlen(velmora_ws_invalid_url), size_t(14));
        for (const char *text : {track.albumArtUrl, track.albumName, track.mood, track.style, track.artistToken,
                                 track.audioType, track.stationToken, track.albumToken, track.songToken})
            QCOMPARE(text, "");
        QCOMPARE(track.allowFeedback, uint8_t(0));
    }

    void traitsAreAscii()
    {
        Arena memory;
        const Reply reply =
            parseReply(*findCommand(VLM_WS_MSGID_EXPLAIN_TRACK), 200,
                       R"({"code":0,"data":{"traits":[{"traitId":"1","traitText":"a müsic – box"}]}})", memory);
        QCOMPARE(static_cast<VLM_WS_EXPLANATION_T *>(reply.record)->traits[0].traitText, "a m?sic ? box");
    }

    void theFourthPartnerLoginInTenSecondsWaitsASecond()
    {
        LoginPace pace;
        const Clock::time_point start{};
        const std::pair<std::chrono::milliseconds, std::chrono::milliseconds> cases[] = {
            {0ms, 0ms},       {1ms, 1ms},       {2ms, 2ms},           {3ms, 1003ms},        {4ms, 2003ms},
            {3000ms, 4000ms}, {3001ms, 5000ms}, {20'000ms, 20'000ms}, {20'001ms, 20'001ms},
        };
        for (const auto &[asked, sent] : cases)
            QCOMPARE((pace.schedule(start + asked) - start).count(), Clock::duration(sent).count());
    }

    void aStationsNextPlaylistComesASecondAfterTheLast()
    {
        PlaylistPace pace;
        const Clock::time_point start{};
        QVERIFY(pace.earliest("a", start) == start);
        pace.replied("a", start);
        QVERIFY(pace.earliest("a", start + 300ms) == start + 1s);
        QVERIFY(pace.earliest("b", start + 300ms) == start + 300ms);
        QVERIFY(pace.earliest("a", start + 1500ms) == start + 1500ms);
        pace.replied("b", start + 1500ms);
        QVERIFY(pace.earliest("b", start + 1600ms) == start + 2500ms);
    }

    void theFourthPlaylistInARowFromWhichNothingPlayedIsRefused()
    {
        struct Case {
            const char *name;
            int playable;               // entries of every playlist
            std::chrono::seconds pause; // from an answer to the next request
            bool isRefused;
        };
        const Case cases[] = {
            {"empty ones", 0, 1s, true},    {"empty ones, at leisure", 0, 10s, false}, {"all refused", 4, 11s, true},
            {"one skipped", 4, 12s, false}, {"a single track refused", 1, 2s, true},   {"a single track", 1, 3s, false},
        };
        for (const Case &c : cases) {
            for (const bool isHeard : {false, true}) {
                PlaylistLimit limit;
                Clock::time_point now{};
                QList<bool> allowed;
                for (int i = 0; i < 8; ++i, now += c.pause) {
                    allowed += limit.allows("a", now);
                    if (allowed.last())
                        limit.replied("a", c.playable, 0s, now);
                    if (isHeard && i == 2)
                        limit.heard();
                }
                QList<bool> expected(8, true);
                if (c.isRefused)
                    expected[isHeard ? 6 : 3] = false;
                if (c.isRefused && !isHeard)
                    expected[7] = false; // three more were allowed
                QVERIFY2(allowed == expected, c.name);
            }
        }
        // Media that fail slowly: the number of the playlist that is refused, 0 if none of ten is.
        const auto refused = [](std::chrono::seconds music, std::chrono::seconds pause, int heardAfter = 0) {
            PlaylistLimit limit;
            Clock::time_point now{};
            for (int number = 1; number <= 10; ++number, now += pause) {
                if (!limit.allows("a", now))
                    return number;
                limit.replied("a", 4, music, now);
                if (number == heardAfter)
                    limit.heard();
            }
            return 0;
        };
        QCOMPARE(refused(800s, 40s), 3);
        QCOMPARE(refused(800s, 20s), 4);
        QCOMPARE(refused(800s, 44s), 0); // it may have played
        QCOMPARE(refused(120s, 40s), 0);
        QCOMPARE(refused(800s, 40s, 2), 5);
        PlaylistLimit limit; // another station starts afresh
        for (const char *station : {"a", "a", "a", "b", "a"}) {
            QVERIFY(limit.allows(station, Clock::time_point{}));
            limit.replied(station, 0, 0s, Clock::time_point{});
        }
    }

    void onlyAddressesOfTheWebAreOpened()
    {
        for (const char *good : {"http://a", "HTTPS://radio.example:8443/x y?z=1", "http://[::1]/", "http://u:p@a/b"})
            QVERIFY2(isWebAddress(good), good);
        for (const char *bad : {"", "http://", "https//a", "file:///etc/passwd", "ftp://a/b", "//a/b", "a",
                                "http://a:99999/", "javascript:alert(1)", "http://[::1", "http://a\x01"})
            QVERIFY2(!isWebAddress(bad), bad);
        QCOMPARE(serviceAddress("https://radio.example/base//"), std::string("https://radio.example/base"));
        QCOMPARE(serviceAddress("http://[::1]:8480"), std::string("http://[::1]:8480"));
        for (const char *bad :
             {"ftp://radio.example", "radio.example", "file:///etc/passwd", "http://", "http://a?",
              "http://user:secret@radio.example", "http://radio.example/?a=b", "http://a b", "http://a#b"})
            QVERIFY2(serviceAddress(bad).empty(), bad);
    }

    // Failing attempts at given chances: the pauses double from half a second to four, half of each by chance, and the
    // last attempt is made when the time is over.
    void aFailedRequestIsRepeatedWithGrowingPauses()
    {
        const auto dues = [](double chance, bool isStart, std::chrono::milliseconds attempt,
                             std::chrono::seconds after) {
            Retry retry;
            Clock::time_point now{};
            retry.begin({}, isStart, now);
            Q_ASSERT(!retry.attemptEnds(now));
            QList<qint64> seen; // milliseconds
            const auto ends = now + (isStart ? 60s : 45s);
            now += attempt;
            while (const auto due = retry.failed(now, after, chance)) {
                if (seen.size() == 50 || retry.attemptEnds(*due) != std::max<Clock::time_point>(ends, *due + 5s))
                    return QList<qint64>{-1};
                seen += std::chrono::duration_cast<std::chrono::milliseconds>(due->time_since_epoch()).count();
                now = *due + attempt;
            }
            return seen;
        };
        QCOMPARE(dues(1, false, 0ms, 0s), (QList<qint64>{500, 1500, 3500, 7500, 11500, 15500, 19500, 23500, 27500,
                                                         31500, 35500, 39500, 43500, 45000}));
        QCOMPARE(dues(0, false, 0ms, 0s).mid(0, 6), (QList<qint64>{250, 750, 1750, 3750, 5750, 7750}));
        QCOMPARE(dues(1, true, 10s, 0s), (QList<qint64>{10500, 21500, 33500, 47500, 60000}));
        QCOMPARE(dues(1, false, 0ms, 20s), (QList<qint64>{20000, 40000})); // no sooner than it was told
        QCOMPARE(dues(1, false, 0ms, 46s), QList<qint64>());
    }

    void theStateIsCreatedOnceAndReadableByItsOwnerOnly()
    {
        const auto oldMask = umask(0);
        QTemporaryDir root;
        const QString folder = root.filePath("deep/er/state");
        const DeviceState first = loadDeviceState(pathOf(folder), pathOf(root.filePath("no-net")));
        umask(oldMask);
        QCOMPARE(first.key.size(), size_t(43));
        QCOMPARE(first.address[0] & 3, 2); // locally administered, a single device
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(folder + "/device"), 0600);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList("device"));

        const DeviceState second = loadDeviceState(pathOf(folder), pathOf(root.filePath("no-net")));
        QCOMPARE(second.key, first.key);
        QCOMPARE(second.address, first.address);
        QTemporaryDir other;
        QVERIFY(loadDeviceState(pathOf(other.filePath("state")), {}).key != first.key);
        // What was opened is closed again.
        QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0755), 0);
        QCOMPARE(chmod(QFile::encodeName(folder + "/device").constData(), 0644), 0);
        QCOMPARE(loadDeviceState(pathOf(folder), {}).key, first.key);
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(folder + "/device"), 0600);
    }

    void damagedStateIsKeptAsideAndReplaced()
    {
        const QByteArray key(43, 'k'), mac("0A1B2C3D4E5F");
        struct Case {
            const char *name;
            QByteArray text;
            QByteArray address; // that is still in use; empty: a new one
            bool isKeyKept;
        };
        const Case cases[] = {
            {"empty", "", "", false},
            {"garbage", QByteArray(9000, '\xf0'), "", false},
            {"cut off in the key", "velmora-ws-state 1\nmac=" + mac + "\nkey=kkk", mac, false},
            {"no address", "velmora-ws-state 1\nkey=" + key + '\n', "", true},
            {"a group's address", "velmora-ws-state 1\nmac=FFFFFFFFFFFF\nkey=" + key + '\n', "", true},
            {"another header", "later 2\nmac=" + mac + "\nkey=" + key + '\n', mac, true},
        };
        for (const Case &c : cases) {
            QTemporaryDir root;
            const QString folder = root.filePath("state");
            QVERIFY(writeFile(folder + "/device", c.text) && writeFile(folder + "/device.damaged-1", "older"));
            const DeviceState state = loadDeviceState(pathOf(folder), {});
            QCOMPARE(fileText(folder + "/device.damaged-1"), QByteArray("older"));
            QVERIFY2(fileText(folder + "/device.damaged-2") == c.text, c.name);
            QVERIFY2(c.address.isEmpty() || hex(state.address) == c.address, c.name);
            QVERIFY2((state.key == SecretText(43, 'k')) == c.isKeyKept, c.name);
            QVERIFY2(loadDeviceState(pathOf(folder), {}).key == state.key, c.name);
            QVERIFY2(!QFile::exists(folder + "/device.damaged-3"), c.name);
        }
    }

    void aKillAtAnyWriteLeavesTheOldStateOrTheNewOne()
    {
        if (qEnvironmentVariableIsSet("VELMORA_EMULATOR"))
            QSKIP("the emulator traces no system calls");
        if (qEnvironmentVariableIsSet("VELMORA_NO_PTRACE"))
            QSKIP("VELMORA_NO_PTRACE: no process is traced here");
        using killpoint::Child;
        const QByteArray damaged("velmora-ws-state 1\nmac=0A1B2C3D4E5F\nkey=kkk");
        for (const bool isFirst : {true, false}) { // a new device, and one whose file was damaged
            int kills = 0, made = 0;
            for (Child child = Child::Killed; child == Child::Killed; ++kills) {
                QTemporaryDir root;
                const QString folder = root.filePath("state");
                QVERIFY(isFirst || writeFile(folder + "/device", damaged));
                child = killpoint::killedAt(kills, [&] { loadDeviceState(pathOf(folder), {}); });
                QVERIFY2(child != Child::NotTraced, "this machine lets no process be traced");
                const QByteArray text = fileText(folder + "/device");
                const bool isWhole = text.startsWith("velmora-ws-state 1\nmac=") && text.endsWith('\n');
                made += isWhole;
                QVERIFY2(isWhole || text == (isFirst ? QByteArray("(none)") : damaged) ||
                             fileText(folder + "/device.damaged-1") == damaged,
                         text.constData());
                const DeviceState state = loadDeviceState(pathOf(folder), {});
                QVERIFY(loadDeviceState(pathOf(folder), {}).key == state.key);
                QVERIFY2(!isWhole || text.contains(QByteArray(state.key.data(), 43)), "the identity stays");
                QVERIFY(isFirst || hex(state.address) == "0A1B2C3D4E5F");
            }
            QVERIFY(kills > 4 && made > 1);
        }
    }

    void stateThatCannotBeStoredIsValidForTheProcess()
    {
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath("file"), ""));
        for (const QString &folder : {root.filePath("file/state"), QString()}) {
            const DeviceState state = loadDeviceState(pathOf(folder), {});
            QCOMPARE(state.key.size(), size_t(43));
            QVERIFY(state.address[0] & 2);
        }
        // A link instead of the file is not followed, and its target is not changed.
        QVERIFY(writeFile(root.filePath("elsewhere"), "precious"));
        QVERIFY(QDir(root.path()).mkdir("state"));
        QVERIFY(QFile::link(root.filePath("elsewhere"), root.filePath("state/device")));
        QCOMPARE(loadDeviceState(pathOf(root.filePath("state")), {}).key.size(), size_t(43));
        QCOMPARE(fileText(root.filePath("elsewhere")), QByteArray("precious"));
        QVERIFY(QFileInfo(root.filePath("state/device")).isSymLink());
    }

    void theAddressIsTheFirstPermanentOneOfTheMachine()
    {
        QTemporaryDir net;
        const auto device = [&net](const char *name, const char *index, const char *type, const char *assigned,
                                   const char *address) {
            const QString folder = net.filePath(QString::fromLatin1(name));
            return writeFile(folder + "/ifindex", QByteArray(index) + '\n') &&
                   writeFile(folder + "/type", QByteArray(type) + '\n') &&
                   writeFile(folder + "/addr_assign_type", QByteArray(assigned) + '\n') &&
                   writeFile(folder + "/address", QByteArray(address) + '\n');
        };
        QVERIFY(!permanentAddress(pathOf(net.path())));
        QVERIFY(device("lo", "1", "772", "0", "00:00:00:00:00:00"));
        QVERIFY(device("bridge", "2", "1", "3", "02:42:00:00:00:01"));
        QVERIFY(device("blank", "3", "1", "0", "00:00:00:00:00:00"));
        QVERIFY(device("ib0", "4", "32", "0", "80:00:02:08:fe:80"));
        QVERIFY(!permanentAddress(pathOf(net.path())));
        QVERIFY(device("aaa", "12", "1", "0", "00:1a:2b:3c:4d:5f"));
        QVERIFY(device("zzz", "5", "1", "0", "00:1a:2b:3c:4d:5e"));
        QCOMPARE(hex(*permanentAddress(pathOf(net.path()))), QByteArray("001A2B3C4D5E"));
        QTemporaryDir root;
        QCOMPARE(hex(loadDeviceState(pathOf(root.filePath("state")), pathOf(net.path())).address),
                 QByteArray("001A2B3C4D5E"));
        // The address is chosen once: a network card plugged in later changes nothing.
        QCOMPARE(hex(loadDeviceState(pathOf(root.filePath("state")), {}).address), QByteArray("001A2B3C4D5E"));
    }

    void theEnvironmentOverridesTheSettingsFile()
    {
        QTemporaryDir root;
        for (const char *name : {"VELMORA_WS_SERVER", "VELMORA_WS_STATE_DIR", "VELMORA_WS_CA_FILE"})
            qunsetenv(name);
        qputenv("VELMORA_WS_CONF", root.filePath("ws.conf").toUtf8());
        qputenv("XDG_STATE_HOME", "/x/state");
        QVERIFY(loadConfig().server.empty());
        QCOMPARE(loadConfig().stateDir.string(), std::string("/x/state/velmora-ws"));
        qunsetenv("XDG_STATE_HOME");
        qputenv("HOME", "/x/home");
        QCOMPARE(loadConfig().stateDir.string(), std::string("/x/home/.local/state/velmora-ws"));

        QVERIFY(writeFile(root.filePath("ws.conf"), "# ours\n server = https://radio.example/base/ \r\n"
                                                    "ca_file=/x/ca.pem\nstate_dir=/x/kept\nstall_timeout_ms=7\n"
                                                    "connect_timeout_ms=-3\nretry_for_ms=0\nunknown=1\nnothing\n"));
        Config config = loadConfig();
        QCOMPARE(config.server, std::string("https://radio.example/base/"));
        QCOMPARE(config.caFile, std::string("/x/ca.pem"));
        QCOMPARE(config.stateDir.string(), std::string("/x/kept"));
        QVERIFY(config.stallTimeout == 7ms);
        QVERIFY(config.connectTimeout == 10s);
        QVERIFY(config.retry.forTime == 0s && config.retry.forTimeAtStart == 60s);

        QVERIFY(writeFile(root.filePath("packaged"), "server=http://127.0.0.1:7480\nstall_timeout_ms=9\n"));
        QVERIFY(writeFile(root.filePath("owners"), "server=https://radio.example\n"));
        config = loadConfig({root.filePath("packaged").toStdString(), root.filePath("owners").toStdString()});
        QCOMPARE(config.server, std::string("https://radio.example"));
        QVERIFY(config.stallTimeout == 9ms);

        qputenv("VELMORA_WS_SERVER", "http://[::1]:8480");
        qputenv("VELMORA_WS_STATE_DIR", "/x/other");
        config = loadConfig();
        QCOMPARE(config.server, std::string("http://[::1]:8480"));
        QCOMPARE(config.stateDir.string(), std::string("/x/other"));
        qunsetenv("VELMORA_WS_SERVER");
        qunsetenv("VELMORA_WS_STATE_DIR");
    }
};

QTEST_GUILESS_MAIN(WsRulesTest)
#include "ws_rules_test.moc"
