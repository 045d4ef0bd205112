// A service that stalls, cuts connections, lies, floods, is unreachable, or has the wrong certificate.
#include "ws_fixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTest>

namespace {

const auto cb = WsFixture::callback;
using Reply = WsTestServer::Reply;

QByteArray head(const QByteArray &rest)
{
    return "HTTP/1.1 200 OK\r\n" + rest + "\r\n";
}

// Made for this test: valid from 2020 to 2099, known to nobody.
const char testKey[] = R"(-----BEGIN EC PRIVATE KEY-----
MHcCAQEEIJ6LPxqXq5VRv3YWXs+271ClldoWjRTWtIKSA7YVuzx3oAoGCCqGSM49
AwEHoUQDQgAELF+lFqhWiYlPqcqcVGYyg+/ys78zoxvSxAfOOHm91YYJ9mlDps+K
/21vecnjRtjgyzPLYiRyYSAkd8VDS/+Maw==
-----END EC PRIVATE KEY-----
)";
const char certificateOfThisHost[] = R"(-----BEGIN CERTIFICATE-----
MIIBYjCCAQigAwIBAgIBATAKBggqhkjOPQQDAjAXMRUwEwYDVQQDDAx2ZWxtb3Jh
IHRlc3QwIBcNMjAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBcxFTATBgNV
BAMMDHZlbG1vcmEgdGVzdDBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABCxfpRao
VomJT6nKnFRmMoPv8rO/M6Mb0sQHzjh5vdWGCfZpQ6bPiv9tb3nJ40bY4Mszy2Ik
cmEgJHfFQ0v/jGujQzBBMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAA
ATAdBgNVHQ4EFgQU04cF8mKSfnQ8HxXhrba+C68qB2cwCgYIKoZIzj0EAwIDSAAw
RQIgDDkiskZPnx9o3Vrwyz8HOPp3GzJLdoavFh/UV6tyLNECIQC63lD3TMAtPNuK
HZ7GmsLcEbuXhklrWMwpxCdUZzJLjA==
-----END CERTIFICATE-----
)"; // IP:127.0.0.1
const char certificateOfAnotherHost[] = R"(-----BEGIN CERTIFICATE-----
MIIBajCCARGgAwIBAgIBAjAKBggqhkjOPQQDAjAXMRUwEwYDVQQDDAx2ZWxtb3Jh
IHRlc3QwIBcNMjAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBcxFTATBgNV
BAMMDHZlbG1vcmEgdGVzdDBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABCxfpRao
VomJT6nKnFRmMoPv8rO/M6Mb0sQHzjh5vdWGCfZpQ6bPiv9tb3nJ40bY4Mszy2Ik
cmEgJHfFQ0v/jGujTDBKMA8GA1UdEwEB/wQFMAMBAf8wGAYDVR0RBBEwD4INcmFk
aW8uZXhhbXBsZTAdBgNVHQ4EFgQU04cF8mKSfnQ8HxXhrba+C68qB2cwCgYIKoZI
zj0EAwIDRwAwRAIgPPNGiworTymqrli3sZPEQg2MnDv7halCHTw8cn2lbLMCIFvR
Prge8YK8J99Oek+ZVK33dLLwpeyrC10j6N3ZyXkN
-----END CERTIFICATE-----
)"; // DNS:radio.example

} // namespace

class WsTransferTest : public QObject {
    Q_OBJECT

private slots:
    void aBrokenTransferIsAnErrorCode_data()
    {
        const int broken = VLM_WS_ERR_ERROR_CURL_FAILURE;
        // isPassing: the library repeats the request where it may.
        const auto row = [](const char *name, const QByteArray &bytes, bool isCut, int code, bool isPassing = false) {
            QTest::newRow(name) << bytes << isCut << code << isPassing;
        };
        const auto code = [](int number, const QByteArray &data = "{}", int status = 200, const QByteArray &more = {}) {
            return WsTestServer::http(R"({"code":)" + QByteArray::number(number) + R"(,"data":)" + data + '}', status,
                                      more)
                .bytes;
        };
        const int malformed = VLM_WS_ERR_MALFORMED_REPLY;
        const int large = VLM_WS_ERR_REPLY_TOO_LARGE;
        const QByteArray good = R"({"code":0,"data":{}})";
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isCut");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("isPassing");
        row("as agreed", WsTestServer::http(good).bytes, false, 0);
        row("nothing, then cut", QByteArray(), true, broken, true);
        row("nothing, for ever", QByteArray(), false, broken, true);
        row("not HTTP", QByteArray("220 mail ready\r\n\r\n"), true, broken);
        row("cut in the head", QByteArray("HTTP/1.1 200 O"), true, broken, true);
        row("cut in the body", head("Content-Length: 20\r\n") + good.left(9), true, broken, true);
        row("stalled in the body", head("Content-Length: 20\r\n") + good.left(9), false, broken, true);
        row("whole without a length", head("Connection: close\r\n") + good, true, 0);
        row("cut without a length", head("Connection: close\r\n") + good.left(9), true, malformed);
        row("chunks", head("Transfer-Encoding: chunked\r\n") + "14\r\n" + good + "\r\n0\r\n\r\n", false, 0);
        row("broken chunks", head("Transfer-Encoding: chunked\r\n") + "zz\r\n", false, broken, true);
        row("an error page", WsTestServer::http("<h1>no</h1>", 502).bytes, false, malformed, true);
        row("another error page", WsTestServer::http("<h1>no</h1>", 404).bytes, false, malformed);
        row("an internal error", code(5000), false, 5000, true);
        row("a gateway's error with a code", code(5096, "{}", 503), false, 5096);
        row("too many", code(5004), false, 5004, true);
        row("too many, a moment", code(5004, R"({"retryAfter":1})"), false, 5004, true);
        row("too many, for longer than there is time", code(5004, R"({"retryAfter":61})"), false, 5004);
        row("a gateway's pause", WsTestServer::http("<h1>no</h1>", 503, "Retry-After: 1\r\n").bytes, false, malformed,
            true);
        row("a gateway's long pause", WsTestServer::http("<h1>no</h1>", 503, "Retry-After: 61\r\n").bytes, false,
            malformed);
        row("an error with its code", WsTestServer::http("{\"code\":5003}", 404).bytes, false,
            int(VLM_WS_ERR_VERSION_REFUSED));
        row("a redirect is not followed", WsTestServer::http("", 307, "Location: /v1/search\r\n").bytes, false,
            malformed);
        row("a redirect to a file", WsTestServer::http("", 302, "Location: file:///etc/passwd\r\n").bytes, false,
            malformed);
        row("a flood", head("Content-Length: 9999999\r\n") + QByteArray(5'000'000, ' '), false, large);
        row("a flood of head lines",
            "HTTP/1.1 200 OK\r\n" + QByteArray("X-Padding: " + QByteArray(990, 'x') + "\r\n").repeated(99), false,
            large);
    }

    void aBrokenTransferIsAnErrorCode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isCut);
        QFETCH(int, code);
        QFETCH(bool, isPassing);
        for (const bool isRepeated : {false, true}) {
            WsFixture ws(isRepeated ? "stall_timeout_ms=700\nretry_for_ms=60000\nstart_retry_for_ms=60000\n"
                                    : "stall_timeout_ms=700\n");
            ws.server.answer("sleepSong", {Reply{bytes, isCut}, WsTestServer::data({})});
            QCOMPARE(int(ws.wait(velmora_ws_sleepSong("t", cb, nullptr, &ws.handle))),
                     isRepeated && isPassing ? 0 : code);
            QCOMPARE(ws.server.functions().count("sleepSong"), isRepeated && isPassing ? 2 : 1);
            QVERIFY(!ws.last().record()->reply);
            QVERIFY(!ws.server.functions().contains("search"));
            // The library works on.
            QCOMPARE(ws.wait(velmora_ws_addSongBookmark("t", cb, nullptr, &ws.handle)), VLM_WS_ERR_OK);
        }
    }

    // Three times in vain, then the service is there. Meanwhile a request of another kind is answered, and one of the
    // same kind waits.
    void othersMayPassARequestThatIsRepeated()
    {
        WsFixture ws("retry_for_ms=60000\nstart_retry_for_ms=60000\n");
        ws.server.answer("explainTrack", {WsTestServer::code(5000), WsTestServer::code(5000),
                                          WsTestServer::http(R"({"code":5004,"data":{"retryAfter":1}})"),
                                          WsTestServer::data({{"traits", QJsonArray()}})});
        ws.server.answer("getGenreStations", QJsonObject{{"stations", QJsonArray()}});
        QCOMPARE(velmora_ws_explainTrack("first", cb, nullptr, nullptr), VLM_WS_ERR_OK);
        QCOMPARE(velmora_ws_explainTrack("second", cb, nullptr, nullptr), VLM_WS_ERR_OK);
        QCOMPARE(velmora_ws_getGenreStations(cb, nullptr, nullptr), VLM_WS_ERR_OK);
        QVERIFY(ws.waitFor(3));
        QList<uint32_t> order;
        for (const WsCompletion &done : ws.completions()) {
            QCOMPARE(done.result, VLM_WS_ERR_OK);
            order += done.record()->vlm_ws_CmdID;
        }
        QCOMPARE(order, (QList<uint32_t>{VLM_WS_MSGID_GET_GENRE_STATIONS, VLM_WS_MSGID_EXPLAIN_TRACK,
                                         VLM_WS_MSGID_EXPLAIN_TRACK}));
        QCOMPARE(ws.completions().at(1).params<VLM_WS_TEXT_PARAMS_T>()->text, "first");
    }

    void aServiceThatComesUpIsWaitedFor()
    {
        WsFixture ws("start_retry_for_ms=60000\n");
        const quint16 port = ws.server.close();
        const auto immediate = velmora_ws_sleepSong("t", cb, nullptr, &ws.handle);
        QTest::qWait(50); // an input of the test: so long there is nobody
        QVERIFY(ws.server.listen(port));
        QCOMPARE(ws.wait(immediate), VLM_WS_ERR_OK);
        // It has answered once: from now on the other limit holds, which is none.
        ws.server.answer("sleepSong", {WsTestServer::code(5000), WsTestServer::data({})});
        QCOMPARE(ws.wait(velmora_ws_sleepSong("t", cb, nullptr, &ws.handle)), VLM_WS_ERR_INTERNAL);
    }

    void aSlowReplyEndsAtTheLimitOfTheWholeRequest()
    {
        WsFixture ws("stall_timeout_ms=15000\nrequest_timeout_ms=300\n");
        ws.server.answer("sleepSong", QList<Reply>{{head("Content-Length: 20\r\n"), false}});
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(ws.wait(velmora_ws_sleepSong("t", cb, nullptr, &ws.handle)), VLM_WS_ERR_ERROR_CURL_FAILURE);
        QVERIFY(clock.elapsed() < 14000);
    }

    void aReplyThatDripsIsGivenUpInTimeToRepeatIt()
    {
        WsFixture ws("stall_timeout_ms=500\nretry_for_ms=45000\nstart_retry_for_ms=45000\n");
        ws.server.answer("sleepSong", {Reply{head("Content-Length: 6000\r\n") + QByteArray(6000, ' '), false, 5},
                                       WsTestServer::data({})});
        QCOMPARE(ws.wait(velmora_ws_sleepSong("t", cb, nullptr, &ws.handle)), VLM_WS_ERR_OK);
        QCOMPARE(ws.server.functions().count("sleepSong"), 2);
    }

    void withoutAServerEveryRequestFails()
    {
        WsFixture ws({}, false);
        qputenv("VELMORA_WS_SERVER", "gopher://old.example");
        QCOMPARE(velmora_ws_init(), VLM_WS_ERR_OK);
        QCOMPARE(ws.wait(velmora_ws_sleepSong("t", cb, nullptr, &ws.handle)), VLM_WS_ERR_ERROR_CURL_FAILURE);
        QCOMPARE(ws.wait(velmora_ws_emailPassword("u", cb, nullptr, &ws.handle)), VLM_WS_ERR_ERROR_CURL_FAILURE);
    }

    void aConnectionIsKeptOpenAndReestablished()
    {
        WsFixture ws;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ws.wait(velmora_ws_sleepSong("t", cb, nullptr, &ws.handle)), VLM_WS_ERR_OK);
        QCOMPARE(ws.server.seen.last().connection, 1);
        ws.server.answer("sleepSong", QList<Reply>{{WsTestServer::code(5002).bytes, true}});
        QCOMPARE(ws.wait(velmora_ws_sleepSong("t", cb, nullptr, &ws.handle)), VLM_WS_ERR_NOT_FOUND);
        QCOMPARE(ws.wait(velmora_ws_addSongBookmark("t", cb, nullptr, &ws.handle)), VLM_WS_ERR_OK);
        QCOMPARE(ws.server.seen.last().connection, 2);
    }

    void aRepeatedChangeCarriesTheSameKey()
    {
        WsFixture ws("retry_for_ms=60000\n");
        const auto digits = [](const WsTestServer::Seen &request, const QString &header) {
            const QRegularExpression line("\r\n" + header + ": ([0-9a-f]{32})(\r\n|$)");
            return line.match(QString::fromLatin1(request.head)).captured(1);
        };
        const auto key = [&](const WsTestServer::Seen &request) { return digits(request, "Velmora-Request-Key"); };
        QCOMPARE(ws.wait(velmora_ws_search("a", 0, cb, nullptr, &ws.handle)), VLM_WS_ERR_MALFORMED_REPLY);
        QVERIFY(!ws.server.seen.last().head.contains("Velmora-Request-Key")); // nothing is changed by it
        // The kept connection ends after the request was read: it is sent again over another one.
        ws.server.answer("deleteStation", {Reply{{}, true}, WsTestServer::code(5000), WsTestServer::data({})});
        QCOMPARE(ws.wait(velmora_ws_deleteStation("s", cb, nullptr, &ws.handle)), VLM_WS_ERR_OK);
        QCOMPARE(ws.wait(velmora_ws_deleteStation("s", cb, nullptr, &ws.handle)), VLM_WS_ERR_OK);
        QCOMPARE(ws.server.functions().count("deleteStation"), 4);
        QCOMPARE(key(ws.server.seen.at(1)).size(), 32);
        QCOMPARE(key(ws.server.seen.at(2)), key(ws.server.seen.at(1)));
        QCOMPARE(key(ws.server.seen.at(3)), key(ws.server.seen.at(1))); // the library's own repetition
        const auto &seen = ws.server.seen;
        QSet<QString> ids;
        for (const WsTestServer::Seen &request : seen)
            ids.insert(digits(request, "X-Request-Id"));
        QVERIFY(ids.size() == seen.size() - 1 && !ids.contains(QString())); // curl itself repeats one with its headers
        QVERIFY(key(ws.server.seen.at(4)).size() == 32 && key(ws.server.seen.at(4)) != key(ws.server.seen.at(1)));
    }

    void aProxyOfTheEnvironmentIsNotUsed()
    {
        qputenv("http_proxy", "http://127.0.0.1:1");
        WsFixture ws;
        QCOMPARE(ws.wait(velmora_ws_sleepSong("t", cb, nullptr, &ws.handle)), VLM_WS_ERR_OK);
        qunsetenv("http_proxy");
    }

    void aCertificateMustBeTrustedAndMatchTheHost()
    {
        const int refused = VLM_WS_ERR_ERROR_CURL_FAILURE;
        const std::tuple<QByteArray, bool, int> cases[] = {
            {certificateOfThisHost, true, 0},
            {certificateOfThisHost, false, refused},
            {certificateOfAnotherHost, true, refused},
        };
        for (const auto &[text, isKnown, code] : cases) {
            WsFixture ws({}, false);
            const QString certificate = ws.folder.filePath("cert.pem");
            QFile file(certificate);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
            file.close();
            const QSslKey privateKey(testKey, QSsl::Ec);
            QVERIFY(!privateKey.isNull());
            WsTestServer tls([&](qintptr descriptor) {
                auto *socket = new QSslSocket;
                socket->setLocalCertificate(certificate);
                socket->setPrivateKey(privateKey);
                socket->setSocketDescriptor(descriptor);
                socket->startServerEncryption();
                return socket;
            });
            qputenv("VELMORA_WS_SERVER", tls.address("https"));
            if (isKnown)
                qputenv("VELMORA_WS_CA_FILE", certificate.toUtf8());
            QCOMPARE(velmora_ws_init(), VLM_WS_ERR_OK);
            QCOMPARE(int(ws.wait(velmora_ws_sleepSong("t", cb, nullptr, &ws.handle))), code);
            QCOMPARE(tls.seen.size(), code == 0 ? 1 : 0);
        }
    }
};

QTEST_GUILESS_MAIN(WsTransferTest)
#include "ws_transfer_test.moc"
